// Textbox actions on the `none` device: what they share with scenes is checked once in
// the scene tests; these cover where textboxes differ (the fade sprite, no baked image,
// what a destroy frees) and the veil's rectangle.
#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/textbox.hpp"
#include "engine/stage/textbox_renderer.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
using platform::Handle;
using platform::Value;

// Drawing is switched off, so rows change through Step alone. The two sprites differ in size and
// origin, so width, xorig and yorig show which one a row has taken.
class TextboxActions : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    obj().drawing = false;
    box = solid_sprite(600, 200, 0x202020, 300, 200);
    box2 = solid_sprite(800, 100, 0x404040, 10, 20);
  }
  Handle boxes() { return state().ds_textbox; }
  // Rows are sorted by falling z, so this number also tells a box's place in the order. It is
  // looked up anew on each call because a change of z can move the row.
  int row_of(const Value& id) { return platform::grid_find_in_column(boxes(), col::name, id); }
  double at(const Value& id, int column) { return cell(boxes(), column, row_of(id)); }
  int event() { return state().event_current; }
  int box = -1, box2 = -1;
};

// The creating step already counts towards the wipe. 45 steps of 0.016667 s make 0.750015, short
// of 0.76, and 46 make 0.766682, so the event is still 0 after 45 steps and 1 after the next.
TEST_F(TextboxActions, CreateWithAWipeCompletesWhenTheWipeEnds) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_textbox_create("low", box, 0, 0, -1, -4, 0);
      orvik_textbox_create("tb", box, 960, 1040, 5, trans_wipe_up, 0.76);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(row_of("tb"), 0);  // sorted by z at once
  EXPECT_EQ(at("tb", col::textbox::fade_sprite), -1);
  EXPECT_NEAR(at("tb", col::trans_top_cur), 199 * (1 - stage_test::frame_time / 0.76), 1e-9);
  run(44);
  EXPECT_EQ(event(), 0);
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(at("tb", col::trans_top_cur), 0);
  EXPECT_EQ(at("tb", col::trans_height_cur), 0);
}

TEST_F(TextboxActions, AReplaceFadesFromTheOldSprite) {
  obj().story = [&] {
    if (orvik_event()) orvik_textbox_create("tb", box, 0, 0, 0, -4, 0);
    if (orvik_event()) orvik_textbox_replace("tb", box2, 2.01, ease_quad_out);
    if (orvik_event()) stage_test::hold();
  };
  // The replace starts in the second step, so 59 more reach its step 60 and a further 61 its step
  // 121. 120 steps make 2.00004 s, still below 2.01. Sprite and width switch at once, while the
  // origin slides from 300 to 10 by the eased share t.
  run(2);
  EXPECT_EQ(at("tb", col::textbox::fade_sprite), box);
  EXPECT_EQ(at("tb", col::sprite), box2);
  EXPECT_EQ(at("tb", col::width), 800);
  run(59);
  double t = interp(0, 1, 60 * stage_test::frame_time / 2.01, ease_quad_out);
  EXPECT_NEAR(at("tb", col::fade_alpha), t, 1e-9);
  EXPECT_NEAR(at("tb", col::xorig), 300 + (10 - 300) * t, 1e-9);
  run(61);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("tb", col::textbox::fade_sprite), -1);
  EXPECT_EQ(at("tb", col::fade_alpha), 1);
  EXPECT_EQ(at("tb", col::xorig), 10);
  EXPECT_EQ(at("tb", col::yorig), 20);
}

TEST_F(TextboxActions, SpriteZeroIsAFadeSpriteLikeAnyOther) {
  obj().story = [&] {
    if (orvik_event()) orvik_textbox_create("tb", 0, 0, 0, 0, -4, 0);
    if (orvik_event()) orvik_textbox_replace("tb", box, 1);
  };
  run(2);
  // A row with nothing to fade from holds -1, so index 0 must count as a real sprite and not as
  // "none".
  EXPECT_EQ(at("tb", col::textbox::fade_sprite), 0);
}

TEST_F(TextboxActions, AnExtendedReplaceOfNoDurationAppliesAtOnce) {
  struct Case {
    double mode;
    double xscale, yscale;
  };
  // box2 is 800 x 100, so the stage needs 1920 / 800 = 2.4 across and 1080 / 100 = 10.8 down. Fill
  // takes the larger for both axes, stretch keeps each its own.
  for (Case c :
       {Case{scale_fill, 1080.0 / 100, 1080.0 / 100}, Case{scale_stretch, 1920.0 / 800, 1080.0 / 100}}) {
    obj().story = [&] {
      if (orvik_event()) orvik_textbox_create("tb", box, 0, 0, 0, -4, 0);
      if (orvik_event()) orvik_textbox_replace_ext("tb", box2, orig_center, orig_end, c.mode, 0, -1);
      if (orvik_event()) stage_test::hold();
    };
    run(2);
    EXPECT_EQ(event(), 2) << c.mode;
    EXPECT_EQ(at("tb", col::xorig), 400);
    EXPECT_EQ(at("tb", col::yorig), 100);
    EXPECT_DOUBLE_EQ(at("tb", col::offset_xscale), c.xscale);
    EXPECT_DOUBLE_EQ(at("tb", col::offset_yscale), c.yscale);
    EXPECT_EQ(at("tb", col::textbox::fade_sprite), -1);
    EXPECT_EQ(at("tb", col::fade_alpha), 1);
    restart_object();
  }
}

TEST_F(TextboxActions, DestroyAllFreesAndDeletesBothRows) {
  namespace gfx = platform::gfx;
  int surfaces = gfx::surface_count();
  int grids = platform::grid_count();
  obj().story = [&] {
    if (orvik_event()) {
      orvik_textbox_create("a", box, 0, 0, 0, -4, 0);
      orvik_textbox_create("b", box, 0, 0, 1, -4, 0);
    }
    if (orvik_event()) orvik_textbox_destroy(all, trans_fade, 0.51);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // With drawing off the test plants these handles itself, two surfaces and two grids per row. The
  // fade ends in its step 31 (30 steps make 0.50001 s, below 0.51), and both counts must then be
  // back where they began.
  for (int r = 0; r < 2; ++r) {
    platform::grid_set(boxes(), col::def_surf, r, gfx::surface_create(8, 8));
    platform::grid_set(boxes(), col::def_fade_surf, r, gfx::surface_create(8, 8));
    platform::grid_set(boxes(), col::def_point_grid, r, platform::grid_create(4, 8));
    platform::grid_set(boxes(), col::shader_sampler_grid, r, platform::grid_create(3, 1));
  }
  run(30);
  EXPECT_EQ(rows(boxes()), 2);
  run(1);
  EXPECT_EQ(rows(boxes()), 0);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(gfx::surface_count(), surfaces);
  EXPECT_EQ(platform::grid_count(), grids);
}

TEST_F(TextboxActions, ModifyAndDirectSetWithAllKeepTheOrder) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_textbox_create("a", box, 0, 0, 9, -4, 0);
      orvik_textbox_create("b", box, 0, 0, 1, -4, 0);
    }
    if (orvik_event()) orvik_textbox_modify_pos(all, 5, 6, 4, 1, 0, 0);
  };
  run(2);
  // Called outside Step, the direct setter needs the scope to know whose table it changes. Equal z
  // leaves "a" ahead of "b"; only z 30 for "b" alone swaps them.
  SelfScope scope(&obj());
  EXPECT_EQ(row_of("a"), 0);
  EXPECT_EQ(at("b", col::z), 4);
  EXPECT_EQ(at("b", col::x), 5);
  orvik_textbox_modify_direct(all, 1, 2, 3, 1, 1, 0);
  EXPECT_EQ(row_of("a"), 0);
  EXPECT_EQ(at("a", col::z), 3);
  orvik_textbox_modify_direct("b", 1, 2, 30, 1, 1, 0);
  EXPECT_EQ(row_of("b"), 0);
}

TEST_F(TextboxActions, AfterAJumpAReplaceFadesFromTheLastSpriteSet) {
  int box3 = solid_sprite(50, 50, 0x00FF00);
  bool jumped = false;
  // Event 1 would hold for good, so the jump must come from here, ahead of the blocks. The flag
  // keeps it to one jump. Events 2 and 3 are rushed through, leaving box3 as the sprite that event
  // 4 fades from.
  obj().before = [&] {
    if (state().event_current == 1 && !jumped) {
      jumped = true;
      orvik_goto(4);
    }
  };
  obj().story = [&] {
    if (orvik_event()) orvik_textbox_create("tb", box, 0, 0, 0, -4, 0);
    if (orvik_event()) stage_test::hold();
    if (orvik_event()) orvik_textbox_replace("tb", box2, 1);
    if (orvik_event()) orvik_textbox_replace("tb", box3, 1);
    if (orvik_event()) orvik_textbox_replace("tb", box, 1);
  };
  run(3);
  ASSERT_TRUE(jumped);
  EXPECT_EQ(at("tb", col::textbox::fade_sprite), box3);
  EXPECT_EQ(at("tb", col::sprite), box);
}

TEST(TextboxVeil, CoversTheStageAndAnyViewBeyondIt) {
  struct Case {
    double vx, vy, vw, vh;
    VeilRect want;
  };
  // The wanted rectangle is the union of stage and view, given as edges and not as sizes. In the
  // last row the view spans -200 to 1720 and -100 to 1340, so the right edge stays at the stage's
  // 1920 while the bottom moves to 1340.
  const Case cases[] = {
      {0, 0, 1920, 1080, {0, 0, 1920, 1080}},
      {100, 50, 1280, 720, {0, 0, 1920, 1080}},
      {0, 0, 2560, 1080, {0, 0, 2560, 1080}},
      {-200, -100, 1920, 1440, {-200, -100, 1920, 1340}},
  };
  for (const Case& c : cases) {
    VeilRect r = textbox_veil_rect(c.vx, c.vy, c.vw, c.vh);
    EXPECT_EQ(r.x1, c.want.x1);
    EXPECT_EQ(r.y1, c.want.y1);
    EXPECT_EQ(r.x2, c.want.x2);
    EXPECT_EQ(r.y2, c.want.y2);
  }
}

}  // namespace
