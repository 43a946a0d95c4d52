// Line editing and this session's history, for a person at a terminal.
#pragma once

#include <cstdio>
#include <string>

// Sets up editing of standard input, its echo and cursor movement written
// to `echo` (a terminal). False where no line editor is built in.
bool start_line_editor(std::FILE* echo);
// Reads one edited line, in the terminal's encoding, with its newline when
// it was ended by Enter. False at the end of input (Ctrl+D on an empty line).
bool read_edited_line(std::string& line);
