// What the page needs of the browser, and a message where it falls short:
// without it the first missing global throws, and its English text would
// be all a visitor sees, if anything.
import { NEEDS, unsupported } from './texts.js';

export function missingFeatures(global = globalThis) {
	const missing = [];
	const wasm = global.WebAssembly;
	if (typeof wasm !== 'object' || wasm === null)
		missing.push(NEEDS.webAssembly);
	else if (typeof wasm.Suspending !== 'function' || typeof wasm.promising !== 'function')
		missing.push(NEEDS.jspi);
	if (typeof global.DecompressionStream !== 'function')
		missing.push(NEEDS.decompression);
	return missing;
}

// Shows `text` ({ title, lines, english }) in the notice box, as an alert.
export function showNotice(box, { title, lines = [], english = null }) {
	box.replaceChildren();
	const heading = document.createElement('h2');
	heading.textContent = title;
	box.append(heading);
	for (const line of lines) {
		const p = document.createElement('p');
		p.textContent = line;
		box.append(p);
	}
	if (english) {
		const p = document.createElement('p');
		p.lang = 'en';
		p.textContent = english;
		box.append(p);
	}
	box.hidden = false;
}

export function showUnsupported(box, missing) {
	showNotice(box, unsupported(missing));
}
