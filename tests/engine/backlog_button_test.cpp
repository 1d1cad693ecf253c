// Backlog buttons: creation into the global table, destruction, the result and state
// queries, keyboard focus and selection, and pointer input while the view has opacity.
#include "backlog_support.hpp"
#include "engine/choices/widget.hpp"

namespace {

using namespace orvik;
using backlog_test::Backlog;
using platform::grid_get;
using platform::Value;
namespace audio = platform::audio;
namespace ui = col::ui;

// Creates backlog buttons in the global ds_log_button table and follows them through keyboard and
// pointer input. The table holds what belongs to a button, such as its drawn position and tween
// length, while the script object's state holds the shared variables: button_hover for the focus,
// button_active for the press and button_result for the selection. These refer to buttons by id,
// not by row, so they can outlast the button. Input needs a shown view, so tests call show()
// first, and drawn positions need a Step before they can be read.
class BacklogButtons : public Backlog {
 protected:
  void SetUp() override {
    Backlog::SetUp();
    plate = solid_sprite(100, 40, 0x404040);
    blip = clip("__backlog_blip", 0.1);
  }
  int row(const Value& id) { return platform::grid_find_in_column(ds_log_button, col::name, id); }
  // Meant for an id that has a row; for an unknown one row() gives -1.
  double at(const Value& id, int c) { return cell(ds_log_button, c, row(id)); }
  // Fills the long argument list once, so a test chooses only id, position and depth. The same
  // clip goes into both sound slots.
  void make(const Value& id, double x, double y, double z) {
    as_log([&] {
      orvik_log_button_create_ext(id, "", plate, -1, -1, 0, 0, x, y, z, -1, -1, -4, font, 16777215, blip,
                                  blip, 0);
    });
  }
  int plate = -1, blip = -1;
};

// Rows are ordered by falling depth, not by creation: the later button at depth 5 takes row 0,
// ahead of the one at -5. Keyboard focus walks the rows in this order.
TEST_F(BacklogButtons, CreateWritesANeutralRowSortedByDepth) {
  make("low", 10, 10, -5);
  make("high", 10, 60, 5);
  ASSERT_EQ(platform::grid_height(ds_log_button), 2);
  EXPECT_EQ(state().button_count, 2);
  EXPECT_EQ(row("high"), 0);
  for (const char* id : {"low", "high"}) {
    EXPECT_EQ(at(id, ui::ui_state), -1);
    EXPECT_EQ(at(id, ui::gui_width_init), platform::display_get_gui_width());
    EXPECT_EQ(at(id, ui::gui_height_init), platform::display_get_gui_height());
    EXPECT_EQ(at(id, col::trans_duration), 0.01);
    EXPECT_EQ(at(id, col::trans_alpha_cur), 1);
    EXPECT_EQ(at(id, col::drawn_x), 0);  // not seeded before the first draw
    EXPECT_EQ(at(id, col::drawn_width), 0);
    EXPECT_EQ(at(id, ui::snd_hover), blip);
  }
}

TEST_F(BacklogButtons, PlainFormsTakeOneFrameOfTheSelectSprite) {
  // Four frames of 10 by 10 pixels at 4 bytes each need 1600 bytes.
  int four = platform::gfx::sprite_add_from_pixels(std::vector<std::uint8_t>(10 * 10 * 4 * 4, 255).data(), 10,
                                                   10, 4, 0, 0);
  as_log([&] {
    orvik_log_button_create("a", "A", plate, -1, four, 0, 0, 0, font, 0);
    orvik_log_button_create("b", "B", plate, -1, -1, 0, 0, 0, font, 0);
    orvik_log_button_create_transformed("c", "C", plate, -1, -1, 0, 0, 0, font, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0);
  });
  // The select tween lasts one target frame time for each frame of the select sprite, so four
  // here. Without such a sprite it lasts a single one, and the transformed form has 0.01 instead.
  EXPECT_NEAR(at("a", ui::state_duration), 4 * state().time_target, 1e-12);
  EXPECT_NEAR(at("b", ui::state_duration), state().time_target, 1e-12);
  EXPECT_EQ(at("c", ui::state_duration), 0.01);
  platform::gfx::sprite_delete(four);
}

// Destroying a button changes the table and the count, but hover and result go on naming it. Code
// that reads them has to expect an id without a row.
TEST_F(BacklogButtons, DestroyRemovesAtOnceAndKeepsTheVariables) {
  make("a", 0, 0, 0);
  make("b", 0, 50, 0);
  make("c", 0, 100, 0);
  state().button_hover = "b";
  state().button_result = "b";
  as_log([] { orvik_log_button_destroy("nothing"); });
  EXPECT_EQ(platform::grid_height(ds_log_button), 3);
  as_log([] { orvik_log_button_destroy("b"); });
  EXPECT_EQ(platform::grid_height(ds_log_button), 2);
  EXPECT_EQ(row("b"), -1);
  EXPECT_EQ(state().button_count, 2);
  EXPECT_EQ(state().button_hover, Value("b"));
  EXPECT_EQ(state().button_result, Value("b"));
  as_log([] { orvik_log_button_destroy(all); });
  EXPECT_EQ(platform::grid_height(ds_log_button), 0);
  EXPECT_EQ(state().button_count, 0);
  as_log([] { orvik_log_button_destroy(all); });  // nothing left: nothing happens
  EXPECT_TRUE(platform::grid_exists(ds_log_button));
}

// A plain read hands over the result and sets it back to -1, so one selection is not acted on
// twice. An argument of 0 looks without taking.
TEST_F(BacklogButtons, TheResultIsReadOnceUnlessKept) {
  as_log([] {
    orvik_log_button_clear();
    EXPECT_EQ(orvik_get_log_button(), Value(-1));
  });
  state().button_result = "up";
  as_log([] {
    EXPECT_EQ(orvik_get_log_button(0), Value("up"));
    EXPECT_EQ(orvik_get_log_button(), Value("up"));
    EXPECT_EQ(orvik_get_log_button(), Value(-1));
  });
  state().button_result = "up";
  as_log([] { orvik_log_button_clear(); });
  EXPECT_EQ(state().button_result, Value(-1));
}

TEST_F(BacklogButtons, KeyboardWorksOnlyWhileShown) {
  make("a", 0, 0, 3);
  make("b", 0, 50, 2);
  make("c", 0, 100, 1);
  as_log([] { orvik_do_log_button_nav(1); });
  EXPECT_EQ(state().button_hover, Value(-1));
  show();
  struct Case {
    double n;
    const char* focus;
  };
  // From nothing +1 takes row 0; then the focus moves and wraps both ways.
  for (Case c : {Case{1, "a"}, Case{1, "b"}, Case{2, "a"}, Case{-1, "c"}, Case{-4, "b"}}) {
    // Silences the blip of the previous move, so that the check below hears only this one.
    audio::stop_all();
    as_log([&] { orvik_do_log_button_nav(c.n); });
    EXPECT_EQ(state().button_hover, Value(c.focus)) << "n " << c.n;
    EXPECT_TRUE(audio::sound_is_playing(blip));
  }
  // With no focus a backward step starts at the last row.
  state().button_hover = -1;
  as_log([] { orvik_do_log_button_nav(-1); });
  EXPECT_EQ(state().button_hover, Value("c"));

  as_log([] { orvik_do_log_button_select("nothing"); });
  EXPECT_EQ(state().button_active, Value(-1));
  // Selecting by keyboard sets the active button and the result at once, and takes the focus from
  // c to a.
  as_log([] { orvik_do_log_button_select("a"); });
  EXPECT_EQ(state().button_active, Value("a"));
  EXPECT_EQ(state().button_result, Value("a"));
  as_log([] { orvik_do_log_button_nav(1); });  // a button is pressed: ignored
  EXPECT_EQ(state().button_hover, Value("a"));
  run(3);  // the select tween runs out and lets go
  EXPECT_EQ(state().button_active, Value(-1));

  cmd_visible = 1;
  // With cmd_visible set the selection is ignored, so the focus stays on a.
  as_log([] { orvik_do_log_button_select("b"); });
  EXPECT_EQ(state().button_hover, Value("a"));
}

// Positions scale with the GUI size relative to the one stored at creation: 600 times 600/800 is
// 450, and 300 times 300/600 is 150. The button's own scale stays at 1.
TEST_F(BacklogButtons, PositionsFollowTheGuiSize) {
  dp_width = 800;
  dp_height = 600;
  // The new size takes effect in a Step, so it must run before the button is created and records
  // that size.
  run(1);
  ASSERT_EQ(platform::display_get_gui_width(), 800);
  make("b", 600, 300, 0);
  dp_width = 600;
  dp_height = 300;
  show();
  run(1);
  EXPECT_DOUBLE_EQ(at("b", col::drawn_x), 450);
  EXPECT_DOUBLE_EQ(at("b", col::drawn_y), 150);
  EXPECT_DOUBLE_EQ(at("b", col::drawn_xscale), 1);
  // The hit box moves with it.
  point(460, 160);
  run(1);
  EXPECT_EQ(state().button_hover, Value("b"));
}

TEST_F(BacklogButtons, APointerClickSelectsWhileTheViewHasOpacity) {
  make("b", 100, 100, 0);
  point(120, 120);
  run(1);
  EXPECT_EQ(state().button_hover, Value(-1));  // hidden view: no input
  show();
  point(121, 120);
  run(1);
  EXPECT_EQ(state().button_hover, Value("b"));
  EXPECT_EQ(state().mouse_hover, 1);
  // A click needs both halves: the press makes the button active, and the release over it gives
  // the result and clears the press.
  harness().press_mouse();
  run(1);
  EXPECT_EQ(state().button_active, Value("b"));
  harness().release_mouse();
  run(1);
  EXPECT_EQ(state().button_result, Value("b"));
  EXPECT_EQ(state().button_active, Value(-1));

  // Closing: input goes on while the view fades out, and hover ends with the fade.
  state().button_result = -1;
  orvik_do_log_display(0);
  run(1);
  ASSERT_GT(ov_log_alpha, 0);
  harness().press_mouse();
  run(1);
  harness().release_mouse();
  run(1);
  EXPECT_EQ(state().button_result, Value("b"));
  // At most 20 Steps, so a fade that never ends fails the checks below instead of hanging the
  // test.
  for (int i = 0; i < 20 && ov_log_alpha > 0; ++i) run(1);
  EXPECT_EQ(state().button_hover, Value(-1));
  EXPECT_EQ(state().button_active, Value(-1));
  point(130, 125);
  harness().press_mouse();
  run(1);
  harness().release_mouse();
  run(1);
  EXPECT_EQ(state().button_hover, Value(-1));
}

// The press stays with its button while the pointer is elsewhere. Letting go outside clears the
// press and leaves the result at -1, which lets a user back out of a click.
TEST_F(BacklogButtons, ReleaseAwayFromThePressedButtonSelectsNothing) {
  make("b", 100, 100, 0);
  show();
  point(120, 120);
  run(1);
  harness().press_mouse();
  run(1);
  point(600, 600);
  run(1);
  EXPECT_EQ(state().button_active, Value("b"));
  harness().release_mouse();
  run(1);
  EXPECT_EQ(state().button_result, Value(-1));
  EXPECT_EQ(state().button_hover, Value(-1));
  EXPECT_EQ(state().button_active, Value(-1));
}

}  // namespace
