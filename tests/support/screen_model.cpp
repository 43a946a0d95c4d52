#include "support/screen_model.h"

#include <algorithm>
#include <cwchar>

namespace {

struct glyph {
	std::size_t length;
	int width;
};

glyph glyph_at(std::string_view text, std::size_t i)
{
	if (static_cast<unsigned char>(text[i]) < 0x80)
		return {1, 1};
	std::mbstate_t state{};
	wchar_t wc = 0;
	std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
	if (n == 0 || n > text.size() - i)
		return {1, 1};
	return {n, wcwidth(wc) == 2 ? 2 : 1};
}

std::string& cell(screen_model& s, long row, long column)
{
	if (static_cast<long>(s.rows.size()) <= row)
		s.rows.resize(static_cast<std::size_t>(row) + 1);
	std::vector<std::string>& r = s.rows[static_cast<std::size_t>(row)];
	if (static_cast<long>(r.size()) <= column)
		r.resize(static_cast<std::size_t>(column) + 1, " ");
	return r[static_cast<std::size_t>(column)];
}

std::string cell_text(const screen_model& s, long row, long column)
{
	if (row >= static_cast<long>(s.rows.size()))
		return " ";
	const std::vector<std::string>& r = s.rows[static_cast<std::size_t>(row)];
	return column < static_cast<long>(r.size()) ? r[static_cast<std::size_t>(column)] : " ";
}

void blank(std::string& c)
{
	c.assign(1, ' ');
}

long row_length(const screen_model& s, long row)
{
	return row < static_cast<long>(s.rows.size()) ? static_cast<long>(s.rows[static_cast<std::size_t>(row)].size()) : 0;
}

// Overwriting half of a wide character blanks the other half.
void clear_cell(screen_model& s, long row, long column)
{
	std::string& c = cell(s, row, column);
	if (c.empty() && column > 0)
		blank(cell(s, row, column - 1));
	else if (column + 1 < s.columns && cell_text(s, row, column + 1).empty())
		blank(cell(s, row, column + 1));
	blank(cell(s, row, column));
}

void put(screen_model& s, std::string_view bytes, int width)
{
	if (s.pending_wrap) {
		s.row++;
		s.column = 0;
		s.pending_wrap = false;
	}
	if (s.column + width > s.columns) {
		s.row++;
		s.column = 0;
	}
	for (int i = 0; i < width; i++)
		clear_cell(s, s.row, s.column + i);
	cell(s, s.row, s.column) = std::string(bytes);
	if (width == 2)
		cell(s, s.row, s.column + 1) = "";
	s.column += width;
	if (s.column >= s.columns) {
		s.column = s.columns - 1;
		s.pending_wrap = true;
	}
}

void erase_row_from(screen_model& s, long row, long column)
{
	if (row >= static_cast<long>(s.rows.size()))
		return;
	std::vector<std::string>& r = s.rows[static_cast<std::size_t>(row)];
	if (column > 0 && column < static_cast<long>(r.size()) && r[static_cast<std::size_t>(column)].empty())
		blank(r[static_cast<std::size_t>(column) - 1]);
	if (column < static_cast<long>(r.size()))
		r.resize(static_cast<std::size_t>(column));
}

void control_sequence(screen_model& s, std::string_view parameters, char final)
{
	if (parameters.find_first_not_of("0123456789") != std::string_view::npos)
		return;
	long n = parameters.empty() ? 1 : std::stol(std::string(parameters));
	s.pending_wrap = false;
	switch (final) {
	case 'A': s.row = std::max(0L, s.row - n); break;
	case 'B': s.row += n; break;
	case 'C': s.column = std::min(s.columns - 1, s.column + n); break;
	case 'D': s.column = std::max(0L, s.column - n); break;
	case 'H': s.row = 0; s.column = 0; break;
	case 'K': erase_row_from(s, s.row, s.column); break;
	case 'J':
		erase_row_from(s, s.row, s.column);
		if (static_cast<long>(s.rows.size()) > s.row + 1)
			s.rows.resize(static_cast<std::size_t>(s.row) + 1);
		break;
	default: break;
	}
}

} // namespace

void model_write(screen_model& s, std::string_view bytes)
{
	for (std::size_t i = 0; i < bytes.size();) {
		char c = bytes[i];
		if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
			std::size_t end = i + 2;
			while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3f)
				end++;
			if (end < bytes.size())
				control_sequence(s, bytes.substr(i + 2, end - i - 2), bytes[end]);
			i = end + 1;
		} else if (c == '\r') {
			s.column = 0;
			s.pending_wrap = false;
			i++;
		} else if (c == '\n') {
			s.row++;
			s.pending_wrap = false;
			i++;
		} else if (c == '\b') {
			s.column = std::max(0L, s.column - 1);
			s.pending_wrap = false;
			i++;
		} else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
			i++;
		} else {
			glyph g = glyph_at(bytes, i);
			put(s, bytes.substr(i, g.length), g.width);
			i += g.length;
		}
	}
}

model_cell expected_cell(const screen_model& s, std::string_view line, std::size_t cursor)
{
	long row = 0, column = 0;
	for (std::size_t i = 0;; ) {
		glyph g = i < line.size() ? glyph_at(line, i) : glyph{1, 1};
		if (column + g.width > s.columns) {
			row++;
			column = 0;
		}
		if (i >= cursor)
			return {row, column};
		column += g.width;
		i += g.length;
	}
}

std::string screen_difference(const screen_model& s, std::string_view line, std::size_t cursor)
{
	screen_model shown{s.columns, {}, 0, 0, false};
	long row = 0, column = 0;
	for (std::size_t i = 0; i < line.size();) {
		glyph g = glyph_at(line, i);
		if (column + g.width > s.columns) {
			row++;
			column = 0;
		}
		cell(shown, row, column) = line[i] == '\t' ? " " : std::string(line.substr(i, g.length));
		if (g.width == 2)
			cell(shown, row, column + 1) = "";
		column += g.width;
		i += g.length;
	}
	long rows = static_cast<long>(std::max(s.rows.size(), shown.rows.size()));
	for (long r = 0; r < rows; r++)
		for (long c = 0; c < row_length(s, r) || c < row_length(shown, r); c++)
			if (cell_text(s, r, c) != cell_text(shown, r, c))
				return "row " + std::to_string(r) + " column " + std::to_string(c) + " shows \"" +
					cell_text(s, r, c) + "\" for \"" + cell_text(shown, r, c) + "\"";
	model_cell want = expected_cell(s, line, cursor);
	if (s.pending_wrap || s.row != want.row || s.column != want.column)
		return "cursor at " + std::to_string(s.row) + "," + std::to_string(s.column) +
			(s.pending_wrap ? " waiting to wrap" : "") + " for " + std::to_string(want.row) + "," +
			std::to_string(want.column);
	return "";
}
