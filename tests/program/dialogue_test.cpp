// Whole sessions: typed input in, the complete console text out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "numbers/decimal_conversion.h"
#include "transcript.h"

namespace {

// Starts the program with its standard output on a pipe whose reading end
// is already closed.
live_program start_program_with_closed_output()
{
	std::signal(SIGPIPE, SIG_IGN);
	int to_child[2];
	int from_child[2];
	if (pipe(to_child) != 0 || pipe(from_child) != 0)
		throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
	close(from_child[0]);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
	posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
	for (int fd : {to_child[0], to_child[1], from_child[1]})
		posix_spawn_file_actions_addclose(&actions, fd);
	launch_options options;
	options.default_signals = {SIGPIPE};
	pid_t pid = 0;
	int error = launch(pid, program_command(), actions, options);
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0)
		throw std::runtime_error(std::string("posix_spawnp: ") + std::strerror(error));
	close(to_child[0]);
	close(from_child[1]);
	return {pid, to_child[1], -1, {}};
}

TEST_P(Transcript, MatchesWholeOutput)
{
	const transcript& t = GetParam();
	program_result r = run_program(t.input);
	EXPECT_TRUE(r.valid_gbk);
	EXPECT_EQ(r.output, banner + t.output);
	EXPECT_EQ(r.status, t.status);
}


INSTANTIATE_TEST_SUITE_P(MenuLoop, Transcript, testing::Values(
	transcript{"QuitAtOnce", "0\n", C, 0},
	transcript{"ChoiceAboveMenu", "15\n0\n", C + invalid + G, 0},
	transcript{"NegativeChoice", "-1\n0\n", C + invalid + G, 0},
	transcript{"AnyNonZeroAnswerGoesOn", "1\n1 2\n2\n3\n-3 0\n-1\n0\n",
		C + two + "结果为：3.000000\n" + G + C + two + "结果为：0.000000\n" + G + C, 0},
	transcript{"ContinueZeroEnds", "13\n1 2\n0\n", C + two + "结果是：2.000000 1.000000\n" + G, 0},
	transcript{"ChoiceAndOperandsOnOneLine", "1 4 5\n0\n", C + two + "结果为：9.000000\n" + G, 0},
	transcript{"OperandsOverSeveralLines", "2\n\n  7\n\n 10\n0\n", C + two + "结果为：-3.000000\n" + G, 0},
	// Tab, vertical tab, form feed and a lone CR separate like blanks.
	transcript{"OtherWhiteSpace", "1\t\v\f2\r3\n0\n", C + two + "结果为：5.000000\n" + G, 0},
	transcript{"CarriageReturnLineEnds", "1\r\n1 2\r\n0\r\n", C + two + "结果为：3.000000\n" + G, 0}
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(RealOperations, Transcript, testing::Values(
	once("Addition", "1\n1 2", two + "结果为：3.000000\n"),
	once("AdditionKeepsNegativeZero", "1\n-0 -0", two + "结果为：-0.000000\n"),
	once("SubtractionKeepsNegativeZero", "2\n-0 0", two + "结果为：-0.000000\n"),
	once("ProductZeroHasNoSign", "3\n-3 0", two + "结果为：0.000000\n"),
	once("ProductOfNegativeZero", "3\n-0 5", two + "结果为：0.000000\n"),
	once("LargeProductInFull", "3\n1e200 1e108",
		two + "结果为：100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494688899061249669721172515611590283743140088328307009198146046031271664502933027185697489699588559043338384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272974885715430223118336.000000\n"),
	once("Swap", "13\n1 2", two + "结果是：2.000000 1.000000\n"),
	once("DivisionRejectsBothZeros", "4\n1 0\n1 -0\n7 2",
		division_prompt + two_again + two_again + "结果为：3.500000\n"),
	once("QuotientZeroHasNoSign", "4\n0 -5", division_prompt + "结果为：0.000000\n"),
	once("DivisionByNaNPasses", "4\n1 nan", division_prompt + "结果为：nan\n"),
	once("BallRejectsNegativeRadius", "8\n-1\n1",
		ball_prompt + ball_again + "结果为：4.188790\n"),
	once("BallOfZero", "8\n0", ball_prompt + "结果为：0.000000\n"),
	once("BallOfTwo", "8\n2", ball_prompt + "结果为：33.510322\n"),
	once("BallKeepsItsOrderOfOperations", "8\n298", ball_prompt + "结果为：110850434.953063\n"),
	// Their sixth decimals change with a π short of its last digit, or with
	// "* (1.0 / 3)" in place of "/ 3".
	once("BallKeepsAllOfPi", "8\n1234.5", ball_prompt + "结果为：7880647320.050910\n"),
	once("BallDividesByThreeLast", "8\n877.75", ball_prompt + "结果为：2832703529.745881\n"),
	once("BallOfNaNPasses", "8\nnan", ball_prompt + "结果为：nan\n"),
	once("ProductUnderflowsFromNegative", "3\n-1e-200 1e-200", two + "结果为：0.000000\n"),
	once("QuotientUnderflowsFromNegative", "4\n-1e-200 1e200", division_prompt + "结果为：0.000000\n")
), name_of<transcript>);


// A NaN made from numbers is negative; a NaN operand keeps its sign, the
// first one in the routine's order when there are two.
INSTANTIATE_TEST_SUITE_P(NaNRule, Transcript, testing::Values(
	once("SubtractionOfInfinities", "2\ninf inf", two + "结果为：-nan\n"),
	once("ZeroTimesInfinity", "3\n0 -inf", two + "结果为：-nan\n"),
	once("InfinityByInfinity", "4\ninf inf", division_prompt + "结果为：-nan\n"),
	once("AdditionFirstNaN", "1\nnan -nan", two + "结果为：nan\n"),
	once("AdditionFirstNegativeNaN", "1\n-nan nan", two + "结果为：-nan\n"),
	once("SubtractionSecondNaN", "2\n1 nan", two + "结果为：nan\n"),
	once("SubtractionFirstNaN", "2\n-nan nan", two + "结果为：-nan\n"),
	once("MultiplicationFirstNaN", "3\nnan -nan", two + "结果为：nan\n"),
	once("MultiplicationNegativeNaN", "3\n-nan 0", two + "结果为：-nan\n"),
	once("DivisionFirstNaN", "4\n-nan nan", division_prompt + "结果为：-nan\n"),
	once("DivisionNaNByNumber", "4\nnan -2", division_prompt + "结果为：nan\n"),
	once("PowerOfNaN", "10\nnan 3", power_prompt + "结果为：nan\n"),
	once("PowerOfNegativeNaN", "10\n-nan 2", power_prompt + "结果为：-nan\n"),
	once("BallOfNegativeNaN", "8\n-nan", ball_prompt + "结果为：-nan\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(Power, Transcript, testing::Values(
	once("PowerOfTwo", "10\n2 10", power_prompt + "结果为：1024.000000\n"),
	once("ExponentZero", "10\n5 0", power_prompt + "结果为：1.000000\n"),
	once("ZeroToZero", "10\n0 0", power_prompt + "结果为：1.000000\n"),
	once("NaNToZero", "10\nnan 0", power_prompt + "结果为：1.000000\n"),
	once("NegativeBase", "10\n-2 3", power_prompt + "结果为：-8.000000\n"),
	once("ExtendedProduct", "10\n3 36", power_prompt + "结果为：150094635296999136.000000\n"),
	once("ExponentRejected", "10\n2 -1\n2 1.5\n2 3000000000\n2 inf\n2 nan\n2 3",
		power_prompt + times(5, power_again) +
		"结果为：8.000000\n"),
	once("LargestExponentOverflows", "10\n2 2147483647", power_prompt + "结果为：inf\n"),
	once("LargestExponentOfMinusOne", "10\n-1 2147483647", power_prompt + "结果为：-1.000000\n")
), name_of<transcript>);

// How operands are taken from the input.
INSTANTIATE_TEST_SUITE_P(Numbers, Transcript, testing::Values(
	// "x" is left behind and answered at the continue question.
	transcript{"LongestPrefixAndRestStays", "1\n0x1p4 1e1x\n0\n",
		C + two + "结果为：26.000000\n" + G + G, 0},
	once("SignsAndPoints", "1\n+.5 -.25e1", two + "结果为：-2.000000\n"),
	once("PlusSignedChoice", "+1\n2 3", two + "结果为：5.000000\n"),
	once("HexadecimalForms", "1\n0X.8 0x1P-1", two + "结果为：1.000000\n"),
	once("HexadecimalDigitsInEitherCase", "1\n0XaBcDeF 0x.f", two + "结果为：11259375.937500\n"),
	// Near the top of the range, each power of two its own.
	once("HexadecimalNearTheTop", "4\n0x1p1010 0x1p1009", division_prompt + "结果为：2.000000\n"),
	// An exponent beyond every int: infinity, and zero.
	once("HugeHexadecimalExponents", "13\n0x1p99999999999999999999 0x1p-99999999999999999999",
		two + "结果是：0.000000 inf\n"),
	// "0x" without a hexadecimal digit is the number 0 and an "x".
	once("HexPrefixAlone", "13\n0x 5\n0 5", two + two_again + "结果是：5.000000 0.000000\n"),
	// An exponent letter without digits stays behind.
	once("ExponentWithoutDigits", "13\n1e 2\n3e+1 2", two + two_again + "结果是：2.000000 30.000000\n"),
	once("InfinityAnyCase", "13\nINF -Infinity", two + "结果是：-inf inf\n"),
	once("InfinitiesMakeNaN", "1\ninf -inf", two + "结果为：-nan\n"),
	once("NaNWithText", "13\nnan(x_1) -NaN", two + "结果是：-nan nan\n"),
	once("UnclosedNaNText", "13\nnan(1 2\n3 4", two + two_again + "结果是：4.000000 3.000000\n"),
	once("OverflowAndUnderflow", "13\n1e400 -1e-400", two + "结果是：-0.000000 inf\n"),
	// 2e-324 rounds to 0 and is rejected, 2.5e-324 to the smallest subnormal.
	once("SmallestSubnormal", "4\n4e-324 2e-324\n4e-324 2.5e-324",
		division_prompt + two_again + "结果为：1.000000\n"),
	once("ManyDigits", "13\n0." + std::string(5000, '3') + " 1" + std::string(20000, '0') + "e-20000",
		two + "结果是：1.000000 0.333333\n"),
	once("HugeExponent", "13\n1e99999999999999999999 1e-99999999999999999999",
		two + "结果是：0.000000 inf\n"),
	// Just above the midpoint between 1 and the next double: the last digit,
	// far behind, decides that it rounds up. The long forms do not fit in
	// the input buffer at once.
	once("RoundsOnLastDigit", "3\n1.00000000000000011102230246251565404236316680908203125" +
		std::string(kept_digits, '0') + "1 4503599627370496", two + "结果为：4503599627370497.000000\n"),
	once("RoundsOnLastOfLongDigits", "3\n1.00000000000000011102230246251565404236316680908203125" +
		std::string(100000, '0') + "1 4503599627370496", two + "结果为：4503599627370497.000000\n"),
	once("MidpointOfLongDigits", "3\n1.00000000000000011102230246251565404236316680908203125" +
		std::string(100000, '0') + " 4503599627370496", two + "结果为：4503599627370496.000000\n"),
	once("MillionDigits", "13\n" + std::string(1000000, '3') + "e-1000000 0." + std::string(999999, '0') +
		"5e999999", two + "结果是：0.500000 0.333333\n"),
	once("MidpointRoundsToEven", "3\n1.00000000000000011102230246251565404236316680908203125" +
		std::string(kept_digits, '0') + " 4503599627370496", two + "结果为：4503599627370496.000000\n")
), name_of<transcript>);

// What a Chinese input method types in full-width mode reads as ASCII.
INSTANTIATE_TEST_SUITE_P(InputMethodForms, Transcript, testing::Values(
	once("FullWidthDigitsAndSpace", encode_gbk("１\n１２　３"), two + "结果为：15.000000\n"),
	once("FullWidthSignAndPoint", encode_gbk("2\n－３．５　＋１"), two + "结果为：-4.500000\n"),
	once("FullWidthCommaSeparates", encode_gbk("14\n３，１，２"), enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("IdeographicCommaSeparates", encode_gbk("14\n3、1、2"), enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("FullWidthCommaIsNoBlank", encode_gbk("1\n12，3\n12 3"), two + two_again + "结果为：15.000000\n"),
	// Other Chinese text is no number: the line goes, as any other word.
	once("ChineseWord", encode_gbk("1\n一 二\n1 2"), two + two_again + "结果为：3.000000\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(NotANumber, Transcript, testing::Values(
	transcript{"AtChoice", "abc def\n0\n", C + invalid + G, 0},
	transcript{"AtContinueQuestion", "1\n1 2\nyes please\n0\n", C + two + "结果为：3.000000\n" + G + G, 0},
	once("FirstOperand", "1\nx 5\n1 2", two + two_again + "结果为：3.000000\n"),
	// The 1 before the failure is not kept: 2 + 3 is computed.
	once("SecondOperand", "1\n1 y 7\n2 3", two + two_again + "结果为：5.000000\n"),
	once("Subtraction", "2\n+ 1\n1 2", two + two_again + "结果为：-1.000000\n"),
	once("Multiplication", "3\n.\n2 2", two + two_again + "结果为：4.000000\n"),
	once("Swap", "13\n-\n1 2", two + two_again + "结果是：2.000000 1.000000\n"),
	once("Division", "4\n1 zero\n1 2",
		division_prompt + two_again + "结果为：0.500000\n"),
	once("Ball", "8\nr\n0", ball_prompt + ball_again + "结果为：0.000000\n"),
	once("Power", "10\n2 n\n2 2", power_prompt + power_again + "结果为：4.000000\n"),
	// 0x80 and 0xFF begin no character, nor does a lead byte followed by
	// 0x7F or a newline; none of them is a number.
	once("OddBytesAfterNumber", "1\n1\x80 2\n1\xff 2\n1\x81\x7f 2\n1\x81\n2 3",
		two + times(4, two_again) + "结果为：5.000000\n"),
	transcript{"BinaryGarbage", "\x01\xff\xfe\x80 1\n1\n1\n1 1\n0\n",
		C + invalid + G + C + two + "结果为：2.000000\n" + G, 0}
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(WholeNumberRange, Transcript, testing::Values(
	transcript{"ChoiceBeyond32Bits", "4294967297\n0\n", C + invalid + G, 0},
	transcript{"ChoiceFarBeyond64Bits", "-99999999999999999999999\n0\n", C + invalid + G, 0},
	transcript{"AnswerBeyond32BitsGoesOn", "1\n1 2\n4294967296\n0\n",
		C + two + "结果为：3.000000\n" + G + C, 0},
	// 2^64 + 1 and 2^64 would wrap to 1 and to 0.
	transcript{"ChoiceWrappingToOne", "18446744073709551617\n0\n", C + invalid + G, 0},
	transcript{"AnswerWrappingToZeroGoesOn", "1\n1 2\n18446744073709551616\n0\n",
		C + two + "结果为：3.000000\n" + G + C, 0},
	transcript{"AnswerOfManyZerosEnds", "1\n1 2\n-0000000000000000000000000\n",
		C + two + "结果为：3.000000\n" + G, 0}
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(EndOfInput, Transcript, testing::Values(
	transcript{"NoInputAtAll", "", C, 0},
	transcript{"AtContinueQuestion", "1\n1 2", C + two + "结果为：3.000000\n" + G, 0},
	transcript{"AfterNotANumberAtContinue", "1\n1 2\nx", C + two + "结果为：3.000000\n" + G + G, 0},
	transcript{"BeforeOperands", "4\n", C + division_prompt, 1},
	transcript{"BetweenOperands", "1\n1", C + two, 1},
	transcript{"AfterRejectedOperands", "8\n-1", C + ball_prompt + ball_again, 1},
	transcript{"AfterNotANumber", "10\nx", C + power_prompt + power_again, 1},
	// The operands of an earlier dialogue are never used again.
	transcript{"NoOperandsFromEarlierDialogue", "1\n1 2\n1\n1\nx",
		C + two + "结果为：3.000000\n" + G + C + two + two_again, 1}
), name_of<transcript>);

TEST(Pipes, WritesGbkBytes)
{
	program_result r = run_program("0\n");
	EXPECT_NE(r.raw.find("\xC7\xEB\xD1\xA1\xD4\xF1"), std::string::npos); // 请选择
	EXPECT_EQ(r.raw.find("\xE8\xAF\xB7"), std::string::npos);             // 请 in UTF-8
}

// A Windows console program writes its lines in text mode, as CR LF.
TEST(Pipes, LineEndsOfThePlatform)
{
	program_result r = run_program("1\n1 2\n0\n");
	std::string lines = banner + C + two + "结果为：3.000000\n" + G;
	if (testing_windows_program())
		for (std::size_t i = lines.find('\n'); i != std::string::npos; i = lines.find('\n', i + 2))
			lines.replace(i, 1, "\r\n");
	EXPECT_EQ(decode_gbk(r.raw), lines);
}

// Nobody reads the answers any more (a closed pipe): the program ends, as
// at the end of input, instead of being killed or going on without end.
// The reader goes away while the program waits at the choice; then comes
// addition and, without end, lines that are no numbers for it. The
// program ends while it still waits for the addition's numbers, however
// its reads cut the input: status 1.
TEST(Pipes, ClosedOutputEndsTheOperationWithStatus1)
{
	live_program p = start_program();
	ASSERT_TRUE(wait_for(p, C, std::chrono::seconds(20)));
	EXPECT_EQ(output_text(p.raw), banner + C);
	close(p.output);
	p.output = -1;
	ASSERT_EQ(write(p.input, "1\n", 2), 2);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (write(p.input, "x\n", 2) == 2)
		ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "still reading with its output closed";
	EXPECT_EQ(finish_program(p), 1);
}

// A reader that has gone before the program starts while the input never
// ends ("yes 1 | quenmira | head"): the banner is the first write, and it
// fails before anything is read, so the program ends as at the end of
// input at the choice, with status 0.
TEST(Pipes, ClosedOutputWithEndlessInputEndsWithStatus0)
{
	live_program p = start_program_with_closed_output();
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (write(p.input, "1\n", 2) == 2)
		ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "still reading with its output closed";
	EXPECT_EQ(finish_program(p), 0);
}

// The reader goes away in the middle of a long answer.
TEST(Pipes, OutputClosedInLongAnswer)
{
	std::string list;
	for (int i = 0; i < 100000; i++)
		list += std::to_string(i) + (i + 1 < 100000 ? " " : "\n");
	live_program p = start_program();
	send(p, "14\n" + list);
	char chunk[4096];
	while (p.raw.find("0.000000 1.000000 2.000000 ") == std::string::npos) {
		ssize_t n = read(p.output, chunk, sizeof chunk);
		ASSERT_GT(n, 0);
		p.raw.append(chunk, static_cast<std::size_t>(n));
	}
	close(p.output);
	p.output = -1;
	int status = finish_program(p);
	EXPECT_TRUE(status == 0 || status == 1) << status;
}

// A write that fails for another reason than a reader that went away (a
// full disk) ends the program with one line on standard error and status 2.
TEST(Pipes, FailedWriteIsReported)
{
	std::string errors;
	int status = run_into_file("1\n1 2\n0\n", "/dev/full", errors);
	EXPECT_EQ(status, 2);
	errors.erase(std::remove(errors.begin(), errors.end(), '\r'), errors.end());
	EXPECT_TRUE(errors.starts_with("quenmira: standard output: ")) << errors;
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
	EXPECT_TRUE(errors.ends_with("\n")) << errors;
}

// Descriptors another program left non-blocking: the program waits for a
// slow writer instead of taking "nothing yet" for the end of input, and for
// a paused reader instead of taking a full pipe for a lost output.
TEST(Pipes, NonBlockingInputWaits)
{
	if (testing_windows_program())
		GTEST_SKIP() << "non-blocking pipes are a POSIX matter";
	live_program p = start_nonblocking_program();
	ASSERT_TRUE(wait_for(p, choose, std::chrono::seconds(20)));
	for (std::string_view piece : {"1\n", "1 ", "2\n", "0\n"}) {
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		send(p, piece);
	}
	EXPECT_EQ(finish_program(p), 0);
	EXPECT_EQ(output_text(p.raw), banner + C + two + "结果为：3.000000\n" + G);
}

TEST(Pipes, NonBlockingOutputKeepsEverything)
{
	if (testing_windows_program())
		GTEST_SKIP() << "non-blocking pipes are a POSIX matter";
	std::string input = "14\n";
	for (int i = 100000; i >= 1; i--)
		input += std::to_string(i) + (i > 1 ? " " : "\n");
	input += "0\n";
	program_result expected = run_program(input);
	live_program p = start_nonblocking_program();
	send(p, input);
	std::this_thread::sleep_for(std::chrono::seconds(1));
	EXPECT_EQ(finish_program(p), 0);
	EXPECT_EQ(p.raw.size(), expected.raw.size());
	EXPECT_TRUE(p.raw == expected.raw);
}

TEST(Pipes, NoStandardInputAtAll)
{
	live_program p = start_program(true);
	close(p.input);
	p.input = -1;
	EXPECT_EQ(finish_program(p), 0);
	EXPECT_EQ(output_text(p.raw), banner + C);
}

// Typed a line at a time, and once within a number: what ends a line ends
// the number, and a number whose exponent sign ends one read goes on in the
// next.
TEST(Pipes, TypedLineByLine)
{
	using namespace std::chrono_literals;
	live_program p = start_program();
	ASSERT_TRUE(wait_for(p, C, 10s));
	send(p, "1\n");
	ASSERT_TRUE(wait_for(p, two, 10s));
	send(p, "5.\n");
	std::this_thread::sleep_for(50ms);
	send(p, "1e\n");
	// The "e" is left for the continue question, which comes again.
	ASSERT_TRUE(wait_for(p, "结果为：6.000000\n" + G + G, 10s));
	send(p, "1\n");
	ASSERT_TRUE(wait_for(p, C, 10s));
	send(p, "13\n");
	ASSERT_TRUE(wait_for(p, two, 10s));
	send(p, "2.5e+");
	std::this_thread::sleep_for(50ms);
	send(p, "1 7\n");
	ASSERT_TRUE(wait_for(p, "结果是：7.000000 25.000000\n" + G, 10s));
	send(p, "0\n");
	EXPECT_EQ(finish_program(p), 0);
}

// A full-width digit whose two bytes come in two reads is still one digit.
TEST(Pipes, FullWidthDigitSplitBetweenReads)
{
	using namespace std::chrono_literals;
	live_program p = start_program();
	ASSERT_TRUE(wait_for(p, C, 10s));
	send(p, "1\n\xA3");
	std::this_thread::sleep_for(50ms);
	send(p, "\xB1\xA3\xB2 3\n0\n");
	EXPECT_EQ(finish_program(p), 0);
	EXPECT_EQ(output_text(p.raw), banner + C + two + "结果为：15.000000\n" + G);
}

// Each prompt must reach the pipe before the program waits for its answer.
TEST(Pipes, AnswersPromptByPrompt)
{
	using namespace std::chrono_literals;
	live_program p = start_program();
	ASSERT_TRUE(wait_for(p, C, 10s));
	send(p, "1\n");
	ASSERT_TRUE(wait_for(p, two, 10s));
	send(p, "1 ");
	send(p, "2\n");
	ASSERT_TRUE(wait_for(p, "结果为：3.000000\n" + G, 10s));
	send(p, "8\n");
	ASSERT_TRUE(wait_for(p, C, 10s));
	send(p, "8\n");
	ASSERT_TRUE(wait_for(p, ball_prompt, 10s));
	send(p, "-1\n");
	ASSERT_TRUE(wait_for(p, ball_again, 10s));
	send(p, "1\n");
	ASSERT_TRUE(wait_for(p, "结果为：4.188790\n" + G, 10s));
	send(p, "0\n");
	EXPECT_EQ(finish_program(p), 0);
	EXPECT_EQ(output_text(p.raw), banner + C + two + "结果为：3.000000\n" + G + C +
		ball_prompt + ball_again + "结果为：4.188790\n" + G);
}

} // namespace
