// Builds without a line editor read the terminal as it is.
#include "line_editor.h"

bool start_line_editor(std::FILE*)
{
	return false;
}

bool read_edited_line(std::string&)
{
	return false;
}
