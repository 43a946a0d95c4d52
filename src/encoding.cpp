#include "encoding.h"

#include <cerrno>
#include <cctype>

#include "gbk.h"

bool open_converter(text_converter& c, const char* to, const char* from)
{
	c.cd = iconv_open(to, from);
	c.from_utf8 = std::string_view(from) == "UTF-8";
	return c.cd != reinterpret_cast<iconv_t>(-1);
}

namespace {

// How many bytes to pass over where iconv stops at a character it cannot
// take: the whole character, so that it becomes a single '?'.
std::size_t unconvertible_length(const text_converter& c, std::string_view rest)
{
	unsigned char lead = static_cast<unsigned char>(rest[0]);
	std::size_t n = 1;
	if (c.from_utf8)
		n = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
	else if (is_gbk_lead_byte(lead))
		n = 2;
	return n < rest.size() ? n : rest.size();
}

} // namespace

void convert(text_converter& c, std::string_view piece, std::string& out)
{
	std::string text = c.carry;
	text.append(piece);
	c.carry.clear();
	char* in = text.data();
	std::size_t in_left = text.size();
	char chunk[4096];
	while (in_left > 0) {
		char* to = chunk;
		std::size_t to_left = sizeof chunk;
		std::size_t r = iconv(c.cd, &in, &in_left, &to, &to_left);
		out.append(chunk, static_cast<std::size_t>(to - chunk));
		if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
			continue;
		if (errno == EINVAL) {
			c.carry.assign(in, in_left);
			return;
		}
		std::size_t skip = unconvertible_length(c, std::string_view(in, in_left));
		out += '?';
		in += skip;
		in_left -= skip;
	}
}

bool is_gbk_family(std::string_view codeset)
{
	std::string name;
	for (char ch : codeset)
		if (ch != '-' && ch != '_')
			name += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
	return name == "GBK" || name == "GB2312" || name == "GB18030" || name == "CP936" || name == "EUCCN";
}
