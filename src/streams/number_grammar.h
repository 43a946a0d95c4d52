// The numbers the user may type, read from the input where it stands.
#pragma once

// Reads the longest prefix that forms a real, as the C library's conversion
// of a double takes it: an optional sign, then decimal digits with an
// optional point and exponent, a hexadecimal "0x" form, "inf", "infinity",
// "nan" or "nan(...)" in any case. False when no number begins there.
bool scan_real(double& x);
// An optional sign and decimal digits, saturated at the largest long long
// and its negative. False when no number begins there.
bool scan_whole(long long& x);
