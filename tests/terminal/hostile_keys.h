// What a hostile session types at the terminal: printable and control keys,
// escape sequences whole, cut off, out of order or overlong, broken bytes,
// wide characters and emoji, long pastes, history walks, menu answers and
// resized windows. All of it comes from one generator, so that a seed gives
// the same keys again.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct key_piece {
	const char* kind;       // what it stands for, in a report
	std::string bytes;
	std::size_t chunk;      // the most bytes written at once
	int pause_ms;           // only reading, once it is written
	unsigned short columns; // non-zero: the window takes this width first
	int signal_number = 0;  // non-zero: sent once the bytes are written
};

// How a session ends: at the end of input, by a hang-up, or by SIGTERM.
enum class session_end { end_of_input, hang_up, terminated };

struct session_plan {
	unsigned short columns;
	session_end end;
	std::vector<key_piece> pieces;
};

session_plan plan_session(unsigned seed);

// Numbers one per line, `size` bytes or a little more, each line ended by
// `line_end`.
std::string number_column(std::mt19937& g, std::size_t size, std::string_view line_end);
