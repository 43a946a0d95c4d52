// Feeds arbitrary bytes to the whole dialogue as its standard input and
// checks, on every input: the run ends, its status is 0 or 1, every routine
// gets only operands that were read and passed their dialogue's test, and
// the output is nothing but the calculator's own lines.
//
// The first byte sets how many bytes each read of standard input returns at
// most, so that numbers and lines also fall across buffer refills.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "support/fake_console.h"
#include "streams/input.h"
#include "streams/standard_streams.h"
#include "routines.h"

int run_calculator();

namespace {

std::string output;

void require(bool ok, const char* what)
{
	if (!ok) {
		std::fprintf(stderr, "property broken: %s\n", what);
		std::abort();
	}
}

// A NaN that no input and no arithmetic makes: what a failed read leaves.
constexpr std::uint64_t poison_bits = 0x7ff80000c0ffee00;

double poison()
{
	double x;
	std::memcpy(&x, &poison_bits, sizeof x);
	return x;
}

bool poisoned(double x)
{
	std::uint64_t bits;
	std::memcpy(&bits, &x, sizeof bits);
	return bits == poison_bits;
}

void require_read(double a, double b = 0)
{
	require(!poisoned(a) && !poisoned(b), "an operand of a failed read was used");
}

} // namespace

// The dialogue's reads and routine calls, as it makes them, checked.
read_status checked_read_real(double& x)
{
	read_status r = read_real(x);
	if (r != read_status::number)
		x = poison();
	return r;
}

double checked_add(double a, double b)
{
	require_read(a, b);
	return add(a, b);
}

double checked_subtract(double a, double b)
{
	require_read(a, b);
	return subtract(a, b);
}

double checked_multiply(double a, double b)
{
	require_read(a, b);
	return multiply(a, b);
}

double checked_divide(double a, double b)
{
	require_read(a, b);
	require(b != 0, "divide by 0");
	return divide(a, b);
}

// An exponent near 2^31 is legitimate but takes seconds: the fuzzer
// explores instead of waiting.
double checked_power(double a, int b)
{
	require_read(a);
	require(b >= 0, "negative exponent");
	return power(a, b < 100000 ? b : 100000);
}

void checked_ball(double a)
{
	require_read(a);
	require(!(a < 0), "negative radius");
	ball(a);
}

void checked_exchange(double a, double b)
{
	require_read(a, b);
	exchange(a, b);
}

int checked_modulo(int a, int b)
{
	require(b != 0, "remainder by 0");
	return modulo(a, b);
}

std::int64_t checked_factorial(int a)
{
	require(a >= 0, "factorial of a negative number");
	return factorial(a);
}

std::int64_t checked_Fibonacci(int a)
{
	require(a >= 1, "Fibonacci term below 1");
	return Fibonacci(a);
}

int checked_common_divisor(int a, int b)
{
	require(a >= 0 && b >= 0, "negative divisor operand");
	return common_divisor(a, b);
}

std::int64_t checked_common_multiple(int a, int b)
{
	require(a >= 0 && b >= 0, "negative multiple operand");
	return common_multiple(a, b);
}

void checked_prime(int a)
{
	require(a >= 2, "prime test below 2");
	prime(a);
}

void checked_sort_n_number(double* a, int b)
{
	require(b >= 0 && b < list_capacity, "list index out of range");
	for (int i = 0; i <= b; i++)
		require_read(a[i]);
	sort_n_number(a, b);
}

namespace {

const char* const fixed_lines[] = {
	"欢迎使用Quenmira，本计算器有功能：", "1：加法", "2：减法", "3：乘法", "4：除法", "5：求余",
	"6：求阶乘", "7：为您判断您的输入是否是素数", "8：求球的体积", "9：求斐波那契数列的某一项",
	"10：求某个数的某次方", "11：求最大公约数", "12：求最小公倍数", "13交换两个数",
	"14：为您输入的数排序", "0：退出", "请选择功能：", "error，请重新选择一项功能：",
	"您是否继续使用本项目，是请按1，否请按0", "请输入两个数：", "error,请重新输入两个数：",
	"请输入两个数（第二个数请不要输入0）：", "请输入球的半径：", "error,请重新输入一个正数：",
	"请输入两个数（第一个数为底数，第二个数为幂，请保证幂为正整数）：",
	"error,请重新输入两个数（第一个数为底数，第二个数为幂，请保证幂为正整数）：",
	"请输入两个整数（第二个数请不要输入0）：", "error,请重新输入两个整数：", "请输入一个正整数：",
	"error,请重新输入一个正整数：", "请输入一个大于1的正整数：", "error,请重新输入一个大于1的正整数：",
	"请输入一个正整数", "本功能运算量较大，请耐心等待结果", "请输入两个正整数：",
	"error,请重新输入两个正整数：", "请输入：", "error,请重新输入：",
	"error,最多只能输入100000个数，请重新输入：", "结果为：Yes", "结果为：No"};

bool take(std::string_view& s, std::string_view text)
{
	if (!s.starts_with(text))
		return false;
	s.remove_prefix(text.size());
	return true;
}

bool take_digits(std::string_view& s)
{
	std::size_t n = 0;
	while (n < s.size() && s[n] >= '0' && s[n] <= '9')
		n++;
	s.remove_prefix(n);
	return n > 0;
}

// "%d" or "%lld".
bool take_whole(std::string_view& s)
{
	take(s, "-");
	return take_digits(s);
}

// "%lf": fixed with six decimals, or inf and nan with their signs.
bool take_real(std::string_view& s)
{
	take(s, "-");
	if (take(s, "inf") || take(s, "nan"))
		return true;
	std::string_view rest = s;
	if (!take_digits(rest) || !take(rest, ".") || rest.size() < 6)
		return false;
	for (std::size_t i = 0; i < 6; i++)
		if (rest[i] < '0' || rest[i] > '9')
			return false;
	s = rest.substr(6);
	return true;
}

// Whether `take` consumes the whole text.
template <typename Take>
bool is_just(std::string_view s, Take take_part)
{
	return take_part(s) && s.empty();
}

bool take_real_pair(std::string_view& s)
{
	return take_real(s) && take(s, " ") && take_real(s);
}

bool take_real_list(std::string_view& s)
{
	do {
		if (!take_real(s) || !take(s, " "))
			return false;
	} while (!s.empty());
	return true;
}

bool is_result_line(std::string_view s)
{
	if (take(s, "结果为："))
		return is_just(s, take_real) || is_just(s, take_whole);
	if (take(s, "结果是："))
		return is_just(s, take_real_pair) || is_just(s, take_whole);
	return take(s, "以升序排列输入的结果是：") && is_just(s, take_real_list);
}

bool is_own_line(std::string_view line)
{
	for (const char* text : fixed_lines)
		if (line == text)
			return true;
	return is_result_line(line);
}

void check_output()
{
	std::string_view start = "欢迎使用Quenmira，本计算器有功能：\n";
	require(std::string_view(output).starts_with(start), "output does not begin with the banner");
	require(!output.empty() && output.back() == '\n', "output does not end with a line end");
	std::string_view rest = output;
	while (!rest.empty()) {
		std::size_t end = rest.find('\n');
		if (!is_own_line(rest.substr(0, end))) {
			std::fprintf(stderr, "line: %.*s\n", static_cast<int>(std::min<std::size_t>(end, 200)), rest.data());
			require(false, "a line that is not the calculator's own");
		}
		rest.remove_prefix(end + 1);
	}
}

// Runs the whole dialogue on the input, handed over at most `size` bytes
// per read; returns the exit status.
int run_dialogue(const std::uint8_t* data, std::size_t size, std::size_t size_of_reads)
{
	script_console({std::string(reinterpret_cast<const char*>(data), size)}, size_of_reads);
	reset_input();
	reset_output();
	int status = run_calculator();
	output = console_output();
	return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	if (size == 0)
		return 0;
	int status = run_dialogue(data + 1, size - 1, data[0] < 128 ? data[0] + 1 : SIZE_MAX);
	require(status == 0 || status == 1, "exit status other than 0 and 1");
	check_output();
	// How the input arrives must not matter: the same again in one read.
	if (data[0] < 128) {
		std::string first_output = output;
		require(run_dialogue(data + 1, size - 1, SIZE_MAX) == status, "the status depends on the reads");
		require(output == first_output, "the output depends on the reads");
	}
	return 0;
}
