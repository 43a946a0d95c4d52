#include "support/gbk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace {

iconv_t open_conversion(const char* to, const char* from)
{
	iconv_t cd = iconv_open(to, from);
	if (cd == reinterpret_cast<iconv_t>(-1))
		throw std::runtime_error(std::string("iconv_open: ") + std::strerror(errno));
	return cd;
}

} // namespace

std::string decode_gbk(std::string_view bytes, bool* valid)
{
	iconv_t cd = open_conversion("UTF-8", "GBK");
	std::string text;
	bool ok = true;
	char* in = const_cast<char*>(bytes.data());
	std::size_t in_left = bytes.size();
	char chunk[4096];
	while (in_left > 0) {
		char* out = chunk;
		std::size_t out_left = sizeof chunk;
		std::size_t r = iconv(cd, &in, &in_left, &out, &out_left);
		text.append(chunk, static_cast<std::size_t>(out - chunk));
		if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
			char shown[8];
			std::snprintf(shown, sizeof shown, "<%02x>", static_cast<unsigned char>(*in));
			text += shown;
			ok = false;
			in++;
			in_left--;
		}
	}
	iconv_close(cd);
	if (valid != nullptr)
		*valid = ok;
	return text;
}

std::string encode_gbk(std::string_view text)
{
	iconv_t cd = open_conversion("GBK", "UTF-8");
	std::string bytes(text.size() * 2, '\0');
	char* in = const_cast<char*>(text.data());
	std::size_t in_left = text.size();
	char* out = bytes.data();
	std::size_t out_left = bytes.size();
	bool failed = iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1);
	int error = errno;
	iconv_close(cd);
	if (failed)
		throw std::runtime_error(std::string("iconv: ") + std::strerror(error));
	bytes.resize(bytes.size() - out_left);
	return bytes;
}

std::string without_carriage_returns(std::string_view raw)
{
	std::string text;
	for (std::size_t i = 0; i < raw.size(); i++)
		if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
			text += raw[i];
	return text;
}

std::string output_text(std::string_view raw, bool* valid)
{
	return decode_gbk(without_carriage_returns(raw), valid);
}
