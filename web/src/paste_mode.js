// The program's bracketed paste mode, read from what it writes, in the
// order it writes it. xterm.js parses its output a turn or more later, so
// its own flag may still be the old one when a paste comes just after the
// program turned the mode on; this one never is.

const ESC = 0x1b;
// ESC [ ? 2 0 0 4, then h to set it or l to reset it.
const PREFIX = [ESC, 0x5b, 0x3f, 0x32, 0x30, 0x30, 0x34];
const SET = 0x68;
const RESET = 0x6c;

export class PasteMode {
	constructor() {
		this.reset();
	}

	reset() {
		this.on = false;
		// How much of PREFIX the output written so far ends with.
		this.matched = 0;
	}

	// Takes the next bytes written. `answer`, if given, hears where each
	// answer begins (a line read has ended) and gets the bytes written
	// outside a line: add(bytes, start, end).
	scan(bytes, answer = null) {
		let from = 0;
		for (let i = 0; i < bytes.length; ++i) {
			if (this.matched === 0) {
				i = bytes.indexOf(ESC, i);
				if (i < 0)
					break;
			}
			const byte = bytes[i];
			if (this.matched < PREFIX.length && byte === PREFIX[this.matched]) {
				++this.matched;
				continue;
			}
			if (this.matched === PREFIX.length && (byte === SET || byte === RESET) && this.on !== (byte === SET)) {
				this.on = byte === SET;
				if (this.on)
					answer?.add(bytes, from, i + 1);
				else
					answer?.begin();
				from = i + 1;
			}
			this.matched = byte === ESC ? 1 : 0;
		}
		if (!this.on)
			answer?.add(bytes, from, bytes.length);
	}
}
