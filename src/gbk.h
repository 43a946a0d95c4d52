// The two-byte characters of GBK (code page 936).
#pragma once

// The first byte of a two-byte character.
inline bool is_gbk_lead_byte(int c)
{
	return c >= 0x81 && c <= 0xfe;
}

// A byte that can follow a first byte as the character's second.
inline bool is_gbk_trail_byte(int c)
{
	return c >= 0x40 && c <= 0xfe && c != 0x7f;
}
