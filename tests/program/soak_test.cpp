// A long scripted session: a million operations of every kind, valid and
// invalid operands mixed, run once through the program and compared whole
// with the expected transcript.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/reference_routines.h"
#include "transcript.h"

namespace {

struct session {
	std::string input;
	std::string output;
};

std::string real(double x)
{
	char text[400];
	std::snprintf(text, sizeof text, "%f", x);
	return text;
}

class session_writer {
public:
	explicit session_writer(unsigned seed) : random_(seed) {}

	int pick(int low, int high)
	{
		return std::uniform_int_distribution<int>(low, high)(random_);
	}

	bool chance(int percent)
	{
		return pick(1, 100) <= percent;
	}

	// A whole number or a quarter, as typed and as its value.
	double number(int range)
	{
		return pick(-range * 4, range * 4) / (chance(50) ? 4.0 : 1.0);
	}

	void operation(session& s)
	{
		int choice = pick(1, 15);
		s.input += std::to_string(choice) + "\n";
		s.output += C;
		dialogue(s, choice);
		answer_continue(s);
	}

private:
	std::mt19937_64 random_;

	void ask(session& s, const std::string& prompt)
	{
		s.output += prompt;
	}

	// Some operands that the dialogue must turn down before the good ones.
	void reject(session& s, const std::vector<std::string>& bad, const std::string& error)
	{
		while (chance(20)) {
			s.input += bad[static_cast<std::size_t>(pick(0, static_cast<int>(bad.size()) - 1))] + "\n";
			s.output += error;
		}
	}

	void answer(session& s, const std::string& operands, const std::string& result)
	{
		s.input += operands + "\n";
		s.output += result;
	}

	void real_pair(session& s, double (*compute)(double, double))
	{
		ask(s, two);
		reject(s, {"x 1", "1 ?", "+"}, two_again);
		double a = number(1000);
		double b = number(1000);
		answer(s, typed(a) + " " + typed(b), "结果为：" + real(compute(a, b)) + "\n");
	}

	void dialogue(session& s, int choice)
	{
		switch (choice) {
		case 1:
			return real_pair(s, [](double a, double b) { return a + b; });
		case 2:
			return real_pair(s, [](double a, double b) { return a - b; });
		case 3:
			return real_pair(s, [](double a, double b) { return a * b == 0 ? 0.0 : a * b; });
		case 4: {
			ask(s, division_prompt);
			reject(s, {"1 0", "5 -0", "z 2"}, two_again);
			double a = number(1000);
			double b = pick(1, 100) * (chance(50) ? 1 : -1);
			double q = a / b;
			return answer(s, typed(a) + " " + typed(b), "结果为：" + real(q == 0 ? 0.0 : q) + "\n");
		}
		case 5: {
			ask(s, remainder_prompt);
			reject(s, {"7.5 2", "7 0", "3000000000 1", "nan 1"}, remainder_again);
			int a = pick(-1000, 1000);
			int b = pick(1, 50) * (chance(50) ? 1 : -1);
			return answer(s, std::to_string(a) + " " + std::to_string(b), "结果为：" + std::to_string(a % b) + "\n");
		}
		case 6: {
			ask(s, one_prompt);
			reject(s, {"-1", "2.5", "inf"}, one_again);
			int a = pick(0, 70);
			return answer(s, std::to_string(a), "结果为：" + std::to_string(reference_factorial(a)) + "\n");
		}
		case 7: {
			ask(s, prime_prompt);
			reject(s, {"1", "0", "-5", "2.5"}, prime_again);
			int a = pick(2, 5000);
			return answer(s, std::to_string(a), std::string("结果为：") + (reference_prime(a) ? "Yes" : "No") + "\n");
		}
		case 8: {
			ask(s, ball_prompt);
			reject(s, {"-1", "-0.5", "r"}, ball_again);
			double a = pick(0, 400) / 4.0;
			double c = 4 * a;
			c = c * a;
			c = c * a;
			c = c * 3.141592653589793;
			c = c / 3;
			return answer(s, typed(a), "结果为：" + real(c) + "\n");
		}
		case 9: {
			ask(s, fibonacci_prompt);
			reject(s, {"0", "-3", "1.5"}, one_again);
			int a = pick(1, 92);
			return answer(s, std::to_string(a), waiting_line + "结果为：" + std::to_string(reference_Fibonacci_iterated(a)) + "\n");
		}
		case 10: {
			ask(s, power_prompt);
			reject(s, {"2 -1", "2 1.5", "2 x"},
				power_again);
			double a = pick(-12, 12) / 4.0;
			int b = pick(0, 30);
			return answer(s, typed(a) + " " + std::to_string(b), "结果为：" + real(reference_power(a, b)) + "\n");
		}
		case 11:
		case 12: {
			ask(s, pair_prompt);
			reject(s, {"-1 5", "4 6.5", "nan 2"}, pair_again);
			int a = pick(0, 60);
			int b = pick(0, 60);
			std::int64_t r = choice == 11 ? reference_common_divisor(a, b) : reference_common_multiple(a, b);
			return answer(s, std::to_string(a) + " " + std::to_string(b), "结果是：" + std::to_string(r) + "\n");
		}
		case 13: {
			ask(s, two);
			reject(s, {"x 1", "."}, two_again);
			double a = number(1000);
			double b = number(1000);
			return answer(s, typed(a) + " " + typed(b), "结果是：" + real(b) + " " + real(a) + "\n");
		}
		case 14: {
			ask(s, enter);
			reject(s, {"1 x 2", "?"}, list_again);
			std::vector<double> values(static_cast<std::size_t>(pick(1, 6)));
			std::string line;
			for (double& x : values) {
				x = number(100);
				if (!line.empty())
					line += chance(50) ? ' ' : ',';
				line += typed(x);
			}
			reference_sort(values.data(), static_cast<int>(values.size()) - 1);
			std::string written = sorted;
			for (double x : values)
				written += real(x) + " ";
			return answer(s, line, written + "\n");
		}
		default:
			s.output += invalid;
		}
	}

	void answer_continue(session& s)
	{
		if (chance(5)) {
			s.input += "maybe\n";
			s.output += G;
		}
		s.input += chance(90) ? "1\n" : std::to_string(pick(2, 1000) * (chance(50) ? 1 : -1)) + "\n";
		s.output += G;
	}
};

session long_session(int operations, unsigned seed)
{
	session_writer writer(seed);
	session s;
	for (int i = 0; i < operations; i++)
		writer.operation(s);
	s.input += "0\n";
	s.output += C;
	return s;
}

std::size_t lines_in(const std::string& text)
{
	return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The first line where the texts part, for a readable failure.
std::string first_difference(const std::string& got, const std::string& wanted)
{
	std::size_t at = 0;
	while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
		at++;
	std::size_t line_start = got.rfind('\n', at == 0 ? 0 : at - 1);
	line_start = line_start == std::string::npos ? 0 : line_start + 1;
	return "line " + std::to_string(lines_in(got.substr(0, line_start)) + 1) + ": got \"" +
		got.substr(line_start, 120) + "\", wanted \"" + wanted.substr(line_start, 120) + "\"";
}

TEST(Soak, MillionOperations)
{
	session s = long_session(1000000, 2026);
	program_result r = run_program(s.input);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(r.valid_gbk);
	EXPECT_EQ(lines_in(r.output), lines_in(banner + s.output));
	if (r.output != banner + s.output)
		ADD_FAILURE() << first_difference(r.output, banner + s.output);

	// Memory does not grow with the length of the session.
	program_result shorter = run_program(long_session(20000, 7).input);
	EXPECT_EQ(shorter.status, 0);
	RecordProperty("peak_memory_kb_1000000", std::to_string(r.peak_memory_kb));
	RecordProperty("peak_memory_kb_20000", std::to_string(shorter.peak_memory_kb));
	// Under node, its own heap and compiled code vary by a few MB from one
	// run to the next, whatever the session.
	long slack_kb = testing_node_program() ? 4096 : 1024;
	EXPECT_LE(r.peak_memory_kb, shorter.peak_memory_kb + slack_kb)
		<< "a million operations took " << r.peak_memory_kb << " KB, twenty thousand "
		<< shorter.peak_memory_kb << " KB";
}

} // namespace
