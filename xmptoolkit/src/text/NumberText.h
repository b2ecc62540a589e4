#pragma once

#include <cstdint>
#include <string>

namespace XmpKit {

// Plain decimal, a minus sign for negative values, no padding or grouping.
std::string UnsignedToText(uint32_t value);
std::string IntToText(int32_t value);

// The general form with 15 significant digits (fixed notation unless the exponent is below -4
// or at least 15), independent of the process locale.
std::string RealToText(double value);

} // namespace XmpKit
