// The Windows program on a console: Wine gives it one on a pseudo-terminal
// and draws what it writes there in the terminal's encoding (UTF-8 here).
// The console shows the Chinese texts, and what an input method types is
// read: WriteConsoleW out, ReadConsoleW in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pseudo_terminal.h"
#include "test.h"

namespace {

std::string home()
{
	const char* h = std::getenv("HOME");
	return std::string("HOME=") + (h != nullptr ? h : "/tmp");
}

TEST(WindowsConsole, ShowsChineseAndReadsInputMethodForms)
{
	terminal_run r = run_on_terminal({{"LANG=C.UTF-8", home()}, false}, {"1\r", "１２　３\r", "0\r"});
	EXPECT_NE(r.screen.find("欢迎使用Quenmira，本计算器有功能："), std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("请输入两个数："), std::string::npos);
	EXPECT_NE(r.screen.find("结果为：15.000000"), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, 0);
}

// A character beyond code page 936 reaches the reader as a byte that is no
// number, and is turned down like any other.
TEST(WindowsConsole, CharacterBeyondCodePage936IsNoNumber)
{
	terminal_run r = run_on_terminal({{"LANG=C.UTF-8", home()}, false}, {"1\r", "😀 1\r", "1 2\r", "0\r"});
	EXPECT_NE(r.screen.find("error,请重新输入两个数："), std::string::npos) << r.screen;
	EXPECT_NE(r.screen.find("结果为：3.000000"), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, 0);
}

} // namespace
