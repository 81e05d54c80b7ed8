// `glidepath check` on the generated assets the game ships: every scene and template passes.
#include <gtest/gtest.h>

#include "tests/app/run_binary.h"

namespace gp {
namespace {

TEST(RealScenesCheck, AllEightScenesAndTheTemplatesPass) {
  test::RunResult r = test::runGame({"check"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("8 scenes"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("all is well"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace gp
