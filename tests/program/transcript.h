// A table of whole sessions: the typed input, and all that the program
// writes after its banner. Each file instantiates `Transcript` with its own
// table, named by name_of<transcript> (named_cases.h). Outside the unnamed
// namespace, so that every file's Transcript is the same fixture, as gtest
// wants of one test suite.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/named_cases.h"

struct transcript {
	const char* name;
	std::string input;
	std::string output; // all that follows the banner
	int status;
};

class Transcript : public testing::TestWithParam<transcript> {};

inline const std::string& C = choose;
inline const std::string& G = go_on;

// The prompts and messages of the operations, as the transcripts expect them.
inline const std::string two = "请输入两个数：\n";
inline const std::string two_again = "error,请重新输入两个数：\n";
inline const std::string invalid = "error，请重新选择一项功能：\n";
inline const std::string division_prompt = "请输入两个数（第二个数请不要输入0）：\n";
inline const std::string ball_prompt = "请输入球的半径：\n";
inline const std::string ball_again = "error,请重新输入一个正数：\n";
inline const std::string power_prompt = "请输入两个数（第一个数为底数，第二个数为幂，请保证幂为正整数）：\n";
inline const std::string power_again = "error,请重新输入两个数（第一个数为底数，第二个数为幂，请保证幂为正整数）：\n";
inline const std::string remainder_prompt = "请输入两个整数（第二个数请不要输入0）：\n";
inline const std::string remainder_again = "error,请重新输入两个整数：\n";
inline const std::string one_prompt = "请输入一个正整数：\n";
inline const std::string one_again = "error,请重新输入一个正整数：\n";
inline const std::string prime_prompt = "请输入一个大于1的正整数：\n";
inline const std::string prime_again = "error,请重新输入一个大于1的正整数：\n";
inline const std::string fibonacci_prompt = "请输入一个正整数\n";
inline const std::string waiting_line = "本功能运算量较大，请耐心等待结果\n";
inline const std::string pair_prompt = "请输入两个正整数：\n";
inline const std::string pair_again = "error,请重新输入两个正整数：\n";
inline const std::string enter = "请输入：\n";
inline const std::string sorted = "以升序排列输入的结果是：";
inline const std::string list_again = "error,请重新输入：\n";
inline const std::string too_many = "error,最多只能输入100000个数，请重新输入：\n";

// The text n times over, for repeated error messages.
inline std::string times(int n, const std::string& text)
{
	std::string s;
	for (int i = 0; i < n; i++)
		s += text;
	return s;
}

// A number as typed: all the digits that read back as the same double.
inline std::string typed(double x)
{
	char text[64];
	std::snprintf(text, sizeof text, "%.17g", x);
	return text;
}

// A line of numbers as typed, `separator` between them.
inline std::string typed(const std::vector<double>& values, char separator = ' ')
{
	std::string text;
	for (std::size_t i = 0; i < values.size(); i++)
		text += typed(values[i]) + (i + 1 < values.size() ? separator : '\n');
	return text;
}

// One operation, then the answer 0 to the continue question.
inline transcript once(const char* name, const std::string& input, const std::string& dialogue)
{
	return {name, input + "\n0\n", C + dialogue + G, 0};
}
