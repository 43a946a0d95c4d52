// How the terminal looks: the colours of the visitor's light or dark
// scheme, a cursor that blinks only for those who want motion, and a word
// when no font has the Chinese characters.

const THEMES = {
	dark: {
		background: '#000000', foreground: '#e5e5e5', cursor: '#e5e5e5', cursorAccent: '#000000',
		selectionBackground: '#4d6a8f',
	},
	light: {
		background: '#ffffff', foreground: '#1f1f1f', cursor: '#1f1f1f', cursorAccent: '#ffffff',
		selectionBackground: '#b5d5ff',
		// The program writes no colour; these are for the bright text that a
		// light background would wash out.
		white: '#5e5e5e', brightWhite: '#1f1f1f', yellow: '#8a6d00', brightYellow: '#7a5c00',
	},
};

// Keeps `terminal.options` in step with the preferences, as they change.
export function followPreferences(terminal, matchMedia = window.matchMedia.bind(window)) {
	const light = matchMedia('(prefers-color-scheme: light)');
	const still = matchMedia('(prefers-reduced-motion: reduce)');
	const apply = () => {
		terminal.options.theme = light.matches ? THEMES.light : THEMES.dark;
		terminal.options.cursorBlink = !still.matches;
	};
	apply();
	light.addEventListener('change', apply);
	still.addEventListener('change', apply);
}

// A character that no font has: its box is what a font-less CJK character
// looks like. Private use, so that no fallback font draws it either.
const NO_GLYPH = '\uF5A3';
const PROBES = ['计', '算', '器'];

function looks(context, text) {
	context.clearRect(0, 0, context.canvas.width, context.canvas.height);
	context.fillText(text, 2, 2);
	const { width } = context.measureText(text);
	const pixels = context.getImageData(0, 0, context.canvas.width, context.canvas.height).data;
	return { width, pixels };
}

function same(a, b) {
	if (Math.abs(a.width - b.width) > 0.01 || a.pixels.length !== b.pixels.length)
		return false;
	return a.pixels.every((value, i) => value === b.pixels[i]);
}

// True when the Chinese characters come out as the box of a missing glyph
// (drawn alike, as Chromium does), or each as a box of its code (as wide
// as the box of a code that no font has, as Firefox does).
export function lacksCjkFont(fontFamily, size = 16) {
	const canvas = document.createElement('canvas');
	canvas.width = canvas.height = 3 * size;
	const context = canvas.getContext('2d', { willReadFrequently: true });
	if (!context)
		return false;
	context.font = `${size}px ${fontFamily}`;
	context.textBaseline = 'top';
	const box = looks(context, NO_GLYPH);
	return PROBES.every(c => {
		const probe = looks(context, c);
		return same(probe, box) || Math.abs(probe.width - box.width) < 0.01;
	});
}
