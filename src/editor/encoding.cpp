#include "editor/encoding.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "editor/characters.h"

bool open_converter(text_converter& c, const char* to, const char* from)
{
	c.cd = iconv_open(to, from);
	c.from_gbk = std::string_view(from) == "GBK";
	c.ascii_as_is = is_utf8(c.from_gbk ? to : from);
	return c.cd != reinterpret_cast<iconv_t>(-1);
}

namespace {

// How many bytes to pass over where iconv stops at a character it cannot
// take: the whole character, or the broken piece that the line editor
// reads as one '?' (in UTF-8, a maximal subpart), so that it becomes a
// single '?'. Text from the terminal comes from the line editor, whole
// characters of the locale's encoding; text to it is GBK.
std::size_t unconvertible_length(const text_converter& c, std::string_view rest)
{
	std::size_t n = 1;
	if (c.from_gbk)
		n = is_gbk_lead_byte(static_cast<unsigned char>(rest[0])) ? 2 : 1;
	else
		n = character_length(rest, 0);
	return n < rest.size() ? n : rest.size();
}

// Converts through iconv; false once a character cut off at the end has
// stopped it.
bool convert_by_iconv(text_converter& c, std::string_view piece, std::string& out)
{
	// iconv does not write to its input, whatever its declaration says.
	char* in = const_cast<char*>(piece.data());
	std::size_t in_left = piece.size();
	char chunk[4096];
	while (in_left > 0) {
		char* to = chunk;
		std::size_t to_left = sizeof chunk;
		std::size_t r = iconv(c.cd, &in, &in_left, &to, &to_left);
		out.append(chunk, static_cast<std::size_t>(to - chunk));
		if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
			continue;
		if (errno == EINVAL) {
			out += '?';
			return false;
		}
		std::size_t skip = unconvertible_length(c, std::string_view(in, in_left));
		out += '?';
		in += skip;
		in_left -= skip;
	}
	return true;
}

// Where the stretch of bytes beyond ASCII that begins at `start` ends:
// past the first ASCII byte after it. That byte ends a character in
// either encoding, alone or as a GBK character's second, and shows iconv
// where the stretch's last character ends, as the whole text would.
std::size_t end_of_stretch(std::string_view text, std::size_t start)
{
	std::size_t p = start;
	while (p < text.size() && !is_ascii(text[p]))
		p++;
	return std::min(p + 1, text.size());
}

} // namespace

void convert(text_converter& c, std::string_view piece, std::string& out)
{
	out.reserve(out.size() + piece.size());
	if (!c.ascii_as_is) {
		convert_by_iconv(c, piece, out);
		return;
	}
	// Numbers and blanks are most of what a terminal gets and sends, a
	// megabyte at a time in a long list: they are copied, and iconv gets
	// only the stretches around the other characters.
	std::size_t p = 0;
	while (p < piece.size()) {
		std::size_t ascii_end = ascii_run_end(piece, p, piece.size());
		out.append(piece, p, ascii_end - p);
		if (ascii_end == piece.size())
			return;
		p = end_of_stretch(piece, ascii_end);
		if (!convert_by_iconv(c, piece.substr(ascii_end, p - ascii_end), out))
			return;
	}
}

namespace {

// The name in capitals without its dashes and underscores: "utf-8" and
// "UTF8" are one encoding.
std::string bare_name(std::string_view codeset)
{
	std::string name;
	for (char ch : codeset)
		if (ch != '-' && ch != '_')
			name += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
	return name;
}

} // namespace

bool is_gbk_family(std::string_view codeset)
{
	std::string name = bare_name(codeset);
	return name == "GBK" || name == "GB2312" || name == "GB18030" || name == "CP936" || name == "EUCCN";
}

bool is_utf8(std::string_view codeset)
{
	return bare_name(codeset) == "UTF8";
}

std::string two_byte_form(std::string_view line)
{
	std::string out;
	out.reserve(line.size());
	for (std::size_t i = 0; i < line.size();) {
		std::size_t n = character_length(line, i);
		if (n > 2)
			out += '?';
		else
			out.append(line, i, n);
		i += n;
	}
	return out;
}
