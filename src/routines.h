// The calculation routines. None of them checks its arguments: the dialogues
// pass only values that meet the needs stated here.
//
// Some shapes here and in main.cpp are the program's fixed interface and
// stay as they are on purpose, even where another would read better: ball,
// exchange, prime and sort_n_number write their own results instead of
// returning them, and the dialogue keeps its dialogue_state with flag1 and
// flag2 and its list of 100000 doubles in a plain array. Keep their names
// and shapes when changing what is around them.
#pragma once

#include <cstdint>

// Real numbers. A NaN operand comes out as it went in, the first one when
// both are NaN; a NaN made from numbers (inf - inf, 0 * inf, inf / inf) is
// negative ("-nan"), on every processor.

// Returns a + b, a zero keeping its IEEE sign (-0 + -0 is -0).
double add(double a, double b);
// Returns a - b, a zero keeping its IEEE sign (-0 - 0 is -0).
double subtract(double a, double b);
// Returns a * b; a product equal to zero is returned as +0.
double multiply(double a, double b);
// Returns a / b; a quotient equal to zero is returned as +0. b is never 0.
double divide(double a, double b);
// Returns a multiplied b times into an 80-bit extended product, rounded once
// to double, with the x87's bits also where there is no x87; returns 1 when
// b is 0, whatever a is. b is never negative.
double power(double a, int b);
// power formed with the software extended product, on any processor; for
// the tests and benchmarks that hold it against the x87's.
double power_in_software(double a, int b);
// Writes the volume of a sphere of radius a ("%lf", no newline).
void ball(double a);
// Writes b, a blank and a ("%lf %lf", no newline).
void exchange(double a, double b);

// Whole numbers

// Returns the remainder of a / b truncated, with the sign of a; 0 when b is -1.
int modulo(int a, int b);
// Returns a! in 64-bit arithmetic that wraps around: 1 for 0, exact up to 20,
// 0 from 66 on. a is never negative.
std::int64_t factorial(int a);
// Returns the a-th Fibonacci number (the first two are 1) in 64-bit
// arithmetic that wraps around: exact up to 92. a is at least 1.
std::int64_t Fibonacci(int a);
// Returns the greatest common divisor; 0 when either argument is 0.
int common_divisor(int a, int b);
// Returns the least common multiple as a 64-bit value; 0 when either
// argument is 0.
std::int64_t common_multiple(int a, int b);
// Writes "Yes" when a is prime and "No" otherwise (no newline). a is at least 2.
void prime(int a);

// Lists

// Sorts a[0] to a[b] into ascending order in place, as repeated swaps of
// neighbours that are out of order would (equal values and NaNs stay where
// they are), and writes them as "%lf " each, then a newline.
void sort_n_number(double* a, int b);

// The most values a list of choice 14 holds.
constexpr int list_capacity = 100000;
