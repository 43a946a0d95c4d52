#include "streams/number_grammar.h"

#include <limits>

#include "numbers/decimal_conversion.h"
#include "streams/input_window.h"
#include "text/bytes.h"

namespace {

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
		if (!is_letter(peek_input(k), *word))
			return false;
	return true;
}

bool is_sign(int c)
{
	return c == '+' || c == '-';
}

// Digits with an optional point; at least one digit is known to be there.
void read_digits(significant_digits& s, int base)
{
	for (int c = peek_input(); is_digit_of(c, base); c = peek_input()) {
		add_digit(s, c, true);
		skip_input();
	}
	if (peek_input() != '.')
		return;
	skip_input();
	for (int c = peek_input(); is_digit_of(c, base); c = peek_input()) {
		add_digit(s, c, false);
		skip_input();
	}
}

// An exponent letter, an optional sign and decimal digits; 0 when they do
// not follow, and then nothing is taken.
long long read_exponent(char letter)
{
	if (!is_letter(peek_input(), letter))
		return 0;
	std::size_t k = is_sign(peek_input(1)) ? 2 : 1;
	if (!is_digit(peek_input(k)))
		return 0;
	bool negative = peek_input(1) == '-';
	skip_input(k);
	long long e = 0;
	for (int c = peek_input(); is_digit(c); c = peek_input()) {
		if (e < exponent_limit)
			e = e * 10 + (c - '0');
		skip_input();
	}
	return negative ? -e : e;
}

double read_positional(int base)
{
	significant_digits s;
	read_digits(s, base);
	// A hexadecimal digit is four binary places; the exponent counts in two.
	long long e = add_saturated(read_exponent(base == 16 ? 'p' : 'e'), (base == 16 ? 4 : 1) * s.shift);
	return significand_value(s, e, base);
}

// A decimal number that lies whole in the buffer, with enough bytes behind
// it to be sure that it ends there, converts straight from the buffer.
double read_decimal()
{
	double x = 0;
	std::size_t n = convert_whole_decimal(buffered_input(), x);
	if (n == 0)
		return read_positional(10);
	skip_input(n);
	return x;
}

bool is_nan_character(int c)
{
	return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// "nan" with an optional "(letters, digits and underscores)".
void skip_nan()
{
	std::size_t k = 3;
	if (peek_input(k) == '(') {
		std::size_t j = k + 1;
		while (is_nan_character(peek_input(j)))
			j++;
		if (peek_input(j) == ')')
			k = j + 1;
	}
	skip_input(k);
}

} // namespace

bool scan_real(double& x)
{
	int c = peek_input();
	bool negative = c == '-';
	std::size_t k = is_sign(c) ? 1 : 0;
	c = peek_input(k);
	int next = peek_input(k + 1);
	double value = 0;
	if (c == '0' && is_letter(next, 'x') &&
		(is_hex_digit(peek_input(k + 2)) || (peek_input(k + 2) == '.' && is_hex_digit(peek_input(k + 3))))) {
		skip_input(k + 2);
		value = read_positional(16);
	} else if (is_digit(c) || (c == '.' && is_digit(next))) {
		skip_input(k);
		value = read_decimal();
	} else if (word_ahead(k, "infinity")) {
		skip_input(k + 8);
		value = std::numeric_limits<double>::infinity();
	} else if (word_ahead(k, "inf")) {
		skip_input(k + 3);
		value = std::numeric_limits<double>::infinity();
	} else if (word_ahead(k, "nan")) {
		skip_input(k);
		skip_nan();
		value = std::numeric_limits<double>::quiet_NaN();
	} else {
		return false;
	}
	x = negative ? -value : value;
	return true;
}

bool scan_whole(long long& x)
{
	int c = peek_input();
	std::size_t k = is_sign(c) ? 1 : 0;
	if (!is_digit(peek_input(k)))
		return false;
	bool negative = c == '-';
	skip_input(k);
	const long long top = std::numeric_limits<long long>::max();
	long long v = 0;
	for (c = peek_input(); is_digit(c); c = peek_input()) {
		int d = c - '0';
		v = v > (top - d) / 10 ? top : v * 10 + d;
		skip_input();
	}
	x = negative ? -v : v;
	return true;
}
