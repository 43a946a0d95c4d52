// A long paste into the line and into a Ctrl+R search, with a history line
// that the paste matches: both should cost the paste's length.
#include <benchmark/benchmark.h>

#include <clocale>
#include <string>
#include <string_view>

#include "editor/line_editor.h"

namespace {

// The paste comes as a terminal's reads bring it, 4 KB at a time, and the
// line is drawn once it has all come.
void paste_in_reads(line_editor& e, const std::string& text)
{
	const std::string paste = "\x1b[200~" + text + "\x1b[201~";
	std::size_t used = 0;
	for (std::size_t at = 0; at < paste.size(); at += 4096)
		take_keys(e, std::string_view(paste).substr(at, 4096), used);
	refresh_line(e);
	screen_written(e);
}

void paste(benchmark::State& state, bool into_search)
{
	std::setlocale(LC_CTYPE, "C.UTF-8");
	const std::string text(static_cast<std::size_t>(state.range(0)), '7');
	for (auto _ : state) {
		line_editor e;
		set_terminal(e, 80, 24, false);
		std::size_t used = 0;
		start_line(e);
		take_keys(e, text + "\r", used);
		start_line(e);
		if (into_search)
			take_keys(e, "\x12", used);
		paste_in_reads(e, text);
		take_keys(e, "\r", used);
		benchmark::DoNotOptimize(finished_line(e).size());
	}
	state.SetComplexityN(state.range(0));
}

void BM_PasteIntoTheLine(benchmark::State& state)
{
	paste(state, false);
}

void BM_PasteIntoASearch(benchmark::State& state)
{
	paste(state, true);
}

BENCHMARK(BM_PasteIntoTheLine)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Complexity();
BENCHMARK(BM_PasteIntoASearch)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Complexity();

} // namespace
