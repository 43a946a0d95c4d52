// Runs the built calculator as a user would: bytes on its standard input,
// its standard output read back and decoded from GBK.
#pragma once

#include <chrono>
#include <spawn.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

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

// The words as an argv or envp array, ended by a null pointer; valid while
// the words are.
std::vector<char*> pointers_to(std::vector<std::string>& words);

// The program under test, behind its emulator if it has one.
std::vector<std::string> program_command();

// Whether the program under test is the Windows one (run under an
// emulator), which ends its lines with CR LF.
bool testing_windows_program();
// Whether it is the WebAssembly one, a node script.
bool testing_node_program();

// How a started program begins, beside its descriptors.
struct launch_options {
	// NAME=value each; null for this process's own environment.
	const std::vector<std::string>* environment = nullptr;
	// At their default action, whatever this process does with them.
	std::vector<int> default_signals;
	bool unblock_signals = false; // none blocked, whatever this process blocks
	bool own_session = false;     // a session, and a process group, of its own
	// On a pseudo-terminal (launch_on_terminal): the terminal non-blocking,
	// as another program may leave it.
	bool nonblocking_terminal = false;
};

// Starts `command` with its descriptors set up by `actions`, in their
// order; its first word is looked up on this process's PATH unless it holds
// a slash. Returns 0, or the error number as posix_spawnp does.
int launch(pid_t& pid, const std::vector<std::string>& command, const posix_spawn_file_actions_t& actions,
	const launch_options& options);

// A program started on a pseudo-terminal, and our side of it (not passed
// on to programs started later). Our side is non-blocking: a write that
// does not fit would wait for the program, which may itself be waiting to
// write its echo.
struct terminal_launch {
	pid_t pid;
	int master;
};

// Starts `command` on a new pseudo-terminal of `modes` and `size`, as
// forkpty starts a shell: in a session of its own, the terminal its
// controlling terminal and its standard input, output and error. Then each
// of `copies` (from, to) is duplicated onto `to`, or `to` closed where
// `from` is -1. Throws when it cannot.
terminal_launch launch_on_terminal(const std::vector<std::string>& command, const termios& modes,
	const winsize& size, launch_options options, const std::vector<std::pair<int, int>>& copies = {});

// The exit status in what wait reported: 128 + signal when killed.
int exit_status(int wait_status);
// Waits for the program to end; its exit status.
int wait_for_exit(pid_t pid);

// Runs the program with `input` as its whole standard input.
program_result run_program(std::string_view input);
// Runs the program with `arguments` after its name; `errors` gets what it
// wrote to standard error, CR LF read as LF.
program_result run_with_arguments(const std::vector<std::string>& arguments, std::string_view input,
	std::string& errors);

// Decodes GBK bytes to UTF-8; `valid` is false where they are not GBK, and
// the offending bytes then appear as "<xx>".
std::string decode_gbk(std::string_view bytes, bool* valid = nullptr);

// Encodes UTF-8 text as GBK, as a Chinese console or input method types it.
std::string encode_gbk(std::string_view text);

// The program's output as text: decoded from GBK, CR LF read as LF.
std::string output_text(std::string_view raw, bool* valid = nullptr);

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

// The calculator's own texts, as the transcripts use them.
extern const std::string banner;
extern const std::string choose;
extern const std::string go_on;
