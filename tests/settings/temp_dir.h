#pragma once
// A fresh folder under the test temp directory, removed again at the end of its scope.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace gp::test {

struct TempDir {
  TempDir() {
    std::string pattern = ::testing::TempDir() + "glidepath-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
    EXPECT_FALSE(path.empty()) << "cannot create a temp folder from " << pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return path + "/" + name; }

  std::string path;
};

}  // namespace gp::test
