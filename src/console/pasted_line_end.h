// Lines read from the Windows console, as the reader gets them. The
// console's line editing ends a read at every line end, a pasted one too,
// and leaves the rest of a paste waiting in its input. Keys waiting when a
// read begins were typed ahead, while the program was busy: each of their
// line ends ends a line, as in a pipe. A paste is what arrives while the
// program waits for a line: a line end of a read that began with nothing
// waiting, with a key already behind it, was pasted, and so is each line
// end after it that has a key behind it, until one has none. A pasted line
// end is read as a blank, so that a column pasted at the sorting dialogue
// is one list, as on a terminal with bracketed paste.
//
// Each look at the waiting input costs as much as the read itself, so the
// rule looks only when what it last saw no longer tells: one look sees
// the line ends of many pasted lines ahead.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// An event waiting in the console's input, as far as the rule looks at it.
struct console_event {
	bool key_down = false; // a key event, pressed; false for releases and all other events
	wchar_t character = 0; // the key's character, 0 for none
};

// What a look at the waiting input showed, less the line ends read since.
// Only a character key pressed is more input: the release of the Enter
// just read, a Shift held, a focus, mouse or size event can follow a typed
// line. Input only grows between two reads, so what was seen waiting is
// still there; where nothing was seen, something may have come since.
struct waiting_input {
	std::size_t line_ends = 0; // Enter keys pressed
	bool key_after = false;    // a character key pressed after the last of them, or after none
};

inline bool key_waiting(const waiting_input& w)
{
	return w.line_ends > 0 || w.key_after;
}

inline waiting_input waiting_of(std::span<const console_event> events)
{
	waiting_input w;
	for (const console_event& e : events) {
		if (!e.key_down || e.character == 0)
			continue;
		if (e.character == L'\r') {
			w.line_ends++;
			w.key_after = false;
		} else {
			w.key_after = true;
		}
	}
	return w;
}

// The reading of the console's lines, from one read to the next.
struct console_lines {
	waiting_input ahead;        // what the last look showed, less the line ends read since
	bool inside_line = false;   // the last read ended inside a line too long for it
	bool began_waiting = false; // the line being read began with nothing waiting
	bool pasting = false;       // the last line end read was pasted
	// A pasted line end not yet handed to the reader, as a blank.
	bool blank_held = false;
};

// Before a read: a new line's read notes whether the program waits for it.
// `look` gives the events waiting, without taking them.
template <class look_function>
void begin_read(console_lines& r, look_function look)
{
	if (r.inside_line)
		return;
	if (!key_waiting(r.ahead))
		r.ahead = waiting_of(look());
	r.began_waiting = !key_waiting(r.ahead);
}

// A line end read: the console has taken its Enter. Where the last look
// came before that Enter, what it saw was the line's own keys. Counting
// too few line ends ahead costs only a look sooner.
inline void take_line_end(waiting_input& w)
{
	if (w.line_ends == 0)
		w = {};
	else
		w.line_ends--;
}

// Whether a key waits behind the line end just read: the last look saw
// something behind its Enter, or a look now sees something.
template <class look_function>
bool key_behind(console_lines& r, look_function look)
{
	take_line_end(r.ahead);
	if (!key_waiting(r.ahead))
		r.ahead = waiting_of(look());
	return key_waiting(r.ahead);
}

// The text of a read as the reader gets it: a pasted line end, with the
// blanks before it, is held back as one blank (`blank_held`) until more
// than blanks follow. As a terminal's line editor drops it, white space at
// the end of a paste must not keep a list from ending at the line end
// after it.
inline std::wstring text_of(std::wstring_view line, bool ended, bool pasted, bool& blank_held)
{
	std::size_t end = line.size();
	if (end > 0 && line[end - 1] == L'\n')
		end--;
	if (end > 0 && line[end - 1] == L'\r')
		end--;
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

// The next line read (a part of one, where it did not fit the read), as
// the reader gets it.
template <class look_function>
std::wstring as_read(console_lines& r, std::wstring_view line, look_function look)
{
	bool ended = !line.empty() && (line.back() == L'\n' || line.back() == L'\r');
	r.inside_line = !ended;
	bool pasted = false;
	if (ended) {
		// Lines typed ahead need no look: their line ends are line ends.
		bool in_paste = r.began_waiting || r.pasting;
		if (in_paste)
			pasted = key_behind(r, look);
		else
			take_line_end(r.ahead);
		r.pasting = pasted;
	}
	return text_of(line, ended, pasted, r.blank_held);
}
