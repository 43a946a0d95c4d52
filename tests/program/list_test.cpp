// Choice 14: entering a list of numbers and seeing it sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "routines.h"
#include "support/reference_routines.h"
#include "transcript.h"

namespace {


// The values as the program writes them, each "%lf ", then a newline.
std::string written(const std::vector<double>& values)
{
	std::string text = sorted;
	char number[400];
	for (double x : values) {
		std::snprintf(number, sizeof number, "%lf ", x);
		text += number;
	}
	return text + "\n";
}

// The whole numbers from `first` to `last`, one step at a time.
std::vector<double> counting(int first, int last)
{
	std::vector<double> values;
	for (int i = first; i != last; i += first < last ? 1 : -1)
		values.push_back(i);
	values.push_back(last);
	return values;
}

// n values that alternate between the largest and the smallest double.
std::vector<double> extremes(int n)
{
	std::vector<double> values;
	for (int i = 0; i < n; i++)
		values.push_back(i % 2 == 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max());
	return values;
}

std::vector<double> sorted_extremes(int n)
{
	std::vector<double> values = extremes(n);
	std::sort(values.begin(), values.end());
	return values;
}

INSTANTIATE_TEST_SUITE_P(List, Transcript, testing::Values(
	once("ThreeValues", "14\n3 1 2", enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("OneValue", "14\n5", enter + sorted + "5.000000 \n"),
	once("Commas", "14\n3,1,2", enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("Semicolons", "14\n3;1;2", enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("BlankBeforeNewlineGoesOn", "14\n3 1 2 \n4", enter + sorted + "1.000000 2.000000 3.000000 4.000000 \n"),
	once("EmptyLinesFirst", "14\n\n\n  7 6", enter + sorted + "6.000000 7.000000 \n"),
	once("Fractions", "14\n1.5 1.2", enter + sorted + "1.200000 1.500000 \n"),
	once("Negatives", "14\n-1 2.5 -3.25", enter + sorted + "-3.250000 -1.000000 2.500000 \n"),
	once("Duplicates", "14\n2 2 1", enter + sorted + "1.000000 2.000000 2.000000 \n"),
	once("ZerosKeepTheirOrder", "14\n0 -0 1 -0 0 -1", enter + sorted + "-1.000000 0.000000 -0.000000 -0.000000 0.000000 1.000000 \n"),
	// Reversed, these zeros would read differently.
	once("UnevenZerosKeepTheirOrder", "14\n0 -0 -0 1 -1", enter + sorted + "-1.000000 0.000000 -0.000000 -0.000000 1.000000 \n"),
	once("Tabs", "14\n3\t1\t2", enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("NaNStaysAndSplits", "14\n3 nan 2 1", enter + sorted + "3.000000 nan 1.000000 2.000000 \n"),
	once("Infinities", "14\ninf -inf 0", enter + sorted + "-inf 0.000000 inf \n"),
	once("CarriageReturnEndsList", "14\r\n3 1 2\r\n", enter + sorted + "1.000000 2.000000 3.000000 \n"),
	// The bytes at the bounds of GBK's classes: 0x81 to 0xFE lead, and
	// 0x40 to 0xFE follow, as one separator; 0x80 and 0xFF begin no
	// character, so the full-width digit behind them stays a digit; 0x7F,
	// 0xFF and a newline end no character, so they follow a lead byte alone.
	once("OuterLeadAndTrailBytesPair", "14\n3\x81\x40" "1\xfe\xfe" "2", enter + sorted + "1.000000 2.000000 3.000000 \n"),
	once("Lone80Separates", "14\n3\x80\xA3\xB2", enter + sorted + "2.000000 3.000000 \n"),
	once("LoneFFSeparates", "14\n3\xff\xA3\xB2", enter + sorted + "2.000000 3.000000 \n"),
	once("LeadByteBefore7F", "14\n3\x81\x7f" "1\n2 1", enter + list_again + sorted + "1.000000 2.000000 \n"),
	once("LeadByteBeforeFF", "14\n3\x81\xff" "1\n2 1", enter + list_again + sorted + "1.000000 2.000000 \n"),
	once("LeadByteBeforeNewlineGoesOn", "14\n3\x81\n1", enter + sorted + "1.000000 3.000000 \n"),
	once("NotANumber", "14\n1 2 x 3\n4 3", enter + list_again + sorted + "3.000000 4.000000 \n"),
	once("NotANumberOnNextLine", "14\n1 2 \n? 3\n9", enter + list_again + sorted + "9.000000 \n"),
	transcript{"EndAfterValue", "14\n3 1", C + enter + sorted + "1.000000 3.000000 \n" + G, 0},
	transcript{"EndAfterOneValue", "14\n5", C + enter + sorted + "5.000000 \n" + G, 0},
	transcript{"EndAfterSeparator", "14\n3 1 ", C + enter + sorted + "1.000000 3.000000 \n" + G, 0},
	transcript{"EndBeforeAnyValue", "14\n \n", C + enter, 1},
	transcript{"EndAfterRejectedList", "14\n1 x\n", C + enter + list_again, 1},
	once("FullList", "14\n" + typed(counting(list_capacity, 1)), enter + written(counting(1, list_capacity))),
	once("OneTooMany", "14\n" + typed(counting(list_capacity + 1, 1)) + "5 4", enter + too_many + sorted + "4.000000 5.000000 \n"),
	once("ManyTooMany", "14\n" + typed(counting(list_capacity + 500, 1)) + "5 4", enter + too_many + sorted + "4.000000 5.000000 \n"),
	// About 620 KB of the longest "%lf" texts: many fills of the output buffer.
	once("LongestTextsFillTheOutput", "14\n" + typed(extremes(2000)), enter + written(sorted_extremes(2000)))
), name_of<transcript>);

// Many random lists in one session, each compared with the arrangement of
// the reference bubble sort.
TEST(ListSort, MatchesBubbleSort)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	const double specials[] = {0.0, -0.0, inf, -inf, nan, -nan, 1.0, -1.0};
	std::mt19937 random(3);
	std::uniform_int_distribution<int> size(1, 300);
	std::uniform_int_distribution<int> kind(0, 9);
	std::uniform_int_distribution<int> small(-5, 5);
	std::uniform_real_distribution<double> wide(-1e6, 1e6);
	std::string input;
	std::string expected;
	for (int list = 0; list < 300; list++) {
		std::vector<double> values(static_cast<std::size_t>(size(random)));
		for (double& x : values) {
			int k = kind(random);
			x = k < 3 ? specials[kind(random) % 8] : k < 7 ? small(random) : wide(random);
		}
		if (list % 3 == 0) // mostly without NaN, so that long runs get sorted
			for (double& x : values)
				if (std::isnan(x))
					x = 2;
		input += "14\n" + typed(values, list % 2 == 0 ? ' ' : ',') + "1\n";
		reference_sort(values.data(), static_cast<int>(values.size()) - 1);
		expected += C + enter + written(values) + G;
	}
	input += "0\n";
	program_result r = run_program(input);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.output, banner + expected + C);
}

} // namespace
