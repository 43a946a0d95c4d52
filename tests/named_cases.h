// Tables of cases for parameterized tests, each case with a `name`, which
// is its name in the test's name and in its messages. The functions are in
// the unnamed namespace, where each test puts its cases, so that gtest
// finds this PrintTo beside them; being constrained, it is chosen over
// gtest's own.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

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

} // namespace
