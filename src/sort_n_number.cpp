#include <algorithm>
#include <cmath>
#include <utility>

#include "routines.h"
#include "streams/output.h"

namespace {

// Sorts a run that holds no NaN. Equal values are identical bits except for
// zeros, so only the zeros must keep their input order: they are gathered
// in order at the front, the rest is sorted, and the zeros are moved
// between the negative and the positive values.
void sort_run(double* first, double* last)
{
	double* zeros_end = first;
	for (double* p = first; p != last; ++p)
		if (*p == 0)
			std::swap(*zeros_end++, *p);
	std::sort(zeros_end, last);
	double* positives = std::lower_bound(zeros_end, last, 0.0);
	std::rotate(first, zeros_end, positives);
}

} // namespace

void sort_n_number(double* a, int b)
{
	int c = b + 1;
	write_text("以升序排列输入的结果是：");
	// No comparison with a NaN is true, so no value ever passes one: the
	// runs between NaNs are sorted apart and the NaNs stay in place.
	int start = 0;
	for (int i = 0; i <= c; i++) {
		if (i == c || std::isnan(a[i])) {
			sort_run(a + start, a + i);
			start = i + 1;
		}
	}
	for (int i = 0; i < c; i++) {
		write_real(a[i]);
		write_char(' ');
	}
	write_char('\n');
}
