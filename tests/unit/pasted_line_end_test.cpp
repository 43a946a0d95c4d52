// What the reader gets of the lines read from the Windows console, given
// the events waiting behind each: a line end is a blank when a key with a
// character waits, as the rest of a paste does, and the paste's white space
// at its end is dropped; a line typed with Enter comes as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_cases.h"
#include "pasted_line_end.h"

namespace {

const console_event other_event = {false, 0}; // focus, mouse, size, menu
const console_event shift_down = {true, 0};

console_event down(wchar_t c)
{
	return {true, c};
}

console_event up(wchar_t c)
{
	return {false, c};
}

// One read: the line, and the events waiting once it was read.
struct line_read {
	std::wstring line;
	std::vector<console_event> waiting;
};

struct reads_case {
	const char* name;
	std::vector<line_read> reads;
	std::wstring read; // all that the reader gets
};

class LinesRead : public testing::TestWithParam<reads_case> {};

TEST_P(LinesRead, AsTheReaderGetsThem)
{
	const reads_case& c = GetParam();
	bool blank_held = false;
	std::wstring read;
	for (const line_read& r : c.reads)
		read += as_read(r.line, r.waiting, blank_held);
	EXPECT_EQ(read, c.read);
}

const std::vector<console_event> nothing = {};
const std::vector<console_event> key_1 = {down(L'1')};

// Each line typed and ended with Enter reaches the reader as it came,
// whatever else waits behind it.
INSTANTIATE_TEST_SUITE_P(Typed, LinesRead, testing::Values(
	reads_case{"NothingWaiting", {{L"3\r\n", nothing}}, L"3\r\n"},
	reads_case{"EnterReleased", {{L"3\r\n", {up(L'\r')}}}, L"3\r\n"},
	reads_case{"ShiftHeld", {{L"3\r\n", {shift_down, up(L'\r')}}}, L"3\r\n"},
	reads_case{"OtherEvents", {{L"3\r\n", {other_event, other_event}}}, L"3\r\n"},
	reads_case{"KeyReleasedOnly", {{L"3\r\n", {up(L'1')}}}, L"3\r\n"},
	reads_case{"BlanksKept", {{L"3 \t\r\n", nothing}, {L"  \r\n", nothing}, {L"\r\n", nothing}},
		L"3 \t\r\n  \r\n\r\n"},
	reads_case{"LineFeedAlone", {{L"3\n", nothing}}, L"3\n"},
	// A read that the reader's buffer cut short ends without a line end:
	// the line goes on, so there is nothing to make a blank of.
	reads_case{"LongLine", {{L"3 1 ", key_1}, {L"  ", key_1}, {L"2\r\n", nothing}}, L"3 1   2\r\n"}
), name_of<reads_case>);

INSTANTIATE_TEST_SUITE_P(Pasted, LinesRead, testing::Values(
	reads_case{"Column", {{L"3\r\n", key_1}, {L"1\r\n", {up(L'\r'), down(L'2')}}, {L"2\r\n", {up(L'\r')}}},
		L"3 1 2\r\n"},
	reads_case{"KeyBehindOtherEvents", {{L"3\r\n", {up(L'\r'), other_event, shift_down, down(L'1')}},
		{L"1\r\n", nothing}}, L"3 1\r\n"},
	reads_case{"LastLineTyped", {{L"3\r\n", key_1}, {L"1 2\r\n", nothing}}, L"3 1 2\r\n"},
	// A line end and the blanks before it are one blank.
	reads_case{"BlanksBetween", {{L"3 \t\r\n", {down(L'\r')}}, {L"\r\n", {down(L' ')}}, {L" \x3000\r\n", key_1},
		{L"1\r\n", nothing}}, L"3 1\r\n"},
	// White space at the paste's end is dropped before the line end
	// after it.
	reads_case{"BlanksAtEnd", {{L"3\r\n", key_1}, {L"1  \r\n", {down(L'\r')}}, {L"\r\n", {down(L' ')}},
		{L"  \r\n", nothing}}, L"3 1\r\n"},
	reads_case{"LineEndsAlone", {{L"3\n", key_1}, {L"1\r", {down(L'2')}}, {L"2\n", nothing}}, L"3 1 2\n"},
	reads_case{"AcrossLongLine", {{L"3\r\n", key_1}, {L"1 ", key_1}, {L"2\r\n", nothing}}, L"3 1 2\r\n"},
	// A part of a line holding only blanks keeps the blank held before it.
	reads_case{"PartLineOfBlanks", {{L"1\r\n", key_1}, {L"    ", key_1}, {L"2\r\n", nothing}}, L"1 2\r\n"},
	reads_case{"FullWidth", {{L"\xff13\r\n", {down(L'\xff11')}}, {L"\xff11\r\n", nothing}},
		L"\xff13 \xff11\r\n"},
	// Ctrl+Z ends the input wherever it comes (console-win32.cpp).
	reads_case{"CtrlZAfter", {{L"3\r\n", {down(L'\x1a')}}, {L"\x1a\r\n", nothing}}, L"3 \x1a\r\n"}
), name_of<reads_case>);

} // namespace
