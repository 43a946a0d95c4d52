// What the reader gets of the lines read from the Windows console, on a
// console of the test's own (console_model.h) that holds key events and
// hands over a line as the console's line editing does. Keys typed
// ahead, while the program was busy, are lines as typed; a paste, which
// arrives while the program waits, has its line ends read as blanks and
// its white space at the end dropped.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/console_model.h"
#include "support/named_cases.h"

namespace {

using events = console_events;

const console_event other_event = {false, 0}; // focus, mouse, size, menu
const console_event shift_down = {true, 0};

struct reads_case {
	const char* name;
	std::vector<read_step> reads;
	std::wstring read; // all that the reader gets
	std::size_t read_size = 4096;
	std::size_t look_size = 4096;
};

class LinesRead : public testing::TestWithParam<reads_case> {};

TEST_P(LinesRead, AsTheReaderGetsThem)
{
	const reads_case& p = GetParam();
	console_model c;
	c.read_size = p.read_size;
	c.look_size = p.look_size;
	EXPECT_EQ(reader_gets(c, p.reads), p.read);
}

// A line typed while the program waits, whatever follows it that is no
// key, and lines typed ahead while it was busy, however many wait: each
// reaches the reader as it came.
INSTANTIATE_TEST_SUITE_P(Typed, LinesRead, testing::Values(
	reads_case{"AtTheQuestion", {{{}, keys(L"3\r")}}, L"3\r\n"},
	reads_case{"ShiftHeld", {{{}, keys(L"3\r") + events{shift_down}}}, L"3\r\n"},
	reads_case{"OtherEvents", {{{}, keys(L"3\r") + events{other_event, other_event}}}, L"3\r\n"},
	reads_case{"BlanksKept", {{{}, keys(L"3 \t\r")}, {{}, keys(L"  \r")}, {{}, keys(L"\r")}},
		L"3 \t\r\n  \r\n\r\n"},
	reads_case{"AheadColumn", {{keys(L"3\r1\r2\r"), {}}, {}, {}}, L"3\r\n1\r\n2\r\n"},
	// Typed at 20 keys a second during a computation: part of it waits
	// when the read begins, the rest comes while the lines are read.
	reads_case{"AheadWhileStillTyping",
		{{keys(L"1\r14\r5 3"), {}}, {}, {{}, keys(L" 4\r")}, {{}, keys(L"1\r")}},
		L"1\r\n14\r\n5 3 4\r\n1\r\n"},
	reads_case{"AheadBurst", {{keys(L"1\r1 2\r1\r14\r3 1 2\r0\r"), {}}, {}, {}, {}, {}, {}},
		L"1\r\n1 2\r\n1\r\n14\r\n3 1 2\r\n0\r\n"},
	// Seen a few events at a time, as when more wait than a look takes.
	reads_case{"AheadSeenInParts", {{keys(L"3\r1\r2\r"), {}}, {}, {}}, L"3\r\n1\r\n2\r\n", 4096, 3},
	// A read that the program's buffer cut short ends without a line
	// end: the line goes on.
	reads_case{"LongLine", {{{}, keys(L"3 1   2\r")}, {}, {}}, L"3 1   2\r\n", 4}
), name_of<reads_case>);

INSTANTIATE_TEST_SUITE_P(Pasted, LinesRead, testing::Values(
	reads_case{"Column", {{{}, keys(L"3\r1\r2\r")}, {}, {}}, L"3 1 2\r\n"},
	reads_case{"KeyBehindOtherEvents",
		{{{}, keys(L"3\r") + events{other_event, shift_down} + keys(L"1\r")}, {}}, L"3 1\r\n"},
	// The last value waits on the console's line until Enter is typed.
	reads_case{"EndedByEnter", {{{}, keys(L"3\r1\r2")}, {}, {{}, keys(L"\r")}}, L"3 1 2\r\n"},
	// A line end and the blanks before it are one blank.
	reads_case{"BlanksBetween", {{{}, keys(L"3 \t\r\r \x3000\r1\r")}, {}, {}, {}}, L"3 1\r\n"},
	// White space at the paste's end is dropped before the line end
	// after it.
	reads_case{"BlanksAtEnd", {{{}, keys(L"3\r1  \r\r  \r")}, {}, {}, {}}, L"3 1\r\n"},
	reads_case{"AcrossLongLine", {{{}, keys(L"3\r1 2\r")}, {}, {}}, L"3 1 2\r\n", 3},
	reads_case{"SplitBetweenItsLineEnds", {{{}, keys(L"1\r2\r")}, {}, {}, {}}, L"1 2\r\n", 2},
	// A part of a line holding only blanks keeps the blank held before it.
	reads_case{"PartLineOfBlanks", {{{}, keys(L"1\r    2\r")}, {}, {}}, L"1 2\r\n", 4},
	reads_case{"FullWidth", {{{}, keys(L"\xff13\r\xff11\r")}, {}}, L"\xff13 \xff11\r\n"},
	// Ctrl+Z ends the input wherever it comes (console/console-win32.cpp).
	reads_case{"CtrlZAfter", {{{}, keys(L"3\r\x1a\r")}, {}}, L"3 \x1a\r\n"},
	reads_case{"SeenInParts", {{{}, keys(L"3\r1\r2\r")}, {}, {}}, L"3 1 2\r\n", 4096, 3},
	// The paste ended with its last line; what was typed during the
	// computation after it is typed ahead, and a paste at the next
	// waiting read is a paste again.
	reads_case{"ThenTypedAhead", {{{}, keys(L"3\r1\r")}, {}, {keys(L"2\r5\r"), {}}, {}, {{}, keys(L"4\r6\r")}, {}},
		L"3 1\r\n2\r\n5\r\n4 6\r\n"}
), name_of<reads_case>);

// A look costs the console as much as a read: a long paste is seen a
// look's worth of events at a time, and lines typed ahead need no look
// but the one that found them waiting.
TEST(LinesRead, LongPasteTakesALookForManyLines)
{
	std::wstring column;
	for (int i = 0; i < 10000; i++)
		column += L"12\r";
	std::vector<read_step> reads(10000);
	reads[0].while_waiting = keys(column);
	console_model c;
	std::wstring read = reader_gets(c, reads);
	EXPECT_EQ(read.size(), 10000 * 3 - 1 + 2);
	EXPECT_TRUE(read.ends_with(L" 12 12\r\n"));
	// 60000 events, 4096 a look, and a look before the first line and
	// after the last.
	EXPECT_LE(c.looks, 60000 / 4096 + 4);
}

TEST(LinesRead, LinesTypedAheadTakeOneLook)
{
	std::vector<read_step> reads(3);
	reads[0].typed_ahead = keys(L"3\r1\r2\r");
	console_model c;
	EXPECT_EQ(reader_gets(c, reads), L"3\r\n1\r\n2\r\n");
	EXPECT_EQ(c.looks, 1);
}

} // namespace
