// Attachment actions and attachment modify actions on the `none` device: the rows a
// create writes and their order, scaling against the body, replace with its cross-fade,
// destroy, and the timed and direct modifies.
#include "engine/characters/attachment.hpp"
#include "engine/characters/character.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
namespace ch = col::character;
using platform::Handle;
using platform::Value;
using stage_test::frame_time;

// A duration just under n frame times, so that rounding in the summed frame time can't push the
// end of an action into frame n + 1. The tests below rely on frames(10) ending in exactly ten
// steps.
double frames(int n) {
  return n * frame_time - 1e-6;
}

// Fixture with a 400 x 800 body and two hats that differ in size, origin and frame count, so a
// test can tell which sprite a column was taken from. An event whose actions complete moves
// event_current on in that same frame, and the next event starts one frame later; the frame counts
// passed to run() in these tests build on that.
class Attach : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    obj().drawing = false;
    body = solid_sprite(400, 800, 0x0000FF);
    hat = solid_sprite(100, 50, 0x00FF00, 10, 20);
    hat2 = solid_sprite(30, 60, 0xFF0000, 0, 0, 2);
  }
  // Looks the grid up through the character's row on each call instead of keeping it, because an
  // action may put another grid in that cell. Gives -1 when there is no character "c".
  Handle table() {
    int row = platform::grid_find_in_column(state().ds_character, col::name, Value("c"));
    return row < 0 ? -1 : static_cast<Handle>(cell(state().ds_character, ch::attach_grid, row));
  }
  int row_of(const Value& id) { return platform::grid_find_in_column(table(), col::name, id); }
  // Finds the row anew for each read, since creates and depth changes move rows. The id has to be
  // in the table, as a missing one gives row -1.
  double at(const Value& id, int column) { return cell(table(), column, row_of(id)); }
  int event() { return state().event_current; }
  void make_char() { orvik_char_create("c", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0); }
  int body = -1, hat = -1, hat2 = -1;
};

TEST_F(Attach, AHatWithoutTransitionIsThereAtOnce) {
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      orvik_attach_create("c", "hat", hat, 200, 30, -1, -4, 0);
    }
    // The held event stays current, so event() remains a fixed number to test against however many
    // frames follow.
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(event(), 1);
  ASSERT_EQ(rows(table()), 1);
  EXPECT_EQ(at("hat", col::sprite), hat);
  EXPECT_EQ(at("hat", col::width), 100);
  EXPECT_EQ(at("hat", col::xorig), 10);
  EXPECT_EQ(at("hat", col::offset_xscale), 1);
  EXPECT_EQ(at("hat", col::fade_alpha), 1);
  EXPECT_EQ(at("hat", col::attach::fade_sprite), -1);
  // The drawn place is the position less the sprite's origin: 200 - 10 = 190 and 30 - 20 = 10.
  EXPECT_EQ(at("hat", col::drawn_x), 190);
  EXPECT_EQ(at("hat", col::drawn_y), 10);
}

TEST_F(Attach, ACreateForAMissingCharacterCompletesAndChangesNothing) {
  obj().story = [&] {
    if (orvik_event()) {
      // The five-second durations matter here: event 0 can only be over after one frame if none of
      // the four actions waits for its time when the character is missing.
      orvik_attach_create("nobody", "hat", hat, 0, 0, 0, trans_fade, 5);
      orvik_attach_replace("nobody", "hat", hat, 5);
      orvik_attach_destroy("nobody", all, trans_fade, 5);
      orvik_attach_modify_pos("nobody", all, 0, 0, 0, 1, 0, 5);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(rows(state().ds_character), 0);
}

// Rows run from the greatest depth to the smallest, whatever the order of creation: 3, 0.5, 0, -5
// ends up as back, behind, front and the second front.
TEST_F(Attach, CreateKeepsTheTableInDepthOrder) {
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      orvik_attach_create("c", "front", hat, 0, 0, 0, -4, 0);
      orvik_attach_create("c", "behind", hat, 0, 0, 0.5, -4, 0);
    }
    if (orvik_event()) orvik_attach_create("c", "back", hat, 0, 0, 3, -4, 0);
    if (orvik_event()) orvik_attach_create("c", "front", hat2, 0, 0, -5, -4, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(3);
  ASSERT_EQ(rows(table()), 4);
  EXPECT_EQ(row_of("back"), 0);
  EXPECT_EQ(row_of("behind"), 1);
  // A second "front" is a second row; the lookup finds the first in table order.
  EXPECT_EQ(row_of("front"), 2);
  // Read by row number, because a lookup by name stops at the first "front" in row 2.
  EXPECT_EQ(cell(table(), col::sprite, 3), hat2);
}

TEST_F(Attach, ScalingModesAreTakenAgainstTheBody) {
  // A scaling mode and the two scales expected from it.
  struct Case {
    double mode, xs, ys;
  };
  // The hat is 100 x 50 and the body 400 x 800, so the ratios are 4 across and 16 down. Mode 4
  // takes each axis by itself, mode 1 uses the larger ratio for both, and mode 5 fits the width
  // and leaves the height at 1.
  const Case cases[] = {{4, 4, 16}, {9, 1, 1}, {1, 16, 16}, {5, 4, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    // Each case needs its create to run again from event 0.
    restart_object();
    obj().story = [&] {
      if (!orvik_event()) return;
      make_char();
      orvik_attach_create_ext("c", "h", hat, orig_center, orig_end, 0, 0, 0, c.mode, -4, 0, 0);
    };
    run(1);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    EXPECT_EQ(at("h", col::offset_xscale), c.xs);
    EXPECT_EQ(at("h", col::offset_yscale), c.ys);
    // Both origins are 50 for different reasons: orig_center is half of the width of 100, orig_end
    // the full height of 50.
    EXPECT_EQ(at("h", col::xorig), 50);
    EXPECT_EQ(at("h", col::yorig), 50);
  }
}

TEST_F(Attach, ReplaceCrossFadesAndGlidesTheOrigin) {
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      orvik_attach_create("c", "h", hat, 0, 0, 0, -4, 0);
    }
    // The old sprite stays in fade_sprite until the fade is over, while the sprite's own data,
    // such as frame_count, is already that of the new one.
    if (orvik_event()) orvik_attach_replace("c", "h", hat2, frames(60), ease_linear);
    if (orvik_event()) orvik_attach_replace("c", "h", hat, 0);
    if (orvik_event()) stage_test::hold();
  };
  // One frame for the create and 30 of the 60 replace steps, so everything is half way: the origin
  // goes from (10, 20) to (0, 0) and stands at (5, 10).
  run(31);
  EXPECT_NEAR(at("h", col::fade_alpha), 0.5, 1e-5);
  EXPECT_NEAR(at("h", col::xorig), 5, 1e-4);
  EXPECT_NEAR(at("h", col::yorig), 10, 1e-4);
  EXPECT_EQ(at("h", col::attach::fade_sprite), hat);
  EXPECT_EQ(at("h", col::frame_count), 2);
  run(30);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("h", col::attach::fade_sprite), -1);
  EXPECT_EQ(at("h", col::xorig), 0);
  // The second replace has no duration, so one frame takes it to its end values and leaves no
  // fade_sprite behind.
  run(1);
  EXPECT_EQ(event(), 3);
  EXPECT_EQ(at("h", col::sprite), hat);
  EXPECT_EQ(at("h", col::xorig), 10);
  EXPECT_EQ(at("h", col::fade_alpha), 1);
  EXPECT_EQ(at("h", col::attach::fade_sprite), -1);
}

// Mode 4 starts the hat at scales 4 and 16, and the replace glides them to mode 0, which is 1 and
// 1. After five of ten steps they are (4 + 1) / 2 = 2.5 and (16 + 1) / 2 = 8.5.
TEST_F(Attach, ReplaceExtGlidesTheScalesToTheMode) {
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      orvik_attach_create_ext("c", "h", hat, 0, 0, 0, 0, 0, 4, -4, 0, 0);
    }
    if (orvik_event()) orvik_attach_replace_ext("c", "h", hat2, orig_end, 0, 0, frames(10), ease_linear);
    if (orvik_event()) stage_test::hold();
  };
  run(6);
  EXPECT_NEAR(at("h", col::offset_xscale), 2.5, 1e-4);
  EXPECT_NEAR(at("h", col::offset_yscale), 8.5, 1e-4);
  run(5);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("h", col::offset_xscale), 1);
  EXPECT_EQ(at("h", col::offset_yscale), 1);
  // orig_end is measured on the new sprite, whose width is 30, and not on the old one of 100.
  EXPECT_EQ(at("h", col::xorig), 30);
}

TEST_F(Attach, DestroyAllEmptiesTheTable) {
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      for (const char* id : {"a", "b", "d"}) orvik_attach_create("c", id, hat, 0, 0, 0, -4, 0);
    }
    if (orvik_event()) orvik_attach_destroy("c", all, trans_fade, frames(5));
    if (orvik_event()) orvik_attach_destroy("c", all, trans_fade, 5);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // Kept to show that destroying all attachments swaps the grid for a new empty one of full width.
  // A handle read before such a destroy is dead afterwards and must be read again from the
  // character's row.
  Handle old = table();
  run(5);
  EXPECT_EQ(event(), 2);
  EXPECT_FALSE(platform::grid_exists(old));
  ASSERT_TRUE(platform::grid_exists(table()));
  EXPECT_EQ(rows(table()), 0);
  EXPECT_EQ(platform::grid_width(table()), attach_length);
  // On no attachments at all it completes at once.
  run(1);
  EXPECT_EQ(event(), 3);
}

TEST_F(Attach, DestroyOfTheMiddleOneKeepsTheOrder) {
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      orvik_attach_create("c", "a", hat, 0, 0, 3, -4, 0);
      orvik_attach_create("c", "b", hat, 0, 0, 2, -4, 0);
      orvik_attach_create("c", "d", hat, 0, 0, 1, -4, 0);
    }
    if (orvik_event()) orvik_attach_destroy("c", "b", -4, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(event(), 2);
  ASSERT_EQ(rows(table()), 2);
  EXPECT_EQ(row_of("a"), 0);
  // "d" moves up from row 2 into the gap, without any change in the order of those that stay.
  EXPECT_EQ(row_of("d"), 1);
}

TEST_F(Attach, ACreateWhilePausedSetsUpAndWaits) {
  // Set before the first frame, so the create itself happens during the pause. Its row is written
  // at once, but the transition stays at its start and the event can't complete.
  ov_pause = 1;
  obj().story = [&] {
    if (orvik_event()) {
      make_char();
      orvik_attach_create("c", "h", hat, 0, 0, 0, trans_fade, 1);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(3);
  // One row after three paused frames also shows that the waiting event doesn't create the
  // attachment again.
  ASSERT_EQ(rows(table()), 1);
  EXPECT_EQ(at("h", col::trans_alpha_cur), 0);
  EXPECT_EQ(event(), 0);
  ov_pause = 0;
  run(1);
  EXPECT_GT(at("h", col::trans_alpha_cur), 0);
}

class AttachModify : public Attach {
 protected:
  // Three attachments of depth 1, 0 and -1 on character "c".
  void make_three() {
    make_char();
    orvik_attach_create("c", "a", hat, 0, 0, 1, -4, 0);
    orvik_attach_create("c", "b", hat, 10, 0, 0, -4, 0);
    orvik_attach_create("c", "d", hat, 20, 0, -1, -4, 0);
  }
};

TEST_F(AttachModify, ASingleDepthChangeSortsAtOnceWhileThePlaceGlides) {
  obj().story = [&] {
    if (orvik_event()) make_three();
    // The depth isn't eased: "d" takes depth 2 in the first step and goes ahead of "a" at 1, while
    // x needs all ten steps.
    if (orvik_event()) orvik_attach_modify_pos("c", "d", 100, 0, 2, 1, 0, frames(10), ease_linear);
    if (orvik_event()) orvik_attach_modify_pos("c", all, 0, 0, 5, 2, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(row_of("d"), 0);
  // One step of ten along the way from 20 to 100: 20 + 80 / 10 = 28.
  EXPECT_NEAR(at("d", col::x), 28, 1e-3);
  run(9);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("d", col::x), 100);
  run(1);
  EXPECT_EQ(event(), 3);
  // All to one depth: the order stays.
  EXPECT_EQ(row_of("d"), 0);
  EXPECT_EQ(row_of("a"), 1);
  EXPECT_EQ(row_of("b"), 2);
  for (const char* id : {"a", "b", "d"}) {
    EXPECT_EQ(at(id, col::z), 5);
    EXPECT_EQ(at(id, col::xscale), 2);
    EXPECT_EQ(at(id, col::yscale), 2);
  }
}

TEST_F(AttachModify, StyleBlendsHalfWayAndRestsTheAnimationColours) {
  const int from = 0x000000, to = 0xC86432;
  obj().story = [&] {
    if (orvik_event()) make_three();
    // Sets a known start without duration, black and alpha 0, so that the blend in the next event
    // has an exact middle.
    if (orvik_event()) orvik_attach_modify_style("c", "b", from, from, from, from, 0, 0);
    if (orvik_event()) orvik_attach_modify_style("c", "b", to, to, to, to, 1, frames(20), ease_linear);
    if (orvik_event()) stage_test::hold();
  };
  // Frames 1 and 2 go to the create and the first style, which leaves ten of the twenty blend
  // steps. Each colour byte may be off by 1 through rounding.
  run(12);
  auto c = static_cast<long long>(at("b", col::col2));
  EXPECT_NEAR(c & 0xFF, 0x32 / 2, 1);
  EXPECT_NEAR((c >> 8) & 0xFF, 0x64 / 2, 1);
  EXPECT_NEAR((c >> 16) & 0xFF, 0xC8 / 2, 1);
  EXPECT_NEAR(at("b", col::alpha), 0.5, 1e-4);
  run(10);
  EXPECT_EQ(event(), 3);
  // The anim_base columns have to follow the new colours too, not only the columns that are drawn
  // from.
  for (int column : {col::col1, col::col4, col::anim_base_col1, col::anim_base_col2, col::anim_base_col3,
                     col::anim_base_col4})
    EXPECT_EQ(at("b", column), to);
}

// The easing goes past its target before it settles, so the largest x is gathered frame by frame;
// the end values alone would not show it. The exact comparisons demand that the last step writes
// the targets themselves.
TEST_F(AttachModify, ExtOvershootsNumbersAndEndsExactly) {
  double max_x = 0;
  obj().story = [&] {
    if (orvik_event()) make_three();
    if (orvik_event())
      orvik_attach_modify_ext("c", all, 50, 60, -3, 2, 3, 90, 255, 255, 255, 255, 0.5, frames(20),
                              ease_back_out);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  for (int i = 0; i < 20; ++i) {
    run(1);
    max_x = std::max(max_x, at("a", col::x));
  }
  EXPECT_EQ(event(), 2);
  EXPECT_GT(max_x, 50);
  for (const char* id : {"a", "b", "d"}) {
    EXPECT_EQ(at(id, col::x), 50);
    EXPECT_EQ(at(id, col::y), 60);
    EXPECT_EQ(at(id, col::rot), 90);
    EXPECT_EQ(at(id, col::yscale), 3);
    EXPECT_EQ(at(id, col::alpha), 0.5);
  }
}

TEST_F(AttachModify, DirectSetsEveryAttachmentOnceOrOne) {
  obj().story = [&] {
    if (orvik_event()) make_three();
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  {
    // The call is made outside the story, so the scope names the object it acts for. No frame runs
    // before the checks: a direct modify has to be in the table when it returns.
    SelfScope scope(&obj());
    orvik_attach_modify_direct("c", all, 7, 8, 4, 2, 2, 30);
  }
  for (const char* id : {"a", "b", "d"}) {
    EXPECT_EQ(at(id, col::x), 7);
    EXPECT_EQ(at(id, col::z), 4);
  }
  // Only the current values change; x_start still holds the x given at creation.
  EXPECT_EQ(at("b", col::x_start), 10);
  EXPECT_EQ(at("d", col::x_start), 20);
  {
    SelfScope scope(&obj());
    orvik_attach_modify_direct("c", "d", 1, 1, 9, 1, 1, 0);
    orvik_attach_modify_direct("nobody", all, 1, 1, 9, 1, 1, 0);
  }
  // Depth 9 against 4 for the others brings "d" to the front of the table at once, and the call
  // for a missing character leaves the rest as they were.
  EXPECT_EQ(row_of("d"), 0);
  EXPECT_EQ(at("a", col::z), 4);
}

}  // namespace
