// A table of whole sessions: the typed input, and all that the program
// writes after its banner. Each file instantiates `Transcript` with its own
// table.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test.h"

struct transcript {
	const char* name;
	std::string input;
	std::string output; // all that follows the banner
	int status;
};

inline void PrintTo(const transcript& t, std::ostream* os)
{
	*os << t.name;
}

class Transcript : public testing::TestWithParam<transcript> {};

inline std::string name_of(const testing::TestParamInfo<transcript>& info)
{
	return info.param.name;
}

inline const std::string& C = choose;
inline const std::string& G = go_on;

// One operation, then the answer 0 to the continue question.
inline transcript once(const char* name, const std::string& input, const std::string& dialogue)
{
	return {name, input + "\n0\n", C + dialogue + G, 0};
}
