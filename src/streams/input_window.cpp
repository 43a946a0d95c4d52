#include "streams/input_window.h"

#include <cstring>

#include "streams/standard_streams.h"
#include "text/bytes.h"

input_window buffered;

namespace {

constexpr std::size_t capacity = sizeof buffered.data;
char* const buffer = buffered.data;
bool ended = false;

// A first byte of a two-byte character that ended the last read, kept back
// until its second byte comes; -1 when there is none.
int held = -1;

// An input method's full-width forms of the ASCII characters (A3A1 to A3FE)
// become those characters, and its ideographic space (A1A1) a blank, as
// Unicode's compatibility normalisation folds them. Works in place on the
// bytes from `first` to `end`, and returns the new end.
std::size_t fold_input_method_forms(std::size_t first, std::size_t end)
{
	std::size_t out = first;
	std::size_t i = first;
	while (i < end) {
		int c = static_cast<unsigned char>(buffer[i]);
		if (!is_gbk_lead_byte(c)) {
			buffer[out++] = buffer[i++];
			continue;
		}
		if (i + 1 == end) {
			held = c;
			break;
		}
		int d = static_cast<unsigned char>(buffer[i + 1]);
		if (!is_gbk_trail_byte(d)) {
			buffer[out++] = buffer[i++];
			continue;
		}
		if (c == 0xa3 && d >= 0xa1) {
			buffer[out++] = static_cast<char>(d - 0x80);
		} else if (c == 0xa1 && d == 0xa1) {
			buffer[out++] = ' ';
		} else {
			buffer[out++] = buffer[i];
			buffer[out++] = buffer[i + 1];
		}
		i += 2;
	}
	return out;
}

// Brings more input behind what is buffered; false when no more can come.
bool fill()
{
	if (ended)
		return false;
	if (buffered.head > 0) {
		std::memmove(buffer, buffer + buffered.head, buffered.tail - buffered.head);
		buffered.tail -= buffered.head;
		buffered.head = 0;
	}
	std::size_t first = buffered.tail;
	while (buffered.tail == first && buffered.tail < capacity) {
		if (held >= 0) {
			buffer[buffered.tail++] = static_cast<char>(held);
			held = -1;
			if (buffered.tail == capacity)
				break;
		}
		std::size_t n = read_after_output(buffer + buffered.tail, capacity - buffered.tail);
		if (n == 0) {
			ended = true;
			break;
		}
		buffered.tail += n;
		buffered.tail = fold_input_method_forms(first, buffered.tail);
	}
	return buffered.tail > first;
}

} // namespace

int peek_beyond(std::size_t k)
{
	while (buffered.tail - buffered.head <= k)
		if (!fill())
			return -1;
	return static_cast<unsigned char>(buffer[buffered.head + k]);
}

void discard_line()
{
	for (;;) {
		const void* newline = std::memchr(buffer + buffered.head, '\n', buffered.tail - buffered.head);
		if (newline != nullptr) {
			buffered.head = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer) + 1;
			return;
		}
		buffered.head = buffered.tail;
		if (!fill())
			return;
	}
}

void reset_input()
{
	buffered.head = 0;
	buffered.tail = 0;
	held = -1;
	ended = false;
}
