// The console dialogue: the menu, each operation's questions and answers,
// and whether to go on.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "routines.h"
#include "streams/input.h"
#include "streams/output.h"
#include "streams/standard_streams.h"

namespace {

constexpr const char* banner =
	"欢迎使用Quenmira，本计算器有功能：\n1：加法\n2：减法\n3：乘法\n4：除法\n"
	"5：求余\n6：求阶乘\n7：为您判断您的输入是否是素数\n8：求球的体积\n"
	"9：求斐波那契数列的某一项\n10：求某个数的某次方\n11：求最大公约数\n"
	"12：求最小公倍数\n13交换两个数\n14：为您输入的数排序\n0：退出";

struct dialogue_state {
	int choice = 0;
	int flag1 = 1;
	int flag2 = 1;
	double a = 0;
	double b = 0;
};

// Finite, without fraction, and within the 32-bit range; -0 passes.
bool is_whole_number(double x)
{
	if (!(x >= -2147483648.0 && x <= 2147483647.0))
		return false;
	return static_cast<double>(static_cast<int>(x)) == x;
}

void write_real_result(const char* label, double x)
{
	write_text(label);
	write_real(x);
	write_char('\n');
}

void write_whole_result(const char* label, long long x)
{
	write_text(label);
	write_whole(x);
	write_char('\n');
}

// Reads one operand into a, or two into a and b. After a failed read the
// rest of its line is gone and all operands are read again.
read_status read_operands(dialogue_state& s, int count)
{
	read_status r = read_real(s.a);
	if (r == read_status::number && count == 2)
		r = read_real(s.b);
	return r;
}

// One prompt, then reads until the operands pass and the answer is
// written; each failure writes the error message and reads again. False
// when the input ends before the operands came.
template <typename Rejects, typename Answer>
bool validated_dialogue(dialogue_state& s, const char* prompt, int count, const char* error, Rejects rejects,
	Answer answer)
{
	write_line(prompt);
	while (s.flag2 != 0) {
		read_status r = read_operands(s, count);
		if (r == read_status::end_of_input)
			return false;
		if (r == read_status::not_number || rejects(s.a, s.b)) {
			write_line(error);
			s.flag2 = 1;
		} else {
			answer(s.a, s.b);
			s.flag2 = 0;
		}
	}
	return true;
}

bool rejects_nothing(double, double)
{
	return false;
}

template <typename Routine>
bool plain_dialogue(dialogue_state& s, Routine routine)
{
	return validated_dialogue(s, "请输入两个数：", 2, "error,请重新输入两个数：", rejects_nothing,
		[&](double a, double b) { write_real_result("结果为：", routine(a, b)); });
}

bool swap_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入两个数：", 2, "error,请重新输入两个数：", rejects_nothing,
		[](double a, double b) {
			write_text("结果是：");
			exchange(a, b);
			write_char('\n');
		});
}

// Each dialogue is one call laid out as a table: prompt, operands, error,
// the rule that turns them down, the result.
// clang-format off
bool division_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入两个数（第二个数请不要输入0）：", 2, "error,请重新输入两个数：",
		[](double, double b) { return b == 0; },
		[](double a, double b) { write_real_result("结果为：", divide(a, b)); });
}

bool ball_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入球的半径：", 1, "error,请重新输入一个正数：",
		[](double a, double) { return a < 0; },
		[](double a, double) {
			write_text("结果为：");
			ball(a);
			write_char('\n');
		});
}

bool power_dialogue(dialogue_state& s)
{
	return validated_dialogue(s,
		"请输入两个数（第一个数为底数，第二个数为幂，请保证幂为正整数）：", 2,
		"error,请重新输入两个数（第一个数为底数，第二个数为幂，请保证幂为正整数）：",
		[](double, double b) { return b < 0 || !is_whole_number(b); },
		[](double a, double b) { write_real_result("结果为：", power(a, static_cast<int>(b))); });
}

bool modulo_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入两个整数（第二个数请不要输入0）：", 2, "error,请重新输入两个整数：",
		[](double a, double b) { return !is_whole_number(a) || !is_whole_number(b) || b == 0; },
		[](double a, double b) {
			write_whole_result("结果为：", modulo(static_cast<int>(a), static_cast<int>(b)));
		});
}

bool factorial_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入一个正整数：", 1, "error,请重新输入一个正整数：",
		[](double a, double) { return a < 0 || !is_whole_number(a); },
		[](double a, double) { write_whole_result("结果为：", factorial(static_cast<int>(a))); });
}

bool prime_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入一个大于1的正整数：", 1, "error,请重新输入一个大于1的正整数：",
		[](double a, double) { return a <= 1 || !is_whole_number(a); },
		[](double a, double) {
			write_text("结果为：");
			prime(static_cast<int>(a));
			write_char('\n');
		});
}

bool Fibonacci_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入一个正整数", 1, "error,请重新输入一个正整数：",
		[](double a, double) { return a <= 0 || !is_whole_number(a); },
		[](double a, double) {
			write_line("本功能运算量较大，请耐心等待结果");
			write_whole_result("结果为：", Fibonacci(static_cast<int>(a)));
		});
}

bool rejects_whole_pair(double a, double b)
{
	return a < 0 || b < 0 || !is_whole_number(a) || !is_whole_number(b);
}

bool divisor_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入两个正整数：", 2, "error,请重新输入两个正整数：", rejects_whole_pair,
		[](double a, double b) {
			write_whole_result("结果是：", common_divisor(static_cast<int>(a), static_cast<int>(b)));
		});
}

bool multiple_dialogue(dialogue_state& s)
{
	return validated_dialogue(s, "请输入两个正整数：", 2, "error,请重新输入两个正整数：", rejects_whole_pair,
		[](double a, double b) {
			write_whole_result("结果是：", common_multiple(static_cast<int>(a), static_cast<int>(b)));
		});
}
// clang-format on

enum class list_end { newline, input_ended, too_long, not_number };

// Reads values, each followed by one separator character, until a value is
// followed by a newline. `count` is the number of values kept.
list_end read_list(double* c, int& count)
{
	count = 0;
	for (;;) {
		double x = 0;
		read_status r = read_real(x);
		if (r == read_status::end_of_input)
			return list_end::input_ended;
		if (r == read_status::not_number)
			return list_end::not_number;
		if (count == list_capacity) {
			discard_line();
			return list_end::too_long;
		}
		c[count++] = x;
		int d = read_separator();
		if (d == '\n')
			return list_end::newline;
		if (d == -1)
			return list_end::input_ended;
	}
}

bool list_dialogue()
{
	double c[list_capacity];
	write_line("请输入：");
	for (;;) {
		int count = 0;
		switch (read_list(c, count)) {
		case list_end::too_long: write_line("error,最多只能输入100000个数，请重新输入："); break;
		case list_end::not_number: write_line("error,请重新输入："); break;
		case list_end::input_ended:
			if (count == 0)
				return false;
			[[fallthrough]];
		case list_end::newline: sort_n_number(c, count - 1); return true;
		}
	}
}

// Runs the dialogue of the choice; false when the input ended inside it.
// clang-format off
bool dispatch(dialogue_state& s)
{
	switch (s.choice) {
	case 0:
		s.flag1 = 0;
		return true;
	case 1:
		return plain_dialogue(s, add);
	case 2:
		return plain_dialogue(s, subtract);
	case 3:
		return plain_dialogue(s, multiply);
	case 4:
		return division_dialogue(s);
	case 5:
		return modulo_dialogue(s);
	case 6:
		return factorial_dialogue(s);
	case 7:
		return prime_dialogue(s);
	case 8:
		return ball_dialogue(s);
	case 9:
		return Fibonacci_dialogue(s);
	case 10:
		return power_dialogue(s);
	case 11:
		return divisor_dialogue(s);
	case 12:
		return multiple_dialogue(s);
	case 13:
		return swap_dialogue(s);
	case 14:
		return list_dialogue();
	default:
		write_line("error，请重新选择一项功能：");
		return true;
	}
}
// clang-format on

// Reads the choice; anything that is not a 32-bit whole number becomes -1,
// an invalid choice. False at the end of input.
bool read_choice(dialogue_state& s)
{
	long long choice = 0;
	read_status r = read_whole(choice);
	if (r == read_status::end_of_input)
		return false;
	bool valid = r == read_status::number && choice >= -2147483648LL && choice <= 2147483647LL;
	s.choice = valid ? static_cast<int>(choice) : -1;
	return true;
}

// Asks until a whole number comes; any non-zero answer goes on. False at
// the end of input.
bool ask_to_continue(dialogue_state& s)
{
	for (;;) {
		write_line("您是否继续使用本项目，是请按1，否请按0");
		long long answer = 0;
		read_status r = read_whole(answer);
		if (r == read_status::end_of_input)
			return false;
		if (r == read_status::number) {
			s.flag1 = answer != 0;
			return true;
		}
	}
}

// A write that failed (a full disk, an I/O error) is a failure, said on
// standard error; a reader that went away is a quiet end.
int finish(int status)
{
	flush_output();
	if (int failure = output_failure()) {
		std::fprintf(stderr, "quenmira: standard output: %s\n", std::strerror(failure));
		return 2;
	}
	return status;
}

// Where the rest is told: the manual pages, or on Windows the text beside
// the program.
#ifdef _WIN32
#define QUENMIRA_MANUAL "说明：与 quenmira.exe 在同一文件夹中的 README-Windows.txt"
#else
#define QUENMIRA_MANUAL "手册：man quenmira，中文手册：man -L zh_CN quenmira"
#endif

constexpr const char* usage =
	"用法：quenmira [--help | --version]\n"
	"Quenmira 是一个以菜单操作的控制台计算器：选择一项功能，输入它所需的数，得到结果。\n"
	"程序从标准输入读取全部回答：可以在终端上输入，也可以由管道或文件提供。\n"
	"\n"
	"选项：\n"
	"  --help     显示本说明\n"
	"  --version  显示版本和许可证\n"
	"\n"
	"退出状态：\n"
	"  0    选择了 0，对是否继续的询问回答了 0，或者输入在选择功能或询问是否继续时结束\n"
	"  1    输入在某项功能仍在等待输入数时结束\n"
	"  2    写入标准输出失败\n"
	"  130  按了 Ctrl+C\n"
	"\n" QUENMIRA_MANUAL;

// Writes one of the texts that answer an option; the status of the run.
int answer_option(const char* text)
{
	prepare_console();
	write_line(text);
	return finish(0);
}

} // namespace

int run_calculator()
{
	prepare_console();
	dialogue_state s;
	write_line(banner);
	while (s.flag1 != 0) {
		write_line("请选择功能：");
		if (!read_choice(s))
			return finish(0);
		s.flag2 = 1;
		if (!dispatch(s))
			return finish(1);
		if (s.flag1 != 0 && !ask_to_continue(s))
			return finish(0);
	}
	return finish(0);
}

int main(int argc, char** argv)
{
	if (argc < 2)
		return run_calculator();
	std::string_view option = argv[1];
	if (argc == 2 && option == "--help")
		return answer_option(usage);
	if (argc == 2 && option == "--version")
		return answer_option("quenmira " QUENMIRA_VERSION "\n许可证：MIT");
	// An expression as an argument must not be taken for the menu's input.
	std::fprintf(stderr, "quenmira: unknown argument: %s\nusage: quenmira [--help | --version]\n", argv[1]);
	return 2;
}
