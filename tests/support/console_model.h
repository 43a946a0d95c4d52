// The input of a Windows console, of the tests' own: key events waiting,
// looked at without taking them, and read a line at a time as the
// console's line editing hands them over, so that the rule that tells
// typed-ahead lines from pasted ones (console/pasted_line_end.h) can be driven
// without a console.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "console/pasted_line_end.h"

using console_events = std::vector<console_event>;

// Each character pressed and released, as a keyboard or a paste types it.
console_events keys(std::wstring_view text);
console_events operator+(console_events a, const console_events& b);

struct console_model {
	std::deque<console_event> input;
	std::wstring line_left; // the rest of a line too long for the last read
	std::size_t read_size = 4096;
	std::size_t look_size = 4096;
	console_events seen;
	int looks = 0;
};

// The first events waiting, as many as a look takes.
std::span<const console_event> look(console_model& c);
// Whether a read would end without waiting: a line is left, or an Enter waits.
bool line_waiting(const console_model& c);
// The console's own reading of a line: the Enter ends it and its release
// stays behind; a line longer than the read comes in parts.
std::wstring read_line(console_model& c);

// One read of the program's, and what reaches the console around it.
struct read_step {
	console_events typed_ahead;   // before the read begins
	console_events while_waiting; // once the read has begun
};

// All that the reader gets of the reads.
std::wstring reader_gets(console_model& c, const std::vector<read_step>& reads);
