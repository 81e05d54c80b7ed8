#pragma once
// Whole-word number parsing for command-line values and script arguments.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace gp {

// A decimal int filling the whole text.
inline bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A decimal 64-bit int filling the whole text.
inline bool parseInt64(std::string_view s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A number filling the whole text that a float holds: out of float range (1e39, 1e300) or
// too small to be anything but 0 (1e-50) is refused, so is inf or nan.
inline bool parseFloat(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The shortest text that parseFloat reads back as exactly `v`.
inline std::string formatFloat(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// A finite number filling the whole text.
inline bool parseNumber(const std::string& s, double& out) {
  try {
    size_t n = 0;
    out = std::stod(s, &n);
    return n == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace gp
