#include "editor/characters.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace {

bool gb18030_by_name = false;

// A GB18030 character: GBK's two bytes, or four with digits second and
// fourth. Each is shown in two cells.
std::size_t gb18030_length(std::string_view text)
{
	auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
	if (!is_gbk_lead_byte(byte(0)))
		return 1;
	if (is_gbk_trail_byte(byte(1)))
		return 2;
	bool digit1 = byte(1) >= 0x30 && byte(1) <= 0x39;
	bool digit3 = byte(3) >= 0x30 && byte(3) <= 0x39;
	return digit1 && is_gbk_lead_byte(byte(2)) && digit3 ? 4 : 1;
}

// The locale's character set is UTF-8: its characters are read as the
// Unicode standard defines them (its Table 3-7), since the C library's
// decoder takes code points past U+10FFFF and counts a broken sequence
// otherwise than the standard's maximal subparts.
bool utf8_locale()
{
	return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

text_piece utf8_piece(std::string_view text)
{
	auto lead = static_cast<unsigned char>(text[0]);
	if (lead < 0x80)
		return {piece_kind::character, 1, static_cast<wchar_t>(lead)};
	std::size_t length = lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
	if (length == 0)
		return {piece_kind::ill_formed, 1, 0};
	// The second byte's range keeps out overlong forms, surrogates and code
	// points past U+10FFFF.
	unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
	unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
	std::uint32_t code = lead & (0x7fu >> length);
	for (std::size_t i = 1; i < length; i++) {
		if (i == text.size())
			return {piece_kind::unfinished, i, 0};
		auto b = static_cast<unsigned char>(text[i]);
		if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xbf))
			return {piece_kind::ill_formed, i, 0};
		code = code << 6 | (b & 0x3fu);
	}
	return {piece_kind::character, length, static_cast<wchar_t>(code)};
}

// The same for GB18030 known by name; a broken character is its lead byte,
// and the byte after it is read again.
text_piece gb18030_piece(std::string_view text)
{
	auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
	if (!is_gbk_lead_byte(byte(0)))
		return {piece_kind::ill_formed, 1, 0};
	if (text.size() == 1)
		return {piece_kind::unfinished, 1, 0};
	if (is_gbk_trail_byte(byte(1)))
		return {piece_kind::character, 2, L'\u4e00'};
	bool digit1 = byte(1) >= 0x30 && byte(1) <= 0x39;
	if (!digit1 || (text.size() > 2 && !is_gbk_lead_byte(byte(2))) ||
		(text.size() > 3 && !(byte(3) >= 0x30 && byte(3) <= 0x39)))
		return {piece_kind::ill_formed, 1, 0};
	if (text.size() < 4)
		return {piece_kind::unfinished, text.size(), 0};
	return {piece_kind::character, 4, L'\u4e00'};
}

// The same in any other locale, for a text that grew by one byte since it
// was last found unfinished: when it is broken, the bytes before the last
// are the broken piece.
text_piece locale_piece(std::string_view text)
{
	std::mbstate_t state{};
	wchar_t wc = 0;
	std::size_t n = std::mbrtowc(&wc, text.data(), text.size(), &state);
	if (n == static_cast<std::size_t>(-2))
		return {text.size() < MB_LEN_MAX ? piece_kind::unfinished : piece_kind::ill_formed, text.size(), 0};
	if (n == 0 || n > text.size())
		return {piece_kind::ill_formed, std::max<std::size_t>(text.size() - 1, 1), 0};
	return {piece_kind::character, n, wc};
}

} // namespace

void read_gb18030_by_name()
{
	gb18030_by_name = true;
}

bool reading_gb18030_by_name()
{
	return gb18030_by_name;
}

character character_at(std::string_view text, std::size_t offset)
{
	if (is_ascii(text[offset]))
		return {1, 1};
	if (gb18030_by_name) {
		std::size_t n = gb18030_length(text.substr(offset));
		return {n, n > 1 ? 2 : 1};
	}
	std::mbstate_t state{};
	wchar_t wc = 0;
	std::size_t n = std::mbrtowc(&wc, text.data() + offset, text.size() - offset, &state);
	if (n == 0 || n > text.size() - offset)
		return {1, 1};
	return {n, wcwidth(wc) == 2 ? 2 : 1};
}

text_piece first_piece(std::string_view text)
{
	return gb18030_by_name ? gb18030_piece(text) : utf8_locale() ? utf8_piece(text) : locale_piece(text);
}

std::size_t character_length(std::string_view text, std::size_t offset)
{
	if (is_ascii(text[offset]) || gb18030_by_name || !utf8_locale())
		return character_at(text, offset).length;
	return utf8_piece(text.substr(offset)).length;
}
