// What a person sees of the program in a real terminal emulator: the line
// being typed as tmux shows it (full-width characters in two cells, long
// lines wrapped, a wide character that meets the last column moved on),
// where the cursor stands, the line drawn again at a new width, after a
// paste and after fg, and never in the background; and the answers that
// follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "support/named_cases.h"
#include "support/tmux_session.h"

namespace {

std::string first_line(const std::string& text)
{
	return text.substr(0, text.find('\n'));
}

const std::string choose_row = first_line(choose);
const std::string go_on_row = first_line(go_on);
const std::string numbers_prompt = "请输入两个数：";
const std::string list_prompt = "请输入：";
// The blank after the last value is not to be seen on a screen; the
// program tests see it.
const std::string sorted_123 = "以升序排列输入的结果是：1.000000 2.000000 3.000000 ";

bool is_wide(char32_t code)
{
	return (code >= 0x1100 && code <= 0x115f) || (code >= 0x2e80 && code <= 0xa4cf) ||
		(code >= 0xac00 && code <= 0xd7a3) || (code >= 0xf900 && code <= 0xfaff) ||
		(code >= 0xfe30 && code <= 0xfe4f) || (code >= 0xff00 && code <= 0xff60) ||
		(code >= 0xffe0 && code <= 0xffe6);
}

// The cells that UTF-8 text takes on the screen: two for each East Asian
// wide or full-width character, one for any other.
long cells(const std::string& text)
{
	long n = 0;
	for (std::size_t i = 0; i < text.size();) {
		auto lead = static_cast<unsigned char>(text[i]);
		std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
		char32_t code = length == 1 ? lead : lead & (0x7f >> length);
		for (std::size_t k = 1; k < length && i + k < text.size(); k++)
			code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
		n += is_wide(code) ? 2 : 1;
		i += length;
	}
	return n;
}

std::string repeat(const std::string& text, int times)
{
	std::string all;
	for (int i = 0; i < times; i++)
		all += text;
	return all;
}

// The edited line as it stands on the screen: its rows, and the cursor's
// row among them and its column.
struct shown_line {
	std::vector<std::string> rows;
	long cursor_row = -1;
	long cursor_x = -1;
};

std::string describe(const shown_line& line)
{
	std::string text;
	for (const std::string& row : line.rows)
		text += "[" + row + "]\n";
	return text + "cursor on row " + std::to_string(line.cursor_row) + " at x=" + std::to_string(line.cursor_x);
}

void drop_blank_rows_at_end(std::vector<std::string>& rows)
{
	while (!rows.empty() && rows.back().empty())
		rows.pop_back();
}

// Rows as expected, "|" standing where the cursor is.
shown_line marked(std::vector<std::string> rows)
{
	shown_line line;
	for (std::size_t r = 0; r < rows.size(); r++) {
		std::size_t bar = rows[r].find('|');
		if (bar == std::string::npos)
			continue;
		line.cursor_row = static_cast<long>(r);
		line.cursor_x = cells(rows[r].substr(0, bar));
		rows[r].erase(bar, 1);
	}
	drop_blank_rows_at_end(rows);
	line.rows = rows;
	return line;
}

// What stands below the last row that reads `prompt`.
shown_line below(const pane_view& v, const std::string& prompt)
{
	shown_line line;
	auto at = std::find(v.rows.rbegin(), v.rows.rend(), prompt);
	if (at == v.rows.rend())
		return line;
	auto first = v.rows.rend() - at;
	line.rows.assign(v.rows.begin() + first, v.rows.end());
	drop_blank_rows_at_end(line.rows);
	line.cursor_row = v.cursor_y - first;
	line.cursor_x = v.cursor_x;
	return line;
}

bool same(const shown_line& a, const shown_line& b)
{
	return a.rows == b.rows && a.cursor_row == b.cursor_row && a.cursor_x == b.cursor_x;
}

// Text as a person sees it: no blanks at the end of a line, no blank lines
// at the end. (tmux keeps, at the end of a joined row, the blanks of cells
// cleared by the program.)
std::string seen(const std::string& text)
{
	std::string kept;
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);) {
		line.erase(line.find_last_not_of(' ') + 1);
		kept += line + "\n";
	}
	kept.erase(kept.find_last_not_of('\n') + 1);
	return kept;
}

bool ends_with_text(const pane_view& v, const std::string& text)
{
	return seen(v.text).ends_with(seen(text));
}

testing::AssertionResult screen_ends_with(tmux_session& s, const std::string& text)
{
	pane_view v = wait_for_screen(s, [&](const pane_view& w) { return ends_with_text(w, text); });
	if (ends_with_text(v, text))
		return testing::AssertionSuccess();
	return testing::AssertionFailure() << "the screen does not end with\n" << text << "\n" << describe(v);
}

// The line below `prompt` shows as expected, the cursor on its cell.
void expect_line(tmux_session& s, const std::string& prompt, const shown_line& expected)
{
	pane_view v = wait_for_screen(s, [&](const pane_view& w) { return same(below(w, prompt), expected); });
	EXPECT_EQ(describe(below(v, prompt)), describe(expected)) << describe(v);
}

testing::AssertionResult choose_operation(tmux_session& s, const std::string& choice, const std::string& prompt)
{
	testing::AssertionResult at_menu = screen_ends_with(s, "0：退出\n" + choose_row);
	if (!at_menu)
		return at_menu;
	send_keys(s, {typed(choice), key("Enter")});
	return screen_ends_with(s, prompt);
}

// Answers 0 at the continue question; the program ends with status 0.
testing::AssertionResult end_at_continue_question(tmux_session& s)
{
	send_keys(s, {typed("0"), key("Enter")});
	pane_view v = wait_for_screen(s, [](const pane_view& w) { return w.dead && w.status >= 0; });
	if (v.dead && v.status == 0)
		return testing::AssertionSuccess();
	return testing::AssertionFailure() << "the program has not ended with status 0\n" << describe(v);
}

// The editor is reading the line once what is typed shows; only then has
// the terminal taken its request for bracketed paste.
void wait_for_editor(tmux_session& s, const std::string& prompt)
{
	send_keys(s, {typed("x")});
	expect_line(s, prompt, marked({"x|"}));
	send_keys(s, {key("BSpace")});
	expect_line(s, prompt, marked({"|"}));
}

struct edit_case {
	const char* name;
	std::vector<keystroke> keys;
	std::vector<std::string> shown; // "|" marks the cursor
	std::string result;
};

// Two numbers typed at choice 1 and edited on an 80-column screen.
class Editing : public testing::TestWithParam<edit_case> {};

TEST_P(Editing, LineShowsThenAnswers)
{
	const edit_case& c = GetParam();
	shown_line expected = marked(c.shown);
	tmux_session s;
	start_session(s, program_command(), 80, 30);
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, c.keys);
	expect_line(s, numbers_prompt, expected);
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n" + expected.rows.at(0) + "\n" + c.result + "\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

std::vector<keystroke> home_end_home(const std::string& home, const std::string& end)
{
	return {typed("２　３"), raw(home), typed("１"), raw(end), typed("４"), raw(home)};
}

INSTANTIATE_TEST_SUITE_P(display, Editing, testing::Values(
	edit_case{"InsertBetweenWideDigits",
		{typed("１２３　７"), key("Left", 4), typed("４"), key("Home"), typed("5")},
		{"5|１４２３　７"}, "结果为：51430.000000"},
	edit_case{"BackspaceAndDelete",
		{typed("１２　３４５"), key("Left", 2), key("BSpace"), key("DC")},
		{"１２　|５"}, "结果为：17.000000"},
	edit_case{"HomeEndCsi", home_end_home("\x1b[H", "\x1b[F"), {"|１２　３４"}, "结果为：46.000000"},
	edit_case{"HomeEndSs3", home_end_home("\x1bOH", "\x1bOF"), {"|１２　３４"}, "结果为：46.000000"},
	edit_case{"HomeEndVt", home_end_home("\x1b[1~", "\x1b[4~"), {"|１２　３４"}, "结果为：46.000000"},
	edit_case{"HomeEndRxvt", home_end_home("\x1b[7~", "\x1b[8~"), {"|１２　３４"}, "结果为：46.000000"},
	edit_case{"CtrlAAndCtrlE", home_end_home("\x01", "\x05"), {"|１２　３４"}, "结果为：46.000000"},
	edit_case{"RightOverWideDigit",
		{typed("１３　４"), key("Home"), key("Right"), typed("２")},
		{"１２|３　４"}, "结果为：127.000000"},
	edit_case{"CtrlBAndCtrlF",
		{typed("１３　４"), key("C-b", 3), key("C-f"), key("C-b"), typed("２")},
		{"１２|３　４"}, "结果为：127.000000"},
	edit_case{"CtrlWDeletesWideWord",
		{typed("１２ ３４"), key("C-w"), typed("５")},
		{"１２ ５|"}, "结果为：17.000000"},
	edit_case{"CtrlKCutsToEnd",
		{typed("９　１２３"), key("Left", 2), key("C-k"), typed("０")},
		{"９　１０|"}, "结果为：19.000000"},
	edit_case{"CtrlUCutsToStart",
		{typed("７７　１２"), key("Left", 2), key("C-u"), typed("３　")},
		{"３　|１２"}, "结果为：15.000000"},
	edit_case{"TabTakesOneCell",
		{typed("1\t2"), key("Left"), typed("5")},
		{"1 5|2"}, "结果为：53.000000"},
	edit_case{"CtrlLeftAndRightByWords",
		{typed("１２ ３４"), key("C-Left", 2), typed("5"), key("C-Right"), typed("6")},
		{"5１２6| ３４"}, "结果为：5160.000000"},
	edit_case{"AltBAndAltF",
		{typed("１２ ３４"), key("M-b"), typed("9"), key("M-f"), typed("1")},
		{"１２ 9３４1|"}, "结果为：9353.000000"},
	edit_case{"AltDThenCtrlY",
		{typed("１２ ３４ "), key("Home"), key("M-d"), key("End"), key("C-y")},
		{" ３４ １２|"}, "结果为：46.000000"},
	edit_case{"AltBackspace",
		{typed("１２ ３４５"), key("M-BSpace"), typed("６")},
		{"１２ ６|"}, "结果为：18.000000"},
	edit_case{"CtrlDeleteTakesTheWord",
		{typed("１２ ３４ ５"), key("Home"), key("C-DC")},
		{"| ３４ ５"}, "结果为：39.000000"},
	edit_case{"CtrlTSwaps",
		{typed("２１ ３"), key("Home"), key("Right"), key("C-t")},
		{"１２| ３"}, "结果为：15.000000"},
	edit_case{"CtrlUnderscoreUndoes",
		{typed("１２ ３"), key("C-w"), key("C-_")},
		{"１２ ３|"}, "结果为：15.000000"}
), name_of<edit_case>);

// Ctrl+R finds a line of this run as it is typed, and Enter takes it.
TEST(display, CtrlRSearchesTheHistory)
{
	tmux_session s;
	start_session(s, program_command(), 80, 30);
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed("３ ４"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "结果为：7.000000\n" + go_on_row));
	send_keys(s, {typed("1"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "\n1\n" + choose_row));
	send_keys(s, {typed("1"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, numbers_prompt));
	send_keys(s, {key("C-r"), typed("４")});
	expect_line(s, numbers_prompt, marked({"(reverse-i-search)`４': ３ |４"}));
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n３ ４\n结果为：7.000000\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

// Ctrl+L clears the screen and draws the line on the top row.
TEST(display, CtrlLDrawsTheQuestionAndLineAtTop)
{
	tmux_session s;
	start_session(s, program_command(), 80, 30);
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed("１２　３"), key("Left"), key("C-l")});
	pane_view v = wait_for_screen(s, [](const pane_view& w) { return w.rows.at(0) == numbers_prompt; });
	std::vector<std::string> top = v.rows;
	drop_blank_rows_at_end(top);
	EXPECT_EQ(top, (std::vector<std::string>{numbers_prompt, "１２　３"})) << describe(v);
	EXPECT_EQ(v.cursor_y, 1) << describe(v);
	EXPECT_EQ(v.cursor_x, cells("１２　")) << describe(v);
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "１２　３\n结果为：15.000000\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

// 45 characters: on 20 columns the full-width ３ meets the last column
// of the first row and goes on to the next; the second row ends with a
// full-width character on its last two columns. It reads 123 and 45.
const std::string long_line = repeat("0", 17) + "12" + "３" + "　" + repeat("０", 8) + repeat("0", 14) + "45";
const std::string long_line_sum = "结果为：168.000000";

struct wrap_case {
	const char* name;
	std::vector<keystroke> keys; // after the long line is typed
	std::vector<std::string> shown;
};

class Wrapping : public testing::TestWithParam<wrap_case> {};

TEST_P(Wrapping, RowsAndCursorOnTwentyColumns)
{
	const wrap_case& c = GetParam();
	tmux_session s;
	start_session(s, program_command(), 20, 40);
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed(long_line)});
	send_keys(s, c.keys);
	expect_line(s, numbers_prompt, marked(c.shown));
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n" + long_line_sum + "\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

INSTANTIATE_TEST_SUITE_P(display, Wrapping, testing::Values(
	wrap_case{"AsTyped", {},
		{repeat("0", 17) + "12", "３　" + repeat("０", 8), repeat("0", 14) + "45|"}},
	wrap_case{"Home", {key("Home")},
		{"|" + repeat("0", 17) + "12", "３　" + repeat("０", 8), repeat("0", 14) + "45"}},
	wrap_case{"HomeThenEnd", {key("Home"), key("End")},
		{repeat("0", 17) + "12", "３　" + repeat("０", 8), repeat("0", 14) + "45|"}},
	// Onto the first cell of a row, not past the last of the row above.
	wrap_case{"LeftToStartOfLastRow", {key("Left", 16)},
		{repeat("0", 17) + "12", "３　" + repeat("０", 8), "|" + repeat("0", 14) + "45"}},
	wrap_case{"LeftOntoWrappedWide", {key("Left", 26)},
		{repeat("0", 17) + "12", "|３　" + repeat("０", 8), repeat("0", 14) + "45"}},
	wrap_case{"LeftBackOverWrap", {key("Left", 27)},
		{repeat("0", 17) + "1|2", "３　" + repeat("０", 8), repeat("0", 14) + "45"}},
	// Everything after the insertion moves on: now the last ０ of the
	// second row meets the last column.
	wrap_case{"InsertNearStart", {key("Home"), key("Right"), typed("０")},
		{"0０|" + repeat("0", 16) + "1", "2３　" + repeat("０", 7), "０" + repeat("0", 14) + "45"}},
	// And back: ３ fits the last two columns of the first row.
	wrap_case{"DeleteAtStart", {key("Home"), key("DC")},
		{"|" + repeat("0", 16) + "12３", "　" + repeat("０", 8) + "00", repeat("0", 12) + "45"}}
), name_of<wrap_case>);

struct resize_case {
	const char* name;
	int columns;             // at the start
	std::vector<int> widths; // one resize after the other
	std::vector<std::string> shown; // at the last width
};

class Resizing : public testing::TestWithParam<resize_case> {};

// The long line half typed, the cursor in the middle of the full-width
// zeros; at each new width it is shown once, wrapped at that width.
TEST_P(Resizing, LineDrawnAgainAtNewWidth)
{
	const resize_case& c = GetParam();
	tmux_session s;
	start_session(s, program_command(), c.columns, 40);
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed(long_line), key("Left", 20)});
	wait_for_screen(s, [](const pane_view& w) { return ends_with_text(w, numbers_prompt + "\n" + long_line); });
	for (int width : c.widths) {
		resize(s, width);
		wait_for_screen(s, [&](const pane_view& w) { return w.width == width; });
	}
	expect_line(s, numbers_prompt, marked(c.shown));
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n" + long_line_sum + "\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

INSTANTIATE_TEST_SUITE_P(display, Resizing, testing::Values(
	resize_case{"Narrower", 30, {20},
		{repeat("0", 17) + "12", "３　" + repeat("０", 4) + "|" + repeat("０", 4), repeat("0", 14) + "45"}},
	resize_case{"Wider", 20, {40},
		{repeat("0", 17) + "12３　" + repeat("０", 4) + "|" + repeat("０", 4) + "0", repeat("0", 13) + "45"}},
	resize_case{"NarrowerThenWider", 30, {20, 40},
		{repeat("0", 17) + "12３　" + repeat("０", 4) + "|" + repeat("０", 4) + "0", repeat("0", 13) + "45"}},
	// On 30 columns the fourth ０ meets the last column.
	resize_case{"WiderThenNarrower", 20, {40, 30},
		{repeat("0", 17) + "12３　" + repeat("０", 3), "０|" + repeat("０", 4) + repeat("0", 14) + "45"}}
), name_of<resize_case>);

// Near the top of the screen after Ctrl+L, below its question, a line of
// 110 characters on 80 columns: narrowed to 20, the terminal pushes the
// rows above the cursor into its scrollback; widened again, the line is
// there once.
TEST(display, LineShownOnceAfterNarrowingAndWidening)
{
	std::string line;
	for (int i = 1; line.size() < 110; i++)
		line += std::to_string(i) + " ";
	line.resize(110);
	tmux_session s;
	start_session(s, program_command(), 80, 24);
	ASSERT_TRUE(choose_operation(s, "14", list_prompt));
	send_keys(s, {key("C-l"), typed(line)});
	wait_for_screen(s, [&](const pane_view& w) { return w.text.find(line) != std::string::npos; });
	for (int width : {20, 80}) {
		resize(s, width);
		wait_for_screen(s, [&](const pane_view& w) { return w.width == width; });
	}
	pane_view v = wait_for_screen(s, [&](const pane_view& w) { return w.text.find(line) != std::string::npos; });
	std::string start = line.substr(0, 40);
	std::size_t first = v.text.find(start);
	EXPECT_EQ(v.text.find(start, first + 1), std::string::npos) << "the line twice\n" << describe(v);
	EXPECT_EQ(v.cursor_y, 2) << describe(v);
	EXPECT_EQ(v.cursor_x, static_cast<long>(line.size()) - 80) << describe(v);
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, go_on_row));
}

struct rewrap_case {
	const char* name;
	int length; // characters in the line
	int lefts;  // Left presses after it
};

class Rewrapping : public testing::TestWithParam<rewrap_case> {};

// A line over one row or more, narrowed and widened again, 80, 60, 80, 60,
// 80 columns: tmux keeps the wraps of the rows that the line runs on
// into, and the line shows once at each width.
TEST_P(Rewrapping, LineShownOnceAtEachWidth)
{
	const rewrap_case& c = GetParam();
	std::string line;
	for (int i = 1; static_cast<int>(line.size()) < c.length; i++)
		line += std::to_string(i) + " ";
	line.resize(static_cast<std::size_t>(c.length));
	line.back() = '9';
	tmux_session s;
	start_session(s, program_command(), 80, 24);
	ASSERT_TRUE(choose_operation(s, "14", list_prompt));
	send_keys(s, {typed(line)});
	if (c.lefts > 0)
		send_keys(s, {key("Left", c.lefts)});
	wait_for_screen(s, [&](const pane_view& w) { return w.text.find(line) != std::string::npos; });
	for (int width : {60, 80, 60, 80}) {
		resize(s, width);
		pane_view v = wait_for_screen(
			s, [&](const pane_view& w) { return w.width == width && w.text.find(line) != std::string::npos; });
		std::string start = line.substr(0, 20);
		std::size_t first = v.text.find(start);
		ASSERT_NE(first, std::string::npos) << "the line not whole at " << width << "\n" << describe(v);
		ASSERT_EQ(v.text.find(start, first + 1), std::string::npos) << "the line twice at " << width << "\n"
																		<< describe(v);
	}
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, go_on_row));
}

INSTANTIATE_TEST_SUITE_P(display, Rewrapping, testing::Values(
	rewrap_case{"OneRowThenTwo", 70, 0},
	rewrap_case{"TwoRowsCursorInTheFirst", 100, 30},
	rewrap_case{"ThreeRowsAtSixty", 150, 0},
	rewrap_case{"ThreeRowsCursorInTheFirst", 150, 90}
), name_of<rewrap_case>);

// A line that ends on the last column of the window's last row: the
// cursor goes on to a new row below it, as the terminal scrolls.
TEST(display, LineEndingAtTheLastCellOfTheScreen)
{
	tmux_session s;
	start_session(s, program_command(), 20, 6);
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed("1234567890 234567890")});
	expect_line(s, numbers_prompt, marked({"1234567890 234567890", "|"}));
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "结果为：1469135780.000000\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

struct paste_case {
	const char* name;
	std::string pasted;
	std::vector<keystroke> after; // typed after the paste
	std::vector<std::string> shown;
};

class Pasting : public testing::TestWithParam<paste_case> {};

// A column pasted at choice 14 is one line, one list, one answer; nothing
// of it is left to answer the continue question.
TEST_P(Pasting, ColumnIsOneList)
{
	const paste_case& c = GetParam();
	shown_line expected = marked(c.shown);
	tmux_session s;
	start_session(s, program_command(), 80, 30);
	ASSERT_TRUE(choose_operation(s, "14", list_prompt));
	wait_for_editor(s, list_prompt);
	paste(s, c.pasted);
	send_keys(s, c.after);
	expect_line(s, list_prompt, expected);
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "0：退出\n" + choose_row + "\n14\n" + list_prompt + "\n" + expected.rows.at(0) +
		"\n" + sorted_123 + "\n" + go_on_row));
	EXPECT_TRUE(end_at_continue_question(s));
}

INSTANTIATE_TEST_SUITE_P(display, Pasting, testing::Values(
	paste_case{"Column", "3\n1\n2\n", {}, {"3 1 2|"}},
	paste_case{"ColumnAndBlankLines", "3\n1\n2\n\n  \n\n", {}, {"3 1 2|"}},
	paste_case{"FullWidthColumn", "３\n１\n２\n", {}, {"３ １ ２|"}},
	// The line end that closed the paste is gone before the typing.
	paste_case{"TypedAfter", "3\n1\n", {typed(" 2")}, {"3 1 2|"}}
), name_of<paste_case>);

// After fg, below the shell's line: the half-typed line drawn once, last,
// the cursor at its end.
bool line_back_once(const pane_view& v, const std::string& line)
{
	shown_line after_fg = below(v, "$ fg");
	auto copies = std::count_if(after_fg.rows.begin(), after_fg.rows.end(),
		[&](const std::string& row) { return row.find(line) != std::string::npos; });
	return copies == 1 && after_fg.rows.size() >= 2 && after_fg.rows.back() == line &&
		after_fg.rows[after_fg.rows.size() - 2] == numbers_prompt &&
		after_fg.cursor_row == static_cast<long>(after_fg.rows.size()) - 1 && after_fg.cursor_x == cells(line);
}

// The program started from an interactive shell, at the question of
// operation `choice`.
testing::AssertionResult start_under_shell(tmux_session& s, int columns, int rows, const std::string& choice,
	const std::string& question)
{
	start_session(s, {"bash", "--norc", "--noprofile", "-i"}, columns, rows);
	if (!screen_ends_with(s, "$"))
		return testing::AssertionFailure() << "no shell prompt";
	send_keys(s, {typed(shell_words(program_command())), key("Enter")});
	return choose_operation(s, choice, question);
}

// Ctrl+Z, and the screen once the shell has said that the job stopped.
pane_view stop_with_ctrl_z(tmux_session& s)
{
	send_keys(s, {key("C-z")});
	return wait_for_screen(s, [](const pane_view& w) {
		return w.text.find("Stopped") != std::string::npos && ends_with_text(w, "$");
	});
}

// Under an interactive shell: Ctrl+Z stops the program with a line half
// typed, fg brings it back with the question and that line drawn once
// more, on rows of their own, and the line goes on from there.
TEST(display, CtrlZThenFgDrawsLineOnce)
{
	tmux_session s;
	ASSERT_TRUE(start_under_shell(s, 80, 40, "1", numbers_prompt));
	send_keys(s, {typed("12 3")});
	expect_line(s, numbers_prompt, marked({"12 3|"}));
	pane_view stopped = stop_with_ctrl_z(s);
	ASSERT_NE(stopped.text.find("Stopped"), std::string::npos) << describe(stopped);
	send_keys(s, {typed("fg"), key("Enter")});
	pane_view back = wait_for_screen(s, [](const pane_view& w) { return line_back_once(w, "12 3"); });
	EXPECT_TRUE(line_back_once(back, "12 3")) << describe(back);
	send_keys(s, {typed("4"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n12 34\n结果为：46.000000\n" + go_on_row));
	send_keys(s, {typed("0"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, go_on_row + "\n0\n$"));
	send_keys(s, {typed("echo status=$?"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\nstatus=0\n$"));
}

// Ctrl+Z with the cursor on the first of a line's two rows: the shell's
// word on the job comes below the whole line, not over its second row.
TEST(display, CtrlZLeavesATwoRowLineWhole)
{
	tmux_session s;
	ASSERT_TRUE(start_under_shell(s, 60, 12, "14", list_prompt));
	std::string line;
	for (int i = 0; i < 40; i++)
		line += "1 ";
	send_keys(s, {typed(line), key("Home")});
	pane_view stopped = stop_with_ctrl_z(s);
	ASSERT_NE(stopped.text.find("Stopped"), std::string::npos) << describe(stopped);
	EXPECT_NE(stopped.text.find(line.substr(0, 79)), std::string::npos) << describe(stopped);
	send_keys(s, {typed("kill -9 %1"), key("Enter")});
}

// Under an interactive shell, keeping the terminal's settings as the shell
// has them for its commands, to compare with at the end.
void start_shell(tmux_session& s)
{
	start_session(s, {"bash", "--norc", "--noprofile", "-i"}, 80, 40);
	ASSERT_TRUE(screen_ends_with(s, "$"));
	send_keys(s, {typed("modes=$(stty -g)"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "$ modes=$(stty -g)\n$"));
}

bool has_row(const pane_view& v, const std::string& row)
{
	return std::find(v.rows.begin(), v.rows.end(), row) != v.rows.end();
}

// The shell waits until the job it started last is stopped, as a read in
// the background stops it, and says so: "job T", T for stopped in /proc.
testing::AssertionResult job_stops(tmux_session& s)
{
	send_keys(s, {typed("until read -r _ _ state _ < /proc/$!/stat && [ \"$state\" = T ]; do sleep 0.1; done; "
						"echo \"job $state\""),
		key("Enter")});
	pane_view v = wait_for_screen(s, [](const pane_view& w) { return has_row(w, "job T") && ends_with_text(w, "$"); });
	if (has_row(v, "job T"))
		return testing::AssertionSuccess();
	return testing::AssertionFailure() << "the job has not stopped\n" << describe(v);
}

// The answer 0 ends the run with status 0, and the terminal has the
// settings it had before the program took it.
void expect_end_with_settings_kept(tmux_session& s)
{
	send_keys(s, {typed("0"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, go_on_row + "\n0\n$"));
	send_keys(s, {typed("echo status=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo same settings"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\nstatus=0\nsame settings\n$"));
}

// A moment after `kill %1`, the shell says the job was terminated, not
// stopped, and the terminal has the shell's settings.
void expect_ended_by_kill(tmux_session& s)
{
	send_keys(s, {typed("kill %1; sleep 1; jobs; [ \"$(stty -g)\" = \"$modes\" ] && echo same settings"), key("Enter")});
	pane_view v = wait_for_screen(s, [](const pane_view& w) { return ends_with_text(w, "same settings\n$"); },
		std::chrono::seconds(10));
	std::size_t at = v.text.rfind("$ kill %1");
	std::string said = at == std::string::npos ? v.text : v.text.substr(at);
	EXPECT_NE(said.find("Terminated"), std::string::npos) << said;
	EXPECT_EQ(said.find("Stopped"), std::string::npos) << said;
	EXPECT_NE(said.find("same settings"), std::string::npos) << said;
}

// A job in the background or stopped ends at `kill %1`, at once, and the
// terminal keeps the shell's settings.
TEST(display, KillEndsABackgroundJob)
{
	tmux_session s;
	start_shell(s);
	send_keys(s, {typed(shell_words(program_command()) + " &"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "0：退出\n" + choose_row));
	expect_ended_by_kill(s);
}

TEST(display, KillEndsAStoppedJob)
{
	tmux_session s;
	start_shell(s);
	send_keys(s, {typed(shell_words(program_command())), key("Enter")});
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed("12"), key("C-z")});
	ASSERT_TRUE(screen_ends_with(s, "$"));
	expect_ended_by_kill(s);
}

// Stopped twice: each time the shell gets its own settings back, and after
// the second fg a pasted column is still one list.
TEST(display, SecondCtrlZThenPaste)
{
	tmux_session s;
	start_shell(s);
	send_keys(s, {typed(shell_words(program_command())), key("Enter")});
	ASSERT_TRUE(choose_operation(s, "14", list_prompt));
	// After fg the question is drawn again below the job's name, as the
	// shell writes it, and the line below the question.
	for (int round = 0; round < 2; round++) {
		wait_for_editor(s, list_prompt);
		send_keys(s, {key("C-z")});
		ASSERT_TRUE(screen_ends_with(s, "$"));
		send_keys(s, {typed("[ \"$(stty -g)\" = \"$modes\" ] && echo given back"), key("Enter")});
		EXPECT_TRUE(screen_ends_with(s, "\ngiven back\n$")) << "round " << round;
		send_keys(s, {typed("fg"), key("Enter")});
		ASSERT_TRUE(screen_ends_with(s, shell_words(program_command()) + "\n" + list_prompt + "\n"));
	}
	wait_for_editor(s, list_prompt);
	paste(s, "3\n1\n2\n");
	expect_line(s, list_prompt, marked({"3 1 2|"}));
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n3 1 2\n" + sorted_123 + "\n" + go_on_row));
	expect_end_with_settings_kept(s);
}

// Ctrl+Z with the output into a pipe (quenmira | cat >/dev/null): the
// whole job stops, and the shell comes back; fg goes on.
TEST(display, CtrlZStopsTheWholePipeline)
{
	tmux_session s;
	start_shell(s);
	send_keys(s, {typed(shell_words(program_command()) + " | cat >/dev/null"), key("Enter")});
	// The pipe takes the texts; the terminal shows the echo alone, once the
	// program has had time to take the terminal.
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	send_keys(s, {typed("x")});
	ASSERT_TRUE(screen_ends_with(s, "/dev/null\nx"));
	send_keys(s, {key("BSpace"), key("C-z")});
	pane_view stopped = wait_for_screen(s, [](const pane_view& w) {
		return w.text.find("Stopped") != std::string::npos && ends_with_text(w, "$");
	}, std::chrono::seconds(5));
	EXPECT_NE(stopped.text.find("Stopped"), std::string::npos) << describe(stopped);
	send_keys(s, {typed("fg"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "$ fg\n" + shell_words(program_command()) + " | cat > /dev/null"));
	send_keys(s, {typed("0"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "$"));
	send_keys(s, {typed("[ \"$(stty -g)\" = \"$modes\" ] && echo same settings"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\nsame settings\n$"));
}

// Started in the background (while the shell edits its own line, with the
// terminal's echo off), the program is stopped at its first read; after
// fg it edits its lines: the question is drawn again below the shell's
// lines, and Ctrl+A goes to the start of the line.
TEST(display, StartedInTheBackgroundEditsAfterFg)
{
	tmux_session s;
	start_shell(s);
	send_keys(s, {typed(shell_words(program_command()) + " &"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "0：退出\n" + choose_row));
	ASSERT_TRUE(job_stops(s));
	send_keys(s, {typed("fg"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "$ fg\n" + shell_words(program_command()) + "\n" + choose_row));
	send_keys(s, {typed("1"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, "\n1\n" + numbers_prompt));
	send_keys(s, {typed("2 3"), key("C-a"), typed("1")});
	expect_line(s, numbers_prompt, marked({"1|2 3"}));
	send_keys(s, {key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n12 3\n结果为：15.000000\n" + go_on_row));
	expect_end_with_settings_kept(s);
}

// Ctrl+Z, then bg: continued in the background, the program draws nothing
// there, so that the shell's rows after bg stay the shell's; then fg draws
// the question and the half-typed line at once, before any key, and the
// line goes on from there.
TEST(display, BgDrawsNothingThenFgDrawsAtOnce)
{
	tmux_session s;
	start_shell(s);
	send_keys(s, {typed(shell_words(program_command())), key("Enter")});
	ASSERT_TRUE(choose_operation(s, "1", numbers_prompt));
	send_keys(s, {typed("12 3")});
	expect_line(s, numbers_prompt, marked({"12 3|"}));
	pane_view stopped = stop_with_ctrl_z(s);
	ASSERT_NE(stopped.text.find("Stopped"), std::string::npos) << describe(stopped);
	send_keys(s, {typed("bg"), key("Enter")});
	send_keys(s, {typed("echo marker"), key("Enter")});
	pane_view v = wait_for_screen(s, [](const pane_view& w) { return has_row(w, "marker") && ends_with_text(w, "$"); });
	ASSERT_TRUE(has_row(v, "marker")) << describe(v);
	std::vector<std::string> after_bg = below(v, "$ bg").rows;
	EXPECT_FALSE(after_bg.empty()) << describe(v);
	for (const std::string& row : after_bg) {
		EXPECT_EQ(row.find(numbers_prompt), std::string::npos) << "drawn in the background\n" << describe(v);
		EXPECT_EQ(row.find("12 3"), std::string::npos) << "drawn in the background\n" << describe(v);
	}
	EXPECT_TRUE(has_row(v, "$ echo marker")) << describe(v);
	send_keys(s, {typed("fg"), key("Enter")});
	pane_view back = wait_for_screen(s, [](const pane_view& w) { return line_back_once(w, "12 3"); });
	EXPECT_TRUE(line_back_once(back, "12 3")) << describe(back);
	send_keys(s, {typed("4"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "\n12 34\n结果为：46.000000\n" + go_on_row));
	expect_end_with_settings_kept(s);
}

struct front_end_case {
	const char* name;
	bool echo_off_at_start; // else turned off while the program is stopped in the background
};

class FrontEndWithoutEcho : public testing::TestWithParam<front_end_case> {};

// A front end that shows and edits the lines itself, as Emacs' shell: a
// shell without line editing on a terminal without echo. The program,
// started in the background and brought to the foreground, reads its lines
// as they come and writes nothing back: neither what is typed nor the
// question again. Whether the terminal echoed when the program started
// makes no difference; the foreground's settings decide.
TEST_P(FrontEndWithoutEcho, GetsNothingWrittenBack)
{
	const front_end_case& c = GetParam();
	const std::string echo_off = "stty -echo; modes=$(stty -g)";
	const std::string command = shell_words(program_command());
	tmux_session s;
	start_session(s, {"bash", "--norc", "--noprofile", "--noediting", "-i"}, 80, 40);
	ASSERT_TRUE(screen_ends_with(s, "$"));
	if (c.echo_off_at_start) {
		send_keys(s, {typed(echo_off), key("Enter")});
		ASSERT_TRUE(screen_ends_with(s, echo_off + "\n$"));
	}
	send_keys(s, {typed(command + " &"), key("Enter")});
	// A shell without line editing may say at once that the job stopped.
	const std::string menu_end = "0：退出\n" + choose_row;
	pane_view started = wait_for_screen(s, [&](const pane_view& w) { return w.text.find(menu_end) != std::string::npos; });
	ASSERT_NE(started.text.find(menu_end), std::string::npos) << describe(started);
	ASSERT_TRUE(job_stops(s));
	if (!c.echo_off_at_start) {
		send_keys(s, {typed(echo_off), key("Enter")});
		ASSERT_TRUE(screen_ends_with(s, echo_off + "\n$"));
	}
	send_keys(s, {typed("fg"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, command));
	send_keys(s, {typed("14"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, command + "\n" + list_prompt));
	send_keys(s, {typed("3 1 2"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, command + "\n" + list_prompt + "\n" + sorted_123 + "\n" + go_on_row));
	send_keys(s, {typed("0"), key("Enter")});
	ASSERT_TRUE(screen_ends_with(s, go_on_row + "\n$"));
	// The terminal echoes none of the shell's command either.
	send_keys(s, {typed("echo status=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo same settings"), key("Enter")});
	EXPECT_TRUE(screen_ends_with(s, "$ status=0\nsame settings\n$"));
}

INSTANTIATE_TEST_SUITE_P(display, FrontEndWithoutEcho, testing::Values(
	front_end_case{"EchoOffBeforeStart", true},
	front_end_case{"EchoTurnedOffWhileStopped", false}
), name_of<front_end_case>);

} // namespace
