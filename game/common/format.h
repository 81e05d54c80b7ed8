#pragma once
// Number formatting shared by the readouts.
#include <cstdio>
#include <string>

namespace gp {

// Formats with a fixed number of decimals ("0.000" is 3).
inline std::string formatFixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace gp
