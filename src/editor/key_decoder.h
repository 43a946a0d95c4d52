// The bytes a terminal sends, as the keys they name: control keys,
// escape sequences read as ECMA-48 orders their bytes, characters in the
// terminal's encoding, and bracketed pastes. It does no I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class key {
	none, // the byte began or went on with something, or was dropped
	text, // characters to insert: one typed, or a run of a paste
	enter,
	ctrl_a,
	ctrl_b,
	ctrl_c,
	ctrl_d,
	ctrl_e,
	ctrl_f,
	ctrl_g,
	ctrl_k,
	ctrl_l,
	ctrl_n,
	ctrl_p,
	ctrl_r,
	ctrl_t,
	ctrl_u,
	ctrl_w,
	ctrl_y,
	ctrl_z,
	ctrl_underscore,
	backspace,
	left,
	right,
	up,
	down,
	home,
	end,
	del,
	ctrl_left,
	ctrl_right,
	ctrl_delete,
	alt_b,
	alt_f,
	alt_d,
	alt_backspace,
	alt_less,
	alt_greater,
	// Esc: it may begin a longer key; `lone_escape` once nothing followed
	// it in time.
	escape,
	lone_escape,
	paste_start,
	// A key that this editor does not bind.
	other,
};

// Where an escape sequence begun stands: after ESC; in the parameters or
// the intermediates of a control sequence (ESC [); after ESC O; in the
// Linux console's ESC [ [; in a terminal string; in a paste, in what may
// be its end marker.
enum class escape_state {
	none,
	after_escape,
	control_parameters,
	control_intermediates,
	single_shift,
	function_key,
	terminal_string,
	paste_marker,
};

struct key_decoder {
	// A character begun; an escape sequence begun and its parameters (a
	// terminal string's body is not kept).
	std::string partial;
	escape_state escape = escape_state::none;
	std::string parameters;
	bool after_cr = false;
	// A bracketed paste, and the blanks it holds back in case they end it.
	bool pasting = false;
	std::string held_blanks;
	// The characters of a `key::text` put together.
	std::string text;
};

struct decoded_key {
	key k;
	// The bytes taken: none when the first was not part of what came
	// before it, and must be decoded again.
	std::size_t used;
	// A `key::text`'s characters, until the next bytes are decoded.
	std::string_view text;
};

// How long a begun escape sequence, terminal string or character waits
// for its next byte: a terminal sends one whole, so a pause this long
// means that Esc was pressed alone, or that the rest is lost.
constexpr int escape_timeout_ms = 500;
// How long a bracketed paste waits for its next byte before it is taken to
// have ended, its end marker lost.
constexpr int paste_timeout_ms = 1000;

void reset_decoder(key_decoder& d);
// Decodes from the start of `keys`, which is not empty: one key, or a run
// of text however long.
decoded_key decode_keys(key_decoder& d, std::string_view keys);
// How long, in ms, what was decoded so far may wait for the rest of what it
// began; -1 when nothing is pending.
int decoder_timeout_ms(const key_decoder& d);
// That time passed without a further byte: ends what was pending. A lone
// Esc is `lone_escape`, a sequence or terminal string cut off is no key, a
// character cut off is one '?', and a paste ends as at its end marker. In
// a paste, what was begun in it ends first, and the paste waits on.
decoded_key time_out_decoder(key_decoder& d);
