#include "streams/input.h"

#include "streams/input_window.h"
#include "streams/number_grammar.h"
#include "text/bytes.h"

namespace {

bool is_space(int c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns -1 at the end of input, otherwise the first byte after the blanks.
int skip_space()
{
	int c = peek_input();
	for (; is_space(c); c = peek_input())
		skip_input();
	return c;
}

read_status fail()
{
	discard_line();
	return read_status::not_number;
}

} // namespace

read_status read_real(double& x)
{
	if (skip_space() == -1)
		return read_status::end_of_input;
	return scan_real(x) ? read_status::number : fail();
}

read_status read_whole(long long& x)
{
	if (skip_space() == -1)
		return read_status::end_of_input;
	return scan_whole(x) ? read_status::number : fail();
}

int read_separator()
{
	int c = peek_input();
	if (c == -1)
		return -1;
	// A two-byte character such as "、" is one separator.
	skip_input(is_gbk_lead_byte(c) && is_gbk_trail_byte(peek_input(1)) ? 2 : 1);
	if (c == '\r' && peek_input() == '\n') {
		skip_input();
		return '\n';
	}
	return c;
}
