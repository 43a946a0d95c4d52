// Whether two doubles are the same bits: a sign of zero or a NaN's payload
// tells apart what == would take as equal.
#pragma once

#include <cstring>

inline bool same_double(double x, double y)
{
	return std::memcmp(&x, &y, sizeof x) == 0;
}
