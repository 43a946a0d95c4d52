// Scrollback that holds a whole answer, however long: the sorted list of
// 100000 values is over ten thousand rows, and its start must stay there
// to be scrolled to and copied. Only the answer counts, not the line being
// read: a pasted line of megabytes is drawn whole but needs no scrollback,
// and each row kept beyond the least is one that xterm.js cannot reuse.

const LEAST = 5000;
const LF = 0x0a;

export class Scrollback {
	constructor(terminal) {
		this.terminal = terminal;
		terminal.options.scrollback = LEAST;
		this.begin();
	}

	// A line read has ended: what the program writes until it reads the
	// next is its answer.
	begin() {
		this.bytes = 0;
		this.lineEnds = 0;
	}

	// Bytes of the answer; each takes at most one cell (a two-byte
	// character two), and each line end ends a row.
	add(bytes, start, end) {
		this.bytes += end - start;
		for (let at = bytes.indexOf(LF, start); at >= 0 && at < end; at = bytes.indexOf(LF, at + 1))
			++this.lineEnds;
		const { cols, rows, options } = this.terminal;
		const needed = Math.ceil(this.bytes / cols) + this.lineEnds + rows;
		if (needed > options.scrollback)
			options.scrollback = Math.max(2 * options.scrollback, needed);
	}
}
