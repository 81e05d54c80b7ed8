// The probe component the UI tests bind controls to.
#include <algorithm>

#include "tests/ui/ui_scene.h"

namespace gp::test {

// Counts recorded calls by exact string, so "int:7" is not found as "int", and registers the
// probe's operations under the names that bindings in scene JSON give as op.
size_t UiProbe::count(const std::string& c) const { return size_t(std::count(calls.begin(), calls.end(), c)); }

GP_REGISTER(UiProbe) {
  c.op("hit", &UiProbe::hit);
  c.op("pressed", &UiProbe::pressed);
  c.op("released", &UiProbe::released);
  c.op("begin", &UiProbe::begin);
  c.op("drag", &UiProbe::drag);
  c.op("end", &UiProbe::end);
  c.op("setFloat", &UiProbe::setFloat);
  c.op("setBool", &UiProbe::setBool);
  c.op("setInt", &UiProbe::setInt);
  c.op("setString", &UiProbe::setString);
}

}  // namespace gp::test
