/*
 * Turns text into key events and plays them through a queue from which looks only copy and reads
 * remove. reader_gets drives the rule under test over it, with a look before and after each line
 * is taken.
 */
#include "support/console_model.h"

#include <algorithm>

console_events keys(std::wstring_view text)
{
	console_events e;
	for (wchar_t c : text) {
		e.push_back({true, c});
		e.push_back({false, c});
	}
	return e;
}

console_events operator+(console_events a, const console_events& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

std::span<const console_event> look(console_model& c)
{
	c.looks++;
	std::size_t n = std::min(c.look_size, c.input.size());
	// The span points into c.seen, so the next look overwrites what this one returned.
	c.seen.assign(c.input.begin(), c.input.begin() + static_cast<std::ptrdiff_t>(n));
	return c.seen;
}

bool line_waiting(const console_model& c)
{
	return !c.line_left.empty() || std::any_of(c.input.begin(), c.input.end(), [](const console_event& e) {
		return e.key_down && e.character == L'\r';
	});
}

std::wstring read_line(console_model& c)
{
	if (c.line_left.empty()) {
		while (!c.input.empty()) {
			console_event e = c.input.front();
			c.input.pop_front();
			if (!e.key_down || e.character == 0)
				continue;
			if (e.character == L'\r') {
				c.line_left += L"\r\n";
				break;
			}
			c.line_left += e.character;
		}
	}
	// With a read_size of 4, "abc" and its Enter come as "abc\r" and then "\n"; the queue is
	// untouched until line_left is empty.
	std::wstring part = c.line_left.substr(0, c.read_size);
	c.line_left.erase(0, part.size());
	return part;
}

std::wstring reader_gets(console_model& c, const std::vector<read_step>& reads)
{
	console_lines lines;
	auto looking = [&c] { return look(c); };
	std::wstring read;
	for (const read_step& step : reads) {
		c.input.insert(c.input.end(), step.typed_ahead.begin(), step.typed_ahead.end());
		// This must come before while_waiting is queued, so that the first look sees only what was
		// there beforehand.
		begin_read(lines, looking);
		c.input.insert(c.input.end(), step.while_waiting.begin(), step.while_waiting.end());
		read += as_read(lines, read_line(c), looking);
	}
	return read;
}
