// The Windows program on a console: Wine gives it one on a pseudo-terminal
// and draws what it writes there in the terminal's encoding (UTF-8 here).
// The console shows the Chinese texts, and what an input method types is
// read: WriteConsoleW out, ReadConsoleW in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/pty_session.h"

namespace {

std::string home()
{
	const char* h = std::getenv("HOME");
	return std::string("HOME=") + (h != nullptr ? h : "/tmp");
}

// The terminal as Wine's console wants it. With its signals on, Ctrl+Z
// would stop Wine instead of reaching the console as a key. Keys typed
// before Wine has set it up, as on a busy machine, must reach the console
// as typed: not an Enter made an LF, which is no Enter there, nor a long
// line cut at the terminal's line length. The emulator's script sets the
// terminal so before it starts Wine.
terminal_setup console()
{
	return {{"LANG=C.UTF-8", home(), "QUENMIRA_TERMINAL_MODES=-isig -icrnl -icanon"}, false};
}

TEST(WindowsConsole, ShowsChineseAndReadsInputMethodForms)
{
	terminal_run r = run_on_terminal(console(), {"1\r", "１２　３\r", "0\r"});
	EXPECT_NE(r.screen.find("欢迎使用Quenmira，本计算器有功能："), std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("请输入两个数："), std::string::npos);
	EXPECT_NE(r.screen.find("结果为：15.000000"), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, 0);
}

// A character beyond code page 936 reaches the reader as a byte that is no
// number, and is turned down like any other.
TEST(WindowsConsole, CharacterBeyondCodePage936IsNoNumber)
{
	terminal_run r = run_on_terminal(console(), {"1\r", "😀 1\r", "1 2\r", "0\r"});
	EXPECT_NE(r.screen.find("error,请重新输入两个数："), std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("结果为：3.000000"), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, 0);
}

// A line for the sorting dialogue that holds 1, 1 and 2, with a character
// beyond the basic plane as one of the separators, as on a Linux terminal.
struct sorted_line {
	const char* name;
	std::vector<std::string> pieces; // typed one after the other
};

void PrintTo(const sorted_line& s, std::ostream* os)
{
	*os << s.name;
}

// The program asks the console for 4096 UTF-16 units a read: "2", blanks
// up to unit 4094, "1", and then the pair across the boundary. The
// character is typed whole, as a key is.
std::vector<std::string> pair_across_reads(const std::string& character)
{
	return {"2" + std::string(4093, ' ') + "1", character + "1\r"};
}

class BeyondBasicPlane : public testing::TestWithParam<sorted_line> {};

// The console draws a line without its last blank.
TEST_P(BeyondBasicPlane, IsOneSeparator)
{
	std::vector<std::string> keys = {"14\r"};
	keys.insert(keys.end(), GetParam().pieces.begin(), GetParam().pieces.end());
	keys.push_back("0\r");
	terminal_run r = run_on_terminal(console(), keys);
	EXPECT_NE(r.screen.find("以升序排列输入的结果是：1.000000 1.000000 2.000000"), std::string::npos) << r.screen;
	EXPECT_EQ(r.screen.find("error"), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, BeyondBasicPlane, testing::Values(
	sorted_line{"Emoji", {"1,1😀2\r"}},
	sorted_line{"ExtensionB", {"2𠀀1,1\r"}},
	sorted_line{"EmojiAcrossReads", pair_across_reads("😀")},
	sorted_line{"ExtensionBAcrossReads", pair_across_reads("𠀀")}));

struct ending_session {
	const char* name;
	std::vector<std::string> keys;
	std::string shown; // UTF-8
	int status;
};

void PrintTo(const ending_session& s, std::ostream* os)
{
	*os << s.name;
}

const std::string ctrl_z = "\x1a";

class CtrlZ : public testing::TestWithParam<ending_session> {};

TEST_P(CtrlZ, EndsInput)
{
	terminal_run r = run_on_terminal(console(), GetParam().keys);
	EXPECT_NE(r.screen.find(GetParam().shown), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, GetParam().status) << r.screen;
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, CtrlZ, testing::Values(
	ending_session{"AtChoice", {ctrl_z + "\r"}, "请选择功能：", 0},
	ending_session{"InOperation", {"1\r", ctrl_z + "\r"}, "请输入两个数：", 1},
	ending_session{"AtContinueQuestion", {"1\r", "1 2\r", ctrl_z + "\r"}, "您是否继续使用本项目，是请按1，否请按0", 0},
	// The values typed before it are still sorted.
	ending_session{"AfterListValues", {"14\r", "3 1" + ctrl_z + "\r"}, "以升序排列输入的结果是：1.000000 3.000000", 0}));

// Ctrl+C ends the run with the status it has on a terminal, wherever the
// console's line waits.
class CtrlC : public testing::TestWithParam<ending_session> {};

TEST_P(CtrlC, EndsTheRunInterrupted)
{
	terminal_run r = run_on_terminal(console(), GetParam().keys);
	EXPECT_NE(r.screen.find(GetParam().shown), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, GetParam().status) << r.screen;
}

const std::string ctrl_c = "\x03";

INSTANTIATE_TEST_SUITE_P(WindowsConsole, CtrlC, testing::Values(
	ending_session{"AtChoice", {ctrl_c}, "请选择功能：", 130},
	ending_session{"InOperation", {"1\r", "1" + ctrl_c}, "请输入两个数：", 130},
	ending_session{"AtContinueQuestion", {"1\r", "1 2\r", ctrl_c}, "您是否继续使用本项目，是请按1，否请按0", 130}));

} // namespace
