// Runs the built calculator as a user would: bytes on its standard input,
// its standard output read back and decoded from GBK.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

#include "support/gbk.h"
#include "support/launcher.h"
#include "support/terminal_driver.h"

struct program_result {
	std::string output; // decoded to UTF-8, CR LF read as LF
	std::string raw;    // the bytes as written
	int status;         // exit status; 128 + signal when killed
	bool valid_gbk;
	long peak_memory_kb; // the most resident memory seen while it ran
};

// Takes "--program=PATH" (the program under test, by default the one built
// beside the tests) and "--emulator=WORD", once for each word of the
// command that runs it; false for any other argument.
bool take_program_argument(std::string_view argument);

// The program under test, behind its emulator if it has one.
std::vector<std::string> program_command();

// Whether the program under test is the Windows one (run under an
// emulator), which ends its lines with CR LF.
bool testing_windows_program();
// Whether it is the WebAssembly one, a node script.
bool testing_node_program();

// Runs the program with `input` as its whole standard input.
program_result run_program(std::string_view input);
// Runs the program with `arguments` after its name; `errors` gets what it
// wrote to standard error, CR LF read as LF.
program_result run_with_arguments(const std::vector<std::string>& arguments, std::string_view input,
	std::string& errors);

// A running program, driven prompt by prompt through pipes.
struct live_program {
	pid_t pid;
	int input;  // its standard input
	int output; // its standard output; -1 once closed
	std::string raw;
};

// Starts the program; with `input_closed` its standard input is not open
// at all, as after "<&-" in a shell.
live_program start_program(bool input_closed = false);
// Starts the program with its ends of both pipes non-blocking, as another
// program may leave them.
live_program start_nonblocking_program();
// Runs the program on `input` with `output` (a file's path) as its standard
// output; returns the exit status, and what it wrote to standard error.
int run_into_file(std::string_view input, const char* output, std::string& errors);
// Reads the program's output until its decoded text ends with `text`;
// false when that has not appeared within the time-out.
bool wait_for(live_program& p, std::string_view text, std::chrono::milliseconds timeout);
void send(live_program& p, std::string_view text);
// Closes the program's input and returns its exit status.
int finish_program(live_program& p);

// The calculator's own texts, as the transcripts use them. Inline, so that
// a test's own texts made from them before main find them made already.
inline const std::string banner =
	"欢迎使用Quenmira，本计算器有功能：\n1：加法\n2：减法\n3：乘法\n4：除法\n"
	"5：求余\n6：求阶乘\n7：为您判断您的输入是否是素数\n8：求球的体积\n"
	"9：求斐波那契数列的某一项\n10：求某个数的某次方\n11：求最大公约数\n"
	"12：求最小公倍数\n13交换两个数\n14：为您输入的数排序\n0：退出\n";
inline const std::string choose = "请选择功能：\n";
inline const std::string go_on = "您是否继续使用本项目，是请按1，否请按0\n";
