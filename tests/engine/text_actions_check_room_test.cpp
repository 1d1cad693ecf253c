// The text check room on the offscreen device: the story text half typed in its textbox
// with its colour span, outline and a hovered link, the speaker label above it. Writes
// "text_check_room.png" into the working folder for a look. Skipped without a GL context.
#include <gtest/gtest.h>

#include <string>

#include "harness_support.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/script_state.hpp"
#include "game/text_check_room.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace orvik;
namespace gfx = platform::gfx;
namespace tc = col::text;

TEST(TextCheckRoom, ShowsAHalfTypedTextWithItsLinkAndTheSpeakerLabel) {
  auto harness = harness_support::open_quietly(gfx::DeviceKind::Offscreen);
  platform::Harness& h = *harness;
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  sys_orvik_config();
  ASSERT_TRUE(h.start(game::register_text_check_room()));
  h.run(2);
  platform::Instance* story = platform::instance_find(platform::object_find("obj_check_text"), 0);
  ASSERT_NE(story, nullptr);
  ScriptState& s = *script_state(*story);
  auto cell = [&](int column) { return platform::grid_get(s.ds_text, column, 0).number(); };

  // Type until the link is behind the typewriter, then point at it.
  std::string wrapped = platform::grid_get(s.ds_text, tc::text_wrapped, 0).text();
  double past_link = static_cast<double>(wrapped.find("[/link]") + 20);
  for (int i = 0; i < 600 && cell(tc::char_index) < past_link; ++i) h.run(1);
  platform::Handle links = static_cast<platform::Handle>(cell(tc::link_grid));
  ASSERT_TRUE(platform::grid_exists(links));
  double lx = cell(col::drawn_x) + platform::grid_get(links, col::link::link_x, 0).number() +
              platform::grid_get(links, col::link::link_width, 0).number() / 2;
  double ly = cell(col::drawn_y) + platform::grid_get(links, col::link::link_y, 0).number() + 10;
  h.move_mouse_room(lx, ly);
  h.run(6);
  EXPECT_LT(cell(tc::char_index), cell(tc::char_count));  // still typing
  EXPECT_EQ(s.mouse_hover, 1);
  EXPECT_EQ(s.text_label_auto, "Ada");
  EXPECT_EQ(platform::grid_get(s.ds_label, tc::text_raw, 0).text(), "Ada");
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "text_check_room.png"));
  int crop = gfx::surface_create(720, 200);
  gfx::surface_copy_part(crop, 0, 0, gfx::application_surface(), 120, 800, 720, 200);
  EXPECT_TRUE(gfx::surface_save_png(crop, "text_check_room_detail.png"));
  gfx::surface_free(crop);
}

}  // namespace
