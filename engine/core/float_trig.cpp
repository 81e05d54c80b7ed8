// The C library's single-precision inverse trigonometric functions and tanf come from different
// code on x86-64 and aarch64 and differ in the last bit now and then, which is enough for a
// mission flown on one processor to drift from the same mission on the other. The double
// functions agree on both, so these definitions, which take the place of the library's for the
// game, the tests and the libraries they load (Bullet's btAtan2 and friends among them), compute
// in double and round once.
#include <cmath>

extern "C" {
float atan2f(float y, float x) { return float(std::atan2(double(y), double(x))); }
float atanf(float x) { return float(std::atan(double(x))); }
float asinf(float x) { return float(std::asin(double(x))); }
float acosf(float x) { return float(std::acos(double(x))); }
float tanf(float x) { return float(std::tan(double(x))); }
}
