#include "editor/key_decoder.h"

#include <cwchar>

#include "editor/characters.h"

namespace {

// The parameters of an escape sequence that can name a key; the rest of a
// longer one is read and dropped.
constexpr std::size_t parameter_limit = 16;

// A byte taken that makes no key (yet).
constexpr decoded_key no_key = {key::none, 1, {}};

// The keys sent as one control byte, by that byte; the others do nothing.
// Tab comes as text and never gets here.
// clang-format off
constexpr key control_keys[0x20] = {
	key::other, key::ctrl_a, key::ctrl_b, key::ctrl_c, key::ctrl_d, key::ctrl_e, key::ctrl_f, key::ctrl_g,
	key::backspace, key::other, key::enter, key::ctrl_k, key::ctrl_l, key::enter, key::ctrl_n, key::other,
	key::ctrl_p, key::other, key::ctrl_r, key::other, key::ctrl_t, key::ctrl_u, key::other, key::ctrl_w,
	key::other, key::ctrl_y, key::ctrl_z, key::escape, key::other, key::other, key::other, key::ctrl_underscore,
};
// clang-format on

bool is_printable(char c)
{
	return c >= 0x20 && c < 0x7f;
}

bool is_control(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u < 0x20 || u == 0x7f;
}

// The parts of an escape sequence, as ECMA-48 orders them.
bool is_parameter_byte(char c)
{
	return c >= 0x30 && c <= 0x3f;
}

bool is_intermediate_byte(char c)
{
	return c >= 0x20 && c <= 0x2f;
}

bool is_final_byte(char c)
{
	return c >= 0x40 && c <= 0x7e;
}

// `text` lasts until the next bytes are decoded. In a paste, the blanks
// held back go in before it.
decoded_key text_key(key_decoder& d, std::string_view text)
{
	if (!d.pasting || d.held_blanks.empty())
		return {key::text, 1, text};
	std::string joined = d.held_blanks;
	joined += text;
	d.text = std::move(joined);
	d.held_blanks.clear();
	return {key::text, 1, d.text};
}

void end_paste(key_decoder& d)
{
	d.pasting = false;
	d.held_blanks.clear();
}

// The keys that a sequence names by a number, VT220's way: Home, End and
// Delete; 1 and 4 are the Linux console's Home and End.
key numbered_key(const std::string& number)
{
	if (number == "1" || number == "7")
		return key::home;
	if (number == "4" || number == "8")
		return key::end;
	if (number == "3")
		return key::del;
	return key::other;
}

// Ctrl+Left, Ctrl+Right and Ctrl+Delete are keys of their own; any other
// key with a modifier is the key without one.
key with_ctrl(key k)
{
	switch (k) {
	case key::left: return key::ctrl_left;
	case key::right: return key::ctrl_right;
	case key::del: return key::ctrl_delete;
	default: return k;
	}
}

// Whether xterm's modifier parameter (the second: "1;5D") holds Ctrl: it
// is one more than the sum of Shift 1, Alt 2 and Ctrl 4.
bool has_ctrl(const std::string& parameters)
{
	std::size_t semicolon = parameters.find(';');
	if (semicolon == std::string::npos)
		return false;
	int m = 0;
	for (std::size_t i = semicolon + 1; i < parameters.size() && parameters[i] != ';'; i++) {
		if (parameters[i] < '0' || parameters[i] > '9' || m > 255)
			return false;
		m = m * 10 + (parameters[i] - '0');
	}
	return m > 0 && ((m - 1) & 4) != 0;
}

// The key a sequence names by its final byte and its first parameter;
// 200 and 201 begin and end a paste.
key plain_sequence_key(char final, const std::string& parameters)
{
	if (parameters.size() > parameter_limit || parameters.find_first_not_of("0123456789;") != std::string::npos)
		return key::other;
	std::string first = parameters.substr(0, parameters.find(';'));
	switch (final) {
	case '~':
		if (first == "200")
			return key::paste_start;
		// The end of a paste is no key.
		if (first == "201")
			return key::none;
		return numbered_key(first);
	// rxvt's Shift, Ctrl and Ctrl+Shift forms of the numbered keys.
	case '$':
	case '^':
	case '@': return numbered_key(first);
	case 'A': return key::up;
	case 'B': return key::down;
	case 'C': return key::right;
	case 'D': return key::left;
	case 'H': return key::home;
	case 'F': return key::end;
	default: break;
	}
	// rxvt's Shift and Ctrl arrows, ESC [ a and ESC O a to d.
	if (final >= 'a' && final <= 'd' && parameters.empty())
		return plain_sequence_key(static_cast<char>(final - 'a' + 'A'), parameters);
	return key::other;
}

// The key a whole sequence names: its final byte and its parameters, of
// which the first names the key and the second its modifiers. rxvt marks
// Ctrl with '^' and '@' after a number, and with ESC O before a lower-case
// arrow letter.
key sequence_key(char final, const std::string& parameters, bool single_shift)
{
	key k = plain_sequence_key(final, parameters);
	bool rxvt_ctrl = final == '^' || final == '@' || (single_shift && final >= 'a' && final <= 'd');
	// After ESC O, a lone parameter is the modifier.
	bool lone_modifier = single_shift && parameters.find(';') == std::string::npos;
	return rxvt_ctrl || has_ctrl(lone_modifier ? "1;" + parameters : parameters) ? with_ctrl(k) : k;
}

// Alt and a key, as a terminal sends it: Esc first; none for one that is
// not bound.
key alt_key(char c)
{
	switch (c) {
	case 'b':
	case 'B': return key::alt_b;
	case 'f':
	case 'F': return key::alt_f;
	case 'd':
	case 'D': return key::alt_d;
	case '\x7f':
	case '\b': return key::alt_backspace;
	case '<': return key::alt_less;
	case '>': return key::alt_greater;
	default: return key::none;
	}
}

void begin_sequence(key_decoder& d, escape_state state)
{
	d.escape = state;
	d.parameters.clear();
}

// One byte past the limit marks a sequence too long to name a key.
void keep_parameter(key_decoder& d, char c)
{
	if (d.parameters.size() <= parameter_limit)
		d.parameters += c;
}

// The sequence is over, naming `k`; not `taken` when the byte was not part
// of it.
decoded_key end_sequence(key_decoder& d, bool taken, key k = key::none)
{
	d.escape = escape_state::none;
	d.parameters.clear();
	return {k, taken ? 1u : 0u, {}};
}

// In a paste, a key is no key but its end marker.
decoded_key finish_sequence(key_decoder& d, char final)
{
	key k = sequence_key(final, d.parameters, d.escape == escape_state::single_shift);
	bool paste_end = final == '~' && k == key::none;
	end_sequence(d, true);
	if (d.pasting) {
		if (paste_end)
			end_paste(d);
		return no_key;
	}
	if (k == key::paste_start)
		d.pasting = true;
	return {paste_end ? key::other : k, 1, {}};
}

decoded_key take_after_escape(key_decoder& d, char c)
{
	switch (c) {
	case '[': begin_sequence(d, escape_state::control_parameters); return no_key;
	case 'O': begin_sequence(d, escape_state::single_shift); return no_key;
	// OSC, DCS, SOS, PM and APC: a terminal's reply, dropped whole.
	case ']':
	case 'P':
	case 'X':
	case '^':
	case '_': begin_sequence(d, escape_state::terminal_string); return no_key;
	// The first Esc was one alone; the second begins anew.
	case '\x1b': return no_key;
	default: break;
	}
	key k = d.pasting ? key::none : alt_key(c);
	if (k != key::none)
		return end_sequence(d, true, k);
	// Alt and a printable key is not bound; Esc before any other key leaves
	// that key as it is.
	return end_sequence(d, is_printable(c));
}

decoded_key take_control_sequence(key_decoder& d, char c)
{
	bool in_parameters = d.escape == escape_state::control_parameters;
	if (in_parameters && is_parameter_byte(c)) {
		keep_parameter(d, c);
		return no_key;
	}
	// rxvt ends its Shift forms of the numbered keys with '$', which
	// ECMA-48 counts as an intermediate byte; no sequence a terminal sends
	// has a bare number before one.
	if (in_parameters && c == '$' && !d.parameters.empty() &&
		d.parameters.find_first_not_of("0123456789") == std::string::npos)
		return finish_sequence(d, c);
	if (is_intermediate_byte(c)) {
		d.escape = escape_state::control_intermediates;
		return no_key;
	}
	if (in_parameters && c == '[' && d.parameters.empty()) {
		// The Linux console's F1 to F5: ESC [ [ and a letter.
		d.escape = escape_state::function_key;
		return no_key;
	}
	if (!is_final_byte(c))
		return end_sequence(d, false);
	if (!in_parameters)
		return end_sequence(d, true);
	return finish_sequence(d, c);
}

decoded_key take_single_shift(key_decoder& d, char c)
{
	// Some terminals put xterm's modifier between ESC O and the key.
	if (is_parameter_byte(c)) {
		keep_parameter(d, c);
		return no_key;
	}
	if (!is_final_byte(c))
		return end_sequence(d, false);
	return finish_sequence(d, c);
}

// A terminal string ends at BEL or at ST (ESC \); any other ESC ends it
// too, as ECMA-48 has it, and begins a sequence of its own. No reply a
// terminal sends holds another control: one is a key that a person typed
// after a stray Alt+], and cuts the string short.
decoded_key take_string_byte(key_decoder& d, char c)
{
	if (c == '\a')
		return end_sequence(d, true);
	if (c == '\x1b') {
		d.escape = escape_state::after_escape;
		return no_key;
	}
	if (is_control(c))
		return end_sequence(d, false);
	return no_key;
}

// An Esc in a paste that did not begin its end marker: a '?', then the
// bytes of the marker that matched, as text.
decoded_key not_the_paste_end(key_decoder& d)
{
	d.text = "?" + d.parameters;
	end_sequence(d, true);
	return text_key(d, d.text);
}

// In a paste only its end marker, ESC [ 2 0 1 ~, is more than text; where
// a byte departs from it, that byte is read again as pasted text.
decoded_key take_paste_marker(key_decoder& d, char c)
{
	constexpr std::string_view paste_end = "[201~";
	if (c != paste_end[d.parameters.size()]) {
		decoded_key k = not_the_paste_end(d);
		k.used = 0;
		return k;
	}
	d.parameters += c;
	if (d.parameters.size() < paste_end.size())
		return no_key;
	end_sequence(d, true);
	end_paste(d);
	return no_key;
}

decoded_key take_escape(key_decoder& d, char c)
{
	if (d.escape == escape_state::terminal_string)
		return take_string_byte(d, c);
	if (d.escape == escape_state::paste_marker)
		return take_paste_marker(d, c);
	// A character beyond ASCII continues no sequence.
	if (!is_ascii(c))
		return end_sequence(d, false);
	switch (d.escape) {
	case escape_state::after_escape: return take_after_escape(d, c);
	case escape_state::single_shift: return take_single_shift(d, c);
	case escape_state::function_key: return end_sequence(d, is_final_byte(c));
	default: return take_control_sequence(d, c);
	}
}

// A byte of a character beyond ASCII, or one after its start; not taken
// when the bytes before it are one broken piece, and it begins something
// new. A character with no cell width is a '?'.
decoded_key take_character_byte(key_decoder& d, char c)
{
	d.partial += c;
	text_piece p = first_piece(d.partial);
	if (p.kind == piece_kind::unfinished)
		return no_key;
	int w = p.kind == piece_kind::character ? wcwidth(p.wc) : -1;
	bool whole = p.length == d.partial.size();
	d.text.clear();
	d.text.swap(d.partial);
	decoded_key k = text_key(d, w == 1 || w == 2 ? std::string_view(d.text) : std::string_view("?"));
	k.used = whole ? 1 : 0;
	return k;
}

// A control in a paste is text, never a key: a line end is a blank, held
// back until more text follows it; an Esc may begin the paste's end
// marker; every other control, Ctrl+C among them, is a '?'.
decoded_key take_pasted(key_decoder& d, char c, bool cr)
{
	d.after_cr = c == '\r';
	if (c == '\n' && cr)
		return no_key;
	if (c == '\r' || c == '\n' || c == '\v' || c == '\f') {
		d.held_blanks += ' ';
	} else if (c == '\x1b') {
		begin_sequence(d, escape_state::paste_marker);
	} else {
		return text_key(d, "?");
	}
	return no_key;
}

// Printable bytes and Tabs in a row are one text, taken whole: a paste of
// many megabytes costs a few steps for each run, not for each byte. In a
// paste, the blanks at the run's end are held back.
decoded_key take_run(key_decoder& d, std::string_view keys)
{
	std::size_t n = 1;
	while (n < keys.size() && (is_printable(keys[n]) || keys[n] == '\t'))
		n++;
	d.after_cr = false;
	if (!d.pasting)
		return {key::text, n, keys.substr(0, n)};
	std::size_t text_end = n;
	while (text_end > 0 && is_blank(keys[text_end - 1]))
		text_end--;
	decoded_key k = {key::none, n, {}};
	if (text_end > 0) {
		k = text_key(d, keys.substr(0, text_end));
		k.used = n;
	}
	d.held_blanks.append(keys.substr(text_end, n - text_end));
	return k;
}

decoded_key take_typed(key_decoder& d, char c, bool cr)
{
	d.after_cr = c == '\r';
	if (c == '\x7f')
		return {key::backspace, 1, {}};
	// A line end sent as CR LF is one Enter.
	if (c == '\n' && cr)
		return no_key;
	key k = control_keys[static_cast<unsigned char>(c)];
	if (k == key::escape)
		d.escape = escape_state::after_escape;
	return {k, 1, {}};
}

} // namespace

void reset_decoder(key_decoder& d)
{
	d.partial.clear();
	d.escape = escape_state::none;
	end_paste(d);
}

decoded_key decode_keys(key_decoder& d, std::string_view keys)
{
	char c = keys[0];
	bool cr = d.after_cr;
	d.after_cr = false;
	if (!d.partial.empty())
		return take_character_byte(d, c);
	if (d.escape != escape_state::none)
		return take_escape(d, c);
	if (!is_ascii(c))
		return take_character_byte(d, c);
	if (is_printable(c) || c == '\t')
		return take_run(d, keys);
	return d.pasting ? take_pasted(d, c, cr) : take_typed(d, c, cr);
}

int decoder_timeout_ms(const key_decoder& d)
{
	if (!d.partial.empty() || d.escape != escape_state::none)
		return escape_timeout_ms;
	return d.pasting ? paste_timeout_ms : -1;
}

decoded_key time_out_decoder(key_decoder& d)
{
	if (!d.partial.empty()) {
		d.partial.clear();
		return text_key(d, "?");
	}
	if (d.escape != escape_state::none) {
		bool lone = d.escape == escape_state::after_escape;
		end_sequence(d, true);
		return {lone ? key::lone_escape : key::none, 1, {}};
	}
	end_paste(d);
	return no_key;
}
