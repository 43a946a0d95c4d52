#include "hostile_keys.h"

#include <algorithm>
#include <csignal>
#include <utility>

namespace {

using generator = std::mt19937;

int uniform(generator& g, int low, int high)
{
	return std::uniform_int_distribution<int>(low, high)(g);
}

bool chance(generator& g, double p)
{
	return std::bernoulli_distribution(p)(g);
}

template <typename T, std::size_t N>
const T& pick(generator& g, const T (&items)[N])
{
	return items[uniform(g, 0, static_cast<int>(N) - 1)];
}

std::string utf8(char32_t c)
{
	std::string s;
	auto add = [&s](char32_t v) { s += static_cast<char>(v); };
	if (c < 0x80) {
		add(c);
	} else if (c < 0x800) {
		add(0xC0 | (c >> 6));
		add(0x80 | (c & 0x3F));
	} else if (c < 0x10000) {
		add(0xE0 | (c >> 12));
		add(0x80 | ((c >> 6) & 0x3F));
		add(0x80 | (c & 0x3F));
	} else {
		add(0xF0 | (c >> 18));
		add(0x80 | ((c >> 12) & 0x3F));
		add(0x80 | ((c >> 6) & 0x3F));
		add(0x80 | (c & 0x3F));
	}
	return s;
}

// A 0 read as the menu's choice or as the answer to going on ends the
// dialogue by itself, and any line that holds a 0 could be edited into one.
// So the text typed never holds the digit 0, nor its full-width form (it
// reads as 0), and choice 10 is left out. Escape sequences do hold zeros
// where their bytes come in ECMA-48's order: the editor takes them whole.
char digit(generator& g)
{
	return static_cast<char>('0' + uniform(g, 1, 9));
}

char printable(generator& g)
{
	char c = '0';
	while (c == '0')
		c = static_cast<char>(uniform(g, 0x20, 0x7e));
	return c;
}

std::string line_end(generator& g)
{
	static const char* const ends[] = {"\r", "\r", "\n", "\r\n"};
	return pick(g, ends);
}

std::string number(generator& g)
{
	std::string n = chance(g, 0.15) ? "-" : "";
	bool full_width = chance(g, 0.15);
	for (int i = uniform(g, 1, 6); i > 0; i--) {
		char d = digit(g);
		n += full_width ? utf8(U'０' + static_cast<char32_t>(d - '0')) : std::string(1, d);
	}
	if (chance(g, 0.25))
		n += std::string(".") + digit(g);
	return n;
}

std::string number_line(generator& g)
{
	static const char* const separators[] = {" ", "  ", "\t", "、", "，", "　", ",", " , "};
	std::string line = number(g);
	for (int i = uniform(g, 0, 4); i > 0; i--)
		line += pick(g, separators) + number(g);
	return line + line_end(g);
}

std::string menu_answer(generator& g)
{
	static const char* const answers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12",
		"13", "14", "14", " 3", "１４", "15", "99", "-7", "x", "1 1"};
	return pick(g, answers) + line_end(g);
}

// On a line of its own (any paste closed, the line emptied with Ctrl+E and
// Ctrl+U), going on, a choice and its operands: from the menu, from the
// question whether to go on or from an operand's prompt, this reaches an
// operation's answer.
std::string dialogue_walk(generator& g)
{
	static const char* const choices[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "13", "14"};
	std::string walk = "\x1b[201~\x05\x15";
	return walk.append("1").append(line_end(g)).append(pick(g, choices)).append(line_end(g)).append(number_line(g));
}

std::string printable_run(generator& g, int length)
{
	std::string s;
	for (int i = 0; i < length; i++)
		s += printable(g);
	return s;
}

// Any of Ctrl+A to Ctrl+Z but Ctrl+C, which ends the program.
std::string control_key(generator& g)
{
	int c = 3;
	while (c == 3)
		c = uniform(g, 1, 26);
	// Ctrl+D on an empty line ends the input: here it comes after a key,
	// once any paste left open is closed.
	if (c == 4)
		return std::string("\x1b[201~") + printable(g) + "\x04";
	// Between lines the terminal keeps its flow control: Ctrl+S would hold
	// the program's output until a Ctrl+Q, which the keys queued behind it
	// can keep from the terminal however close it follows. So Ctrl+Q comes
	// alone here; Ctrl+S between lines has a test of its own.
	if (c == 0x13)
		return "\x11";
	return std::string(1, static_cast<char>(c));
}

// A control sequence's bytes before its final one, in the order ECMA-48
// gives them: parameter bytes, then now and then an intermediate byte or
// two.
std::string parameter_bytes(generator& g, int length)
{
	int intermediates = chance(g, 0.2) ? std::min(length, uniform(g, 1, 2)) : 0;
	std::string s;
	for (int i = 0; i < length; i++)
		s += static_cast<char>(i < length - intermediates ? uniform(g, 0x30, 0x3f) : uniform(g, 0x20, 0x2f));
	return s;
}

// The same bytes in any order: the editor reads the first one out of order
// and all after it as keys, so none of them is a 0.
std::string disordered_bytes(generator& g, int length)
{
	std::string s;
	while (static_cast<int>(s.size()) < length) {
		auto c = static_cast<char>(uniform(g, 0x20, 0x3f));
		if (c != '0')
			s += c;
	}
	return s;
}

std::string control_sequence(std::string_view parameters)
{
	return std::string("\x1b[").append(parameters);
}

char final_byte(generator& g)
{
	return static_cast<char>(uniform(g, 0x40, 0x7e));
}

std::string escape_sequence(generator& g)
{
	static const char* const keys[] = {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F",
		"\x1b[1~", "\x1b[4~", "\x1b[3~", "\x1b[7~", "\x1b[8~", "\x1b[2~", "\x1b[5~", "\x1b[6~",
		"\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1bOH", "\x1bOF", "\x1bOP", "\x1b[15~",
		"\x1b[1;5C", "\x1b[1;3D", "\x1b[3;5~", "\x1b[M", "\x1b[?1;2c", "\x1b[200~", "\x1b[201~",
		"\x1b[1;5D", "\x1bOd", "\x1bOc", "\x1b[3^", "\x1b\x7f", "\x1b" "b", "\x1b" "f", "\x1b" "d", "\x1b<",
		"\x1b>", "\x1f", "\x12", "\x14", "\x19", "\x07"};
	switch (uniform(g, 0, 8)) {
	case 0:
	case 1: return pick(g, keys);
	case 2: return control_sequence(parameter_bytes(g, uniform(g, 0, 12))) + final_byte(g);
	case 8: return control_sequence(disordered_bytes(g, uniform(g, 1, 12))) + final_byte(g);
	case 3: return std::string("\x1bO") + final_byte(g);
	case 4: return chance(g, 0.5) ? "\x1b" : std::string("\x1b") + printable(g);
	case 5: return std::string(pick(g, keys)) + "\x1b\x1b";
	case 6: return control_sequence(parameter_bytes(g, uniform(g, 0, 8))); // cut off
	default: return control_sequence(parameter_bytes(g, uniform(g, 200, 6000))) + final_byte(g);
	}
}

std::string invalid_bytes(generator& g)
{
	std::string s;
	switch (uniform(g, 0, 6)) {
	case 0: return std::string(1, static_cast<char>(uniform(g, 0x80, 0xff)));
	case 1: return std::string("\xe4\xbd") + digit(g);
	case 2: return std::string("\xf0\x9f\x98") + printable(g);
	case 3: return chance(g, 0.5) ? "\xc0\xaf" : "\xe0\x80\xaf";
	case 4: return chance(g, 0.5) ? "\xed\xa0\x80" : "\xf4\x90\x80\x80";
	case 5: return chance(g, 0.5) ? "\xe4\xbd" : "\xf0\x9f"; // cut off
	default:
		for (int i = uniform(g, 1, 24); i > 0; i--)
			s += static_cast<char>(uniform(g, 0x80, 0xff));
		return s;
	}
}

std::string wide_character(generator& g)
{
	static const char* const fixed[] = {"你", "好", "计算", "１", "９", "，", "、", "　", "．", "－",
		"＋", "ｅ", "😀", "👍🏽", "🇨🇳", "👨‍👩‍👧", "é", "\u200b", "\ufeff", "\u0301", "🀄", "〇"};
	static const std::pair<char32_t, char32_t> ranges[] = {{0xa1, 0x24f}, {0x300, 0x36f},
		{0x2000, 0x206f}, {0x2500, 0x257f}, {0x3000, 0x30ff}, {0x4e00, 0x9fff}, {0xac00, 0xd7a3},
		{0xe000, 0xf8ff}, {0xfe00, 0xfe0f}, {0xff01, 0xff5e}, {0x1f300, 0x1faff},
		{0x20000, 0x2a6df}, {0xe0000, 0xe007f}, {0x10fff0, 0x10ffff}};
	if (chance(g, 0.4))
		return pick(g, fixed);
	const auto& range = pick(g, ranges);
	char32_t c = U'０';
	while (c == U'０') {
		int span = static_cast<int>(range.second - range.first);
		c = range.first + static_cast<char32_t>(uniform(g, 0, span));
	}
	return utf8(c);
}

std::string wide_text(generator& g)
{
	std::string s;
	for (int i = uniform(g, 1, 12); i > 0; i--)
		s += wide_character(g);
	return s;
}

std::string history_walk(generator& g)
{
	static const char* const steps[] = {"\x1b[A", "\x1b[A", "\x1bOA", "\x10", "\x1b[B", "\x1bOB", "\x0e"};
	std::string s;
	for (int i = uniform(g, 1, 8); i > 0; i--)
		s += pick(g, steps);
	return chance(g, 0.5) ? s + line_end(g) : s;
}

// Text as a paste brings it: mostly printable, with wide characters, line
// ends, tabs and now and then a control key.
std::string pasted_text(generator& g, std::size_t size)
{
	std::string s;
	while (s.size() < size) {
		int what = uniform(g, 0, 19);
		if (what < 12)
			s += printable_run(g, uniform(g, 1, 20));
		else if (what < 15)
			s += wide_text(g);
		else if (what < 17)
			s += line_end(g);
		else if (what < 18)
			s += '\t';
		else if (what < 19)
			s += control_key(g);
		else
			s += escape_sequence(g);
	}
	return s;
}

std::string long_paste(generator& g)
{
	auto size = static_cast<std::size_t>(uniform(g, 10000, 40000));
	const std::string paste_start = "\x1b[200~";
	std::string body = chance(g, 0.5) ? number_column(g, size, line_end(g)) : pasted_text(g, size);
	int form = uniform(g, 0, 6);
	if (form < 3)
		return body;
	if (form < 6)
		return paste_start + body + "\x1b[201~";
	return paste_start + body; // left open
}

unsigned short random_width(generator& g)
{
	return static_cast<unsigned short>(chance(g, 0.7) ? uniform(g, 20, 200) : uniform(g, 1, 19));
}

key_piece piece_of(generator& g, const char* kind, std::string bytes)
{
	bool long_bytes = bytes.size() > 256;
	std::size_t chunk = long_bytes || chance(g, 0.75) ? static_cast<std::size_t>(uniform(g, 256, 4096))
		: static_cast<std::size_t>(uniform(g, 1, 16));
	int pause = chance(g, 0.8) ? uniform(g, 0, 10) : uniform(g, 50, 200);
	return {kind, std::move(bytes), chunk, pause, 0};
}

key_piece random_piece(generator& g)
{
	int what = uniform(g, 0, 99);
	if (what < 10)
		return piece_of(g, "menu answer", menu_answer(g));
	if (what < 22)
		return piece_of(g, "numbers", number_line(g));
	if (what < 25)
		return piece_of(g, "going on", std::string("1").append(line_end(g)));
	if (what < 34)
		return piece_of(g, "dialogue walk", dialogue_walk(g));
	if (what < 44)
		return piece_of(g, "printable keys", printable_run(g, uniform(g, 1, 60)));
	if (what < 56)
		return piece_of(g, "control key", control_key(g));
	if (what < 68)
		return piece_of(g, "escape sequence", escape_sequence(g));
	if (what < 75)
		return piece_of(g, "invalid bytes", invalid_bytes(g));
	if (what < 83)
		return piece_of(g, "wide characters", wide_text(g));
	if (what < 91)
		return piece_of(g, "history", history_walk(g));
	if (what < 96)
		return piece_of(g, "long paste", long_paste(g));
	if (what < 98) {
		key_piece resize = piece_of(g, "resize", "");
		resize.columns = random_width(g);
		return resize;
	}
	// A signal a shell or a window may send at any instant: the program
	// goes on as it was.
	static const int signals[] = {SIGCONT, SIGTSTP, SIGWINCH};
	key_piece signal = piece_of(g, "signal", "");
	signal.signal_number = pick(g, signals);
	return signal;
}

} // namespace

std::string number_column(std::mt19937& g, std::size_t size, std::string_view line_end)
{
	std::string s;
	while (s.size() < size)
		s += number(g) + std::string(line_end);
	return s;
}

session_plan plan_session(unsigned seed)
{
	generator g(seed);
	session_plan plan;
	plan.columns = chance(g, 0.5) ? 80 : random_width(g);
	int end = uniform(g, 0, 9);
	plan.end = end < 4 ? session_end::hang_up : end < 8 ? session_end::end_of_input : session_end::terminated;
	for (int i = uniform(g, 16, 36); i > 0; i--)
		plan.pieces.push_back(random_piece(g));
	return plan;
}
