#pragma once

// Integer helpers of the desktop API that drawing code relies on for exact results.

#include "platform/wintypes.h"

// number × numerator / denominator with a 64-bit intermediate, rounded to the nearest integer
// (halves away from zero). A zero denominator, or a result outside 32 bits, gives -1.
int MulDiv(int number, int numerator, int denominator);
