// Hostile typing at the terminal: seeded random sessions of keys, escape
// sequences, broken bytes, wide characters, history walks and long pastes.
// Signals come between the keys (SIGCONT, SIGTSTP, SIGWINCH). Whatever
// comes, the program keeps taking keys, is never stopped, spends no CPU
// while it waits, draws no sanitizer report, and ends cleanly at the end of
// input, at a hang-up, or at once at SIGTERM with the terminal's settings
// exactly as they were. Then keys typed ahead during a long output, among
// signals, are all taken; and Ctrl+C in a long paste.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "hostile_keys.h"
#include "support/harness.h"
#include "support/pty_session.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

constexpr unsigned seed_count = 48;

std::string replay_hint(unsigned seed)
{
	char self[4096] = {};
	ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
	std::ostringstream text;
	text << "seed " << seed << "; replay: " << (n > 0 ? self : "quenmira_terminal_tests") <<
		" --program=" << program_command().back() << " --gtest_filter='Seeds/Hostile.Session/seed_" << seed << "'";
	return text.str();
}

// The last pieces typed before piece `next`, and the end of the screen.
std::string context(const pty_session& s, const session_plan& plan, std::size_t next)
{
	std::ostringstream text;
	const char* end = plan.end == session_end::hang_up ? "a hang-up" :
		plan.end == session_end::terminated                 ? "SIGTERM" :
		                                                      "the end of input";
	text << "\n" << plan.columns << " columns, " << plan.pieces.size() << " pieces, to end by " << end <<
		"; the last ones typed:";
	for (std::size_t i = next >= 4 ? next - 4 : 0; i < next; i++) {
		const key_piece& p = plan.pieces[i];
		text << "\n  #" << i << " " << p.kind;
		if (p.columns != 0)
			text << " to " << p.columns << " columns";
		if (p.signal_number != 0)
			text << " " << strsignal(p.signal_number);
		text << " (" << p.bytes.size() << " bytes, " << p.chunk << " at once, then " << p.pause_ms <<
			" ms): " << shown_bytes(p.bytes, 240);
	}
	std::size_t tail = s.screen.size() > 900 ? s.screen.size() - 900 : 0;
	text << "\nthe screen's last bytes: " << shown_bytes(std::string_view(s.screen).substr(tail), 4000);
	return text.str();
}

// The status, once it has come.
std::string ending_of(pty_session& s)
{
	std::ostringstream text;
	if (wait_end(s, 2s))
		text << "status " << s.status;
	else
		text << "not ended (state " << process_state(s.pid) << ")";
	return text.str();
}

void type_pieces(pty_session& s, const session_plan& plan)
{
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s)) << "no quiet menu at the start; " << ending_of(s) << context(s, plan, 0);
	for (std::size_t i = 0; i < plan.pieces.size(); i++) {
		const key_piece& p = plan.pieces[i];
		if (p.columns != 0)
			set_width(s, p.columns);
		bool taken = type_keys(s, p.bytes, p.chunk, 20s);
		if (p.signal_number != 0)
			kill(s.pid, p.signal_number);
		read_for(s, std::chrono::milliseconds(p.pause_ms));
		ASSERT_EQ(s.stop_signal, 0) << "stopped by signal " << s.stop_signal << context(s, plan, i + 1);
		ASSERT_FALSE(s.reaped || s.terminal_gone) << "ended early, " << ending_of(s) << context(s, plan, i + 1);
		ASSERT_TRUE(taken) << "took no keys for 20 s, state " << process_state(s.pid) << context(s, plan, i + 1);
	}
}

// Once the program has gone quiet (it waits for input), half a second in
// which it must spend next to no CPU. A window with output in it shows it
// was still at work, and another is taken.
void expect_idle(pty_session& s, const session_plan& plan)
{
	for (int attempt = 0; attempt < 5; attempt++) {
		ASSERT_TRUE(wait_quiet(s, 200ms, 30s)) << "not quiet within 30 s; " << ending_of(s) <<
			context(s, plan, plan.pieces.size());
		long before = cpu_time_ms(s.pid);
		std::size_t shown = s.screen.size();
		read_for(s, 500ms);
		long after = cpu_time_ms(s.pid);
		if (s.screen.size() != shown)
			continue;
		ASSERT_GE(before, 0) << "no /proc entry for the program";
		EXPECT_LT(after - before, 50) << "CPU ms spent in 0.5 s of waiting, state " << process_state(s.pid) <<
			context(s, plan, plan.pieces.size());
		return;
	}
	ADD_FAILURE() << "output in each of 5 quiet windows" << context(s, plan, plan.pieces.size());
}

void end_by_end_of_input(pty_session& s, const session_plan& plan)
{
	// The end marker closes a paste left open; then Enter, and Ctrl+D on
	// the empty line that follows.
	type_keys(s, "\x1b[201~", 64, 5s);
	read_for(s, 50ms);
	type_keys(s, "\r", 64, 5s);
	for (int i = 0; i < 4 && !s.reaped; i++) {
		read_for(s, 100ms);
		type_keys(s, "\x04", 1, 5s);
	}
	ASSERT_TRUE(wait_end(s, 20s)) << "still running 20 s after Enter and Ctrl+D, state " <<
		process_state(s.pid) << context(s, plan, plan.pieces.size());
	EXPECT_TRUE(s.status == 0 || s.status == 1) << "status " << s.status << context(s, plan, plan.pieces.size());
	EXPECT_TRUE(modes_kept(s)) << "the terminal's settings changed" << context(s, plan, plan.pieces.size());
}

void end_by_hang_up(pty_session& s, const session_plan& plan)
{
	hang_up(s);
	ASSERT_TRUE(wait_end(s, 2s)) << "still running 2 s after the hang-up, state " << process_state(s.pid) <<
		context(s, plan, plan.pieces.size());
	EXPECT_TRUE(s.status == 128 + SIGHUP || s.status == 0 || s.status == 1) << "status " << s.status <<
		context(s, plan, plan.pieces.size());
}

// SIGTERM at any instant: the program ends by it at once, with the
// terminal's settings exactly as they were.
void end_by_termination(pty_session& s, const session_plan& plan)
{
	kill(s.pid, SIGTERM);
	ASSERT_TRUE(wait_end(s, 2s)) << "still running 2 s after SIGTERM, state " << process_state(s.pid) <<
		context(s, plan, plan.pieces.size());
	EXPECT_EQ(s.status, 128 + SIGTERM) << context(s, plan, plan.pieces.size());
	EXPECT_TRUE(modes_kept(s)) << "the terminal's settings changed" << context(s, plan, plan.pieces.size());
}

void expect_no_sanitizer_report(const pty_session& s)
{
	for (const char* sign : {"Sanitizer", "runtime error"}) {
		std::size_t at = s.screen.find(sign);
		std::size_t from = at == std::string::npos || at < 200 ? 0 : at - 200;
		EXPECT_EQ(at, std::string::npos) << "on the screen: " << shown_bytes(std::string_view(s.screen).substr(from), 3000);
	}
}

// All the bytes of the session in one file, to be fed again by other means.
void save_keys(unsigned seed, const session_plan& plan)
{
	std::string path = testing::TempDir();
	path.append("quenmira-hostile-seed-").append(std::to_string(seed)).append(".keys");
	if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
		for (const key_piece& p : plan.pieces)
			std::fwrite(p.bytes.data(), 1, p.bytes.size(), f);
		std::fclose(f);
		std::printf("the keys of seed %u are in %s\n", seed, path.c_str());
	}
}

void run_session(pty_session& s, const session_plan& plan)
{
	type_pieces(s, plan);
	if (testing::Test::HasFatalFailure())
		return;
	if (plan.end == session_end::terminated) {
		end_by_termination(s, plan);
		return;
	}
	expect_idle(s, plan);
	if (testing::Test::HasFatalFailure())
		return;
	if (plan.end == session_end::hang_up)
		end_by_hang_up(s, plan);
	else
		end_by_end_of_input(s, plan);
	EXPECT_EQ(s.stop_signal, 0) << "stopped by signal " << s.stop_signal;
}

class Hostile : public testing::TestWithParam<unsigned> {};

TEST_P(Hostile, Session)
{
	unsigned seed = GetParam();
	session_plan plan = plan_session(seed);
	SCOPED_TRACE(replay_hint(seed));
	pty_session s = start_session(plan.columns);
	run_session(s, plan);
	stop_session(s);
	expect_no_sanitizer_report(s);
	if (HasFailure())
		save_keys(seed, plan);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Hostile, testing::Range(1u, seed_count + 1),
	[](const testing::TestParamInfo<unsigned>& info) { return std::string("seed_").append(std::to_string(info.param)); });

// Ctrl+C halfway through a long paste into the list of choice 14, with the
// paste markers or without: the program ends by SIGINT at once. With the
// markers, the key comes after the end marker of the paste so far, as a
// terminal sends a key pressed while it pastes: inside one it is text.
void interrupt_paste(pty_session& s, bool bracketed)
{
	std::mt19937 g(14);
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s)) << "no quiet menu at the start";
	ASSERT_TRUE(type_keys(s, "14\r", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s)) << "no quiet prompt after choice 14";
	std::string marker = bracketed ? "\x1b[200~" : "";
	ASSERT_TRUE(type_keys(s, marker + number_column(g, 20000, "\r"), 4096, 20s));
	auto sent = clock_type::now();
	// The rest is typed on for as long as the program takes it.
	std::string rest = std::string(bracketed ? "\x1b[201~\x03" : "\x03").append(number_column(g, 20000, "\r"));
	type_keys(s, rest, 4096, 2s);
	ASSERT_TRUE(wait_end(s, 3s)) << "still running 3 s after Ctrl+C, state " << process_state(s.pid);
	auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - sent);
	EXPECT_EQ(s.status, 128 + SIGINT);
	EXPECT_LT(taken.count(), 2000) << "ms from Ctrl+C to the end";
	EXPECT_TRUE(modes_kept(s)) << "the terminal's settings changed";
}

class HostileInterrupt : public testing::TestWithParam<bool> {};

TEST_P(HostileInterrupt, CtrlCInLongPaste)
{
	pty_session s = start_session(80);
	interrupt_paste(s, GetParam());
	stop_session(s);
	expect_no_sanitizer_report(s);
}

INSTANTIATE_TEST_SUITE_P(Paste, HostileInterrupt, testing::Bool(),
	[](const testing::TestParamInfo<bool>& info) { return info.param ? "bracketed" : "unbracketed"; });

// Keys typed ahead while a long sorted list is written and nobody reads the
// screen, with signals between them at random instants: all the list
// comes, every answer typed ahead is taken, and the terminal's settings
// come back exactly.
struct typed_ahead {
	std::string keys;
	std::vector<std::string> results; // in order
};

typed_ahead answers_ahead(std::mt19937& g)
{
	// Each answer after the continue question's 1; the last one is 0.
	typed_ahead t;
	std::uniform_int_distribution<int> value(-999, 999);
	for (int i = std::uniform_int_distribution<int>(2, 6)(g); i > 0; i--) {
		int a = value(g), b = value(g);
		if (std::bernoulli_distribution(0.5)(g)) {
			t.keys += "1\r1\r" + std::to_string(a) + " " + std::to_string(b) + "\r";
			t.results.push_back("结果为：" + std::to_string(a + b) + ".000000");
		} else {
			t.keys += "1\r13\r" + std::to_string(a) + "\r" + std::to_string(b) + "\r";
			t.results.push_back("结果是：" + std::to_string(b) + ".000000 " + std::to_string(a) + ".000000");
		}
	}
	t.keys += "0\r";
	return t;
}

class HostileTypeAhead : public testing::TestWithParam<unsigned> {};

TEST_P(HostileTypeAhead, NothingLost)
{
	std::mt19937 g(GetParam());
	int count = std::uniform_int_distribution<int>(20000, 100000)(g);
	pty_session s = start_session(80);
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	ASSERT_TRUE(type_keys(s, "14\r", 64, 5s));
	ASSERT_TRUE(wait_quiet(s, 150ms, 20s));
	std::string list = "\x1b[200~";
	for (int i = count; i >= 1; i--)
		list.append(std::to_string(i)).append("\r");
	ASSERT_TRUE(type_keys(s, list + "\x1b[201~\r", 4096, 20s));
	const std::string label = "以升序排列输入的结果是：";
	auto deadline = clock_type::now() + 20s;
	while (s.screen.find(label) == std::string::npos && clock_type::now() < deadline)
		read_for(s, 2ms);
	std::size_t sorted_at = s.screen.find(label);
	ASSERT_NE(sorted_at, std::string::npos);
	typed_ahead t = answers_ahead(g);
	static const int signals[] = {SIGCONT, SIGTSTP, SIGWINCH};
	for (char c : t.keys) {
		ASSERT_EQ(write(s.master, &c, 1), 1);
		if (std::bernoulli_distribution(0.2)(g))
			kill(s.pid, signals[std::uniform_int_distribution<int>(0, 2)(g)]);
		if (std::bernoulli_distribution(0.1)(g))
			std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 30)(g)));
	}
	ASSERT_TRUE(wait_end(s, 30s)) << "state " << process_state(s.pid) << "; keys typed ahead: " << shown_bytes(t.keys, 400) << "\nthe screen ends: " << shown_bytes(std::string_view(s.screen).substr(s.screen.size() > 1500 ? s.screen.size() - 1500 : 0), 3000);
	EXPECT_EQ(s.stop_signal, 0);
	EXPECT_EQ(s.status, 0);
	EXPECT_TRUE(modes_kept(s));
	std::size_t end = s.screen.find("\r\n", sorted_at);
	ASSERT_NE(end, std::string::npos);
	EXPECT_EQ(occurrences(s.screen.substr(sorted_at, end - sorted_at), ".000000 "), static_cast<std::size_t>(count));
	std::size_t at = end;
	for (const std::string& result : t.results) {
		at = s.screen.find(result, at);
		ASSERT_NE(at, std::string::npos) << "not answered: " << result << "; keys typed ahead: " << shown_bytes(t.keys, 400);
	}
	stop_session(s);
	expect_no_sanitizer_report(s);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileTypeAhead, testing::Range(1u, 9u),
	[](const testing::TestParamInfo<unsigned>& info) { return std::string("seed_").append(std::to_string(info.param)); });

} // namespace
