// Freed heap pages go back to the system when asked, not only when the top of the heap is free.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heap.h"

namespace gp {
namespace {

// Not called when the test skips (under a sanitizer).
[[maybe_unused]] long residentAnonKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

TEST(Heap, ReleaseFreeHeapReturnsFreedBlocksBelowALiveOne) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only glibc's own allocator hands pages back";
#else
  if (residentAnonKb() < 0) GTEST_SKIP() << "no /proc/self/status";
  // 64 MB of small blocks, touched, then freed except the last: the heap's top stays in use,
  // so free() alone cannot shrink it.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 64 * 64; ++i) {
    blocks.emplace_back(new char[16 * 1024]);
    std::fill_n(blocks.back().get(), 16 * 1024, char(i));
  }
  std::unique_ptr<char[]> last = std::move(blocks.back());
  blocks.pop_back();
  blocks.clear();
  long before = residentAnonKb();
  releaseFreeHeap();
  long after = residentAnonKb();
  EXPECT_LT(after, before - 32 * 1024) << "resident anonymous memory " << before << " kB, then " << after << " kB";
  EXPECT_EQ(last[0], char(64 * 64 - 1));
#endif
}

}  // namespace
}  // namespace gp
