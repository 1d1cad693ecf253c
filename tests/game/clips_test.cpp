/*
 * Plays the numbered video clips frame by frame and checks which frame is drawn, when a clip ends
 * and what it does to the global story pause. The Clips tests set variables on a lone player
 * object, run frames and read back its last drawn frame and orvik::ov_pause; the StoryClips tests
 * go through the story room, where a text key, Escape or a script order comes into play. The rest
 * covers the lamp's flicker on the headless shell, then box and light drawing on an offscreen
 * device, where pixels are read back from a surface and the tests are skipped without GL.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/code_actions.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/text/text_actions.hpp"
#include "game/clips.hpp"
#include "game/nine_slice.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "shell_support.hpp"

namespace {

using shell_test::Shell;

class Clips : public Shell {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the lookup by name below needs the object to be
    // registered already.
    Shell::SetUp();
    platform::RoomDef r = platform::room_make("rm_clip_test", 1920, 1080);
    r.instances.push_back({platform::object_find("obj_psuedoVideo"), 0, 0, 0, nullptr});
    platform::register_room(std::move(r));
    ASSERT_TRUE(start("rm_clip_test"));
  }
  game::ObjPsuedoVideo& player() { return *h().find<game::ObjPsuedoVideo>(); }
  double v(const char* name) { return player().var(name).number(); }
  // Setting videoInit asks for a restart of the frames only: called while another clip runs, it
  // leaves the count of draws already made as it is.
  void play(int clip) {
    player().set_var("currentVideo", clip);
    player().set_var("videoInit", 1);
    player().set_var("videoPlaying", 1);
  }
  // Runs draws until the clip ends (at most `limit`); the frames drawn, in order.
  std::vector<double> frames_until_end(int limit = 1000) {
    std::vector<double> frames;
    // The flag is tested before the draw, so the draw that ends the clip is still recorded, and a
    // clip that has already ended gives an empty list.
    for (int i = 0; i < limit && v("videoPlaying") == 1; ++i) {
      run(1);
      frames.push_back(player().last_frame);
    }
    return frames;
  }
};

TEST_F(Clips, EachClipShowsForItsLengthPlusOneDrawAndHoldsThePause) {
  struct Case {
    int clip;
    std::size_t draws;
    double last_frame;
  };
  const Case cases[] = {{1, 131, 13}, {2, 191, 13}, {4, 181, 18}, {5, 241, 12}};
  // The cases share one player, so each depends on the one before having put the timer and frame
  // back to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    play(c.clip);
    run(1);
    EXPECT_EQ(orvik::ov_pause, 1);
    std::vector<double> frames = frames_until_end();
    // The added 1 is the single draw made above to look at the pause: for clip 1 the helper
    // returns 130 frames, 131 draws in total.
    EXPECT_EQ(frames.size() + 1, c.draws);
    EXPECT_EQ(frames.back(), c.last_frame);
    EXPECT_EQ(orvik::ov_pause, 0);
    EXPECT_EQ(v("videoTimer"), 0);
    EXPECT_EQ(v("videoFrame"), 0);
  }
}

TEST_F(Clips, TheTrainClipSwingsBetweenItsFirstAndSixthFrame) {
  play(3);
  std::vector<double> frames = frames_until_end();
  ASSERT_EQ(frames.size(), 301u);
  // Both start values lie outside the range of frames, so the first frame replaces them both.
  double lo = 99, hi = -99;
  for (double f : frames) lo = std::min(lo, f), hi = std::max(hi, f);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 5);
  // Forward to frame 5, turning back after the 37th draw.
  EXPECT_EQ(frames[35], 5);
  EXPECT_LT(frames[45], 5);
}

TEST_F(Clips, APauseLiftedDuringAClipIsRestoredAtTheNextDraw) {
  play(1);
  run(10);
  // Ten of the clip's 131 draws are done, so it is still playing and the next draw has to set the
  // pause again.
  orvik::ov_pause = 0;
  run(1);
  EXPECT_EQ(orvik::ov_pause, 1);
}

TEST_F(Clips, ANewClipRestartsItsFramesButKeepsTheDrawCount) {
  play(1);
  run(100);
  // Clip 5 on its own takes 241 draws; the 100 made for clip 1 stay counted, which leaves 141.
  play(5);
  std::vector<double> frames = frames_until_end();
  EXPECT_EQ(frames.front(), 0);
  EXPECT_EQ(frames.size(), 141u);  // 240 draws in all, 100 of them already counted
}

TEST_F(Clips, ANumberThatIsNoClipDrawsNothing) {
  // The numbers lie on both sides of the valid range 1 to 5; a last_frame of -1 means that nothing
  // was drawn.
  for (int clip : {0, 6, -1}) {
    SCOPED_TRACE(clip);
    play(clip);
    run(3);
    EXPECT_EQ(player().last_frame, -1);
    player().set_var("videoPlaying", 0);
  }
}

// Has no set-up of its own: each test starts the story room itself, so that it can register its
// chapter first.
class StoryClips : public Shell {};

TEST_F(StoryClips, AClipKeyInATextStartsTheClipAndPausesTheStory) {
  game::chapter_register(
      1,
      [] {
        if (orvik::orvik_event())
          orvik::orvik_text_replace("txt", "", "Rain.[event=ev_other, vid_yatak]", -1, -1, 0);
      },
      1);
  ASSERT_TRUE(start(game::room_story));
  auto* p = h().find<game::ObjPsuedoVideo>();
  ASSERT_NE(p, nullptr);
  // The key sits behind the word in the text, so the clip starts some frames into the event; the
  // limit keeps a key that never fires from hanging the test.
  for (int i = 0; i < 200 && p->var("videoPlaying").number() != 1; ++i) run(1);
  EXPECT_EQ(p->var("currentVideo").number(), 2);
  // The pause comes from the clip's draw, hence one more frame after the flag is seen.
  run(1);
  EXPECT_EQ(orvik::ov_pause, 1);
}

TEST_F(StoryClips, EscapeDuringAClipShowsTheOverlayAndTheClipEndLiftsThePause) {
  ASSERT_TRUE(start(game::room_story));
  run(60);
  auto* p = h().find<game::ObjPsuedoVideo>();
  auto* meta = h().find<game::ObjMeta>();
  p->set_var("currentVideo", 1);
  p->set_var("videoInit", 1);
  p->set_var("videoPlaying", 1);
  run(5);
  ASSERT_EQ(orvik::ov_pause, 1);
  h().press_key(platform::vk::escape);
  run(1);  // the toggle lifts the pause, the clip's draw puts it back
  // Released here so that the later press counts as a new one.
  h().release_key(platform::vk::escape);
  EXPECT_EQ(meta->firstpress_esc, 1);
  EXPECT_EQ(orvik::ov_pause, 1);
  while (p->var("videoPlaying").number() == 1) run(1);
  EXPECT_EQ(orvik::ov_pause, 0);  // the story runs under the overlay
  EXPECT_EQ(meta->firstpress_esc, 1);
  // This press flips both values: the overlay flag from 1 to 0, and the pause from 0, where the
  // clip's end left it, to 1.
  h().press_key(platform::vk::escape);
  run(1);
  EXPECT_EQ(meta->firstpress_esc, 0);
  EXPECT_EQ(orvik::ov_pause, 1);
}

TEST_F(StoryClips, VideoOrderMakesAVideoObjectBetweenTwoBackgrounds) {
  game::chapter_register(
      1, [] { game::scr_order_videoplay(4, 56); }, 4);
  ASSERT_TRUE(start(game::room_story));
  auto* meta = h().find<game::ObjMeta>();
  for (int i = 0; i < 300 && orvik::script_state(*meta)->event_current < 4; ++i) run(1);
  ASSERT_EQ(orvik::script_state(*meta)->event_current, 4);  // waits at the emptied text
  EXPECT_EQ(game::videoToPlay, 4);
  ASSERT_EQ(h().count<game::ObjVideo1>(), 1);
  EXPECT_EQ(h().find<game::ObjVideo1>()->depth, meta->depth - 1);
}

using Lighting = Shell;

TEST_F(Lighting, FlickerChangesEverySevenStepsFromStepThirtyWithinItsRange) {
  platform::RoomDef r = platform::room_make("rm_light_test", 1920, 1080);
  r.instances.push_back({platform::object_find("obj_lighting"), 0, 0, 0, nullptr});
  platform::register_room(std::move(r));
  ASSERT_TRUE(start("rm_light_test"));
  auto* l = h().find<game::ObjLighting>();
  EXPECT_EQ(l->flickerLight, 0);
  run(29);
  // The alarm loses one per step, so 1 left after 29 steps means that it fires on step 30, where
  // it is set to 7.
  EXPECT_EQ(l->alarm[0], 1);
  run(1);
  EXPECT_EQ(l->alarm[0], 7);
  // Each round of 7 steps ends just after the alarm has fired again, so 50 settings of the light
  // are sampled.
  for (int i = 0; i < 50; ++i) {
    run(7);
    EXPECT_GE(l->flickerLight, 0);
    EXPECT_LE(l->flickerLight, 40);
    EXPECT_EQ(l->flickerLight, std::floor(l->flickerLight));
  }
}

// ---- drawing, on the offscreen device ----

class ShellRender : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HarnessOptions o;
    o.device = platform::gfx::DeviceKind::Offscreen;
    o.asset_root = ORVIK_TEST_ASSETS;
    platform::log_set_quiet(true);
    harness_ = std::make_unique<platform::Harness>(o);
    // Logging is quiet only while the device is created, and is turned back on before the possible
    // skip.
    platform::log_set_quiet(false);
    if (!harness_->device_ok()) GTEST_SKIP() << "no GL context";
  }
  void TearDown() override { harness_.reset(); }
  // RGB of one pixel of a surface.
  std::array<int, 3> pixel(int surface, int x, int y) {
    auto p = platform::gfx::surface_read_pixels(surface, x, y, 1, 1);
    return {p[0], p[1], p[2]};
  }

 private:
  std::unique_ptr<platform::Harness> harness_;
};

TEST_F(ShellRender, NineSliceBoxKeepsItsBorderAndFillsItsCentre) {
  namespace gfx = platform::gfx;
  int box = gfx::sprite_find("spr_nineslice_box");
  ASSERT_GE(box, 0);
  int s = gfx::surface_create(400, 300);
  ASSERT_TRUE(gfx::surface_set_target(s));
  // Magenta has no green while the fill has 0xee, so a spot the box fails to cover stands out.
  gfx::draw_clear_alpha(0xFF00FF, 1);
  game::OskelSlice(box, 20, 20, 380, 280);
  // Queued drawing has to reach the surface before the target is reset and the pixels are read.
  gfx::draw_flush();
  gfx::surface_reset_target();
  // Centre, edge middles and a corner's inside come out in the fill colour #f4eedc.
  for (auto [x, y] : {std::pair{200, 150}, std::pair{200, 50}, std::pair{60, 150}, std::pair{340, 250}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    auto c = pixel(s, x, y);
    EXPECT_NEAR(c[0], 0xf4, 8);
    EXPECT_NEAR(c[1], 0xee, 8);
    EXPECT_NEAR(c[2], 0xdc, 8);
  }
  // Outside the box the surface is untouched.
  auto out = pixel(s, 10, 10);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 0);
  gfx::surface_free(s);
}

TEST_F(ShellRender, LightOverlayDarkensAllButTheLamp) {
  namespace gfx = platform::gfx;
  platform::RoomDef r = platform::room_make("rm_light_render", 1920, 1080);
  // This fixture does not derive from Shell, so the objects are registered by hand before the
  // lookup.
  game::register_clip_objects();
  r.instances.push_back({platform::object_find("obj_lighting"), 0, 0, 0, nullptr});
  platform::register_room(std::move(r));
  platform::game_begin(platform::room_find("rm_light_render"));
  platform::frame_run();
  int screen = gfx::surface_create(1920, 1080);
  ASSERT_TRUE(gfx::surface_set_target(screen));
  // On white, each channel read back is the overlay's own factor: a quarter of 255 gives about 63.
  gfx::draw_clear_alpha(0xFFFFFF, 1);
  platform::instance_first<game::ObjLighting>()->draw();
  gfx::draw_flush();
  gfx::surface_reset_target();
  auto far = pixel(screen, 1800, 540);  // outside the ellipse: a quarter of the brightness
  for (int c : far) EXPECT_NEAR(c, 63, 6);
  auto lamp = pixel(screen, 400, 540);  // near its centre: warm, red kept best, blue least
  EXPECT_GT(lamp[0], lamp[1]);
  EXPECT_GT(lamp[1], lamp[2]);
  EXPECT_GT(lamp[0], 150);
  gfx::surface_free(screen);
}

}  // namespace
