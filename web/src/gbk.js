// GBK as the browser knows it. The encoding table is read back from the
// browser's own decoder, so that what is typed goes out in the very bytes
// that the program's output comes back in.

const QUESTION_MARK = 0x3f;
const TILDE = 0x7e;
// ESC [ 2 0 0 ~ and ESC [ 2 0 1 ~, which begin and end a bracketed paste.
const MARKER = [0x1b, 0x5b, 0x32, 0x30];
const MARKER_SIZE = 6;

function endsInMarker(out, n) {
	if (n < MARKER_SIZE || (out[n - 2] !== 0x30 && out[n - 2] !== 0x31))
		return false;
	return MARKER.every((byte, i) => out[n - MARKER_SIZE + i] === byte);
}

// How many of the last bytes of `out` up to `n` may begin a paste marker
// that the next piece completes.
export function markerStart(out, n) {
	for (let size = Math.min(n, MARKER_SIZE - 1); size > 0; --size) {
		const at = n - size;
		if (MARKER.every((byte, i) => i >= size || out[at + i] === byte)
			&& (size < 5 || out[at + 4] === 0x30 || out[at + 4] === 0x31))
			return size;
	}
	return 0;
}

// What a paste carries from one piece to the next: a CR just sent, and
// the bytes that may begin a marker, held back until the next piece says.
export class PasteText {
	constructor() {
		this.cr = false;
		this.held = new Uint8Array(0);
	}
}

// For each UTF-16 code unit, its two GBK bytes (lead << 8 | trail), or 0.
export function gbkTable(decoder = new TextDecoder('gbk')) {
	const pairs = [];
	for (let lead = 0x81; lead <= 0xfe; ++lead)
		for (let trail = 0x40; trail <= 0xfe; ++trail)
			if (trail !== 0x7f)
				pairs.push(lead, trail);
	// One decode for all: a newline after each pair keeps an unknown pair
	// (one U+FFFD, and its trail byte again when that is ASCII) apart from
	// the next.
	const bytes = new Uint8Array(pairs.length / 2 * 3);
	for (let i = 0, j = 0; i < pairs.length; i += 2) {
		bytes[j++] = pairs[i];
		bytes[j++] = pairs[i + 1];
		bytes[j++] = 0x0a;
	}
	const decoded = decoder.decode(bytes).split('\n');
	const table = new Uint16Array(0x10000);
	for (let i = 0; i < pairs.length; i += 2) {
		const text = decoded[i / 2];
		if (text.length !== 1 || text === '\ufffd')
			continue;
		const unit = text.charCodeAt(0);
		// The first pair for a character is its encoding.
		if (unit >= 0x80 && table[unit] === 0)
			table[unit] = pairs[i] << 8 | pairs[i + 1];
	}
	return table;
}

// Encodes `text` from `start` up to `end` into `out`, which holds at least
// twice as many bytes; returns the count. ASCII stays as it is, a
// character with a two-byte form takes it, anything else (a character GBK
// lacks, one beyond the BMP, a lone surrogate) becomes one '?'. With
// `paste` (a PasteText) each CR LF, LF or CR goes as one CR, as a terminal
// sends a pasted line end, and the paste markers in the text are dropped;
// the bytes go after the `n` already in `out`.
export function encodeGbk(table, text, out, start = 0, end = text.length, paste = null, n = 0) {
	for (let i = start; i < end; ++i) {
		const unit = text.charCodeAt(i);
		if (unit < 0x80) {
			if (paste !== null) {
				const afterCr = paste.cr;
				paste.cr = unit === 0x0d;
				if (unit === 0x0a) {
					if (!afterCr)
						out[n++] = 0x0d;
					continue;
				}
			}
			out[n++] = unit;
			if (paste !== null && unit === TILDE && endsInMarker(out, n))
				n -= MARKER_SIZE;
			continue;
		}
		if (paste !== null)
			paste.cr = false;
		const pair = table[unit];
		if (pair !== 0) {
			out[n++] = pair >> 8;
			out[n++] = pair & 0xff;
			continue;
		}
		if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < end) {
			const next = text.charCodeAt(i + 1);
			if (next >= 0xdc00 && next < 0xe000)
				++i;
		}
		out[n++] = QUESTION_MARK;
	}
	return n;
}

// Where a chunk of `text` may end near `end` without cutting a surrogate
// pair in two.
export function chunkEnd(text, end) {
	if (end >= text.length)
		return text.length;
	const unit = text.charCodeAt(end - 1);
	return unit >= 0xd800 && unit < 0xdc00 ? end + 1 : end;
}
