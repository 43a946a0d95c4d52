// libedit: the keys a person expects (arrows, Home, End, Backspace, Delete)
// and Up and Down through the lines typed in this run. Nothing is read from
// files (no el_source, no .editrc) and the history is never saved.
#include "line_editor.h"

#include <histedit.h>

namespace {

EditLine* editor = nullptr;
History* typed_lines = nullptr;

// The program writes its own prompts, whole lines, before it reads.
const char* no_prompt(EditLine*)
{
	return "";
}

bool is_blank(const std::string& line)
{
	return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

bool start_line_editor(std::FILE* echo)
{
	editor = el_init("quenmira", stdin, echo, stderr);
	if (editor == nullptr)
		return false;
	typed_lines = history_init();
	HistEvent event;
	history(typed_lines, &event, H_SETSIZE, 1000);
	history(typed_lines, &event, H_SETUNIQUE, 1);
	el_set(editor, EL_EDITOR, "emacs");
	el_set(editor, EL_PROMPT, no_prompt);
	el_set(editor, EL_HIST, history, typed_lines);
	// Ctrl+C still ends the program, with the terminal set back first.
	el_set(editor, EL_SIGNAL, 1);
	return true;
}

bool read_edited_line(std::string& line)
{
	int count = 0;
	const char* text = el_gets(editor, &count);
	if (text == nullptr || count <= 0)
		return false;
	line.assign(text, static_cast<std::size_t>(count));
	if (!is_blank(line)) {
		HistEvent event;
		history(typed_lines, &event, H_ENTER, line.c_str());
	}
	return true;
}
