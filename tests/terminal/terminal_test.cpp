// A person at a terminal: the texts in the terminal's encoding, line
// editing and history, Ctrl+D and Ctrl+C, a long pasted line, an input
// method's forms; and a pipe on standard output still gets GBK alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/harness.h"
#include "support/named_cases.h"
#include "support/pty_session.h"

namespace {

using namespace std::chrono_literals;

const std::string left = "\x1b[D";
const std::string up = "\x1b[A";
const std::string home = "\x1b[H";
const std::string del = "\x1b[3~";
const std::string end = "\x1b[F";
const std::string backspace = "\x7f";
const std::string ctrl_d = "\x04";
const std::string ctrl_c = "\x03";
const std::string ctrl_z = "\x1a";

std::string pasted(const std::string& text)
{
	return "\x1b[200~" + text + "\x1b[201~";
}

// The menu shown, `keys` typed (a choice and Enter), and the question
// that follows shown.
bool answer_when_quiet(pty_session& s, const std::string& keys)
{
	return wait_quiet(s, 150ms, 20s) && type_keys(s, keys, 64, 5s) && wait_quiet(s, 150ms, 20s);
}

struct terminal_session {
	const char* name;
	std::vector<std::string> environment;
	std::vector<std::string> keys; // UTF-8, or GBK under a GBK locale
	std::vector<std::string> shown; // UTF-8; each must appear, as often as listed
	int status;
	std::string term = "xterm";
};

void PrintTo(const terminal_session& s, std::ostream* os)
{
	*os << s.name;
}

const std::vector<std::string> utf8 = {"LANG=C.UTF-8"};

std::string long_list(int n)
{
	std::string line;
	for (int i = n; i >= 1; i--)
		line += std::to_string(i) + (i > 1 ? " " : "\n");
	return line;
}

std::size_t times_listed(const std::vector<std::string>& list, const std::string& part)
{
	std::size_t count = 0;
	for (const std::string& s : list)
		count += s == part;
	return count;
}

class Terminal : public testing::TestWithParam<terminal_session> {};

TEST_P(Terminal, Session)
{
	const terminal_session& s = GetParam();
	terminal_setup setup;
	setup.environment = s.environment;
	setup.term = s.term;
	terminal_run r = run_on_terminal(setup, s.keys);
	for (const std::string& part : s.shown)
		EXPECT_GE(occurrences(r.screen, part), times_listed(s.shown, part)) << part << "\nin:\n" << r.screen;
	EXPECT_EQ(r.status, s.status);
	EXPECT_TRUE(r.modes_kept);
}

INSTANTIATE_TEST_SUITE_P(Utf8, Terminal, testing::Values(
	terminal_session{"ChineseAsUtf8", utf8, {"0\n"},
		{"欢迎使用Quenmira，本计算器有功能：\r\n1：加法\r\n", "请选择功能："}, 0},
	// No locale at all counts as UTF-8.
	terminal_session{"UnsetLocale", {}, {"0\n"}, {"欢迎使用Quenmira，本计算器有功能：", "0：退出"}, 0},
	terminal_session{"LeftArrowEdits", utf8, {"1\n", "12 3" + left + "4\n", "0\n"},
		{"结果为：55.000000"}, 0},
	terminal_session{"HomeDeleteBackspace", utf8, {"1\n", "x2 3" + home + del + "\x1b[F" + backspace + "4\n", "0\n"},
		{"结果为：6.000000"}, 0},
	// Up goes back over the answers "1" to the numbers "20 22".
	terminal_session{"UpRecallsEarlierLine", utf8, {"1\n", "20 22\n", "1\n", "1\n", up + up + "\n", "0\n"},
		{"结果为：42.000000", "结果为：42.000000"}, 0},
	terminal_session{"CtrlDAtChoiceEnds", utf8, {ctrl_d}, {"请选择功能："}, 0},
	terminal_session{"CtrlDInOperationEnds", utf8, {"1\n", ctrl_d}, {"请输入两个数："}, 1},
	terminal_session{"CtrlCEnds", utf8, {"1\n", ctrl_c}, {"请输入两个数："}, 128 + SIGINT},
	// The half-typed line is left on a row of its own for the shell.
	terminal_session{"CtrlCLeavesTheLine", utf8, {"1\n", "12 3" + ctrl_c}, {"12 3\r\r\n\x1b[?2004l"}, 128 + SIGINT},
	terminal_session{"InputMethodForms", utf8, {"1\n", "１２　３\n", "1\n", "14\n", "3、1、2\n", "1\n", "14\n", "３，１，２\n", "0\n"},
		{"结果为：15.000000", "以升序排列输入的结果是：1.000000 2.000000 3.000000 ",
			"以升序排列输入的结果是：1.000000 2.000000 3.000000 "}, 0},
	// A Tab separates, as it does in a pipe; a spreadsheet row pasted.
	terminal_session{"TabSeparates", utf8, {"1\n", "7\t8\n", "1\n", "14\n", "5\t3\t8\t1\n", "0\n"},
		{"结果为：15.000000", "以升序排列输入的结果是：1.000000 3.000000 5.000000 8.000000 "}, 0},
	// Home and End as terminals send them, whatever TERM says.
	terminal_session{"HomeEndTilde", utf8, {"1\n", "2 3\x1b[1~1\x1b[4~4\n", "1\n", "1\n", "2 3\x1b[7~1\x1b[8~4\n", "0\n"},
		{"结果为：46.000000", "结果为：46.000000"}, 0, "xterm-256color"},
	terminal_session{"HomeEndVt100", utf8, {"1\n", "2 3\x1b[H1\x1b[F4\n", "0\n"}, {"结果为：46.000000"}, 0, "vt100"},
	terminal_session{"HomeEndNoTerm", utf8, {"1\n", "2 3\x1bOH1\x1bOF4\n", "0\n"}, {"结果为：46.000000"}, 0, ""},
	// What the terminal's encoding cannot hold is one separator, as a '?'
	// is in a pipe, and takes no neighbour with it.
	terminal_session{"InvalidBytesSeparate", utf8, {"14\n", "5\x80" "6\n", "1\n", "14\n", "3\xe4\xbd" "1\n", "0\n"},
		{"以升序排列输入的结果是：5.000000 6.000000 ", "以升序排列输入的结果是：1.000000 3.000000 "}, 0},
	terminal_session{"EmojiSeparates", utf8, {"14\n", "1,1😀2\n", "0\n"},
		{"以升序排列输入的结果是：1.000000 1.000000 2.000000 "}, 0},
	// A column copied from a spreadsheet is one list; nothing reaches the menu.
	terminal_session{"PastedColumn", utf8, {"14\n", pasted("3\r1\r2\r") + "\r", "0\n"},
		{"以升序排列输入的结果是：1.000000 2.000000 3.000000 \r\n您是否继续使用本项目，是请按1，否请按0"}, 0},
	// A paste is data: its Ctrl+C is a '?', which no number starts with,
	// and the rest of it after an Esc that is no end marker is kept.
	terminal_session{"PasteControlsAreText", utf8, {"1\n", pasted("7\x1b" "8 \x03") + "\r", "1 2\n", "0\n"},
		{"error,请重新输入两个数：", "结果为：3.000000"}, 0},
	terminal_session{"PasteEscapeKeepsTheNextCharacter", utf8, {"14\n", pasted("7\x1b" "8") + "\r", "0\n"},
		{"以升序排列输入的结果是：7.000000 8.000000 "}, 0},
	// The pty has no shell with job control: Ctrl+Z changes nothing.
	terminal_session{"CtrlZWithoutJobControl", utf8, {"1\n", "12 3" + ctrl_z, "4\n", "0\n"},
		{"结果为：46.000000"}, 0},
	// The shell's prompt after Ctrl+D starts on a row of its own (the
	// terminal adds a CR to the line end, as it does to the program's).
	terminal_session{"CtrlDWritesNewline", utf8, {ctrl_d}, {"请选择功能：\r\n\x1b[?2004h\r\r\n\x1b[?2004l"}, 0},
	terminal_session{"DumbTerminal", utf8, {"1\n", "12 3\x7f" "4\x1b[D\n", "0\n"}, {"结果为：16.000000"}, 0, "dumb"},
	// Far beyond the 4095 bytes of a terminal's line in canonical mode.
	terminal_session{"LongPastedLine", utf8, {"14\n", long_list(100000), "0\n"},
		{"以升序排列输入的结果是：1.000000 2.000000 3.000000 ", " 99999.000000 100000.000000 \r\n"}, 0},
	// rxvt's Shift+Home; the digits after it are typed.
	terminal_session{"RxvtShiftHome", utf8, {"1\n", " 5\x1b[7$34\n", "0\n"}, {"结果为：39.000000"}, 0, "rxvt-unicode"},
	// A terminal's replies (here to a colour query) in the middle of a line.
	terminal_session{"TerminalRepliesInsertNothing", utf8,
		{"1\n", "3\x1b]11;rgb:0000/0000/0000\x07 4\x1bP1$r0m\x1b\\\n", "0\n"}, {"结果为：7.000000"}, 0},
	// Esc, then a Chinese character and a digit: both are typed.
	terminal_session{"EscapeBeforeChinese", utf8, {"1\n", "\x1b中7" + home + del + end + " 2\n", "0\n"},
		{"结果为：9.000000"}, 0}
), [](const testing::TestParamInfo<terminal_session>& info) { return std::string(info.param.name); });

bool shell(const std::string& command)
{
	return std::system(command.c_str()) == 0;
}

// Runs the keys under a zh_CN locale of `charmap`, made for the test where
// localedef can; false where it cannot.
bool run_in_chinese_locale(const std::string& charmap, const std::vector<std::string>& keys, terminal_run& r)
{
	char folder[] = "/tmp/quenmira-locale-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return false;
	std::string name = "zh_CN." + charmap;
	bool made = shell("localedef -i zh_CN -f " + charmap + " " + folder + "/" + name + " 2>/dev/null");
	if (made)
		r = run_on_terminal({{std::string("LOCPATH=") + folder, "LANG=" + name}, false}, keys);
	shell(std::string("rm -rf ") + folder);
	return made;
}

// A locale of GBK itself: the terminal gets the GBK bytes as they are.
TEST(Terminal, GbkLocaleGetsGbk)
{
	terminal_run r;
	if (!run_in_chinese_locale("GBK", {"1\n", encode_gbk("１２　３") + left + "4\n", "0\n"}, r))
		GTEST_SKIP() << "localedef cannot make a GBK locale here";
	EXPECT_NE(r.screen.find(encode_gbk("欢迎使用Quenmira，本计算器有功能：")), std::string::npos);
	EXPECT_NE(r.screen.find(encode_gbk("结果为：55.000000")), std::string::npos) << decode_gbk(r.screen);
	EXPECT_EQ(r.status, 0);
}

// A GB18030 terminal: a four-byte character (here an emoji) has no GBK
// form and is one separator; its digits 2 and 4 are not read.
TEST(Terminal, Gb18030FourByteCharacterSeparates)
{
	terminal_run r;
	if (!run_in_chinese_locale("GB18030", {"14\n", "3\x94\x39\xfc\x36" "6\n", "0\n"}, r))
		GTEST_SKIP() << "localedef cannot make a GB18030 locale here";
	EXPECT_NE(r.screen.find(encode_gbk("以升序排列输入的结果是：3.000000 6.000000 ")), std::string::npos)
		<< decode_gbk(r.screen);
	EXPECT_EQ(r.status, 0);
}

// The same where GB18030 is known by the name of a locale that is not
// installed: the emoji's second byte, a 9, is part of it.
TEST(Terminal, Gb18030ByNameFourByteCharacterSeparates)
{
	terminal_run r = run_on_terminal({{"LOCPATH=/nonexistent", "LANG=zh_CN.GB18030"}},
		{"14\n", "3\x94\x39\xfc\x36" "6\n", "0\n"});
	EXPECT_NE(r.screen.find(encode_gbk("以升序排列输入的结果是：3.000000 6.000000 \r\n")), std::string::npos)
		<< decode_gbk(r.screen);
	EXPECT_EQ(r.status, 0);
}

// Keys typed with a pause after each piece; the screen once the program
// has ended.
std::string screen_after_pauses(const std::vector<std::pair<std::string, std::chrono::milliseconds>>& pieces)
{
	pty_session s = start_session(80);
	wait_quiet(s, 150ms, 20s);
	for (const auto& [keys, pause] : pieces) {
		type_keys(s, keys, 64, 5s);
		read_for(s, pause);
	}
	wait_end(s, 5s);
	stop_session(s);
	return s.screen;
}

// Esc alone, then a pause: the Esc does nothing, and the digit after it is
// typed.
TEST(TerminalPauses, LoneEscapeTimesOut)
{
	std::string screen = screen_after_pauses({{"1\r", 300ms}, {"\x1b", 1s}, {"1 2\r", 300ms}, {"0\r", 0ms}});
	EXPECT_NE(screen.find("结果为：3.000000"), std::string::npos) << screen;
}

// A paste whose end marker never comes ends after a pause; Enter then ends
// the line.
TEST(TerminalPauses, PasteWithoutEndMarkerTimesOut)
{
	std::string screen = screen_after_pauses({{"1\r", 300ms}, {"\x1b[200~1 2", 1500ms}, {"\r", 300ms}, {"0\r", 0ms}});
	EXPECT_NE(screen.find("结果为：3.000000"), std::string::npos) << screen;
}

// A paste that pauses for less than its time-out goes on: the column is
// one list.
TEST(TerminalPauses, PasteGoesOnAfterAShortPause)
{
	std::string screen = screen_after_pauses(
		{{"14\r", 300ms}, {"\x1b[200~3\r1", 400ms}, {"\r2\x1b[201~", 300ms}, {"\r", 300ms}, {"0\r", 0ms}});
	EXPECT_NE(screen.find("以升序排列输入的结果是：1.000000 2.000000 3.000000 "), std::string::npos) << screen;
}

// A time-out runs from the last key, whatever signal comes meanwhile:
// the window resized between 60 and 80 columns every `every` for `span`.
std::string screen_with_resizes(const std::string& before, std::chrono::milliseconds every,
	std::chrono::milliseconds span, const std::string& after)
{
	pty_session s = start_session(80);
	wait_quiet(s, 150ms, 20s);
	type_keys(s, "1\r", 64, 5s);
	read_for(s, 300ms);
	type_keys(s, before, 64, 5s);
	for (auto waited = 0ms; waited < span; waited += every) {
		read_for(s, every);
		set_width(s, waited / every % 2 == 0 ? 60 : 80);
	}
	type_keys(s, after, 64, 5s);
	read_for(s, 300ms);
	type_keys(s, "0\r", 64, 5s);
	wait_end(s, 5s);
	stop_session(s);
	return s.screen;
}

TEST(TerminalPauses, LoneEscapeTimesOutThroughResizes)
{
	std::string screen = screen_with_resizes("1 2\x1b", 200ms, 2s, "3\r");
	EXPECT_NE(screen.find("结果为：24.000000"), std::string::npos) << screen;
}

TEST(TerminalPauses, PasteWithoutEndMarkerTimesOutThroughResizes)
{
	std::string screen = screen_with_resizes("\x1b[200~1 2", 300ms, 3s, "\r");
	EXPECT_NE(screen.find("结果为：3.000000"), std::string::npos) << screen;
}

// Bracketed paste is on only while a line is read, and off at the end.
TEST(Terminal, PasteModeOnlyWhileReading)
{
	terminal_run r = run_on_terminal({utf8}, {"1\n", "2 3\n", "0\n"});
	EXPECT_EQ(occurrences(r.screen, "\x1b[?2004h"), 3u);
	EXPECT_EQ(occurrences(r.screen, "\x1b[?2004l"), 3u);
	EXPECT_LT(r.screen.rfind("\x1b[?2004h"), r.screen.rfind("\x1b[?2004l"));
	EXPECT_TRUE(r.modes_kept);
}

// A dumb terminal gets no escape code at all.
TEST(Terminal, DumbTerminalGetsNoEscapes)
{
	terminal_setup setup;
	setup.environment = utf8;
	setup.term = "dumb";
	terminal_run r = run_on_terminal(setup, {"14\n", "3 1 2\x7f" "2\n", "0\n"});
	EXPECT_EQ(r.screen.find('\x1b'), std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("以升序排列输入的结果是：1.000000 2.000000 3.000000 "), std::string::npos);
}

// The line wraps at the terminal's own width: Home on the second row of a
// line goes up to its first.
TEST(Terminal, LineWrapsAtTheTerminalsWidth)
{
	terminal_setup setup;
	setup.environment = utf8;
	setup.columns = 20;
	terminal_run r = run_on_terminal(setup, {"14\n", "30 10 20 40 50 60 70 8" + home + "5\n", "0\n"});
	EXPECT_NE(r.screen.find("以升序排列输入的结果是：8.000000 10.000000 20.000000 40.000000 50.000000 60.000000 70.000000 530.000000 "),
		std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("\x1b[1A"), std::string::npos) << r.screen;
	EXPECT_TRUE(r.modes_kept);
	EXPECT_EQ(r.status, 0);
}

// Output and errors both redirected ("quenmira >log 2>&1"): the echo goes
// to the terminal itself, a long pasted line still arrives whole, and the
// file holds the program's GBK bytes alone.
TEST(Terminal, EchoToTheTerminalWhenBothRedirected)
{
	terminal_setup setup;
	setup.environment = utf8;
	setup.output_to_pipe = true;
	setup.errors_to_pipe = true;
	terminal_run r = run_on_terminal(setup, {"14\n", long_list(3000), "0\n"});
	bool valid = false;
	std::string text = decode_gbk(r.piped, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(r.piped.find('\x1b'), std::string::npos);
	EXPECT_NE(text.find("以升序排列输入的结果是：1.000000 2.000000 3.000000 "), std::string::npos);
	EXPECT_NE(text.find(" 2999.000000 3000.000000 \n"), std::string::npos);
	EXPECT_NE(r.screen.find("3000 2999 2998"), std::string::npos);
	EXPECT_EQ(r.status, 0);
}

// Standard output a pipe (as in "quenmira | tee log"): the pipe gets the
// program's own GBK bytes and nothing of the echo or the cursor movement.
TEST(Terminal, PipeGetsGbkAlone)
{
	terminal_run r = run_on_terminal({utf8, true}, {"1\n", "12 3" + left + "4\n", "0\n"});
	bool valid = false;
	EXPECT_EQ(decode_gbk(r.piped, &valid), banner + choose + "请输入两个数：\n结果为：55.000000\n" + go_on);
	EXPECT_TRUE(valid);
	EXPECT_EQ(r.piped.find('\x1b'), std::string::npos);
	EXPECT_EQ(r.status, 0);
}

// A paste at the start of a long line, arriving in pieces as a terminal
// emulator passes it on, bracketed or not: the echo costs bytes in
// proportion to the line, not to the line for every piece.
class LongLine : public testing::TestWithParam<bool> {};

TEST_P(LongLine, PasteBeforeItCostsItsLength)
{
	const std::size_t half = 512 * 1024;
	std::string typed = "5" + std::string(half, ' ') + "6";
	std::string pasted_text;
	while (pasted_text.size() < half)
		pasted_text += "3333333 ";
	pasted_text += "2";
	pty_session s = start_session(80);
	ASSERT_TRUE(answer_when_quiet(s, "14\r"));
	ASSERT_TRUE(type_keys(s, typed + home, 4096, 20s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	std::size_t before = s.screen.size();
	std::string keys = GetParam() ? pasted(pasted_text) : pasted_text;
	for (std::size_t i = 0; i < keys.size(); i += 16384) {
		ASSERT_TRUE(type_keys(s, keys.substr(i, 16384), 16384, 20s));
		ASSERT_TRUE(wait_quiet(s, 5ms, 20s));
	}
	std::size_t echo = s.screen.size() - before;
	ASSERT_TRUE(type_keys(s, "\r", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	ASSERT_TRUE(type_keys(s, "0\r", 64, 5s));
	ASSERT_TRUE(wait_end(s, 20s));
	EXPECT_NE(s.screen.find("以升序排列输入的结果是：6.000000 25.000000 3333333.000000 "), std::string::npos);
	EXPECT_LT(echo, 3 * (typed.size() + pasted_text.size())) << "bytes of echo for the paste";
	EXPECT_EQ(s.status, 0);
	stop_session(s);
}

INSTANTIATE_TEST_SUITE_P(Terminal, LongLine, testing::Bool(),
	[](const testing::TestParamInfo<bool>& info) { return info.param ? "bracketed" : "unbracketed"; });

// A locale that is not installed, whose name says the terminal's encoding:
// GB18030 gets the GBK bytes, and what is typed in it is read.
TEST(Terminal, EncodingFromTheNameOfAMissingLocale)
{
	// A four-byte character (here one whose last byte is a 9) is one
	// character of two cells, and a separator once read.
	const std::string four_bytes = "\x81\x30\x81\x39";
	terminal_run r = run_on_terminal({{"LOCPATH=/nonexistent", "LANG=zh_CN.GB18030"}},
		{"1\n", encode_gbk("１２　３") + left + "4\n", "1\n", "14\n", "3" + four_bytes + "6" + left + left + "1\n", "0\n"});
	EXPECT_NE(r.screen.find(encode_gbk("欢迎使用Quenmira，本计算器有功能：")), std::string::npos) << r.screen;
	// The line drawn once with the 4 in it, the cursor after the 4 on the
	// eighth cell; and after the 1 before the four-byte character.
	EXPECT_NE(r.screen.find(encode_gbk("１２　4３") + "\r\x1b[7C"), std::string::npos) << shown_bytes(r.screen, 5000);
	EXPECT_NE(r.screen.find(encode_gbk("结果为：55.000000")), std::string::npos) << decode_gbk(r.screen);
	EXPECT_NE(r.screen.find("31" + four_bytes + "6\r\x1b[2C"), std::string::npos) << shown_bytes(r.screen, 5000);
	EXPECT_NE(r.screen.find(encode_gbk("以升序排列输入的结果是：6.000000 31.000000 ")), std::string::npos) << decode_gbk(r.screen);
	EXPECT_EQ(r.status, 0);
}

// Standard error into a file at a terminal ("quenmira 2>log"): the echo
// stays on the terminal and the file gets none of it.
TEST(Terminal, EchoNotInRedirectedErrors)
{
	terminal_setup setup;
	setup.environment = utf8;
	setup.errors_to_pipe = true;
	terminal_run r = run_on_terminal(setup, {"1\n", "20 22\n", "0\n"});
	EXPECT_NE(r.screen.find("20 22"), std::string::npos);
	EXPECT_NE(r.screen.find("结果为：42.000000"), std::string::npos);
	EXPECT_EQ(r.piped, "");
	EXPECT_EQ(r.status, 0);
}

// A terminal that gives no width (0 columns) is taken as 80 wide: the line
// wraps there, and Home goes up a row.
TEST(Terminal, NoWidthIsEighty)
{
	terminal_setup setup;
	setup.environment = utf8;
	setup.columns = 0;
	terminal_run r = run_on_terminal(setup, {"14\n", std::string(85, '1') + home + "2 \n", "0\n"});
	EXPECT_NE(r.screen.find("\x1b[1A"), std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("以升序排列输入的结果是：2.000000 1111111111"), std::string::npos);
	EXPECT_EQ(r.status, 0);
}

// A terminal that gives no size is taken as 80 by 24: an edit at the start
// of a line of 30 rows draws 24 rows below the cursor, then goes back up.
TEST(Terminal, NoSizeIsEightyByTwentyFour)
{
	terminal_setup setup;
	setup.environment = utf8;
	setup.columns = 0;
	setup.rows = 0;
	terminal_run r = run_on_terminal(setup, {"14\n", std::string(2400, '1') + home + "2 \n", "0\n"});
	EXPECT_NE(r.screen.find("\x1b[24A"), std::string::npos) << r.screen.substr(0, 3000);
	EXPECT_EQ(r.screen.find("\x1b[25A"), std::string::npos);
	EXPECT_EQ(r.status, 0);
}

// A resize while a line is read: the line is drawn again at the new width
// at once, before any further key (from the row the cursor is on, since
// the terminal shows the rows above as it rewrapped them).
TEST(Terminal, ResizeRedrawsAtOnce)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(answer_when_quiet(s, "14\r"));
	const std::string line = "30 10 20 40 50 60 70 8";
	ASSERT_TRUE(type_keys(s, line, 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	std::size_t before = s.screen.size();
	set_width(s, 20);
	// The row that the cursor went down to, drawn again and what is left
	// of it cleared.
	EXPECT_TRUE(wait_for_text(s, "\r 8\x1b[J", before, 2s)) << "not drawn again: " << shown_bytes(s.screen.substr(before), 400);
	ASSERT_TRUE(type_keys(s, "\r", 64, 5s));
	expect_ends_at_0(s);
}

// A resize while no line is read, during a computation: the next line is
// laid out at the new width.
TEST(Terminal, ResizeDuringAComputation)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(answer_when_quiet(s, "10\r"));
	std::size_t asked = s.screen.size();
	ASSERT_TRUE(type_keys(s, "1.0000001 600000000\r", 64, 5s));
	set_width(s, 20);
	ASSERT_TRUE(wait_for_text(s, "您是否继续", asked, 20s));
	ASSERT_TRUE(type_keys(s, "1\r", 64, 5s));
	ASSERT_TRUE(answer_when_quiet(s, "14\r"));
	std::size_t before = s.screen.size();
	ASSERT_TRUE(type_keys(s, std::string(25, '1') + home + "2 ", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	EXPECT_NE(s.screen.find("\x1b[1A", before), std::string::npos) << shown_bytes(s.screen.substr(before), 2000);
	ASSERT_TRUE(type_keys(s, "\r", 64, 5s));
	expect_ends_at_0(s);
}

// While a line is edited Ctrl+S is a key like any other (one that does
// nothing), not the terminal's flow control: the echo and the answer come.
TEST(Terminal, CtrlSWhileEditingStopsNothing)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(answer_when_quiet(s, "1\r"));
	ASSERT_TRUE(type_keys(s, "1 2\x13" "3\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：24.000000", 0, 5s)) << shown_bytes(s.screen, 600);
	// Were the output stopped, this would start it again.
	ASSERT_TRUE(type_keys(s, "\x11", 1, 5s));
	expect_ends_at_0(s);
}

// A line that fills its row to the last column: the terminal waits there
// to wrap, and a blank and a carriage return make it wrap, so that its
// cursor is at the start of the next row, where the editor counts it.
TEST(Terminal, LineReachingTheLastColumnWrapsAtOnce)
{
	pty_session s = start_session(20);
	ASSERT_TRUE(answer_when_quiet(s, "1\r"));
	std::size_t before = s.screen.size();
	ASSERT_TRUE(type_keys(s, "1234567890 234567890", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	EXPECT_EQ(s.screen.substr(before), "\x1b[J1234567890 234567890 \r") << shown_bytes(s.screen.substr(before), 200);
	ASSERT_TRUE(type_keys(s, "\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：1469135780.000000", before, 5s)) << shown_bytes(s.screen.substr(before), 600);
	expect_ends_at_0(s);
}

// Ctrl+S typed ahead while a long list is written stops the output, as the
// terminal's flow control does; Ctrl+Q lets it go on, and all of it comes.
TEST(Terminal, CtrlSStopsTheOutputBetweenLines)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(answer_when_quiet(s, "14\r"));
	ASSERT_TRUE(type_keys(s, long_list(100000), 4096, 20s));
	auto deadline = std::chrono::steady_clock::now() + 20s;
	while (s.screen.find("以升序排列输入的结果是：") == std::string::npos && std::chrono::steady_clock::now() < deadline)
		read_for(s, 5ms);
	ASSERT_TRUE(type_keys(s, "\x13", 1, 5s));
	read_for(s, 300ms);
	std::size_t stopped_at = s.screen.size();
	read_for(s, 300ms);
	EXPECT_EQ(s.screen.size(), stopped_at) << "the output went on after Ctrl+S";
	EXPECT_EQ(s.screen.find(" 100000.000000 "), std::string::npos);
	ASSERT_TRUE(type_keys(s, "\x11", 1, 5s));
	ASSERT_TRUE(wait_quiet(s, 300ms, 20s));
	EXPECT_NE(s.screen.find(" 99999.000000 100000.000000 \r\n"), std::string::npos);
	expect_ends_at_0(s);
}

// Which encoding a terminal gets where the locale named is not installed:
// the first of LC_ALL, LC_CTYPE and LANG that is set names it, by the
// codeset after its dot and before any modifier.
struct locale_name_case {
	const char* name;
	std::vector<std::string> environment;
	bool gbk;
};

class LocaleName : public testing::TestWithParam<locale_name_case> {};

TEST_P(LocaleName, GivesTheEncoding)
{
	std::vector<std::string> environment = GetParam().environment;
	environment.push_back("LOCPATH=/nonexistent");
	terminal_run r = run_on_terminal({environment}, {"0\n"});
	const std::string welcome = "欢迎使用Quenmira，本计算器有功能：";
	std::string expected = GetParam().gbk ? encode_gbk(welcome) : welcome;
	EXPECT_NE(r.screen.find(expected), std::string::npos) << shown_bytes(r.screen, 300);
	EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, LocaleName, testing::Values(
	locale_name_case{"CtypeBeforeLang", {"LC_CTYPE=zh_CN.GB18030", "LANG=en_US.UTF-8"}, true},
	locale_name_case{"AllBeforeCtype", {"LC_ALL=zh_CN.UTF-8", "LC_CTYPE=zh_CN.GBK"}, false},
	locale_name_case{"EmptyAllPassedOver", {"LC_ALL=", "LC_CTYPE=zh_CN.GBK"}, true},
	locale_name_case{"ModifierCutOff", {"LANG=zh_CN.gb18030@stroke"}, true},
	locale_name_case{"Gb2312", {"LANG=zh_CN.GB2312"}, true},
	locale_name_case{"UnknownCodesetIsUtf8", {"LANG=de_DE.ISO-8859-15"}, false},
	locale_name_case{"NoCodesetIsUtf8", {"LANG=zh_CN"}, false}
), name_of<locale_name_case>);

} // namespace
