#include "input.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "console.h"
#include "gbk.h"
#include "output.h"

namespace {

constexpr std::size_t capacity = 1 << 16;

char buffer[capacity];
std::size_t head = 0;
std::size_t tail = 0;
bool ended = false;

// A first byte of a two-byte character that ended the last read, kept back
// until its second byte comes; -1 when there is none.
int held = -1;

// An input method's full-width forms of the ASCII characters (A3A1 to A3FE)
// become those characters, and its ideographic space (A1A1) a blank, as
// Unicode's compatibility normalisation folds them. Works in place on the
// bytes from `first` to the end of the buffer, and returns the new end.
std::size_t fold_input_method_forms(std::size_t first)
{
	std::size_t out = first;
	std::size_t i = first;
	while (i < tail) {
		int c = static_cast<unsigned char>(buffer[i]);
		int d = i + 1 < tail ? static_cast<unsigned char>(buffer[i + 1]) : -1;
		if (is_gbk_lead_byte(c) && d == -1) {
			held = c;
			break;
		}
		if (!is_gbk_lead_byte(c) || !is_gbk_trail_byte(d)) {
			buffer[out++] = buffer[i++];
			continue;
		}
		if (c == 0xa3 && d >= 0xa1) {
			buffer[out++] = static_cast<char>(d - 0x80);
		} else if (c == 0xa1 && d == 0xa1) {
			buffer[out++] = ' ';
		} else {
			buffer[out++] = buffer[i];
			buffer[out++] = buffer[i + 1];
		}
		i += 2;
	}
	return out;
}

// Brings more input behind what is buffered; false when no more can come.
bool fill()
{
	if (ended)
		return false;
	if (head > 0) {
		std::memmove(buffer, buffer + head, tail - head);
		tail -= head;
		head = 0;
	}
	std::size_t first = tail;
	while (tail == first && tail < capacity) {
		if (held >= 0) {
			buffer[tail++] = static_cast<char>(held);
			held = -1;
			if (tail == capacity)
				break;
		}
		// The program may now wait: everything it wrote must have been seen.
		flush_output();
		std::size_t n = output_lost() ? 0 : read_console(buffer + tail, capacity - tail);
		if (n == 0) {
			ended = true;
			break;
		}
		tail += n;
		tail = fold_input_method_forms(first);
	}
	return tail > first;
}

// The byte k places ahead; -1 where the input ends before it.
int peek(std::size_t k = 0)
{
	while (tail - head <= k)
		if (!fill())
			return -1;
	return static_cast<unsigned char>(buffer[head + k]);
}

void skip(std::size_t k = 1)
{
	head += k;
}

bool is_space(int c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

bool is_hex_digit(int c)
{
	return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_digit_of(int c, int base)
{
	return base == 16 ? is_hex_digit(c) : is_digit(c);
}

bool is_letter(int c, char lower)
{
	return c == lower || c == lower - 'a' + 'A';
}

// Whether the word (lower case) stands k places ahead, in any case.
bool word_ahead(std::size_t k, const char* word)
{
	for (; *word != '\0'; word++, k++)
		if (!is_letter(peek(k), *word))
			return false;
	return true;
}

bool is_sign(int c)
{
	return c == '+' || c == '-';
}

// Returns -1 at the end of input, otherwise the first byte after the blanks.
int skip_space()
{
	int c = peek();
	for (; is_space(c); c = peek())
		skip();
	return c;
}

read_status fail()
{
	discard_line();
	return read_status::not_number;
}

// Far beyond any double's range, and small enough never to overflow.
constexpr long long exponent_limit = 1'000'000'000'000'000;

long long add_saturated(long long e, long long d)
{
	e += d;
	return e > exponent_limit ? exponent_limit : e < -exponent_limit ? -exponent_limit : e;
}

// The significant digits of a number as value = 0.digits * base^shift.
// Digits beyond those kept cannot change the rounding to double, except
// whether any of them is non-zero: that is kept as one more digit 1.
constexpr std::size_t kept_digits = 800;

struct significand {
	char digits[kept_digits + 1];
	std::size_t count = 0;
	long long shift = 0;
};

void add_digit(significand& s, int c, bool before_point)
{
	if (s.count == 0 && c == '0') {
		if (!before_point)
			s.shift = add_saturated(s.shift, -1);
		return;
	}
	if (s.count < kept_digits)
		s.digits[s.count++] = static_cast<char>(c);
	else if (c != '0') {
		s.digits[kept_digits] = '1';
		s.count = kept_digits + 1;
	}
	if (before_point)
		s.shift = add_saturated(s.shift, 1);
}

// Digits with an optional point; at least one digit is known to be there.
void read_digits(significand& s, int base)
{
	for (int c = peek(); is_digit_of(c, base); c = peek()) {
		add_digit(s, c, true);
		skip();
	}
	if (peek() != '.')
		return;
	skip();
	for (int c = peek(); is_digit_of(c, base); c = peek()) {
		add_digit(s, c, false);
		skip();
	}
}

// An exponent letter, an optional sign and decimal digits; 0 when they do
// not follow, and then nothing is taken.
long long read_exponent(char letter)
{
	if (!is_letter(peek(), letter))
		return 0;
	std::size_t k = is_sign(peek(1)) ? 2 : 1;
	if (!is_digit(peek(k)))
		return 0;
	bool negative = peek(1) == '-';
	skip(k);
	long long e = 0;
	for (int c = peek(); is_digit(c); c = peek()) {
		if (e < exponent_limit)
			e = e * 10 + (c - '0');
		skip();
	}
	return negative ? -e : e;
}

// Converts 0.digits * 2^e (hexadecimal) or 0.digits * 10^e (decimal),
// correctly rounded.
double convert(const significand& s, long long e, int base)
{
	if (s.count == 0)
		return 0;
	// Beyond this the value is infinite or zero anyway.
	const long long limit = 100'000;
	e = e > limit ? limit : e < -limit ? -limit : e;
	char text[kept_digits + 32] = "0.";
	std::memcpy(text + 2, s.digits, s.count);
	char* end = text + 2 + s.count;
	*end++ = base == 16 ? 'p' : 'e';
	end = std::to_chars(end, text + sizeof text, e).ptr;
	double x = 0;
	auto format = base == 16 ? std::chars_format::hex : std::chars_format::general;
	if (std::from_chars(text, end, x, format).ec == std::errc::result_out_of_range)
		x = e > 0 ? std::numeric_limits<double>::infinity() : 0.0;
	return x;
}

// A decimal number that lies whole in the buffer, with enough bytes behind
// it to be sure that it ends there, converts straight from the buffer.
bool read_buffered_decimal(double& x)
{
	const char* first = buffer + head;
	const char* last = buffer + tail;
	auto r = std::from_chars(first, last, x);
	// Three bytes behind it could still have made an exponent ("e+5").
	if (r.ec != std::errc() || last - r.ptr < 3)
		return false;
	skip(static_cast<std::size_t>(r.ptr - first));
	return true;
}

double read_positional(int base)
{
	significand s;
	read_digits(s, base);
	// A hexadecimal digit is four binary places; the exponent counts in two.
	long long e = add_saturated(read_exponent(base == 16 ? 'p' : 'e'), (base == 16 ? 4 : 1) * s.shift);
	return convert(s, e, base);
}

bool is_nan_character(int c)
{
	return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// "nan" with an optional "(letters, digits and underscores)".
void skip_nan()
{
	std::size_t k = 3;
	if (peek(k) == '(') {
		std::size_t j = k + 1;
		while (is_nan_character(peek(j)))
			j++;
		if (peek(j) == ')')
			k = j + 1;
	}
	skip(k);
}

} // namespace

read_status read_real(double& x)
{
	int c = skip_space();
	if (c == -1)
		return read_status::end_of_input;
	bool negative = c == '-';
	std::size_t k = is_sign(c) ? 1 : 0;
	c = peek(k);
	int next = peek(k + 1);
	double value = 0;
	if (c == '0' && is_letter(next, 'x') &&
	    (is_hex_digit(peek(k + 2)) || (peek(k + 2) == '.' && is_hex_digit(peek(k + 3))))) {
		skip(k + 2);
		value = read_positional(16);
	} else if (is_digit(c) || (c == '.' && is_digit(next))) {
		skip(k);
		if (!read_buffered_decimal(value))
			value = read_positional(10);
	} else if (word_ahead(k, "infinity")) {
		skip(k + 8);
		value = std::numeric_limits<double>::infinity();
	} else if (word_ahead(k, "inf")) {
		skip(k + 3);
		value = std::numeric_limits<double>::infinity();
	} else if (word_ahead(k, "nan")) {
		skip(k);
		skip_nan();
		value = std::numeric_limits<double>::quiet_NaN();
	} else {
		return fail();
	}
	x = negative ? -value : value;
	return read_status::number;
}

read_status read_whole(long long& x)
{
	int c = skip_space();
	if (c == -1)
		return read_status::end_of_input;
	std::size_t k = is_sign(c) ? 1 : 0;
	if (!is_digit(peek(k)))
		return fail();
	bool negative = c == '-';
	skip(k);
	const long long top = std::numeric_limits<long long>::max();
	long long v = 0;
	for (c = peek(); is_digit(c); c = peek()) {
		int d = c - '0';
		v = v > (top - d) / 10 ? top : v * 10 + d;
		skip();
	}
	x = negative ? -v : v;
	return read_status::number;
}

int read_separator()
{
	int c = peek();
	if (c == -1)
		return -1;
	// A two-byte character such as "、" is one separator.
	skip(is_gbk_lead_byte(c) && is_gbk_trail_byte(peek(1)) ? 2 : 1);
	if (c == '\r' && peek() == '\n') {
		skip();
		return '\n';
	}
	return c;
}

void discard_line()
{
	for (;;) {
		const void* newline = std::memchr(buffer + head, '\n', tail - head);
		if (newline != nullptr) {
			head = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer) + 1;
			return;
		}
		head = tail;
		if (!fill())
			return;
	}
}

void reset_input()
{
	head = 0;
	tail = 0;
	held = -1;
	ended = false;
}
