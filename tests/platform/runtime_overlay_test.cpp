// The performance overlay: its switch and what it reports.
#include <gtest/gtest.h>

#include "platform/harness.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace platform;

TEST(PerformanceOverlay, ReportsTheAveragedFrameRateAndIsOffAfterAReset) {
  Harness h;
  register_room(room_make("rm_overlay", 64, 64));
  ASSERT_TRUE(h.start("rm_overlay"));
  EXPECT_FALSE(performance_overlay());
  set_performance_overlay(true);
  h.run(5);  // fixed step: 1/60 s per frame
  const std::string text = performance_overlay_text();
  EXPECT_NE(text.find("60 fps, 16.7 ms"), std::string::npos) << text;
  EXPECT_NE(text.find("instances"), std::string::npos) << text;
  runtime_reset();
  EXPECT_FALSE(performance_overlay());
}

}  // namespace
