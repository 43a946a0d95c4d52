// A console of the test's own in place of the platform's
// (console/console.h), for the programs that are built without one: each
// read hands over the bytes the test chose, and each write is kept apart,
// so that the reader and the writer meet the same reads and writes on every
// run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct fake_console {
	// What the reads hand over, one piece a read at most, each cut to the
	// room the reader offers and to `most_per_read`.
	std::deque<std::string> pieces;
	std::size_t taken = 0; // of the first piece
	std::size_t most_per_read = SIZE_MAX;
	int empty_reads = 0; // the reads that found the pieces used up
	std::vector<std::string> writes;
};

extern fake_console test_console;

// Forgets the reads and writes so far; the reads to come hand over
// `pieces`.
void script_console(std::vector<std::string> pieces, std::size_t most_per_read = SIZE_MAX);
// All the writes, one after the other.
std::string console_output();
