// The page: a terminal filling the window, running the calculator in it,
// and running it again after it ends.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { Unicode11Addon } from '@xterm/addon-unicode11';
import { clipboardKeys } from './clipboard.js';
import { gbkTable } from './gbk.js';
import { KeyQueue } from './keys.js';
import { PasteMode } from './paste_mode.js';
import { Scrollback } from './scrollback.js';
import { NO_JSPI, endLine } from './texts.js';
import { hasJspi, runProgram } from './wasi.js';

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
	const table = gbkTable();
	const terminal = new Terminal({
		allowProposedApi: true,
		fontFamily: FONTS,
		fontSize: 16,
		cursorBlink: true,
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
	terminal.open(document.getElementById('terminal'));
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

	if (!hasJspi()) {
		terminal.write(`${NO_JSPI}\r\n`);
		return;
	}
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
					// xterm.js takes its turns between the pieces it is given,
					// not inside one: a long echo goes in pieces.
					for (let at = 0; at < bytes.length; at += WRITE_PIECE)
						terminal.write(decode(fd, bytes.subarray(at, at + WRITE_PIECE)));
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
		});
		startNext = null;
	}
}

main().catch(error => {
	document.getElementById('terminal').textContent = `${error.message}`;
	throw error;
});
