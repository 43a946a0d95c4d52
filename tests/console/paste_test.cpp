// Keys typed ahead and a column pasted on Wine's console, in a real
// terminal emulator (tmux): the console's line editing hands over each
// line by itself. Lines typed while the program computes are read as
// typed, each its own answer, as from a pipe; a paste that arrives while
// it waits has its line ends read as blanks, so that a column is one list
// at choice 14.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "support/named_cases.h"
#include "support/tmux_session.h"

namespace {

const std::string list_prompt = "请输入：";
const std::string sorted_123 = "以升序排列输入的结果是：1.000000 2.000000 3.000000";
const std::string go_on_row = "您是否继续使用本项目，是请按1，否请按0";

// Wine's console as the other console tests set its terminal up
// (console_test.cpp), under tmux.
std::vector<std::string> console_command()
{
	std::vector<std::string> command = {"env", "QUENMIRA_TERMINAL_MODES=-isig -icrnl -icanon"};
	std::vector<std::string> program = program_command();
	command.insert(command.end(), program.begin(), program.end());
	return command;
}

// Pastes as tmux does for a program that has not asked for bracketed
// paste, which Wine's console does not: the text alone, each line feed a
// carriage return, an Enter to the console.
void paste_plain(const tmux_session& s, const std::string& text)
{
	std::vector<std::string> command = {QUENMIRA_TMUX, "-S", s.folder + "/socket", "set-buffer", "-b", "column",
		"--", text, ";", "paste-buffer", "-d", "-b", "column"};
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
	launch_options options;
	options.environment = &environment;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	pid_t pid = 0;
	int failed = launch(pid, command, actions, options);
	posix_spawn_file_actions_destroy(&actions);
	ASSERT_EQ(failed, 0);
	ASSERT_EQ(wait_for_exit(pid), 0);
}

bool shows(const pane_view& v, const std::string& text)
{
	return v.text.find(text) != std::string::npos;
}

bool nothing_after(const pane_view& v, const std::string& text)
{
	std::size_t at = v.text.rfind(text);
	return at != std::string::npos &&
		v.text.find_first_not_of(" \n", at + text.size()) == std::string::npos;
}

struct pasted_column {
	const char* name;
	std::vector<keystroke> before; // typed before the paste, once the menu is shown
	std::string pasted;
	// The screen's last row before Enter is typed; empty where the paste
	// ends the line itself.
	std::string then_enter_at;
};

class PastedColumn : public testing::TestWithParam<pasted_column> {};

TEST_P(PastedColumn, IsOneList)
{
	const pasted_column& c = GetParam();
	tmux_session s;
	start_session(s, console_command(), 80, 40);
	ASSERT_TRUE(shows(wait_for_screen(s, [](const pane_view& v) { return shows(v, "0：退出"); }), "0：退出"));
	if (!c.before.empty()) {
		send_keys(s, c.before);
		pane_view v = wait_for_screen(s, [](const pane_view& w) { return shows(w, list_prompt); });
		ASSERT_TRUE(shows(v, list_prompt)) << describe(v);
	}
	paste_plain(s, c.pasted);
	if (!c.then_enter_at.empty()) {
		// Until Enter, the last value waits on the console's line, and
		// nothing is sorted.
		auto at_last_row = [&](const pane_view& v) {
			return v.cursor_y >= 0 && v.rows.at(static_cast<std::size_t>(v.cursor_y)) == c.then_enter_at;
		};
		pane_view v = wait_for_screen(s, at_last_row);
		ASSERT_TRUE(at_last_row(v)) << describe(v);
		EXPECT_FALSE(shows(v, "以升序")) << describe(v);
		send_keys(s, {key("Enter")});
	}
	pane_view v = wait_for_screen(s, [](const pane_view& w) { return shows(w, go_on_row); });
	EXPECT_TRUE(shows(v, sorted_123)) << describe(v);
	EXPECT_FALSE(shows(v, "error")) << describe(v);
	// Nothing of the paste is left to answer the continue question.
	EXPECT_TRUE(nothing_after(v, go_on_row)) << describe(v);
	send_keys(s, {typed("0"), key("Enter")});
	v = wait_for_screen(s, [](const pane_view& w) { return w.dead && w.status >= 0; });
	EXPECT_TRUE(v.dead) << describe(v);
	EXPECT_EQ(v.status, 0) << describe(v);
}

const std::vector<keystroke> choose_14 = {typed("14"), key("Enter")};

INSTANTIATE_TEST_SUITE_P(WindowsConsole, PastedColumn, testing::Values(
	pasted_column{"Column", choose_14, "3\n1\n2\n", ""},
	pasted_column{"ColumnAndBlankLines", choose_14, "3\n1\n2\n\n  \n\n", ""},
	pasted_column{"FullWidthColumn", choose_14, "３\n１\n２\n", ""},
	// The earlier values reach the reader before the last line is ended.
	pasted_column{"EndedByEnter", choose_14, "3\n1\n2", "2"},
	// The choice too: its line end is pasted, and the list follows it on
	// the same line, as typed "14 3 1 2".
	pasted_column{"ChoiceAndColumn", {}, "14\n3\n1\n2\n", ""}
), name_of<pasted_column>);

// Lines typed while the power of choice 10 is computed (some seconds, for
// no product of it repeats before the last):
// at 20 keys a second, or all at once.
struct typed_ahead {
	const char* name;
	std::vector<std::string> lines;
	bool at_once;
};

class TypedAhead : public testing::TestWithParam<typed_ahead> {};

const std::vector<std::string> long_power = {"10", "0.9999999 2147483647"};

void type_lines(tmux_session& s, const std::vector<std::string>& lines, bool at_once)
{
	using namespace std::chrono_literals;
	auto next = std::chrono::steady_clock::now();
	for (const std::string& line : lines) {
		if (at_once) {
			send_keys(s, {typed(line), key("Enter")});
			continue;
		}
		for (char c : line) {
			std::this_thread::sleep_until(next += 50ms);
			send_keys(s, {typed(std::string(1, c))});
		}
		std::this_thread::sleep_until(next += 50ms);
		send_keys(s, {key("Enter")});
	}
}

// The results and error messages of a run, in order, without the blanks
// at their ends, which a screen does not keep.
std::vector<std::string> answers(const std::string& output)
{
	std::vector<std::string> found;
	std::size_t at = 0;
	while (at < output.size()) {
		std::size_t end = output.find('\n', at);
		std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
		if (line.starts_with("结果") || line.starts_with("以升序") || line.starts_with("error"))
			found.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
		at = end == std::string::npos ? output.size() : end + 1;
	}
	return found;
}

TEST_P(TypedAhead, IsReadAsFromAPipe)
{
	const typed_ahead& c = GetParam();
	std::string input;
	for (const std::vector<std::string>* lines : {&long_power, &c.lines})
		for (const std::string& line : *lines)
			input += line + "\n";
	program_result piped = run_program(input);
	std::vector<std::string> expected = answers(piped.output);
	ASSERT_GE(expected.size(), 2u) << piped.output;

	tmux_session s;
	start_session(s, console_command(), 80, 60);
	ASSERT_TRUE(shows(wait_for_screen(s, [](const pane_view& v) { return shows(v, "0：退出"); }), "0：退出"));
	send_keys(s, {typed(long_power[0]), key("Enter")});
	ASSERT_TRUE(shows(wait_for_screen(s, [](const pane_view& v) { return shows(v, "请保证幂为正整数）："); }),
		"请保证幂为正整数）："));
	send_keys(s, {typed(long_power[1]), key("Enter")});
	// The operands are taken once the cursor has left their line.
	auto taken = [](const pane_view& v) {
		return v.cursor_y > 0 && v.cursor_x == 0 &&
			v.rows.at(static_cast<std::size_t>(v.cursor_y - 1)).ends_with(long_power[1]);
	};
	ASSERT_TRUE(taken(wait_for_screen(s, taken)));
	type_lines(s, c.lines, c.at_once);
	pane_view v = look(s);
	ASSERT_FALSE(shows(v, expected[0])) << "the computation ended before the keys were typed\n" << describe(v);

	v = wait_for_screen(s, [](const pane_view& w) { return w.dead && w.status >= 0; });
	ASSERT_TRUE(v.dead) << describe(v);
	EXPECT_EQ(v.status, piped.status) << describe(v);
	std::size_t at = 0;
	for (const std::string& answer : expected) {
		std::size_t found = v.text.find(answer, at);
		EXPECT_NE(found, std::string::npos) << answer << "\n" << describe(v);
		at = found == std::string::npos ? at : found + answer.size();
	}
	EXPECT_EQ(answers(v.text), expected) << describe(v);
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, TypedAhead, testing::Values(
	typed_ahead{"SortThenAdd", {"1", "14", "5 3 4", "1", "1", "2 2", "0"}, false},
	typed_ahead{"TypoCorrected", {"1", "4", "9 o", "9 3", "0"}, false},
	typed_ahead{"AtOnce", {"1", "1", "1 2", "1", "14", "3 1 2", "1", "2", "5 3", "0"}, true}
), name_of<typed_ahead>);

} // namespace
