// The line editor's core in process: keys to the line and the cursor, the
// events that end a line, history, and the screen a terminal shows from
// the bytes the core writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "editor/line_editor.h"
#include "support/named_cases.h"
#include "support/screen_model.h"

namespace {

class LineEditor : public testing::Test {
protected:
	void SetUp() override
	{
		if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
			GTEST_SKIP() << "no C.UTF-8 locale";
	}
	void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

struct keys_case {
	const char* name;
	std::string keys;
	std::string line;
	std::size_t cursor;
};

line_editor editor_after(const std::string& keys, long columns = 80)
{
	line_editor e;
	set_terminal(e, columns, 0, false);
	start_line(e);
	std::size_t used = 0;
	take_keys(e, keys, used);
	return e;
}

class Keys : public LineEditor, public testing::WithParamInterface<keys_case> {};

TEST_P(Keys, LineAndCursor)
{
	const keys_case& c = GetParam();
	line_editor e = editor_after(c.keys);
	EXPECT_EQ(line_of(e), c.line);
	EXPECT_EQ(cursor_of(e), c.cursor);
}

const std::string left = "\x1b[D";
const std::string right = "\x1b[C";

INSTANTIATE_TEST_SUITE_P(Core, Keys, testing::Values(
	keys_case{"Typing", "12 3", "12 3", 4},
	keys_case{"LeftThenInsert", "12 3" + left + left + "4", "124 3", 3},
	keys_case{"RightStopsAtEnd", "ab" + left + right + right + "c", "abc", 3},
	keys_case{"TabIsText", "7\t8", "7\t8", 3},
	keys_case{"HomeCsi", "bc\x1b[Ha", "abc", 1},
	keys_case{"HomeSs3", "bc\x1bOHa", "abc", 1},
	keys_case{"HomeTilde1", "bc\x1b[1~a", "abc", 1},
	keys_case{"HomeTilde7", "bc\x1b[7~a", "abc", 1},
	keys_case{"HomeCtrlA", "bc\x01" "a", "abc", 1},
	keys_case{"EndCsi", "ab\x01\x1b[Fc", "abc", 3},
	keys_case{"EndSs3", "ab\x01\x1bOFc", "abc", 3},
	keys_case{"EndTilde4", "ab\x01\x1b[4~c", "abc", 3},
	keys_case{"EndTilde8", "ab\x01\x1b[8~c", "abc", 3},
	keys_case{"EndCtrlE", "ab\x01\x05" "c", "abc", 3},
	keys_case{"CtrlBCtrlF", "ac\x02\x02\x06" "b", "abc", 2},
	keys_case{"Backspace7F", "123\x7f", "12", 2},
	keys_case{"Backspace08", "123" + left + "\b", "13", 1},
	keys_case{"BackspaceAtStart", "1\x01\x7f", "1", 0},
	keys_case{"Delete", "123\x01\x1b[3~", "23", 0},
	keys_case{"CtrlDDeletesUnderCursor", "123" + left + "\x04", "12", 2},
	keys_case{"CtrlUToStart", "12 34" + left + "\x15", "4", 0},
	keys_case{"CtrlKToEnd", "12 34" + left + left + "\x0b", "12 ", 3},
	keys_case{"CtrlWWord", "12 34  \x17", "12 ", 3},
	keys_case{"CtrlWIdeographicBlank", "\xef\xbc\x91\xe3\x80\x80\xef\xbc\x92\x17", "\xef\xbc\x91\xe3\x80\x80", 6},
	keys_case{"ShiftArrowMoves", "ab\x1b[1;2D" "c", "acb", 2},
	keys_case{"AltArrowMoves", "ab\x1b[1;3D" "c", "acb", 2},
	keys_case{"ShiftAltArrowMoves", "12 34\x1b[1;4D9", "12 394", 5},
	keys_case{"UnknownSequences", "1\x1b[99~\x1b[?25h\x1b[5;7Z\x1bOP\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13q2", "12", 2},
	keys_case{"AltKeyIgnored", "1\x1bx2", "12", 2},
	keys_case{"AltSpaceIgnored", "1\x1b 2", "12", 2},
	keys_case{"ControlKeysUnbound", std::string("1\x00\x07\x0f\x11\x13\x16\x18\x1c\x1d\x1e", 11) + "2", "12", 2},
	keys_case{"EscapeCutByControl", "1\x1b[3\x7f", "", 0},
	keys_case{"LoneInvalidByte", "5\x80" "6", "5?6", 3},
	keys_case{"CutOffUtf8", "5\xe4\xbd" "6", "5?6", 3},
	keys_case{"CutOffUtf8BeforeNewline", "5\xe4\xbd", "5", 1},
	keys_case{"Overlong", "\xc0\xaf", "??", 2},
	keys_case{"ChineseKept", "\xe4\xbd\xa0" "1", "\xe4\xbd\xa0" "1", 4},
	keys_case{"EmojiKept", "1\xf0\x9f\x98\x80" "2", "1\xf0\x9f\x98\x80" "2", 6},
	keys_case{"ZeroWidthBecomesOne", "e\xcc\x81", "e?", 2},
	keys_case{"LeftOverWideCharacter", "1\xe4\xbd\xa0" + left + "2", "12\xe4\xbd\xa0", 2},
	keys_case{"BackspaceWideCharacter", "1\xef\xbc\x92\x7f", "1", 1},
	keys_case{"PastedColumn", "\x1b[200~3\r1\r2\r\x1b[201~", "3 1 2", 5},
	keys_case{"PastedCrLfAndLf", "\x1b[200~3\r\n1\n2\r\n\r\n\x1b[201~", "3 1 2", 5},
	keys_case{"PasteKeepsInnerBlanks", "\x1b[200~1 \t2\x1b[201~", "1 \t2", 4},
	keys_case{"PasteControlIsText", "\x1b[200~1\x01" "2\x1b[201~", "1?2", 3},
	// In a paste no byte is a key: an Esc and a control are each a '?',
	// and the bytes after an Esc that are not the end marker are text.
	keys_case{"PasteIgnoresKeys", "\x1b[200~1\x1b[D\x7f" "2\x1b[201~", "1?[D?2", 6},
	keys_case{"PasteCtrlCIsText", "\x1b[200~12\x03" "3\x1b[201~", "12?3", 4},
	keys_case{"PasteEscapeKeepsTheNextCharacter", "\x1b[200~7\x1b" "8\x1b[201~", "7?8", 3},
	keys_case{"PasteEndMarkerDepartingLateIsText", "\x1b[200~1\x1b[2019\x1b[201~", "1?[2019", 7},
	keys_case{"PasteBlankBeforeFullWidth", "\x1b[200~1 \xef\xbc\x92\x1b[201~", "1 \xef\xbc\x92", 5},
	keys_case{"PasteEscapeBeforeChinese", "\x1b[200~1\x1b\xe4\xbd\xa0\x1b[201~", "1?\xe4\xbd\xa0", 5},
	keys_case{"PasteInTheMiddle", "15" + left + "\x1b[200~2 3 4\n\x1b[201~", "12 3 45", 6},
	keys_case{"TypedBlanksKept", "1 2  ", "1 2  ", 5},
	keys_case{"CtrlWOverTab", "7\t8\x17", "7\t", 2},
	keys_case{"CtrlWTabsBeforeWord", "12\t\t34\t\x17", "12\t\t", 4},
	keys_case{"SecondPasteInTheLine", "\x1b[200~1\r\x1b[201~+\x1b[200~2\n\x1b[201~", "1+2", 3},
	keys_case{"CtrlDAtStartDeletes", "12\x01\x04", "2", 0}
), name_of<keys_case>);

// Escape sequences read as ECMA-48 orders their bytes, with the forms of
// xterm, rxvt and the Linux console; terminal strings dropped whole.
// Words (blanks and the ideographic blank between them), what was
// deleted put back, characters swapped and edits taken back.
INSTANTIATE_TEST_SUITE_P(Editing, Keys, testing::Values(
	keys_case{"AltBWordBack", "12 34  56\x1b" "b\x1b" "bX", "12 X34  56", 4},
	keys_case{"AltFWordForward", "12 34 56\x01\x1b" "f\x1b" "fX", "12 34X 56", 6},
	keys_case{"AltFAtTheEnd", "12\x1b" "f", "12", 2},
	keys_case{"AltBOverIdeographicBlank", "\xef\xbc\x91\xe3\x80\x80\xef\xbc\x92\x1b" "bX",
		"\xef\xbc\x91\xe3\x80\x80X\xef\xbc\x92", 7},
	keys_case{"AltDTakesTheWordAfter", "12 34 56\x01\x1b" "f\x1b" "d", "12 56", 2},
	keys_case{"CtrlYAfterCtrlW", "12 34\x17\x01\x19", "3412 ", 2},
	keys_case{"CtrlYAfterCtrlK", "abc\x01\x06\x0b\x01\x19", "bca", 2},
	keys_case{"CtrlYAfterCtrlU", "ab cd" + left + "\x15\x05\x19", "dab c", 5},
	keys_case{"CtrlYAfterAltD", "1 2 3\x01\x1b" "d\x05\x19\x19", " 2 311", 6},
	keys_case{"CtrlYWithNothingKilled", "ab\x19", "ab", 2},
	keys_case{"NothingKilledKeepsTheKilled", "12 34\x17\x0b\x19", "12 34", 5},
	keys_case{"CtrlTSwapsAndMovesOn", "abc" + left + "\x14", "acb", 3},
	keys_case{"CtrlTAtTheEndSwapsTheLastTwo", "abc\x14", "acb", 3},
	keys_case{"CtrlTAtTheStart", "abc\x01\x14", "abc", 0},
	keys_case{"CtrlTOnOneCharacter", "a\x14", "a", 1},
	keys_case{"CtrlTWide", "a\xe4\xbd\xa0\x14", "\xe4\xbd\xa0" "a", 4},
	keys_case{"UndoTyping", "12\x1f", "", 0},
	keys_case{"UndoDeletion", "12 34\x17\x1f", "12 34", 5},
	keys_case{"UndoEveryEditBackToTheStart", "1\x7f" "2" + left + "\x1b[3~\x1f\x1f\x1f\x1f\x1f", "", 0},
	keys_case{"UndoSwap", "abc\x14\x1f", "abc", 3},
	keys_case{"UndoYank", "12 34\x17\x19\x19\x1f", "12 34", 5},
	keys_case{"CtrlSlashIsUndoToo", "1 2\x17\x1f\x1f", "", 0},
	keys_case{"UndoPutsTheCursorBack", "12 34\x01\x0b\x1f", "12 34", 0},
	keys_case{"UndoAPaste", "9" + left + "\x1b[200~1 2\r3\x1b[201~\x1f", "9", 0},
	// A key that changes nothing is no step to undo.
	keys_case{"NoOpBackspaceIsNoStep", "12\x01\x7f\x1f", "", 0},
	keys_case{"NoOpSwapIsNoStep", "aa\x14\x1f", "", 0},
	keys_case{"NoOpYankIsNoStep", "1\x19\x1f", "", 0},
	keys_case{"AltShiftBMovesBack", "ab cd\x1b" "BX", "ab Xcd", 4},
	keys_case{"AltShiftFMovesOn", "ab cd\x01\x1b" "FX", "abX cd", 3}
), name_of<keys_case>);

INSTANTIATE_TEST_SUITE_P(Sequences, Keys, testing::Values(
	keys_case{"RxvtShiftHomeKeepsWhatFollows", "12\x1b[7$34", "3412", 2},
	keys_case{"RxvtShiftEnd", "ab\x01\x1b[8$c", "abc", 3},
	keys_case{"RxvtShiftDelete", "123\x01\x1b[3$" "4", "423", 1},
	keys_case{"RxvtShiftHome1AndEnd4", "bc\x1b[1$a\x1b[4$d", "abcd", 4},
	keys_case{"RxvtCtrlEnd", "ab\x01\x1b[8^c", "abc", 3},
	keys_case{"RxvtCtrlShiftDeleteTakesTheWord", "12 3\x01\x1b[3@", " 3", 0},
	keys_case{"RxvtCtrlDeleteTakesTheWord", "12 3\x01\x1b[3^", " 3", 0},
	keys_case{"RxvtShiftArrows", "ab\x1b[d\x1b[dc\x1b[c\x1b[cd", "cabd", 4},
	keys_case{"RxvtCtrlArrows", "ab\x1bOd\x1bOdc\x1bOc\x1bOcd", "cabd", 4},
	keys_case{"XtermShiftHome", "bc\x1b[1;2Ha\x1b[1;2Fd", "abcd", 4},
	keys_case{"XtermCtrlDeleteTakesTheWord", "12 3\x01\x1b[3;5~", " 3", 0},
	keys_case{"XtermCtrlShiftDelete", "12 3\x01\x1b[3;6~", " 3", 0},
	keys_case{"XtermShiftDelete", "12 3\x01\x1b[3;2~", "2 3", 0},
	keys_case{"XtermCtrlArrowsGoByWords", "12 34\x1b[1;5D\x1b[1;5DX\x1b[1;5CY", "X12Y 34", 4},
	keys_case{"CtrlArrowsAfterSingleShift", "12 34\x1bO5DX", "12 X34", 4},
	keys_case{"XtermCtrlAltArrow", "12 34\x1b[1;7DX", "12 X34", 4},
	keys_case{"Ss3WithModifier", "bc\x1bO2Ha\x1bO5C\x1bO5Dx", "xabc", 1},
	keys_case{"ParameterAfterIntermediateEndsIt", "1\x1b[ 5q", "15q", 3},
	keys_case{"IntermediatesThenFinal", "1\x1b[1;2$y\x1b[ q2", "12", 2},
	keys_case{"NonAsciiEndsSequence", "\x1b[\xe4\xb8\xad" "9", "\xe4\xb8\xad" "9", 4},
	keys_case{"NonAsciiAfterEscape", "\x1b\xe4\xb8\xad" "7", "\xe4\xb8\xad" "7", 4},
	keys_case{"NonAsciiEndsSs3", "\x1bO\xc3\xa9" "1", "\xc3\xa9" "1", 3},
	keys_case{"LongSequenceDropped", "1\x1b[" + std::string(100, '1') + "D2", "12", 2},
	// Sixteen parameter bytes still name a key; seventeen do not.
	keys_case{"SixteenParameterBytes", "12 34\x1b[1;00000000000005DX", "12 X34", 4},
	keys_case{"SeventeenParameterBytes", "12 34\x1b[1;000000000000005DX", "12 34X", 6},
	keys_case{"RxvtCtrlLeftGoesByWords", "ab cd\x1bOdX", "ab Xcd", 4},
	keys_case{"LinuxConsoleFunctionKeys", "1\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E2", "12", 2},
	keys_case{"OscEndedByBel", "1\x1b]11;rgb:0000/0000/0000\x07" "2", "12", 2},
	keys_case{"OscEndedBySt", "1\x1b]11;rgb:0000/0000/0000\x1b\\2", "12", 2},
	keys_case{"OscHoldingUtf8", "1\x1b]l\xe4\xb8\xad\xe6\x96\x87\x1b\\2", "12", 2},
	keys_case{"DcsReply", "1\x1bP1$r0m\x1b\\2", "12", 2},
	keys_case{"SosPmApc", "1\x1bXa\x1b\\\x1b^b\x07\x1b_c;d\x1b\\2", "12", 2},
	keys_case{"LongOsc", "1\x1b]" + std::string(100000, '7') + "\x07" "2", "12", 2},
	keys_case{"EscapeInStringBeginsSequence", "12\x1b]abc\x1b[D3", "132", 2},
	keys_case{"ControlCutsStringShort", "12\x1b]ab\x01" "3", "312", 1},
	keys_case{"EscapeBeforeCtrlA", "12\x1b\x01" "3", "312", 1},
	keys_case{"AltBackspaceTakesTheWord", "1 23\x1b\x7f", "1 ", 2},
	keys_case{"AltCtrlHTakesTheWord", "1 23\x1b\b", "1 ", 2},
	keys_case{"EscapeBeforeTab", "1\x1b\t2", "1\t2", 3}
), name_of<keys_case>);

// Each maximal subpart of an ill-formed UTF-8 sequence is one '?': the
// examples of the Unicode standard's section 3.9.
INSTANTIATE_TEST_SUITE_P(Unicode, Keys, testing::Values(
	keys_case{"TheExample", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64", "a???b?c??d", 10},
	keys_case{"NonShortestForms", "\xc0\xaf\xe0\x80\xbf\xf0\x81\x82\x41", "????????A", 9},
	keys_case{"Surrogates", "\xed\xa0\x80\xed\xbf\xbf\xed\xaf\x41", "????????A", 9},
	keys_case{"OtherIllFormed", "\xf4\x91\x92\x93\xff\x41\x80\xbf\x42", "?????A??B", 9},
	keys_case{"Truncated", "\xe1\x80\xe2\xf0\x91\x92\xf1\xbf\x41", "????A", 5},
	keys_case{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "????", 4},
	keys_case{"NoLeadByteAboveF4", "\xf5\x80\x80\x80\xf7\xbf", "??????", 6},
	// The well-formed edges; U+D7FF has no cells, and is one '?'.
	keys_case{"EdgesWellFormed", "\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbd",
		"\xdf\xbf\xe0\xa0\x80?\xf0\x90\x80\x80\xf4\x8f\xbf\xbd", 14}
), name_of<keys_case>);

struct event_case {
	const char* name;
	std::string keys;
	edit_event event;
	std::string finished;
	std::size_t used;
};

class Events : public LineEditor, public testing::WithParamInterface<event_case> {};

TEST_P(Events, EndTheLine)
{
	const event_case& c = GetParam();
	line_editor e;
	start_line(e);
	std::size_t used = 0;
	EXPECT_EQ(take_keys(e, c.keys, used), c.event);
	EXPECT_EQ(finished_line(e), c.finished);
	EXPECT_EQ(used, c.used);
}

INSTANTIATE_TEST_SUITE_P(Core, Events, testing::Values(
	event_case{"EnterAsCr", "12 3\r4", edit_event::line, "12 3", 5},
	event_case{"EnterAsLf", "7\n", edit_event::line, "7", 2},
	event_case{"CtrlDOnEmptyLine", "\x04" "1", edit_event::end_of_input, "", 1},
	event_case{"CtrlDWithTextDeletes", "1\x04", edit_event::none, "", 2},
	event_case{"CtrlC", "12\x03" "3", edit_event::interrupt, "", 3},
	event_case{"CtrlZ", "1\x1a" "2", edit_event::suspend, "", 2},
	event_case{"EnterInPasteIsBlank", "\x1b[200~1\r2", edit_event::none, "", 9},
	event_case{"EscapeBeforeEnter", "5\x1b\r", edit_event::line, "5", 3},
	event_case{"CtrlDAtStartThenEnter", "12\x01\x04\r", edit_event::line, "2", 5}
), name_of<event_case>);

// Keys in pieces, each two apart by a pause in which what was pending
// timed out.
struct pause_case {
	const char* name;
	std::vector<std::string> pieces;
	std::string line;
	std::size_t cursor;
};

class Pauses : public LineEditor, public testing::WithParamInterface<pause_case> {};

TEST_P(Pauses, EndWhatWasPending)
{
	const pause_case& c = GetParam();
	line_editor e;
	start_line(e);
	for (std::size_t i = 0; i < c.pieces.size(); i++) {
		if (i > 0) {
			ASSERT_GE(pending_keys_timeout_ms(e), 0) << "nothing pending before piece " << i;
			time_out_pending_keys(e);
		}
		std::size_t used = 0;
		EXPECT_EQ(take_keys(e, c.pieces[i], used), edit_event::none);
		EXPECT_EQ(used, c.pieces[i].size());
	}
	EXPECT_EQ(line_of(e), c.line);
	EXPECT_EQ(cursor_of(e), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Core, Pauses, testing::Values(
	pause_case{"LoneEscape", {"\x1b", "1"}, "1", 1},
	pause_case{"EscapeAfterText", {"12\x1b", "3"}, "123", 3},
	pause_case{"SequenceAfterLoneEscape", {"1\x1b", "\x1b[D5"}, "51", 1},
	pause_case{"CutOffControlSequence", {"5\x1b[1;", "2"}, "52", 2},
	pause_case{"CutOffSs3", {"5\x1bO", "A"}, "5A", 2},
	pause_case{"CutOffString", {"5\x1b]11;rgb:00", "6"}, "56", 2},
	pause_case{"CutOffStringEnd", {"5\x1b]0;x\x1b", "\\"}, "5\\", 2},
	pause_case{"CutOffCharacter", {"5\xe4\xbd", "6"}, "5?6", 3},
	// The blanks held back at its end go as at an end marker; Ctrl+A is a
	// key again.
	pause_case{"PasteEnds", {"\x1b[200~1\r2\r\t", "\x01" "3"}, "31 2", 1},
	pause_case{"PasteCutInItsEndMarker", {"\x1b[200~1\x1b[20", "", "\x01" "2"}, "21", 1}
), name_of<pause_case>);

struct pending_case {
	const char* name;
	std::string keys;
	int timeout_ms;
};

class Pending : public LineEditor, public testing::WithParamInterface<pending_case> {};

TEST_P(Pending, WaitsAsLongAsWhatWasBegun)
{
	const pending_case& c = GetParam();
	EXPECT_EQ(pending_keys_timeout_ms(editor_after(c.keys)), c.timeout_ms);
}

INSTANTIATE_TEST_SUITE_P(Core, Pending, testing::Values(
	pending_case{"Nothing", "", -1},
	pending_case{"WholeKeys", "1\x1b[A\x1bx", -1},
	pending_case{"Escape", "\x1b", escape_timeout_ms},
	pending_case{"ControlSequence", "\x1b[1", escape_timeout_ms},
	pending_case{"String", "\x1b]x", escape_timeout_ms},
	pending_case{"Character", "\xe4", escape_timeout_ms},
	pending_case{"Paste", "\x1b[200~1", paste_timeout_ms},
	pending_case{"EscapeInPaste", "\x1b[200~\x1b", escape_timeout_ms},
	pending_case{"PasteEnded", "\x1b[200~1\x1b[201~", -1}
), name_of<pending_case>);

// Goes on with the keys of the same line editor; false when anything but a
// line ended their taking.
bool lines_of_rest(line_editor& e, std::string_view rest, std::vector<std::string>& lines)
{
	while (!rest.empty()) {
		std::size_t used = 0;
		edit_event event = take_keys(e, rest, used);
		rest.remove_prefix(used);
		if (event == edit_event::line) {
			lines.push_back(finished_line(e));
			start_line(e);
		} else if (event != edit_event::none) {
			return false;
		}
	}
	return true;
}

// Each line of a run after the last, the CR LF of a line end as one Enter.
std::vector<std::string> lines_of(line_editor& e, const std::string& keys)
{
	std::vector<std::string> lines;
	start_line(e);
	EXPECT_TRUE(lines_of_rest(e, keys, lines));
	return lines;
}

// The history as Up recalls it, oldest first.
std::vector<std::string> history_of(line_editor& e)
{
	std::vector<std::string> recalled;
	start_line(e);
	for (;;) {
		std::size_t used = 0;
		take_keys(e, "\x1b[A", used);
		// Blank lines are not kept, nor a line twice in a row.
		if (line_of(e).empty() || (!recalled.empty() && line_of(e) == recalled.back()))
			break;
		recalled.push_back(line_of(e));
	}
	start_line(e);
	return {recalled.rbegin(), recalled.rend()};
}

TEST_F(LineEditor, LinesOfARun)
{
	line_editor e;
	EXPECT_EQ(lines_of(e, "1\r\n2\n\n3\r"), (std::vector<std::string>{"1", "2", "", "3"}));
}

// A read of the terminal may end inside a character, an escape sequence or
// a CR LF: the lines are those of the keys read at once.
TEST_F(LineEditor, KeysSplitAtEveryPosition)
{
	const std::string keys = "1\xef\xbc\x92\xe4\xbd\xa0" + left + "3\x1b[3~\r\n4\r";
	const std::vector<std::string> expected = {"1\xef\xbc\x92" "3", "4"};
	for (std::size_t k = 1; k < keys.size(); k++) {
		line_editor e;
		std::vector<std::string> lines = lines_of(e, keys.substr(0, k));
		if (!lines_of_rest(e, keys.substr(k), lines))
			ADD_FAILURE() << "an event cut the keys after " << k;
		EXPECT_EQ(lines, expected) << "split after " << k;
	}
}

TEST_F(LineEditor, HistoryUpAndDown)
{
	line_editor e;
	const std::string up = "\x1b[A", down = "\x1b[B";
	std::vector<std::string> lines = lines_of(e,
		"20 22\r1\r  \r1\r" + up + up + "\r" + "9" + up + "\x10" "\x0e" + down + "\r" + up + up + up + up + up + "\r");
	// Blank lines and a repeat of the line before stay out of the history.
	EXPECT_EQ(lines, (std::vector<std::string>{"20 22", "1", "  ", "1", "20 22", "9", "20 22"}));
	EXPECT_EQ(history_of(e), (std::vector<std::string>{"20 22", "1", "20 22", "9", "20 22"}));
}

// A recalled line keeps its edits while Up and Down go through the
// history; Enter takes the edited line, and the history is as it was.
TEST_F(LineEditor, RecalledLinesKeepTheirEditsUntilEnter)
{
	line_editor e;
	const std::string up = "\x1b[A", down = "\x1b[B";
	std::vector<std::string> lines = lines_of(e, "1\r22\r" + up + "\x7f" "5" + up + "9" + down + down + "7" + up + up + "\r");
	EXPECT_EQ(lines, (std::vector<std::string>{"1", "22", "19"}));
	lines = lines_of(e, up + up + "\r");
	EXPECT_EQ(lines, (std::vector<std::string>{"22"}));
}

TEST_F(LineEditor, AltLessAndGreaterGoToTheEndsOfTheHistory)
{
	line_editor e;
	std::vector<std::string> lines = lines_of(e, "1\r2\r3\r4\x1b<\r\x1b<\x1b>\r");
	EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3", "1", ""}));
}

struct search_case {
	const char* name;
	std::string keys;
	std::string line; // what Enter then takes
};

class Search : public LineEditor, public testing::WithParamInterface<search_case> {};

// Ctrl+R through a history of "31 1", "7", "32 2", "a\tb" and "33 3".
TEST_P(Search, TakesTheLineFound)
{
	const search_case& c = GetParam();
	line_editor e;
	lines_of(e, "31 1\r7\r32 2\ra\tb\r33 3\r");
	EXPECT_EQ(lines_of(e, c.keys + "\r"), std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(Core, Search, testing::Values(
	search_case{"NewestMatch", "\x12" "3", "33 3"},
	search_case{"AgainFindsOlder", "\x12" "3\x12\x12", "31 1"},
	search_case{"PastTheOldestStaysThere", "\x12" "3\x12\x12\x12\x12", "31 1"},
	search_case{"LongerQuery", "\x12" "32", "32 2"},
	search_case{"LongerQueryFromTheMatch", "\x12" "3\x12" "1", "31 1"},
	search_case{"BackspaceShortens", "\x12" "39\x7f", "33 3"},
	search_case{"AbsentKeepsTheLine", "8 8\x12" "x", "8 8"},
	search_case{"CtrlGGivesTheLineBack", "8 8\x12" "3\x07", "8 8"},
	search_case{"OtherKeyEditsTheLineFound", "\x12" "7\x01" "0", "07"},
	search_case{"ArrowEditsTheLineFound", "\x12" "32\x1b[C\x1b[C" "0", "320 2"},
	search_case{"PasteJoinsTheQuery", "\x12\x1b[200~2 \x1b[201~", "32 2"},
	search_case{"TabInTheQuery", "\x12\t", "a\tb"},
	search_case{"DownAfterASearch", "\x12" "32\x1b[B", "a\tb"},
	search_case{"DownBackToTheLineTyped", "7 8\x12" "3\x1b[C\x1b[B", "7 8"},
	// The undo of the line typed does not reach into the line found.
	search_case{"UndoAfterASearch", "5\x12" "7\x1b[C\x1f", "7"},
	search_case{"BackspaceLooksAgain", "\x12" "32\x7f", "33 3"},
	// Pasted, the query is looked for whole: where it is nowhere, the line
	// found before the paste stays.
	search_case{"PastedQueryNowhere", "\x12" "3\x1b[200~19\x1b[201~", "33 3"},
	search_case{"PastedQueryInPieces", "\x12\x1b[200~3\x1b[201~\x1b[200~1\x1b[201~", "31 1"}
), name_of<search_case>);

// A query that overlaps itself in the line, typed or pasted: "112" stands
// in "1112" from its second character.
TEST_F(LineEditor, QueryOverlappingItself)
{
	for (std::string query : {"112", "\x1b[200~112\x1b[201~"}) {
		line_editor e;
		lines_of(e, "1112\r");
		EXPECT_EQ(lines_of(e, "\x12" + query + "\x1b[CX\r"), std::vector<std::string>{"11X12"}) << query;
	}
}

// A search ended on a line keeps the edits of the line it began on, and of
// every line recalled, as Up and Down do; it searches the lines as edited.
TEST_F(LineEditor, SearchKeepsRecalledEdits)
{
	const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C";
	struct {
		std::string keys;
		std::string line;
	} cases[] = {
		{up + "EDITED\x12" "alph" + right + down, "x gammaEDITED"},
		{up + "EDITED\x12" "alph\x07" + up + down, "x gammaEDITED"},
		{"new\x12" "alph" + right + "\x1f" + down + up, "x alpha"},
		{up + up + "Z" + down + "\x12" "aZ", "x alphaZ"},
	};
	for (const auto& c : cases) {
		line_editor e;
		lines_of(e, "x alpha\rx gamma\r");
		EXPECT_EQ(lines_of(e, c.keys + "\r"), std::vector<std::string>{c.line}) << c.line;
	}
}

// A paste comes in as many pieces as the terminal cut it into, and is one
// step to undo, with the cursor back where it stood.
TEST_F(LineEditor, PasteInPiecesIsOneUndo)
{
	std::string paste = "\x1b[200~";
	for (int i = 0; i < 2000; i++)
		paste += std::to_string(i) + "\r";
	paste += "\x1b[201~";
	for (std::size_t piece : {1, 7, 4096}) {
		line_editor e;
		set_terminal(e, 80, 0, false);
		start_line(e);
		std::size_t used = 0;
		take_keys(e, "ab" + left, used);
		for (std::size_t at = 0; at < paste.size(); at += piece)
			take_keys(e, std::string_view(paste).substr(at, piece), used);
		take_keys(e, "\x1f", used);
		EXPECT_TRUE(line_of(e) == "ab") << line_of(e).size() << " bytes left, pieces of " << piece;
		EXPECT_EQ(cursor_of(e), 1u) << piece;
	}
}

// Keys typed one read apart are edits apart, however a paste before
// them went: one undo takes back the last.
TEST_F(LineEditor, TypedReadsAreUndoneOneByOne)
{
	line_editor e;
	set_terminal(e, 80, 0, false);
	start_line(e);
	std::size_t used = 0;
	for (std::string_view keys : {"\x1b[200~1 \x1b[201~", "2", "3", "\x1f"})
		take_keys(e, keys, used);
	EXPECT_EQ(line_of(e), "12");
}

// A query shortened by Backspace and grown again is looked for as it now
// stands: "13" is nowhere, "12" overlaps itself in "1112".
TEST_F(LineEditor, QueryGrownAfterBackspace)
{
	line_editor e;
	lines_of(e, "1112 0\r11 0\r");
	EXPECT_EQ(lines_of(e, "\x12" "13\x7f" "12\r"), std::vector<std::string>{"1112 0"});
}

// A paste into a search's query, cut into pieces, is looked for once it
// has all come.
TEST_F(LineEditor, PasteIntoASearchInPieces)
{
	const std::string paste = "\x1b[200~" + std::string(3000, 'a') + "b\x1b[201~";
	for (std::size_t piece : {1, 5, 1000}) {
		line_editor e;
		lines_of(e, std::string(5000, 'a') + "b c\r" + std::string(3000, 'a') + "\r");
		start_line(e);
		std::size_t used = 0;
		take_keys(e, "\x12", used);
		for (std::size_t at = 0; at < paste.size(); at += piece)
			take_keys(e, std::string_view(paste).substr(at, piece), used);
		take_keys(e, "\r", used);
		EXPECT_EQ(finished_line(e), std::string(5000, 'a') + "b c") << piece;
	}
}

// Undo keeps no more than the history may hold: after many large edits
// the oldest are gone, and undoing stops short of the empty line.
TEST_F(LineEditor, UndoMemoryIsBounded)
{
	const std::string big(1 << 20, '7');
	std::string keys = "\x1b[200~" + big + "\x1b[201~";
	for (int i = 0; i < 6; i++)
		keys += "\x15\x19";
	keys += std::string(100, '\x1f');
	line_editor e = editor_after(keys);
	// The paste and twelve edits of a megabyte each; the last four are
	// kept, the kill and the yank of the last two pairs.
	EXPECT_EQ(line_of(e), big);
}

// Esc alone, once its time has passed, gives the line back as it was.
TEST_F(LineEditor, LoneEscapeEndsTheSearch)
{
	line_editor e;
	lines_of(e, "33\r");
	std::size_t used = 0;
	take_keys(e, "4\x12" "3\x1b", used);
	ASSERT_GE(pending_keys_timeout_ms(e), 0);
	time_out_pending_keys(e);
	EXPECT_EQ(line_of(e), "4");
	EXPECT_EQ(cursor_of(e), 1u);
}

// The query grown by a character is looked for in the line found first:
// the cursor goes to where the longer query stands in it.
TEST_F(LineEditor, LongerQueryFoundInTheSameLine)
{
	line_editor e;
	lines_of(e, "3x 33\r");
	EXPECT_EQ(lines_of(e, "\x12" "33\x1b[CX\r"), std::vector<std::string>{"3x 3X3"});
}

// A text that holds the query's start again before a mismatch, where a
// search that falls back only once would find it: it is not there.
TEST_F(LineEditor, SearchFallsBackAsFarAsItMust)
{
	line_editor e;
	lines_of(e, "11121122 0\r");
	std::size_t used = 0;
	take_keys(e, "\x12" "11122", used);
	EXPECT_EQ(line_of(e), "(failed reverse-i-search)`11122': 11121122 0");
}

// A query that is nowhere is looked for once; each key after it finds
// nothing without reading the history again.
TEST_F(LineEditor, AbsentQueryInALargeHistory)
{
	line_editor e;
	const std::string line(history_limit / 4 - 1, 'a');
	for (int i = 0; i < 4; i++)
		lines_of(e, line + (i % 2 ? "b" : "c") + "\r");
	EXPECT_EQ(lines_of(e, "\x12" + std::string(1000, 'a') + "d" + std::string(1000, 'a') + "\x07\r"),
		std::vector<std::string>{""});
	EXPECT_EQ(lines_of(e, "\x12" "ab\r"), std::vector<std::string>{line + "b"});
}

// On a dumb terminal each line's echo begins where the line does: what
// the line before took is no concern of the next.
TEST_F(LineEditor, DumbTerminalLinesStartAfresh)
{
	line_editor e;
	set_terminal(e, 80, 0, true);
	lines_of(e, "12 34\r");
	screen_written(e);
	start_line(e);
	std::size_t used = 0;
	take_keys(e, "5", used);
	refresh_line(e);
	EXPECT_EQ(screen_of(e), "5");
}

// Ctrl+L and the return from a suspension show the question being
// answered, the last line that the program wrote, above the line.
TEST_F(LineEditor, QuestionDrawnAgainAboveTheLine)
{
	line_editor e;
	start_line(e);
	note_output(e, "1\n2\n");
	note_output(e, "results\nthe question\n");
	std::size_t used = 0;
	take_keys(e, "12\x0c", used);
	refresh_line(e);
	EXPECT_EQ(screen_of(e).substr(0, 20), "\x1b[H\x1b[Jthe question\r\n");
	EXPECT_EQ(screen_of(e).substr(screen_of(e).size() - 2), "12");
	screen_written(e);
	redraw_line(e);
	EXPECT_EQ(screen_of(e).substr(0, 14), "the question\r\n");
	EXPECT_EQ(screen_of(e).find("results"), std::string::npos);
	// A question written in pieces, and a line too long to be one.
	note_output(e, "ques");
	note_output(e, "tion 2\n");
	screen_written(e);
	redraw_line(e);
	EXPECT_EQ(screen_of(e).substr(0, 12), "question 2\r\n");
	note_output(e, "您是否继续使用本项目，是请按1，否请按0\n");
	screen_written(e);
	redraw_line(e);
	EXPECT_EQ(screen_of(e).substr(0, 58), "您是否继续使用本项目，是请按1，否请按0\r\n");
	note_output(e, std::string(longest_prompt - 1, 'q') + "\n");
	screen_written(e);
	redraw_line(e);
	EXPECT_EQ(screen_of(e).substr(0, longest_prompt + 1), std::string(longest_prompt - 1, 'q') + "\r\n");
	note_output(e, std::string(5000, 'x') + "\n");
	screen_written(e);
	redraw_line(e);
	EXPECT_EQ(screen_of(e).find('x'), std::string::npos);
}

// A line recalled has the cursor at its end, where typing goes on.
TEST_F(LineEditor, UpLeavesTheCursorAtTheEnd)
{
	line_editor e;
	lines_of(e, "12 3\r45\r");
	std::size_t used = 0;
	for (std::string_view keys : {"9\x1b[A", "\x1b[A", "\x1b[B", "\x1b[B"}) {
		take_keys(e, keys, used);
		EXPECT_EQ(cursor_of(e), line_of(e).size()) << line_of(e);
	}
	take_keys(e, "\x1b[A6", used);
	EXPECT_EQ(line_of(e), "456");
}

TEST_F(LineEditor, HistoryKeepsTheNewestFewMegabytes)
{
	line_editor e;
	std::string keys;
	const std::string line(1 << 20, '1');
	for (int i = 0; i < 6; i++)
		keys += line + std::to_string(i) + "\r";
	std::string huge(history_limit + 1, '2');
	keys += huge + "\r";
	lines_of(e, keys);
	std::vector<std::string> kept = history_of(e);
	ASSERT_FALSE(kept.empty());
	std::size_t bytes = 0;
	for (const std::string& l : kept)
		bytes += l.size();
	EXPECT_LE(bytes, history_limit);
	EXPECT_EQ(kept.back(), line + "5");
	EXPECT_LT(kept.size(), 6u);
}

// The screen as it stands after the keys, each piece drawn once it is in.
struct screen_case {
	const char* name;
	long columns;
	std::vector<std::string> pieces;
	long resized_to;
};

class Screen : public LineEditor, public testing::WithParamInterface<screen_case> {};

// Takes each piece and brings the screen up to date; the screen model must
// then show the line and its cursor. A line ended starts a new screen.
void expect_screen_follows(line_editor& e, long columns, const std::vector<std::string>& pieces)
{
	screen_model s{columns, {}, 0, 0, false};
	for (const std::string& piece : pieces) {
		std::size_t used = 0;
		if (take_keys(e, piece, used) == edit_event::line) {
			start_line(e);
			s = screen_model{columns, {}, 0, 0, false};
			screen_written(e);
		}
		refresh_line(e);
		model_write(s, screen_of(e));
		screen_written(e);
		ASSERT_EQ(screen_difference(s, line_of(e), cursor_of(e)), "") << "after " << testing::PrintToString(piece);
	}
}

TEST_P(Screen, ShowsTheLine)
{
	const screen_case& c = GetParam();
	line_editor e;
	set_terminal(e, c.columns, 0, false);
	start_line(e);
	expect_screen_follows(e, c.columns, c.pieces);
	if (HasFatalFailure())
		return;
	if (c.resized_to > 0) {
		// A terminal that rewraps shows the line at its new width and keeps
		// the cursor on its character.
		screen_model r{c.resized_to, {}, 0, 0, false};
		std::string shown = line_of(e);
		std::replace(shown.begin(), shown.end(), '\t', ' ');
		model_write(r, shown);
		model_cell at = expected_cell(r, line_of(e), cursor_of(e));
		r.pending_wrap = false;
		r.row = at.row;
		r.column = at.column;
		resize_line(e, c.resized_to, 0);
		model_write(r, screen_of(e));
		EXPECT_EQ(screen_difference(r, line_of(e), cursor_of(e)), "");
	}
}

const std::string wide = "\xef\xbc\x91"; // full-width 1

std::string repeated(const std::string& text, int n)
{
	std::string s;
	for (int i = 0; i < n; i++)
		s += text;
	return s;
}

// Characters of one cell and of two, and Tabs: 11 bytes and 7 characters
// a unit.
std::string mixed_line(int units)
{
	return repeated("12" + wide + "\t\xe4\xbd\xa0" "ab", units);
}

std::string wides(int n)
{
	return repeated(wide, n);
}

// Left steps back over every character of a line long enough to hold
// several of the marks that keep its layout quick to find.
TEST_F(LineEditor, LeftWalksBackOverALongLine)
{
	const int n = 5000;
	std::string keys = wides(n);
	for (int i = 0; i < n; i++)
		keys += left;
	line_editor e = editor_after(keys);
	EXPECT_EQ(line_of(e), wides(n));
	EXPECT_EQ(cursor_of(e), 0u);
}

// The word keys go back over a word longer than the stretches between
// those marks, to the blank before it, whichever stretch that is in.
TEST_F(LineEditor, WordKeysGoBackOverALongWord)
{
	const std::string word = wides(5000);
	line_editor killed = editor_after("x " + word + "\x17");
	EXPECT_EQ(line_of(killed), "x ");
	line_editor moved = editor_after("x  " + word + "  \x1b" "b");
	EXPECT_EQ(cursor_of(moved), 3u);
	line_editor at_start = editor_after(word + word + "\x1b" "b");
	EXPECT_EQ(cursor_of(at_start), 0u);
}

INSTANTIATE_TEST_SUITE_P(Core, Screen, testing::Values(
	screen_case{"TypedThenEditedAtStart", 10, {"123456789012345", "\x01", "ab", "\x7f\x7f\x7f"}, 0},
	screen_case{"WideAtLastColumnWraps", 9, {"1234" + wides(6), "\x01" "x", "\x1b[3~\x1b[3~"}, 0},
	// Two columns: a full-width character fills a row.
	screen_case{"TwoColumns", 2, {"1" + wides(3) + "2", left + left, "x"}, 0},
	screen_case{"EndsAtTheEdge", 5, {"12345", "\x7f", "5", "67890", "\x01", "\x05"}, 0},
	screen_case{"LeftAcrossRows", 6, {"1" + wides(5), left + left + left, left + left, "\x06\x06"}, 0},
	screen_case{"HistoryOfAnotherLength", 8, {"12345678901234567890\r", "ab", "\x1b[A", "\x1b[B"}, 0},
	screen_case{"CtrlL", 8, {"1234567890", "\x0c"}, 0},
	screen_case{"KillBothWays", 7, {"1234567890123", left + left + left + "\x0b", "\x02\x02\x15"}, 0},
	screen_case{"PasteOverManyRows", 7, {"\x1b[200~" + std::string(40, '7') + "\r" + wides(9) + "\x1b[201~", "\x01"}, 0},
	screen_case{"Narrower", 20, {"123456789012345" + wides(3), left + left}, 7},
	screen_case{"Wider", 6, {"123456789012345" + wides(3), "\x01\x06\x06"}, 13},
	// Long enough for several of the layout's known points, which the new
	// width moves.
	screen_case{"NarrowerLongLine", 80, {std::string(5000, '1') + wides(2000) + "2"}, 33},
	screen_case{"TabIsOneBlankCell", 4, {"1\t2\t3\t4\t5", left + left + left, "\t", "\x7f\x7f", "\x01\t"}, 0},
	// Edits in the middle of a line that holds several of the layout's
	// marks, the cursor just past one after an edit before it.
	screen_case{"LongMixedLine", 37, {mixed_line(1000), "\x01" + repeated(right, 3000), "xy" + wide,
		repeated(right, 2220) + "\t", "\x7f\x1b[3~\x1b[3~", repeated(left, 700) + "\x17", "\x0b",
		"\x01" + repeated(right, 4000), "\x15"}, 0}
), name_of<screen_case>);

// The line and the screen under a locale of another encoding, made for the
// test by localedef where it can be.
struct locale_case {
	const char* name;
	const char* locale; // a source of localedef and a charmap, "zh_CN.GBK"
	long columns;
	std::vector<std::string> pieces;
	std::string line;
	std::size_t cursor;
};

class OtherLocale : public testing::TestWithParam<locale_case> {
protected:
	static void SetUpTestSuite()
	{
		char name[] = "/tmp/quenmira-locales-XXXXXX";
		if (mkdtemp(name) != nullptr)
			folder = name;
	}
	static void TearDownTestSuite()
	{
		std::error_code ignored;
		if (!folder.empty())
			std::filesystem::remove_all(folder, ignored);
		folder.clear();
		made.clear();
	}
	void SetUp() override
	{
		std::string name = GetParam().locale;
		if (!made_locale(name))
			GTEST_SKIP() << "localedef cannot make " << name << " here";
		setenv("LOCPATH", folder.c_str(), 1);
		if (std::setlocale(LC_CTYPE, name.c_str()) == nullptr)
			GTEST_SKIP() << "no locale " << name;
	}
	void TearDown() override
	{
		std::setlocale(LC_CTYPE, "C");
		unsetenv("LOCPATH");
	}

private:
	static bool made_locale(const std::string& name)
	{
		if (folder.empty())
			return false;
		auto known = made.find(name);
		if (known != made.end())
			return known->second;
		std::size_t dot = name.find('.');
		std::string command = "localedef -i " + name.substr(0, dot) + " -f " + name.substr(dot + 1) + " " +
			folder + "/" + name + " 2>/dev/null";
		return made[name] = std::system(command.c_str()) == 0;
	}
	static inline std::string folder;
	static inline std::map<std::string, bool> made;
};

TEST_P(OtherLocale, LineAndScreen)
{
	const locale_case& c = GetParam();
	line_editor e;
	set_terminal(e, c.columns, 0, false);
	start_line(e);
	expect_screen_follows(e, c.columns, c.pieces);
	EXPECT_EQ(line_of(e), c.line);
	EXPECT_EQ(cursor_of(e), c.cursor);
}

// The bytes 0xA0 to 0xFF, each a character of Latin-1.
std::string latin1_letters()
{
	std::string s;
	for (int c = 0xa0; c <= 0xff; c++)
		s += static_cast<char>(c);
	return s;
}

const std::string gbk_ascii_trails = "\x81\x40\xb0\x5c"; // two GBK characters ending in '@' and '\\'
const std::string gb18030_four = "\x81\x39\xef\x30"; // U+3401, of two cells

INSTANTIATE_TEST_SUITE_P(Core, OtherLocale, testing::Values(
	locale_case{"GbkLeftOverAsciiTrail", "zh_CN.GBK", 10,
		{"1" + gbk_ascii_trails, left, "2", left + left, "3", "\x05\x7f"}, "13\x81\x40" "2", 5},
	locale_case{"GbkLeadBeforeEscape", "zh_CN.GBK", 10, {"1\x81\x1b[D2"}, "12?", 2},
	locale_case{"Gb18030FourBytes", "zh_CN.GB18030", 9,
		{"1" + gb18030_four + "2", left + left, "3", "\x06\x7f", "\x7f"}, "12", 1},
	locale_case{"Latin1OneCellEach", "en_US.ISO-8859-1", 10,
		{latin1_letters(), "\x01\x06\x06x", "\x7f", left + "\x1b[3~"}, "\xa0" + latin1_letters().substr(2), 1},
	locale_case{"Latin1ControlsAreQuestionMarks", "en_US.ISO-8859-1", 10, {"\x80\x9f" "a\xe9"}, "??a\xe9", 4}
), name_of<locale_case>);

// The keys taken and drawn, the bytes written to the screen model; their
// number.
std::size_t draw(line_editor& e, screen_model& s, const std::string& keys)
{
	std::size_t used = 0;
	take_keys(e, keys, used);
	refresh_line(e);
	std::size_t written = screen_of(e).size();
	model_write(s, screen_of(e));
	screen_written(e);
	return written;
}

// On a terminal 5 rows high, typing at the start of a line of 30 rows
// draws what the screen can show below the cursor, not the whole rest of
// the line; End draws the rest.
TEST_F(LineEditor, DrawsAScreenBelowTheCursor)
{
	line_editor e;
	set_terminal(e, 10, 5, false);
	start_line(e);
	screen_model s{10, {}, 0, 0, false};
	draw(e, s, std::string(300, '1') + "\x01");
	for (int i = 0; i < 40; i++)
		EXPECT_LT(draw(e, s, "2"), 10u * 7 + 32) << "bytes for a key typed at row " << i / 10;
	draw(e, s, "\x05");
	EXPECT_EQ(screen_difference(s, line_of(e), cursor_of(e)), "");
	draw(e, s, "\x01\x1b[3~");
	draw(e, s, "\r");
	EXPECT_EQ(finished_line(e), std::string(39, '2') + std::string(300, '1'));
	// Enter after an edit at the start draws the rest before leaving it.
	start_line(e);
	s = screen_model{10, {}, 0, 0, false};
	draw(e, s, std::string(300, '1') + "\x01" "2\r");
	std::string shown;
	for (const auto& row : s.rows)
		for (const std::string& cell : row)
			shown += cell;
	EXPECT_EQ(shown.substr(0, 301), "2" + std::string(300, '1'));
}

// One column: each character on a row of its own, a full-width one, which
// cannot fit, shown as a '?'.
TEST_F(LineEditor, OneColumn)
{
	line_editor e;
	set_terminal(e, 1, 0, false);
	start_line(e);
	screen_model s{1, {}, 0, 0, false};
	draw(e, s, "1" + wide + "2");
	EXPECT_EQ(screen_difference(s, "1?2", 3), "");
	draw(e, s, left + left);
	EXPECT_EQ(screen_difference(s, "1?2", 1), "");
	draw(e, s, "3");
	EXPECT_EQ(screen_difference(s, "13?2", 2), "");
	EXPECT_EQ(line_of(e), "13" + wide + "2");
}

// Drawn again on a new row (after a suspension), the line takes back no
// cell of the row before.
TEST_F(LineEditor, DumbTerminalDrawnAgainFromItsStart)
{
	line_editor e;
	set_terminal(e, 80, 0, true);
	start_line(e);
	std::size_t used = 0;
	take_keys(e, "12", used);
	refresh_line(e);
	screen_written(e);
	redraw_line(e);
	take_keys(e, " 3", used);
	refresh_line(e);
	EXPECT_EQ(screen_of(e), "12 3");
}

TEST_F(LineEditor, DumbTerminalGetsNoEscapes)
{
	line_editor e;
	set_terminal(e, 80, 0, true);
	start_line(e);
	screen_model s{1 << 20, {}, 0, 0, false};
	for (const std::string& piece : std::vector<std::string>{"12 3", "\x7f\x7f", left + "4", "\x1b[A", "\x17", "5\r"}) {
		std::size_t used = 0;
		take_keys(e, piece, used);
		refresh_line(e);
		EXPECT_EQ(screen_of(e).find('\x1b'), std::string::npos) << screen_of(e);
		model_write(s, screen_of(e));
		screen_written(e);
		if (piece != "5\r") {
			EXPECT_EQ(screen_difference(s, line_of(e), cursor_of(e)), "") << "after " << testing::PrintToString(piece);
		}
	}
	EXPECT_EQ(finished_line(e), "5");
}

} // namespace
