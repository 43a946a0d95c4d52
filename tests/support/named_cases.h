// Tables of cases for parameterized tests, each case with a `name`, which
// is its name in the test's name and in its messages. Being constrained,
// this PrintTo is chosen over gtest's own. gtest finds it beside the cases:
// here, at the top, for a table that several files share (the transcripts),
// and declared again in the unnamed namespace, where each test puts its own.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

template <class test_case>
	requires requires(const test_case& c) { c.name; }
void PrintTo(const test_case& c, std::ostream* os)
{
	*os << c.name;
}

template <class test_case>
std::string name_of(const testing::TestParamInfo<test_case>& info)
{
	return info.param.name;
}

namespace {

using ::PrintTo;

} // namespace
