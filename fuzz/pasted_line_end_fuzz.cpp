// The Windows console's reading of typed-ahead and pasted lines, on a
// console of the tests' own, from scripts of keys: what comes before each
// read, what comes while it waits, a read's and a look's sizes. Whatever
// the script, the reader gets every character the console handed over in
// its order, no line end that the console did not hand over, exactly the
// console's lines where nothing came while a read waited, and one line
// where everything came at once while the first read waited; and it looks
// no more than twice a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/console_model.h"

namespace {

// The events a byte stands for, beside the bytes that shape the script.
constexpr wchar_t alphabet[] = {L'1', L'2', L' ', L'\t', L'\x3000', L'\r', L',', L'x', L'\r', L'\r'};
constexpr std::uint8_t next_read = 0xf0;
constexpr std::uint8_t now_waiting = 0xf1;
constexpr std::uint8_t no_key = 0xf2;   // a Shift held, a focus or mouse event
constexpr std::uint8_t released = 0xf3; // a key let go

struct script {
	std::vector<read_step> reads;
	std::size_t read_size = 4096;
	std::size_t look_size = 4096;
};

script script_of(const std::uint8_t* data, std::size_t size)
{
	script s;
	if (size >= 2) {
		s.read_size = 1 + data[0] % 16;
		s.look_size = 1 + data[1] % 64;
		data += 2;
		size -= 2;
	}
	s.reads.emplace_back();
	bool waiting = false;
	for (std::size_t i = 0; i < size; i++) {
		std::uint8_t b = data[i];
		if (b == next_read) {
			s.reads.emplace_back();
			waiting = false;
			continue;
		}
		if (b == now_waiting) {
			waiting = true;
			continue;
		}
		console_events& events = waiting ? s.reads.back().while_waiting : s.reads.back().typed_ahead;
		if (b == no_key)
			events.push_back({true, 0});
		else if (b == released)
			events.push_back({false, L'1'});
		else
			events = events + keys(std::wstring(1, alphabet[b % std::size(alphabet)]));
	}
	return s;
}

bool is_white(wchar_t c)
{
	return c == L' ' || c == L'\t' || c == L'\x3000' || c == L'\r' || c == L'\n';
}

std::wstring without_white(const std::wstring& text)
{
	std::wstring kept;
	for (wchar_t c : text)
		if (!is_white(c))
			kept += c;
	return kept;
}

std::size_t line_ends(const std::wstring& text)
{
	std::size_t n = 0;
	for (wchar_t c : text)
		n += c == L'\n';
	return n;
}

void check(bool holds)
{
	if (!holds)
		std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	script s = script_of(data, size);
	console_model c;
	c.read_size = s.read_size;
	c.look_size = s.look_size;
	console_lines lines;
	bool cut = false; // a look saw less than all that waited
	auto looking = [&] {
		cut = cut || c.input.size() > c.look_size;
		return look(c);
	};
	std::wstring handed_over;
	std::wstring read;
	int reads = 0;
	// A read begins where a line waits or one comes while it waits, and
	// waits, taking in the steps after it, until a line has come. Steps
	// after the last one read what is left.
	bool waiting = false;
	bool came_while_waiting = false;
	for (std::size_t i = 0; i < s.reads.size() + 64; i++) {
		read_step step = i < s.reads.size() ? s.reads[i] : read_step{};
		came_while_waiting = came_while_waiting || (waiting && !step.typed_ahead.empty());
		c.input.insert(c.input.end(), step.typed_ahead.begin(), step.typed_ahead.end());
		if (!waiting && !line_waiting(c) && step.while_waiting.empty())
			continue;
		if (!waiting)
			begin_read(lines, looking);
		waiting = true;
		came_while_waiting = came_while_waiting || !step.while_waiting.empty();
		c.input.insert(c.input.end(), step.while_waiting.begin(), step.while_waiting.end());
		if (!line_waiting(c))
			continue;
		std::wstring part = read_line(c);
		handed_over += part;
		read += as_read(lines, part, looking);
		reads++;
		waiting = false;
	}
	check(without_white(read) == without_white(handed_over));
	check(line_ends(read) <= line_ends(handed_over));
	check(c.looks <= 2 * reads + 1);
	if (cut)
		return 0;
	if (!came_while_waiting)
		check(read == handed_over);
	// One paste, whole, at the first read: its line ends are blanks but
	// for the last one read.
	if (s.reads.size() == 1 && s.reads[0].typed_ahead.empty())
		check(line_ends(read) == 0 || (line_ends(read) == 1 && read.back() == L'\n'));
	return 0;
}
