/*
 * Checks the global configuration and the functions that change it: defaults, render level,
 * scaling, cursors, language, pause state and mouse hover. The settings are globals that outlive a
 * call, so tests write known or deliberately wrong values before the call they check. Tests that
 * concern a script object make an instance, enter a SelfScope for it and then run
 * orvik_object_init, because the functions act on the calling instance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core_support.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "platform/cursor.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/system.hpp"

namespace orvik {
namespace {

using platform::Value;
using Config = test::CoreTest;

TEST_F(Config, DefaultsOfTheGlobals) {
  // Values other than the defaults come first, so that the expectations below hold only if
  // sys_orvik_config really writes these globals.
  ov_debug = 1;
  ov_pause = 1;
  ds_read = 5;
  ov_lang_text = "tr";
  ov_room_event = "label";
  platform::gfx::draw_set_texture_repeat(true);
  sys_orvik_config();
  EXPECT_EQ(ov_version, "Orvik version 1.0.8, build 020620");
  struct Number {
    const char* name;
    double value, expected;
  };
  // Sizes are compared with the window at run time, so the test does not depend on one window
  // size. The values are read when the table is built, which therefore has to come after
  // sys_orvik_config.
  const Number numbers[] = {
      {"ov_debug", ov_debug, 0},
      {"ov_debug_helpers", ov_debug_helpers, 1},
      {"ov_cur_default", ov_cur_default, -2},
      {"ov_cur_pointer", ov_cur_pointer, -21},
      {"dp_width", dp_width, static_cast<double>(platform::gfx::window_width())},
      {"dp_height", dp_height, static_cast<double>(platform::gfx::window_height())},
      {"dp_width_init", dp_width_init, static_cast<double>(platform::gfx::window_width())},
      {"dp_height_previous", dp_height_previous, static_cast<double>(platform::gfx::window_height())},
      {"dp_scale_view", dp_scale_view, -4},
      {"ov_renderlevel", ov_renderlevel, 0},  // not a phone
      {"ds_pdata", static_cast<double>(ds_pdata), -4},
      {"ds_ptype", static_cast<double>(ds_ptype), -4},
      {"ds_log", static_cast<double>(ds_log), -1},
      {"ds_read", static_cast<double>(ds_read), -1},
      {"ov_event_skip_reset", ov_event_skip_reset, -1},
      {"ov_room_event_perform", ov_room_event_perform, 1},
      {"ov_lineheight_text", ov_lineheight_text, 1.5},
      {"ov_speed_text", ov_speed_text, 25},
      {"ov_ui_visible", ov_ui_visible, 1},
      {"ov_ui_lock", ov_ui_lock, 1},
      {"ov_pause", ov_pause, 0},
      {"ov_vol_vox", ov_vol_vox, 1},
  };
  for (const Number& n : numbers) EXPECT_EQ(n.value, n.expected) << n.name;
  // These two can hold text or a number, so they are compared as Value and stay out of the table
  // of doubles. -1 is their unset state.
  EXPECT_EQ(ov_lang_text, Value(-1));
  EXPECT_EQ(ov_room_event, Value(-1));
  EXPECT_FALSE(platform::gfx::draw_get_texture_repeat());
}

TEST_F(Config, InstalledConfigurationRunsAgainOnARestart) {
  orvik_install();
  ov_debug = 1;
  // This only asks for a restart; the frame that follows gives it the chance to happen. The
  // configuration then sets ov_debug back to 0, which shows that orvik_install left it registered
  // for restarts.
  platform::request_game_restart();
  h.run(1);
  EXPECT_EQ(ov_debug, 0);
}

TEST_F(Config, RenderLevelIsClamped) {
  // Levels run from 0 to 2: 5 becomes 2 and -1 becomes 0, while values inside the range stay as
  // they are.
  const std::pair<double, double> cases[] = {{5, 2}, {-1, 0}, {1, 1}, {2, 2}, {0, 0}};
  for (auto [in, out] : cases) {
    orvik_set_renderlevel(in);
    EXPECT_EQ(ov_renderlevel, out) << in;
  }
}

TEST_F(Config, ScaleTakesTheCameraOfTheView) {
  // Two cameras of different sizes, so that the resulting width tells which view was used.
  platform::view_set_camera(0, 0, 0, 1920, 1080);
  platform::view_set_camera(7, 0, 0, 800, 600);
  orvik_set_scale(0);
  // The current, initial and previous sizes all take the camera's size at once, and the GUI size
  // follows.
  for (double v : {dp_width, dp_width_init, dp_width_previous}) EXPECT_EQ(v, 1920);
  for (double v : {dp_height, dp_height_init, dp_height_previous}) EXPECT_EQ(v, 1080);
  EXPECT_EQ(dp_scale_view, 0);
  EXPECT_EQ(platform::display_get_gui_width(), 1920);
  EXPECT_EQ(platform::display_get_gui_height(), 1080);

  // View numbers are limited to 7, the last view, so 9 reads the 800 by 600 camera set above.
  orvik_set_scale(9);
  EXPECT_EQ(dp_scale_view, 7);
  EXPECT_EQ(dp_width, 800);
  EXPECT_EQ(dp_height_previous, 600);
  EXPECT_EQ(platform::display_get_gui_width(), 800);

  // A negative view switches scaling off and leaves the sizes alone.
  orvik_set_scale(-4);
  EXPECT_EQ(dp_scale_view, -4);
  EXPECT_EQ(dp_width, 800);
  EXPECT_EQ(dp_height, 600);
  EXPECT_EQ(platform::display_get_gui_width(), 800);
}

TEST_F(Config, CursorsFallBackToArrowAndHand) {
  // -3 asks for the default in either place: the arrow (-2) and the hand (-21). The normal cursor
  // is also shown at once, not at the next hover.
  orvik_set_cursor(-3, -3);
  EXPECT_EQ(ov_cur_default, -2);
  EXPECT_EQ(ov_cur_pointer, -21);
  EXPECT_EQ(platform::cursor(), -2);
  EXPECT_EQ(platform::cursor_sprite(), -1);

  // -1 hides the system cursor; a 0 is kept as it comes (sprite 0, where it exists).
  orvik_set_cursor(-1, 0);
  EXPECT_EQ(ov_cur_default, -1);
  EXPECT_EQ(ov_cur_pointer, 0);
  EXPECT_EQ(platform::cursor(), -1);

  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  const int sprite = platform::gfx::sprite_add_from_pixels(pixels.data(), 4, 4, 1, 0, 0, "spr_core_cursor");
  // Needed before going on: a negative result would be taken for a system cursor number below.
  ASSERT_GE(sprite, 0);
  // The pointer number 5 is stored without being shown, since nothing is hovered.
  orvik_set_cursor(sprite, 5);
  EXPECT_EQ(ov_cur_default, sprite);
  EXPECT_EQ(ov_cur_pointer, 5);
  EXPECT_EQ(platform::cursor_sprite(), sprite);
  EXPECT_EQ(platform::cursor(), -1);  // no system cursor under a sprite
  // Going back to system cursors first means that the sprite is no longer the cursor when it is
  // deleted.
  orvik_set_cursor(-2, -21);
  EXPECT_EQ(platform::cursor_sprite(), -1);
  platform::gfx::sprite_delete(sprite);
}

TEST_F(Config, LanguageFlagsByType) {
  struct Case {
    std::optional<double> type;
    bool text, audio;
  };
  // An omitted type, -1 and 0.5 set both languages. Of the other types listed, 1, 7 and 10 set the
  // audio language alone and 0, 2, 3 and 6 the text language alone.
  const Case cases[] = {
      {std::nullopt, true, true}, {-1, true, true}, {0, true, false}, {1, false, true}, {0.5, true, true},
      {2, true, false},           {3, true, false}, {6, true, false}, {7, false, true}, {10, false, true},
  };
  for (const Case& c : cases) {
    // Both are unset again for each case, or a language from the case before could hide one that
    // was not set.
    ov_lang_text = -1;
    ov_lang_audio = -1;
    if (c.type) {
      orvik_set_lang("en-US", *c.type);
    } else {
      orvik_set_lang("en-US");
    }
    // -99 in a failure message marks the case where the type was omitted.
    EXPECT_EQ(ov_lang_text, c.text ? Value("en-US") : Value(-1)) << c.type.value_or(-99);
    EXPECT_EQ(ov_lang_audio, c.audio ? Value("en-US") : Value(-1)) << c.type.value_or(-99);
  }
  ov_lang_text = "tr";
  ov_lang_audio = "en";
  EXPECT_EQ(orvik_get_lang(6), Value("tr"));
  EXPECT_EQ(orvik_get_lang(0), Value("tr"));
  EXPECT_EQ(orvik_get_lang(10), Value("en"));
  // A query returns one language, so the types that set both have no answer here and give
  // undefined.
  EXPECT_EQ(orvik_get_lang(-1), Value());
  EXPECT_EQ(orvik_get_lang(0.5), Value());
}

TEST_F(Config, StateQueries) {
  ov_debug = 1;
  ov_ui_visible = 0;
  ov_text_auto = 1;
  EXPECT_EQ(orvik_is_debug(), 1);
  EXPECT_EQ(orvik_is_ui_displayed(), 0);
  EXPECT_EQ(orvik_is_auto(), 1);

  // During a jump of the calling script object, the pause the jump saved.
  platform::Instance* inst = make();
  SelfScope self(inst);
  orvik_object_init();
  // The live pause and the saved one differ, so the result shows which of them was read.
  ov_pause = 0;
  ov_event_skip_pause = 1;
  EXPECT_EQ(orvik_is_paused(), 0);
  // With event_skip at 4 the object counts as jumping, so the saved value 1 is returned although
  // ov_pause is 0.
  script_state(*inst)->event_skip = 4;
  EXPECT_EQ(orvik_is_paused(), 1);
  // This scope makes another instance the caller, one without orvik_object_init. It has no jump of
  // its own, so the live ov_pause answers again.
  SelfScope plain(make());
  EXPECT_EQ(orvik_is_paused(), 0);
}

TEST_F(Config, HoverSwitchesTheCursorOnlyOnAChange) {
  platform::Instance* inst = make();
  SelfScope self(inst);
  orvik_object_init();
  ScriptState* s = script_state(*inst);
  // 0 is neither the arrow nor the hand, so it serves as a marker: if it is still there after a
  // call, the cursor was not touched.
  platform::set_cursor(0);
  sys_mouse_hover(0);  // nothing hovered before: nothing to undo
  EXPECT_EQ(platform::cursor(), 0);
  sys_mouse_hover(1);
  EXPECT_EQ(platform::cursor(), -21);
  EXPECT_EQ(s->mouse_hover_check, 1);
  platform::set_cursor(0);
  sys_mouse_hover(1);  // still hovering: the cursor is not touched again
  EXPECT_EQ(platform::cursor(), 0);
  sys_mouse_hover(0);
  EXPECT_EQ(platform::cursor(), -2);
  EXPECT_EQ(s->mouse_hover_check, 0);
  // Switching disabled: the state follows, the cursor does not.
  s->mouse_hover_enable = 0;
  platform::set_cursor(0);
  sys_mouse_hover(1);
  EXPECT_EQ(s->mouse_hover_check, 1);
  EXPECT_EQ(platform::cursor(), 0);
  sys_mouse_hover(2);  // anything but 1 is "none"
  EXPECT_EQ(s->mouse_hover_check, 0);
  EXPECT_EQ(platform::cursor(), 0);
}

TEST_F(Config, CursorNumbersOutsideTheIntRangeNeitherHideNorPickASprite) {
  platform::Instance* inst = make();
  SelfScope self(inst);
  orvik_object_init();
  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  const int sprite =
      platform::gfx::sprite_add_from_pixels(pixels.data(), 4, 4, 1, 0, 0, "spr_core_cursor_big");
  ASSERT_GE(sprite, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Set by the story directly, so nothing filters them before they are shown.
  for (double v : {1e20, -1e20, 4294967296.0 + sprite, nan}) {
    SCOPED_TRACE(v);
    ov_cur_pointer = v;
    ov_cur_default = v;
    sys_mouse_hover(1);
    EXPECT_EQ(platform::cursor_sprite(), -1);
    EXPECT_NE(platform::cursor(), platform::cr_none);
    // The hand must not appear either: an unusable pointer number is not replaced by the default
    // pointer.
    EXPECT_NE(platform::cursor(), platform::cr_handpoint);
    // Ending the hover makes the next round a change again; without a change sys_mouse_hover
    // leaves the cursor alone.
    sys_mouse_hover(0);
  }
  ov_cur_default = nan;
  // The default cursor is applied only when a hover ends, so one has to begin first.
  sys_mouse_hover(1);
  sys_mouse_hover(0);
  EXPECT_EQ(platform::cursor(), platform::cr_default);
  platform::gfx::sprite_delete(sprite);
}

}  // namespace
}  // namespace orvik
