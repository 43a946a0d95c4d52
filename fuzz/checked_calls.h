// Read before the dialogue (src/main.cpp) in the fuzz target: its reads and
// routine calls become the harness's checked ones, and its main becomes
// calculator_main, since the fuzzer brings its own. The standard headers
// that the dialogue and its headers include come first, so that nothing in
// them is renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#define main calculator_main
#define read_real checked_read_real
#define add checked_add
#define subtract checked_subtract
#define multiply checked_multiply
#define divide checked_divide
#define power checked_power
#define ball checked_ball
#define exchange checked_exchange
#define modulo checked_modulo
#define factorial checked_factorial
#define Fibonacci checked_Fibonacci
#define common_divisor checked_common_divisor
#define common_multiple checked_common_multiple
#define prime checked_prime
#define sort_n_number checked_sort_n_number
