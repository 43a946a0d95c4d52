#include "support/fake_console.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

fake_console test_console;

void script_console(std::vector<std::string> pieces, std::size_t most_per_read)
{
	test_console.pieces.clear();
	// An empty piece would read as the end of input before its time.
	for (std::string& piece : pieces)
		if (!piece.empty())
			test_console.pieces.push_back(std::move(piece));
	test_console.taken = 0;
	test_console.most_per_read = most_per_read;
	test_console.empty_reads = 0;
	test_console.writes.clear();
}

std::string console_output()
{
	std::string all;
	for (const std::string& w : test_console.writes)
		all += w;
	return all;
}

void prepare_console()
{
}

std::size_t read_console(char* data, std::size_t size)
{
	if (test_console.pieces.empty()) {
		test_console.empty_reads++;
		return 0;
	}
	std::string_view next = std::string_view(test_console.pieces.front()).substr(test_console.taken);
	std::size_t n = std::min({size, test_console.most_per_read, next.size()});
	std::memcpy(data, next.data(), n);
	test_console.taken += n;
	if (n == next.size()) {
		test_console.pieces.pop_front();
		test_console.taken = 0;
	}
	return n;
}

int write_console(const char* data, std::size_t size)
{
	test_console.writes.emplace_back(data, size);
	return 0;
}
