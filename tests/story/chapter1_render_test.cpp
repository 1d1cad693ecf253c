// Chapter one drawn on the offscreen device at one event of each layout. Writes
// "chapter1_<layout>.png" into the working folder for a look.
#include <gtest/gtest.h>

#include "engine/core/config.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/text/text_settings.hpp"
#include "game/menu.hpp"
#include "game/settings.hpp"
#include "game/story.hpp"
#include "harness_support.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "story/chapters.hpp"

namespace {

namespace gfx = platform::gfx;

struct View {
  const char* layout;
  int event;  // the chapter's own number
  double veil;
};

TEST(ChapterOneRender, EachLayoutAtOneOfItsEvents) {
  auto harness = harness_support::open_quietly(gfx::DeviceKind::Offscreen, {.sounds = true});
  platform::Harness& h = *harness;
  if (!h.device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  orvik::orvik_install();
  game::settings_defaults();
  game::register_menu_rooms();
  game::register_story_room();
  story::register_chapters();
  const View views[] = {{"novel", 4, 1}, {"bottom", 62, 0}, {"protagonist", 30, 1}};
  for (const View& v : views) {
    SCOPED_TRACE(v.layout);
    game::debugChapter = 1;
    ASSERT_TRUE(h.start(game::room_story));
    // Drawing off until the shot: the frames in between only need to run.
    orvik::DrawHold hold;
    hold.acquire();
    h.run(1);
    auto* meta = h.find<game::ObjMeta>();
    ASSERT_NE(meta, nullptr);
    {
      orvik::SelfScope scope(meta);
      orvik::orvik_goto(platform::Value(v.event + 2));
    }
    h.run(3);
    orvik::ScriptState& s = *orvik::script_state(*meta);
    ASSERT_EQ(s.event_current, v.event + 2);
    {
      orvik::SelfScope scope(meta);
      orvik::orvik_set_speed(platform::Value("txt"), 600);
    }
    h.run(30);
    // The typewriter runs in the draw pass.
    hold.release();
    h.run(40);
    EXPECT_EQ(meta->var("screenDarkener").number(), v.veil);
    EXPECT_TRUE(
        gfx::surface_save_png(gfx::application_surface(), std::string("chapter1_") + v.layout + ".png"));
    h.reset();
    game::register_story_room();
  }
  game::chapters_clear();
  game::settings_defaults();
}

}  // namespace
