// The page: a terminal filling the window, running the calculator in it,
// and running it again after it ends.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { Unicode11Addon } from '@xterm/addon-unicode11';
import { Announcer } from './announce.js';
import { clipboardKeys } from './clipboard.js';
import { gbkTable } from './gbk.js';
import { KeyQueue, nextTurn } from './keys.js';
import { PasteMode } from './paste_mode.js';
import { Scrollback } from './scrollback.js';
import { missingFeatures, showNotice, showUnsupported } from './support.js';
import { FAILED, NO_CJK_FONT, TERMINAL_INPUT, TOO_MUCH_OUTPUT, endLine } from './texts.js';
import { followPreferences, lacksCjkFont } from './view.js';
import { runProgram } from './wasi.js';

const FONTS = [
	'"DejaVu Sans Mono"', 'Menlo', 'Consolas', '"Liberation Mono"',
	'"Noto Sans Mono CJK SC"', '"Source Han Mono SC"', '"Sarasa Mono SC"',
	'"WenQuanYi Zen Hei Mono"', '"NSimSun"', '"SimSun"', '"MS Gothic"', 'monospace',
].join(', ');

// Widths as a GBK terminal gives them, which is how the line editor counts:
// two cells for each character with a two-byte form, and xterm's rule for
// the rest (none of which the program writes).
function gbkWidths(table) {
	let base = null;
	new Unicode11Addon().activate({ unicode: { register: provider => { base = provider; } } });
	return {
		version: 'gbk',
		wcwidth: cp => (cp < 0x10000 && table[cp] !== 0 ? 2 : base.wcwidth(cp)),
		charProperties(cp, preceding) {
			if (cp < 0x10000 && table[cp] !== 0)
				return 2 << 1;
			return base.charProperties(cp, preceding);
		},
	};
}

// A narrower window rewraps the rows above the cursor into more rows, and
// xterm.js moves the cursor down over free rows where it can. The line
// editor counts on a terminal that keeps the cursor on its row and scrolls
// the rows above away, as a full screen does; so the page scrolls them
// away itself.
function fitKeepingCursorRow(terminal, fit) {
	const row = terminal.buffer.active.cursorY;
	fit.fit();
	const { cursorY, cursorX } = terminal.buffer.active;
	const down = cursorY - row;
	if (down > 0)
		terminal.write(`\x1b[${terminal.rows};1H${'\n'.repeat(down)}\x1b[${cursorY - down + 1};${cursorX + 1}H`);
}

// The rows in the accessibility tree, for a screen reader, at the press
// of a switch: in that mode xterm.js takes no text inserted without a key
// (an on-screen keyboard's, an emoji picker's), so it is not the default.
function offerScreenReaderMode(terminal, button) {
	button.addEventListener('click', () => {
		const on = !terminal.options.screenReaderMode;
		terminal.options.screenReaderMode = on;
		// Its rows are filled as the screen is drawn, not when it starts.
		terminal.refresh(0, terminal.rows - 1);
		button.setAttribute('aria-pressed', String(on));
		terminal.focus();
	});
}

const WRITE_PIECE = 1 << 16;

async function loadProgram() {
	const text = document.getElementById('program').textContent.trim();
	const packed = typeof Uint8Array.fromBase64 === 'function'
		? Uint8Array.fromBase64(text)
		: Uint8Array.from(atob(text), c => c.charCodeAt(0));
	const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
	return WebAssembly.compileStreaming(new Response(stream, { headers: { 'Content-Type': 'application/wasm' } }));
}

async function main() {
	const notice = document.getElementById('notice');
	const missing = missingFeatures();
	if (missing.length > 0) {
		showUnsupported(notice, missing);
		return;
	}
	const table = gbkTable();
	Terminal.strings.promptLabel = TERMINAL_INPUT;
	Terminal.strings.tooMuchOutput = TOO_MUCH_OUTPUT;
	const terminal = new Terminal({
		allowProposedApi: true,
		fontFamily: FONTS,
		fontSize: 16,
		// The terminal driver's ONLCR: the program ends its lines with LF alone.
		convertEol: true,
		// Rewrapped at a new width with the cursor on its character, as the
		// line editor expects of a terminal that rewraps.
		reflowCursorLine: true,
	});
	const fit = new FitAddon();
	terminal.loadAddon(fit);
	terminal.unicode.register(gbkWidths(table));
	terminal.unicode.activeVersion = 'gbk';
	followPreferences(terminal);
	terminal.open(document.getElementById('terminal'));
	offerScreenReaderMode(terminal, document.getElementById('reader'));
	if (lacksCjkFont(FONTS))
		showNotice(notice, { title: NO_CJK_FONT });
	terminal.attachCustomKeyEventHandler(clipboardKeys(terminal));
	const scrollback = new Scrollback(terminal);
	const pasteMode = new PasteMode();
	fit.fit();
	new ResizeObserver(() => fitKeepingCursorRow(terminal, fit)).observe(document.getElementById('terminal'));
	terminal.focus();

	const keys = new KeyQueue(table);
	let running = false;
	let startNext = null;
	terminal.onData(data => {
		if (running)
			keys.push(data);
		else if (startNext)
			startNext();
	});
	terminal.onResize(() => keys.resize());
	// A paste is taken here rather than by xterm.js, whose one replace over
	// the whole text to turn its line ends into CR holds the page for a
	// quarter of a second at ten megabytes; the key queue turns them while
	// it encodes, a slice at a time. The brackets are the program's mode.
	document.getElementById('terminal').addEventListener('paste', event => {
		event.preventDefault();
		event.stopPropagation();
		const text = event.clipboardData?.getData('text/plain') ?? '';
		if (!running) {
			startNext?.();
			return;
		}
		const bracketed = pasteMode.on;
		if (bracketed)
			keys.push('\x1b[200~');
		keys.push(text, true);
		if (bracketed)
			keys.push('\x1b[201~');
		terminal.scrollToBottom();
	}, true);

	const announcer = new Announcer(document.getElementById('announce'));
	const program = await loadProgram();
	for (;;) {
		const decoders = new Map();
		const decode = (fd, bytes) => {
			if (!decoders.has(fd))
				decoders.set(fd, new TextDecoder('gbk'));
			return decoders.get(fd).decode(bytes, { stream: bytes !== undefined });
		};
		keys.clear();
		pasteMode.reset();
		running = true;
		let status;
		try {
			status = await runProgram(program, {
				write: (fd, bytes) => {
					pasteMode.scan(bytes, scrollback);
					const writePiece = piece => {
						const text = decode(fd, piece);
						terminal.write(text);
						announcer.take(text);
					};
					if (bytes.length <= WRITE_PIECE) {
						writePiece(bytes);
						return null;
					}
					// xterm.js takes its turns between the pieces it is given,
					// not inside one, and the page takes one between the pieces
					// of a long echo, the program waiting meanwhile.
					return (async () => {
						for (let at = 0; at < bytes.length; at += WRITE_PIECE) {
							writePiece(bytes.subarray(at, at + WRITE_PIECE));
							await nextTurn();
						}
					})();
				},
				terminalSize: () => {
					keys.resized = false;
					return [terminal.cols, terminal.rows];
				},
				readKeys: (size, timeoutMs) => keys.read(size, timeoutMs),
			});
		} catch (error) {
			// A trap is the program's abort, as under node.
			status = 134;
			terminal.write(`\r\n${error.message}`);
		}
		running = false;
		pasteMode.reset();
		keys.clear();
		let rest = '';
		for (const fd of decoders.keys())
			rest += decode(fd);
		await new Promise(resolve => terminal.write(rest, resolve));
		const newLine = terminal.buffer.active.cursorX === 0 ? '' : '\r\n';
		await new Promise(resolve => {
			startNext = resolve;
			terminal.write(`\x1b[?2004l${newLine}${endLine(status)}\r\n`);
			announcer.say(endLine(status));
		});
		startNext = null;
	}
}

main().catch(error => {
	showNotice(document.getElementById('notice'), { title: FAILED, english: `${error.message}` });
	throw error;
});
