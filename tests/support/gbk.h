// The program's GBK bytes and the UTF-8 text the tests compare them with.
#pragma once

#include <string>
#include <string_view>

// Decodes GBK bytes to UTF-8; `valid` is false where they are not GBK, and
// the offending bytes then appear as "<xx>".
std::string decode_gbk(std::string_view bytes, bool* valid = nullptr);

// Encodes UTF-8 text as GBK, as a Chinese console or input method types it.
std::string encode_gbk(std::string_view text);

// The bytes with each CR LF read as LF.
std::string without_carriage_returns(std::string_view raw);

// The program's output as text: decoded from GBK, CR LF read as LF.
std::string output_text(std::string_view raw, bool* valid = nullptr);
