// Signals and descriptors at a terminal: nothing typed ahead or written is
// lost to a signal, a signal that ends the program ends it at once even
// while nobody reads the terminal, an exit among a storm of signals leaves
// the terminal as it was, a closed standard stream stays closed, the echo
// goes to the terminal that is typed at, and a terminal that does not echo
// gets no echo.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "support/gbk.h"
#include "support/harness.h"
#include "support/named_cases.h"
#include "support/pty_session.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

const std::string reading_a_line = "\x1b[?2004h";
const std::string sorted_label = "以升序排列输入的结果是：";

// Writes as a person types ahead while nobody reads the screen: the
// program's output is left where it is. False when the keys did not all
// fit within `limit`.
bool write_unread(pty_session& s, std::string_view keys, std::chrono::milliseconds limit)
{
	auto deadline = clock_type::now() + limit;
	while (!keys.empty() && clock_type::now() < deadline) {
		ssize_t n = write(s.master, keys.data(), keys.size());
		if (n > 0)
			keys.remove_prefix(static_cast<std::size_t>(n));
		else
			std::this_thread::sleep_for(1ms);
	}
	return keys.empty();
}

std::string descending(int count, const char* separator)
{
	std::string text;
	for (int i = count; i >= 1; i--)
		text.append(std::to_string(i)).append(separator);
	return text;
}

// The menu read, `choice` typed, and its question shown.
bool reaches_choice(pty_session& s, std::string_view choice, const std::string& question)
{
	return wait_for_text(s, reading_a_line, 0, 20s) && type_keys(s, choice, 64, 5s) &&
		wait_for_text(s, question, 0, 20s);
}

bool reaches_choice_14(pty_session& s)
{
	return reaches_choice(s, "14\r", "请输入：") && wait_quiet(s, 100ms, 20s);
}

// Ctrl+Z while the sorted list of 100000 values is written and not yet
// read, after "1 Enter 13 Enter" typed ahead: all the values reach the
// screen, and the keys typed ahead answer the next questions.
TEST(Signals, CtrlZBetweenLinesKeepsTypedAheadKeysAndOutput)
{
	const int count = 100000;
	pty_session s = start_session(80);
	ASSERT_TRUE(reaches_choice_14(s));
	ASSERT_TRUE(type_keys(s, "\x1b[200~" + descending(count, "\r") + "\x1b[201~\r", 4096, 20s));
	ASSERT_TRUE(wait_for_text(s, sorted_label, 0, 20s));
	std::size_t sorted_at = s.screen.find(sorted_label);
	ASSERT_TRUE(write_unread(s, "1\r13\r", 2s));
	std::this_thread::sleep_for(100ms);
	ASSERT_TRUE(write_unread(s, "\x1a", 2s));
	std::this_thread::sleep_for(300ms);
	EXPECT_TRUE(wait_for_text(s, "请输入两个数：", sorted_at, 20s)) << "the keys typed ahead are lost";
	type_keys(s, "1 2\r", 64, 5s);
	EXPECT_TRUE(wait_for_text(s, "结果是：2.000000 1.000000", sorted_at, 10s));
	type_keys(s, "0\r", 64, 5s);
	EXPECT_TRUE(wait_end(s, 10s));
	std::size_t end = s.screen.find("\r\n", sorted_at);
	ASSERT_NE(end, std::string::npos);
	std::string sorted = s.screen.substr(sorted_at, end - sorted_at);
	EXPECT_EQ(occurrences(sorted, ".000000 "), static_cast<std::size_t>(count));
	EXPECT_NE(sorted.find(" 99999.000000 100000.000000 "), std::string::npos);
	EXPECT_EQ(s.status, 0);
	EXPECT_TRUE(modes_kept(s));
	stop_session(s);
}

struct ending_case {
	const char* name;
	int signal_number;
	bool echo_unread;  // the screen not read while a long line is typed
	bool nonblocking;  // the terminal left non-blocking
	bool flow_stopped; // the terminal's output stopped, as by Ctrl+S at the far end
};

class EndingSignal : public testing::TestWithParam<ending_case> {};

// A signal that ends the program ends it at once, with the settings and
// bracketed paste given back, whether a line is half typed, the echo of a
// long one waits on a terminal that nobody reads, or the terminal's output
// is stopped.
TEST_P(EndingSignal, EndsAtOnceWithTheTerminalGivenBack)
{
	const ending_case& c = GetParam();
	session_options options;
	options.nonblocking = c.nonblocking;
	pty_session s = start_session(options);
	ASSERT_TRUE(reaches_choice_14(s));
	int stopper = -1;
	if (c.flow_stopped) {
		char path[128] = {};
		ASSERT_EQ(ptsname_r(s.master, path, sizeof path), 0);
		stopper = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
		ASSERT_GE(stopper, 0);
		ASSERT_EQ(tcflow(stopper, TCOOFF), 0);
		ASSERT_TRUE(type_keys(s, "12 3", 64, 5s));
	} else if (c.echo_unread) {
		std::string keys;
		for (int i = 0; i < 200000; i++)
			keys += "7 ";
		write_unread(s, keys, 1s);
	} else {
		ASSERT_TRUE(type_keys(s, "12 3", 64, 5s));
		ASSERT_TRUE(wait_for_text(s, "12 3", 0, 5s));
	}
	std::this_thread::sleep_for(100ms);
	kill(s.pid, c.signal_number);
	bool ended = wait_end_unread(s, 2s);
	if (stopper >= 0) {
		tcflow(stopper, TCOON);
		close(stopper);
	}
	ASSERT_TRUE(ended) << "still running 2 s after the signal, state " << process_state(s.pid);
	EXPECT_EQ(s.killed_by, c.signal_number) << "status " << s.status;
	EXPECT_TRUE(modes_kept(s));
	if (!c.echo_unread && !c.flow_stopped) {
		read_for(s, 100ms);
		EXPECT_GT(s.screen.rfind("\x1b[?2004l"), s.screen.rfind(reading_a_line)) << "bracketed paste left on";
	}
	stop_session(s);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(
	ending_case{"TermWithHalfTypedLine", SIGTERM, false, false, false},
	ending_case{"HangUpWithHalfTypedLine", SIGHUP, false, false, false},
	ending_case{"InterruptWithHalfTypedLine", SIGINT, false, false, false},
	ending_case{"QuitWithHalfTypedLine", SIGQUIT, false, false, false},
	ending_case{"TermWhileEchoUnread", SIGTERM, true, false, false},
	ending_case{"HangUpWhileEchoUnread", SIGHUP, true, false, false},
	ending_case{"TermWhileEchoUnreadNonBlocking", SIGTERM, true, true, false},
	ending_case{"HangUpWhileEchoUnreadNonBlocking", SIGHUP, true, true, false},
	ending_case{"InterruptWhileEchoUnreadNonBlocking", SIGINT, true, true, false},
	ending_case{"QuitWhileEchoUnreadNonBlocking", SIGQUIT, true, true, false},
	ending_case{"TermWhileOutputStopped", SIGTERM, false, false, true},
	ending_case{"HangUpWhileOutputStopped", SIGHUP, false, false, true},
	ending_case{"InterruptWhileOutputStopped", SIGINT, false, false, true},
	ending_case{"TermWhileOutputStoppedNonBlocking", SIGTERM, false, true, true}
), name_of<ending_case>);

// Ctrl+C stops a long computation (a power with an exponent of two
// thousand million), after the prompt has been shown.
TEST(Signals, CtrlCStopsALongComputation)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(wait_for_text(s, reading_a_line, 0, 20s));
	ASSERT_TRUE(type_keys(s, "10\r", 64, 5s));
	ASSERT_TRUE(wait_for_text(s, "请输入", 0, 20s) && wait_quiet(s, 100ms, 20s));
	std::size_t reads = occurrences(s.screen, reading_a_line);
	ASSERT_TRUE(type_keys(s, "1.0000001 2147483647\r", 64, 5s));
	read_for(s, 300ms);
	ASSERT_EQ(occurrences(s.screen, reading_a_line), reads) << "the computation ended already";
	auto sent = clock_type::now();
	ASSERT_TRUE(type_keys(s, "\x03", 1, 1s));
	EXPECT_TRUE(wait_end(s, 2s)) << "still running 2 s after Ctrl+C";
	EXPECT_LT(clock_type::now() - sent, 1s);
	EXPECT_EQ(s.status, 128 + SIGINT);
	stop_session(s);
}

struct storm_case {
	const char* name;
	std::vector<int> signals; // sent in turn, as fast as they go
	int runs;
	int late_signal;          // once, at a random instant around the exit
};

// Sends the signals in turn, one every few microseconds, until told to stop.
struct signal_storm {
	std::atomic<bool> stop{false};
	std::thread sender;
	signal_storm(pid_t pid, std::vector<int> signals)
		: sender([this, pid, signals] {
			for (std::size_t i = 0; !stop; i++) {
				kill(pid, signals[i % signals.size()]);
				std::this_thread::sleep_for(20us);
			}
		})
	{
	}
	~signal_storm()
	{
		stop = true;
		sender.join();
	}
};

// Reads until the program's side of the terminal has closed, without
// reaping the program, so that a signal sent meanwhile cannot reach
// another process.
bool read_until_closed(pty_session& s, std::chrono::milliseconds limit)
{
	auto deadline = clock_type::now() + limit;
	while (clock_type::now() < deadline)
		if (ready_events(s.master, POLLIN, 10) > 0 && read_some(s.master, s.screen) == read_outcome::closed)
			return true;
	return false;
}

class ExitAmongSignals : public testing::TestWithParam<storm_case> {};

// Choice 0 typed while signals arrive without pause: every run ends with
// the terminal's settings exactly as they were.
TEST_P(ExitAmongSignals, LeavesTheTerminalAsItWas)
{
	const storm_case& c = GetParam();
	int broken = 0;
	int bad_status = 0;
	std::mt19937 random(7);
	std::uniform_int_distribution<int> late_delay(0, 4000);
	for (int run = 0; run < c.runs; run++) {
		pty_session s = start_session(80);
		ASSERT_TRUE(wait_for_text(s, reading_a_line, 0, 20s));
		{
			signal_storm storm(s.pid, c.signals);
			std::this_thread::sleep_for(2ms);
			write_unread(s, "0\r", 1s);
			if (c.late_signal != 0) {
				std::this_thread::sleep_for(std::chrono::microseconds(late_delay(random)));
				kill(s.pid, c.late_signal);
			}
			EXPECT_TRUE(read_until_closed(s, 10s)) << "run " << run << ": no end";
		}
		ASSERT_TRUE(wait_end(s, 5s));
		broken += !modes_kept(s);
		bad_status += !(s.status == 0 || (c.late_signal != 0 && s.status == 128 + c.late_signal));
		stop_session(s);
	}
	EXPECT_EQ(broken, 0) << "runs of " << c.runs << " that left the terminal's settings changed";
	EXPECT_EQ(bad_status, 0) << "runs of " << c.runs << " with another status";
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitAmongSignals, testing::Values(
	storm_case{"Continue", {SIGCONT}, 40, 0},
	storm_case{"Stop", {SIGTSTP}, 60, 0},
	storm_case{"TermAmongContinues", {SIGCONT}, 100, SIGTERM},
	storm_case{"Resize", {SIGWINCH, SIGCONT}, 30, 0}
), name_of<storm_case>);

// Ctrl+\ typed once the terminal is given back at the exit: it has become
// a signal again, but the exit's status stays 0.
TEST(Signals, QuitKeyAfterTheExitChangesNothing)
{
	int changed = 0;
	const int runs = 30;
	for (int run = 0; run < runs; run++) {
		pty_session s = start_session(80);
		ASSERT_TRUE(reaches_choice(s, "1\r", "请输入两个数："));
		ASSERT_TRUE(type_keys(s, "1 2\r", 64, 5s));
		ASSERT_TRUE(wait_for_text(s, "您是否继续", 0, 20s));
		// The answer, then Ctrl+\ as soon as the terminal has its own
		// settings back.
		write_unread(s, "0\r", 1s);
		auto deadline = clock_type::now() + 5s;
		while (!modes_kept(s) && clock_type::now() < deadline) {
		}
		write_unread(s, "\x1c", 1s);
		ASSERT_TRUE(wait_end(s, 5s));
		changed += s.status != 0;
		stop_session(s);
	}
	EXPECT_EQ(changed, 0) << "runs of " << runs << " that did not end with status 0";
}

// Standard output and error closed at a terminal: the program's own
// descriptors do not take their place, so the first write fails (status 2)
// and nothing of the dialogue reaches the terminal as raw GBK.
TEST(Descriptors, ClosedOutputStaysClosed)
{
	terminal_setup setup;
	setup.environment = {"LANG=C.UTF-8"};
	setup.streams_closed = true;
	terminal_run r = run_on_terminal(setup, {"0\r"});
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.screen.find(encode_gbk("欢迎使用")), std::string::npos) << decode_gbk(r.screen);
	EXPECT_EQ(r.screen.find("欢迎使用"), std::string::npos);
	EXPECT_TRUE(r.modes_kept);
}

// A terminal whose ECHO is off at the start belongs to a front end that
// shows and edits the line itself: no echo, no editing output, each line
// read as it comes.
TEST(Descriptors, TerminalWithoutEchoGetsNone)
{
	terminal_setup setup;
	setup.environment = {"LANG=C.UTF-8"};
	setup.echo_off = true;
	terminal_run r = run_on_terminal(setup, {"14\n", "3 1 2\n", "0\n"});
	EXPECT_NE(r.screen.find(sorted_label + "1.000000 2.000000 3.000000 "), std::string::npos) << r.screen;
	EXPECT_EQ(r.screen.find("3 1 2"), std::string::npos) << r.screen;
	EXPECT_EQ(r.screen.find("\x1b["), std::string::npos) << r.screen;
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(r.modes_kept);
}

// The slave side is held open for the run, so that it never looks hung up.
struct pty_pair : terminal_pair {
	std::string screen;
};

pty_pair open_terminal()
{
	return {open_terminal_pair(nullptr, winsize{24, 80, 0, 0}), {}};
}

void read_terminal(pty_pair& t)
{
	read_all_there_is(t.master, t.screen);
}

struct echo_case {
	const char* name;
	bool controlling_terminal; // another terminal, or none at all
	bool output_there;         // output and errors on it, standard input read-only
};

class EchoTarget : public testing::TestWithParam<echo_case> {};

// Standard input on one terminal, output and errors into a pipe, and the
// controlling terminal another one or none: the echo and the paste
// switches go to the terminal typed at, and nothing to the other. With
// the output on the other terminal, that one gets the texts alone.
TEST_P(EchoTarget, IsTheTerminalTypedAt)
{
	pty_pair typed_at = open_terminal();
	pty_pair controlling = open_terminal();
	int output[2];
	ASSERT_EQ(pipe(output), 0);
	fcntl(output[0], F_SETFD, FD_CLOEXEC);
	fcntl(output[0], F_SETFL, O_NONBLOCK);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// A session leader's first terminal opened without O_NOCTTY becomes its
	// controlling terminal.
	const echo_case& c = GetParam();
	if (c.controlling_terminal)
		posix_spawn_file_actions_addopen(&actions, 0, controlling.path.c_str(), O_RDWR, 0);
	if (c.output_there) {
		posix_spawn_file_actions_adddup2(&actions, 0, 1);
		posix_spawn_file_actions_adddup2(&actions, 0, 2);
	} else {
		posix_spawn_file_actions_adddup2(&actions, output[1], 1);
		posix_spawn_file_actions_adddup2(&actions, output[1], 2);
	}
	posix_spawn_file_actions_addopen(&actions, 0, typed_at.path.c_str(), (c.output_there ? O_RDONLY : O_RDWR) | O_NOCTTY, 0);
	posix_spawn_file_actions_addclose(&actions, output[1]);
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm"};
	launch_options options;
	options.environment = &environment;
	options.own_session = true;
	options.default_signals = {SIGPIPE, SIGINT};
	pid_t pid = -1;
	ASSERT_EQ(launch(pid, program_command(), actions, options), 0);
	posix_spawn_file_actions_destroy(&actions);
	close(output[1]);
	std::string piped;
	auto pump = [&](std::chrono::milliseconds span) {
		auto until = clock_type::now() + span;
		while (clock_type::now() < until) {
			std::this_thread::sleep_for(10ms);
			read_terminal(typed_at);
			read_terminal(controlling);
			read_all_there_is(output[0], piped);
		}
	};
	pump(300ms);
	// Ctrl+L draws the question again only where it was written.
	for (const char* keys : {"1\r", "\x0c", "20 22\r", "0\r"}) {
		ASSERT_EQ(write(typed_at.master, keys, std::strlen(keys)), static_cast<ssize_t>(std::strlen(keys)));
		pump(200ms);
	}
	int status = wait_for_exit(pid);
	pump(50ms);
	EXPECT_EQ(status, 0);
	EXPECT_NE(typed_at.screen.find("20 22"), std::string::npos) << typed_at.screen;
	EXPECT_NE(typed_at.screen.find(reading_a_line), std::string::npos) << typed_at.screen;
	if (c.output_there) {
		EXPECT_NE(controlling.screen.find("结果为：42.000000"), std::string::npos) << controlling.screen;
		EXPECT_EQ(controlling.screen.find("20 22"), std::string::npos) << controlling.screen;
		EXPECT_EQ(controlling.screen.find("\x1b["), std::string::npos) << controlling.screen;
		EXPECT_EQ(typed_at.screen.find("结果为"), std::string::npos) << typed_at.screen;
		EXPECT_EQ(typed_at.screen.find("请输入两个数"), std::string::npos) << typed_at.screen;
	} else {
		EXPECT_NE(output_text(piped).find("结果为：42.000000"), std::string::npos) << output_text(piped);
		EXPECT_EQ(controlling.screen, "");
	}
	close(output[0]);
	for (int fd : {typed_at.master, typed_at.slave, controlling.master, controlling.slave})
		close(fd);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, EchoTarget, testing::Values(
	echo_case{"AnotherControllingTerminal", true, false},
	echo_case{"NoControllingTerminal", false, false},
	echo_case{"OutputOnAnotherTerminal", true, true}
), name_of<echo_case>);

// Stopped by SIGSTOP, which no program can catch, with a line half typed,
// then the terminal set back to its usual settings as a shell does, then
// continued: the program takes the terminal again, draws the line again,
// edits it, and gives the terminal back at the end.
TEST(Signals, ContinuedAfterTheShellResetTheTerminal)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(reaches_choice(s, "1\r", "请输入两个数：") && wait_quiet(s, 100ms, 5s));
	ASSERT_TRUE(type_keys(s, "12 3", 64, 5s));
	ASSERT_TRUE(wait_for_text(s, "12 3", 0, 5s));
	kill(s.pid, SIGSTOP);
	auto deadline = clock_type::now() + 5s;
	while (process_state(s.pid) != 'T' && clock_type::now() < deadline)
		std::this_thread::sleep_for(5ms);
	ASSERT_EQ(process_state(s.pid), 'T');
	tcsetattr(s.master, TCSANOW, &s.initial);
	std::size_t continued_at = s.screen.size();
	kill(s.pid, SIGCONT);
	deadline = clock_type::now() + 5s;
	termios now {};
	while (clock_type::now() < deadline && tcgetattr(s.master, &now) == 0 && (now.c_lflag & ICANON) != 0)
		read_for(s, 5ms);
	EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u) << "the terminal was not taken again";
	EXPECT_TRUE(wait_for_text(s, "12 3", continued_at, 5s)) << "the half-typed line is not drawn again";
	ASSERT_TRUE(type_keys(s, "\x1b[D" "4\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：55.000000", 0, 5s));
	expect_ends_at_0(s);
}

// Started with SIGHUP ignored, as under nohup: a hang-up signal changes
// nothing, and the dialogue goes on.
TEST(Signals, IgnoredHangUpStaysIgnored)
{
	session_options options;
	options.hang_up_ignored = true;
	pty_session s = start_session(options);
	ASSERT_TRUE(reaches_choice(s, "1\r", "请输入两个数：") && wait_quiet(s, 100ms, 5s));
	kill(s.pid, SIGHUP);
	ASSERT_TRUE(type_keys(s, "2 3\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：5.000000", 0, 5s));
	expect_ends_at_0(s);
}

// The terminal gone while a search shows a line, as under nohup with the
// output kept in a file: the line found is read, as Enter would take it.
TEST(Signals, HangUpDuringASearchReadsTheLineFound)
{
	session_options options;
	options.hang_up_ignored = true;
	options.output_to_pipe = true;
	pty_session s = start_session(options);
	ASSERT_TRUE(type_keys(s, "1\r5 6\r1\r1\r", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 300ms, 20s));
	ASSERT_TRUE(type_keys(s, "7\x12" "5", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 300ms, 20s));
	hang_up(s);
	ASSERT_TRUE(wait_end(s, 5s));
	EXPECT_EQ(occurrences(s.piped, encode_gbk("结果为：11.000000")), 2u) << decode_gbk(s.piped);
}

// Ctrl+Z where no shell with job control would resume the program: the
// line stays as it is on the screen, drawn once.
TEST(Signals, CtrlZWithoutJobControlChangesNothing)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(reaches_choice(s, "1\r", "请输入两个数："));
	ASSERT_TRUE(type_keys(s, "12 3", 64, 5s));
	ASSERT_TRUE(wait_for_text(s, "12 3", 0, 5s));
	ASSERT_TRUE(type_keys(s, "\x1a", 1, 5s));
	read_for(s, 200ms);
	ASSERT_TRUE(type_keys(s, "4\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：46.000000", 0, 5s));
	EXPECT_EQ(occurrences(s.screen, "12 3"), 1u) << shown_bytes(s.screen.substr(s.screen.find("12 3")), 400);
	expect_ends_at_0(s);
}

// Keys that come in the same read as Ctrl+Z are taken at once, not when
// more is typed.
TEST(Signals, KeysAfterCtrlZInTheSameReadAreTaken)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(reaches_choice(s, "1\r", "请输入两个数："));
	ASSERT_TRUE(type_keys(s, "12 3\x1a" "4\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：46.000000", 0, 5s));
	expect_ends_at_0(s);
}

// A resize while an Esc waits for the rest of its sequence is no pause:
// the sequence goes on.
TEST(Signals, ResizeDoesNotEndAnEscapeSequence)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(reaches_choice(s, "1\r", "请输入两个数："));
	ASSERT_TRUE(type_keys(s, "1 23\x1b", 64, 5s));
	read_for(s, 100ms);
	set_width(s, 40);
	read_for(s, 100ms);
	ASSERT_TRUE(type_keys(s, "[D9\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：294.000000", 0, 5s)) << shown_bytes(s.screen, 600);
	expect_ends_at_0(s);
}

// A dumb terminal gets no escape code, also when the program is
// continued (SIGCONT) while it reads a line.
TEST(Signals, DumbTerminalContinuedGetsNoEscapes)
{
	session_options options;
	options.term = "dumb";
	pty_session s = start_session(options);
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	ASSERT_TRUE(type_keys(s, "1\r", 64, 5s));
	ASSERT_TRUE(wait_for_text(s, "请输入两个数：", 0, 20s) && wait_quiet(s, 100ms, 5s));
	kill(s.pid, SIGCONT);
	read_for(s, 100ms);
	ASSERT_TRUE(type_keys(s, "2 3\r", 64, 5s));
	EXPECT_TRUE(wait_for_text(s, "结果为：5.000000", 0, 5s));
	expect_ends_at_0(s);
	EXPECT_EQ(s.screen.find('\x1b'), std::string::npos) << shown_bytes(s.screen, 3000);
}

// Ctrl+C while a line is edited ends the program by SIGINT itself, not by
// a status that only looks like it, so that a shell script that runs the
// program stops too.
TEST(Signals, CtrlCWhileEditingEndsBySigint)
{
	pty_session s = start_session(80);
	ASSERT_TRUE(wait_for_text(s, reading_a_line, 0, 20s));
	ASSERT_TRUE(type_keys(s, "12\x03", 64, 5s));
	ASSERT_TRUE(wait_end(s, 5s));
	EXPECT_EQ(s.killed_by, SIGINT) << "status " << s.status;
	EXPECT_TRUE(modes_kept(s));
	stop_session(s);
}

// Standard input a pipe and standard output a UTF-8 terminal ("echo ... |
// quenmira"): the terminal gets the texts in UTF-8, and there is no echo.
TEST(Descriptors, PipedInputTerminalOutput)
{
	pty_pair shown = open_terminal();
	int input[2];
	ASSERT_EQ(pipe(input), 0);
	fcntl(input[1], F_SETFD, FD_CLOEXEC);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, shown.path.c_str(), O_RDWR, 0);
	posix_spawn_file_actions_adddup2(&actions, 1, 2);
	posix_spawn_file_actions_adddup2(&actions, input[0], 0);
	posix_spawn_file_actions_addclose(&actions, input[0]);
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm"};
	launch_options options;
	options.environment = &environment;
	options.own_session = true;
	pid_t pid = -1;
	ASSERT_EQ(launch(pid, program_command(), actions, options), 0);
	posix_spawn_file_actions_destroy(&actions);
	close(input[0]);
	const std::string typed = "1\n2 3\n0\n";
	ASSERT_EQ(write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
	close(input[1]);
	int status = wait_for_exit(pid);
	std::this_thread::sleep_for(50ms);
	read_terminal(shown);
	EXPECT_EQ(status, 0);
	EXPECT_NE(shown.screen.find("请输入两个数：\r\n结果为：5.000000"), std::string::npos) << shown.screen;
	EXPECT_EQ(shown.screen.find("2 3"), std::string::npos);
	EXPECT_EQ(shown.screen.find("\x1b["), std::string::npos);
	for (int fd : {shown.master, shown.slave})
		close(fd);
}

} // namespace
