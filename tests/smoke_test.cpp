/*
 * Registers a log sink, logs one line and expects exactly that text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

TEST(Log, SinkReceivesLines) {
  std::string got;
  int id = gp::addLogSink([&](std::string_view l) { got = l; });
  gp::logLine("hello");
  gp::removeLogSink(id);
  EXPECT_EQ(got, "hello");
}
