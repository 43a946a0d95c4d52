// What is typed into the terminal, on its way to the program as GBK bytes.
// A paste of many megabytes arrives as one string; it is encoded a slice
// at a time, and the page takes its turn between slices and between
// reads, so that it keeps drawing and taking keys.
import { PasteText, chunkEnd, encodeGbk, markerStart } from './gbk.js';

const SLICE = 1 << 16;
const TURN_MS = 16;

// A task of its own, without the clamp that nested timers get, so that a
// long paste is not slowed by the turns it gives.
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => turns.shift()();
export const nextTurn = () => new Promise(resolve => {
	turns.push(resolve);
	channel.port2.postMessage(null);
});

export class KeyQueue {
	constructor(table) {
		this.table = table;
		this.texts = [];
		this.textStart = 0;
		this.chunks = [];
		this.chunkStart = 0;
		this.encoding = false;
		this.resized = false;
		this.wake = null;
		this.lastTurn = performance.now();
	}

	// `paste`: the text of a paste, whose line ends go as CR and whose
	// paste markers are dropped, as a terminal drops them, so that none
	// ends the brackets that the page puts around it.
	push(text, paste = false) {
		if (text.length === 0)
			return;
		this.texts.push({ text, paste: paste ? new PasteText() : null });
		if (!this.encoding)
			this.encodeAll();
	}

	// The terminal changed its size: a waiting read returns at once.
	resize() {
		this.resized = true;
		this.notify();
	}

	// Drops what is typed and not yet read, for a program that has ended.
	clear() {
		this.texts = [];
		this.textStart = 0;
		this.chunks = [];
		this.chunkStart = 0;
		this.resized = false;
	}

	notify() {
		const wake = this.wake;
		this.wake = null;
		if (wake)
			wake();
	}

	async encodeAll() {
		this.encoding = true;
		while (this.texts.length > 0) {
			const { text, paste } = this.texts[0];
			const end = chunkEnd(text, this.textStart + SLICE);
			const held = paste?.held.length ?? 0;
			const out = new Uint8Array(held + 2 * (end - this.textStart));
			if (held > 0)
				out.set(paste.held);
			let n = encodeGbk(this.table, text, out, this.textStart, end, paste, held);
			if (paste !== null && end < text.length) {
				const start = markerStart(out, n);
				paste.held = out.slice(n - start, n);
				n -= start;
			}
			// An empty read would tell the program that its time had passed.
			if (n > 0)
				this.chunks.push(out.subarray(0, n));
			if (end >= text.length) {
				this.texts.shift();
				this.textStart = 0;
			} else {
				this.textStart = end;
			}
			this.notify();
			if (this.texts.length > 0)
				await nextTurn();
		}
		this.encoding = false;
	}

	available() {
		return this.chunks.length > 0;
	}

	take(size) {
		const out = new Uint8Array(size);
		let n = 0;
		while (n < size && this.chunks.length > 0) {
			const chunk = this.chunks[0];
			const count = Math.min(size - n, chunk.length - this.chunkStart);
			out.set(chunk.subarray(this.chunkStart, this.chunkStart + count), n);
			n += count;
			this.chunkStart += count;
			if (this.chunkStart === chunk.length) {
				this.chunks.shift();
				this.chunkStart = 0;
			}
		}
		return out.subarray(0, n);
	}

	// Waits for bytes, at most `timeoutMs` (no limit when negative), and
	// takes at most `size` of them; nothing when the time passed or the
	// size changed.
	async read(size, timeoutMs) {
		if (performance.now() - this.lastTurn > TURN_MS)
			await nextTurn();
		if (!this.available() && !this.resized && timeoutMs !== 0) {
			let timer = null;
			await new Promise(resolve => {
				this.wake = resolve;
				if (timeoutMs > 0)
					timer = setTimeout(() => this.notify(), timeoutMs);
			});
			clearTimeout(timer);
		}
		this.lastTurn = performance.now();
		if (this.resized) {
			this.resized = false;
			return new Uint8Array(0);
		}
		return this.take(size);
	}
}
