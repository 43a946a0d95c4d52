// Text between GBK and a terminal's own encoding, through the C library's
// iconv.
#pragma once

#include <iconv.h>
#include <string>
#include <string_view>

struct text_converter {
	iconv_t cd = reinterpret_cast<iconv_t>(-1);
	bool from_gbk = false;
	// Between GBK and UTF-8, which both write ASCII as it is.
	bool ascii_as_is = false;
};

// False when the C library cannot convert between the two.
bool open_converter(text_converter& c, const char* to, const char* from);
// Appends the piece, converted, to `out`. The piece holds whole characters
// (see console/console.h). A character that the target cannot hold, and
// bytes that form no character, each become one '?'; so does a character
// cut off at the end.
void convert(text_converter& c, std::string_view piece, std::string& out);
// Whether the name is one of the encodings that hold GBK text unchanged.
bool is_gbk_family(std::string_view codeset);
bool is_utf8(std::string_view codeset);
// A GBK-family terminal's line as GBK: a GB18030 character of four bytes
// has no GBK form and reads as one '?'.
std::string two_byte_form(std::string_view line);
