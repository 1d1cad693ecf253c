#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core_support.hpp"
#include "engine/core/object.hpp"
#include "engine/core/utilities.hpp"
#include "platform/asset_list.hpp"
#include "platform/gfx/sprites.hpp"

namespace orvik {
namespace {

using Utilities = test::CoreTest;

// Sprites of known speeds, loaded for one test and replaced by the real list afterwards.
class SpriteSpeeds : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // One file per process: CTest runs the tests of this fixture side by side.
    path = std::filesystem::temp_directory_path() /
           ("orvik_core_sprites_" + std::to_string(::getpid()) + ".tsv");
    std::ofstream out(path);
    out << "index\tname\twidth\theight\tframes\txorig\tyorig\tspeed\tspeed_unit\n"
        << "0\tspr_four\t8\t8\t4\t0\t0\t2\tfps\n"
        << "1\tspr_per_frame\t8\t8\t3\t0\t0\t0.5\tframe\n";
    out.close();
    ASSERT_TRUE(platform::gfx::sprites_load_list(path.string()));
  }
  void TearDown() override {
    const std::string list = platform::asset_path("sprites.tsv");
    if (std::filesystem::exists(list)) {
      platform::gfx::sprites_load_list(list);
    } else {
      platform::gfx::sprites_clear();
    }
    std::filesystem::remove(path);
  }
  std::filesystem::path path;
};

TEST_F(SpriteSpeeds, SpeedsInBothUnits) {
  EXPECT_DOUBLE_EQ(sprite_get_speed_fps(0), 2);
  EXPECT_DOUBLE_EQ(sprite_get_speed_real(0), 2.0 / 60);
  EXPECT_DOUBLE_EQ(sprite_get_speed_fps(1), 30);
  EXPECT_DOUBLE_EQ(sprite_get_speed_real(1), 0.5);
}

TEST_F(SpriteSpeeds, FrameFollowsTheClock) {
  h.run(216);  // 3.6 s of fixed steps
  EXPECT_EQ(sprite_get_index(0), 3);
  h.run(30);  // 4.1 s
  EXPECT_EQ(sprite_get_index(0), 0);
  EXPECT_EQ(sprite_get_index(99), 0);  // no such sprite, no frames
}

struct Marked : platform::Instance {};

TEST_F(Utilities, FindInstanceByVariable) {
  const int object = platform::register_object<Marked>("obj_core_marked");
  platform::Instance* first = platform::instance_create(0, 0, 0, object);
  platform::Instance* unmarked = platform::instance_create(0, 0, 0, object);
  platform::Instance* second = platform::instance_create(0, 0, 0, object);
  first->set_var("marker", 1);
  second->set_var("marker", 1);
  EXPECT_EQ(instance_find_var("marker", 0), first);
  EXPECT_EQ(instance_find_var("marker", 1), second);
  EXPECT_EQ(instance_find_var("marker", 5), second);  // fewer matches: the last one
  EXPECT_EQ(instance_find_var("nothing", 0), nullptr);
  {
    // The caller itself first, whatever comes before it.
    SelfScope self(second);
    EXPECT_EQ(instance_find_var("marker", 0), second);
    EXPECT_EQ(instance_find_var("marker", 1), second);
  }
  {
    SelfScope self(unmarked);
    EXPECT_EQ(instance_find_var("marker", 0), first);
    // A script object holds ds_text.
    EXPECT_EQ(instance_find_var("ds_text", 0), nullptr);
    orvik_object_init();
  }
  EXPECT_EQ(instance_find_var("ds_text", 0), unmarked);
}

TEST_F(Utilities, PointerRegionsIncludeTheirEdges) {
  h.move_mouse(300, 200);
  h.run(1);
  const double mx = platform::mouse_x(), my = platform::mouse_y();
  const double gx = platform::mouse_gui_x(), gy = platform::mouse_gui_y();
  struct Case {
    double x, y, w, h;
    int inside;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1},       // exactly on the right and bottom edge
      {-1, 0, -1, 0, 0},     // mirrored region ending one pixel short
      {1, 1, -2, -2, 1},     // mirrored region around the pointer
      {-10, -10, 9, 20, 0},  // one pixel beyond
      {-10, -10, 10, 10, 1}, {0.5, -5, 10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mouse_check_region(mx + c.x, my + c.y, c.w, c.h), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(mouse_check_region_gui(gx + c.x, gy + c.y, c.w, c.h), c.inside) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace orvik
