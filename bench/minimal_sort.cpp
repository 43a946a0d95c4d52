// The yardstick for choice 14: reads one line of values with from_chars,
// sorts them with stable_sort and writes them with to_chars, nothing else.
// With --bubble it sorts by the plain bubble sort instead.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/reference_routines.h"

int main(int argc, char** argv)
{
	std::string input;
	char chunk[1 << 16];
	for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
		input.append(chunk, n);
	std::vector<double> values;
	const char* p = input.data();
	const char* end = p + input.size();
	while (p < end) {
		double x = 0;
		auto r = std::from_chars(p, end, x);
		if (r.ec != std::errc())
			break;
		values.push_back(x);
		p = r.ptr + 1;
		if (r.ptr == end || *r.ptr == '\n')
			break;
	}
	if (argc > 1 && std::strcmp(argv[1], "--bubble") == 0)
		reference_sort(values.data(), static_cast<int>(values.size()) - 1);
	else
		std::stable_sort(values.begin(), values.end());
	std::string output;
	char number[400];
	for (double x : values) {
		char* q = std::to_chars(number, number + sizeof number, x, std::chars_format::fixed, 6).ptr;
		*q++ = ' ';
		output.append(number, q);
	}
	output += '\n';
	std::fwrite(output.data(), 1, output.size(), stdout);
	return 0;
}
