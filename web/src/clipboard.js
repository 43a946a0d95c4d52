// The clipboard keys of a terminal in a browser. Ctrl+V, Ctrl+Shift+V and
// Shift+Insert are left to the browser, whose own paste reaches the page
// as a paste event (a script may not read the clipboard without asking).
// Ctrl+Shift+C copies the selection, and so does Ctrl+C while there is
// one; without a selection Ctrl+C goes to the program, which it ends.
// Keys are told by keyCode, as xterm.js tells them, so that Ctrl+C is the
// same key for both.

const C = 67;
const V = 86;
const INSERT = 45;

function isPaste(event) {
	if (event.altKey || event.metaKey)
		return false;
	return (event.ctrlKey && event.keyCode === V) || (event.shiftKey && !event.ctrlKey && event.keyCode === INSERT);
}

function isCopy(event, terminal) {
	if (event.altKey || event.metaKey || !event.ctrlKey || event.keyCode !== C)
		return false;
	return event.shiftKey || terminal.hasSelection();
}

// For xterm.js's attachCustomKeyEventHandler: false for the keys that it
// must leave alone.
export function clipboardKeys(terminal) {
	return event => {
		if (isPaste(event))
			return false;
		if (!isCopy(event, terminal))
			return true;
		// execCommand, unlike navigator.clipboard, copies on a page served
		// over plain HTTP too; xterm.js fills the copy event it sends.
		if (event.type === 'keydown' && terminal.hasSelection())
			document.execCommand('copy');
		event.preventDefault();
		return false;
	};
}
