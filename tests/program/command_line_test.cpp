// What the program does with its arguments: --help and --version answer
// and end, anything else is turned down before the menu appears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

TEST(CommandLine, HelpIsChineseOnStandardOutput)
{
	std::string errors;
	program_result r = run_with_arguments({"--help"}, "", errors);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(r.valid_gbk);
	EXPECT_TRUE(r.output.starts_with("用法：quenmira [--help | --version]\n")) << r.output;
	EXPECT_EQ(errors, "");
}

// The help names the manual pages where they are installed, and on Windows,
// which has none, the text that comes with the program.
TEST(CommandLine, HelpNamesWhatIsThere)
{
	std::string errors;
	std::string help = run_with_arguments({"--help"}, "", errors).output;
	if (testing_windows_program()) {
		EXPECT_TRUE(help.ends_with("README-Windows.txt\n")) << help;
		EXPECT_EQ(help.find("man "), std::string::npos) << help;
	} else {
		EXPECT_TRUE(help.ends_with("man -L zh_CN quenmira\n")) << help;
	}
}

// Each exit status is named on a line of its own.
TEST(CommandLine, HelpNamesEveryExitStatus)
{
	std::string errors;
	std::string help = run_with_arguments({"--help"}, "", errors).output;
	for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  130 "})
		EXPECT_NE(help.find(status), std::string::npos) << status;
}

TEST(CommandLine, VersionIsTheProjectVersion)
{
	std::string errors;
	program_result r = run_with_arguments({"--version"}, "", errors);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.output, std::string("quenmira ") + QUENMIRA_VERSION + "\n许可证：MIT\n");
	EXPECT_EQ(errors, "");
}

// An option answers without reading the input meant for the menu.
TEST(CommandLine, OptionLeavesInputUnread)
{
	std::string errors;
	program_result r = run_with_arguments({"--version"}, "1\n1 2\n0\n", errors);
	EXPECT_EQ(r.output.find("请选择功能"), std::string::npos) << r.output;
}

class UnknownArguments : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UnknownArguments, AreTurnedDownOnStandardError)
{
	std::string errors;
	program_result r = run_with_arguments(GetParam(), "0\n", errors);
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.raw, "");
	EXPECT_NE(errors.find("usage: quenmira [--help | --version]\n"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, UnknownArguments, testing::Values(
	std::vector<std::string>{"1+2"},
	std::vector<std::string>{"-h"},
	std::vector<std::string>{"--Help"},
	std::vector<std::string>{"--versions"},
	std::vector<std::string>{""},
	std::vector<std::string>{"--help", "--version"},
	std::vector<std::string>{"--version", "1"}
));

} // namespace
