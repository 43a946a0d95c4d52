// Lines read from the Windows console, as the reader gets them. The
// console's line editing ends a read at every line end, a pasted one too,
// and leaves the rest of a paste waiting in its input; a line end typed
// with Enter has nothing behind it yet. So a line end with a key waiting
// behind it was pasted and is read as a blank, and a column pasted at the
// sorting dialogue is one list, as on a terminal with bracketed paste.
#pragma once

#include <span>
#include <string>
#include <string_view>

// An event waiting in the console's input, as far as the rule looks at it.
struct console_event {
	bool key_down = false; // a key event, pressed; false for releases and all other events
	wchar_t character = 0; // the key's character, 0 for none
};

// Only a character key pressed is more input: the release of the Enter just
// read, a Shift held, a focus, mouse or size event can follow a typed line.
inline bool key_waiting(std::span<const console_event> waiting)
{
	for (const console_event& e : waiting)
		if (e.key_down && e.character != 0)
			return true;
	return false;
}

// The next line read (a part of one, where it did not fit the read), as
// the reader gets it. A pasted line end, with the blanks before it, is
// held back as one blank (`blank_held`) until more than blanks follow: as
// a terminal's line editor drops it, white space at the end of a paste
// must not keep a list from ending at the line end after it.
inline std::wstring as_read(std::wstring_view line, std::span<const console_event> waiting, bool& blank_held)
{
	std::size_t end = line.size();
	if (end > 0 && line[end - 1] == L'\n')
		end--;
	if (end > 0 && line[end - 1] == L'\r')
		end--;
	bool ended = end < line.size();
	bool pasted = ended && key_waiting(waiting);
	std::wstring_view body = line.substr(0, end);
	// U+3000, the ideographic space, is a blank to the reader too.
	std::size_t last = body.find_last_not_of(L" \t\x3000");
	std::wstring text;
	if (last != std::wstring_view::npos) {
		if (blank_held)
			text += L' ';
		text += pasted ? body.substr(0, last + 1) : body;
		blank_held = false;
	} else if (!blank_held && !pasted) {
		text += body;
	}
	if (ended && !pasted)
		text += line.substr(end);
	blank_held = pasted || (blank_held && !ended);
	return text;
}
