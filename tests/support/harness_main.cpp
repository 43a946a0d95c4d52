// The tests that drive the program, against the build named on the command
// line: tests --program=PATH [--emulator=WORD]... [gtest flags]
#include <gtest/gtest.h>

#include <cstdio>

#include "support/harness.h"

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	for (int i = 1; i < argc; i++)
		if (!take_program_argument(argv[i])) {
			std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
			return 2;
		}
	return RUN_ALL_TESTS();
}
