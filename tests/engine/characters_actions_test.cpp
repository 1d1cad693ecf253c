// Character actions and character modify actions on the `none` device: the row a create
// writes, depth order, completion, replace with its cross-fade, mirroring and keep values,
// destroy with everything a character owns, and the timed and direct modifies.
#include <cmath>

#include "engine/characters/attachment.hpp"
#include "engine/characters/character.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
namespace ch = col::character;
namespace gfx = platform::gfx;
using platform::Handle;
using platform::Value;
using stage_test::frame_time;

// A duration that ends on the n-th frame, whatever the rounding of the summed frame times.
double frames(int n) {
  // The microsecond taken off keeps rounding in the summed frame times from pushing the end to
  // frame n + 1. It is far less than a frame, so frame n - 1 still falls short.
  return n * frame_time - 1e-6;
}

// Tests fill the story with one `if (orvik_event())` block per event, run whole frames and read
// the character table between them. Blocks are numbered from 0 in call order, so event() names the
// block now waiting; one that ends in hold() keeps the story there.
class CharActions : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    obj().drawing = false;
    // The four sprites differ in frame count (1, 3, 6, 4) and the two bodies also in size and
    // origin, so an expected number points to the sprite it was taken from. Changing one here
    // changes literals in most tests below.
    body = solid_sprite(100, 200, 0x0000FF, 10, 20);
    body2 = solid_sprite(60, 80, 0xFF0000, 30, 40, 3);
    face = solid_sprite(20, 20, 0x00FF00, 0, 0, 6);
    face2 = solid_sprite(20, 20, 0x00FFFF, 0, 0, 4);
  }
  Handle chars() { return state().ds_character; }
  int row_of(const Value& id) { return platform::grid_find_in_column(chars(), col::name, id); }
  // The row is looked up by name on each read, because creates and depth changes move rows. The id
  // must be in the table: a missing one gives row -1, which is no valid cell.
  double at(const Value& id, int column) { return cell(chars(), column, row_of(id)); }
  int event() { return state().event_current; }
  // A character at rest, made without a transition.
  void make(const Value& id, double z = 0, double x = 0) {
    // Transition -4 and duration 0 let the create complete in the frame that issues it, so the
    // next event is reached one frame later. It acts on the current object and so belongs inside a
    // story block.
    orvik_char_create(id, body, face, face2, x, 0, z, 5, 6, 0, -4, 0);
  }
  int body = -1, body2 = -1, face = -1, face2 = -1;
};

// The one-second fade has had one frame when the row is read, so these values must be in place
// from the start of the transition and not from its end.
TEST_F(CharActions, CreateWritesTheCharacterRow) {
  obj().story = [&] {
    if (orvik_event()) orvik_char_create("a", body, face, face2, 300, 400, 0, 5, 6, 0, trans_fade, 1);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  ASSERT_EQ(rows(chars()), 1);
  EXPECT_EQ(at("a", col::width), 100);
  EXPECT_EQ(at("a", col::height), 200);
  EXPECT_EQ(at("a", col::xorig), 10);
  EXPECT_EQ(at("a", col::yorig), 20);
  EXPECT_EQ(at("a", col::frame_count), 1);
  EXPECT_EQ(at("a", ch::face_idle), face);
  EXPECT_EQ(at("a", ch::face_talk), face2);
  EXPECT_EQ(at("a", ch::face_x), 5);
  EXPECT_EQ(at("a", ch::face_y), 6);
  // The plain create takes no pause argument; 3 is the value it fills in.
  EXPECT_EQ(at("a", ch::face_pause), 3);
  EXPECT_EQ(at("a", ch::face_frame_count), 6);
  EXPECT_EQ(at("a", ch::speaker_flag), 0);
  EXPECT_EQ(at("a", ch::highlight), 0);
  EXPECT_EQ(at("a", col::fade_surf), -1);
  EXPECT_EQ(at("a", col::fade_alpha), 1);
  // The drawn position is the top left corner: 300 - 10 and 400 - 20, the position less the
  // origin, at scale 1.
  EXPECT_EQ(at("a", col::drawn_x), 290);
  EXPECT_EQ(at("a", col::drawn_y), 380);
  int surf = static_cast<int>(at("a", col::surf));
  ASSERT_TRUE(gfx::surface_exists(surf));
  EXPECT_EQ(gfx::surface_get_width(surf), 100);
  EXPECT_EQ(gfx::surface_get_height(surf), 200);
  // The character gets its own attachment grid along with its row, with all columns and no rows,
  // even when nothing is attached.
  Handle attachments = static_cast<Handle>(at("a", ch::attach_grid));
  ASSERT_TRUE(platform::grid_exists(attachments));
  EXPECT_EQ(platform::grid_width(attachments), attach_length);
  EXPECT_EQ(platform::grid_height(attachments), 0);
}

// The plain create takes the origin from the sprite (10, 20) and has no scaling argument; the ext
// form takes both. Flip shows up as the sign of offset_xscale, apart from the size.
TEST_F(CharActions, OriginScalingAndFlipOfBothCreates) {
  dp_width = 1600;
  dp_height = 900;
  dp_width_init = 1920;
  dp_height_init = 1080;
  struct Case {
    bool ext;
    double xorig, yorig, scaling, flip;
    double want_xorig, want_yorig, want_xs, want_ys;
  };
  // Scaling 9 is a uniform factor of the current display size over the initial one. Here 900 /
  // 1080 and 1600 / 1920 are both 5/6. Scaling 4 instead fits the body to the display on each
  // axis: 1600 / 100 = 16 and 900 / 200 = 4.5.
  const double r = 900.0 / 1080;
  const Case cases[] = {
      {false, 0, 0, 0, 0, 10, 20, 1, 1},
      {false, 0, 0, 0, 1, 10, 20, -1, 1},
      {false, 0, 0, 0, 2, 10, 20, 1, 1},  // only exactly 1 mirrors
      {true, orig_center, orig_end, 9, 1, 50, 200, -r, r},
      {true, 7, 8, 0, 0, 7, 8, 1, 1},
      {true, orig_end, orig_center, 4, 0, 100, 100, 16, 4.5},
  };
  for (const Case& c : cases) {
    // Without a fresh object the story would already be past event 0 and the next case would
    // create nothing.
    restart_object();
    obj().story = [&] {
      if (!orvik_event()) return;
      if (c.ext)
        orvik_char_create_ext("a", body, -4, -4, c.xorig, c.yorig, 500, 600, 0, 0, 0, c.scaling, c.flip, 2,
                              -4, 0, 0);
      else
        orvik_char_create("a", body, -4, -4, 500, 600, 0, 0, 0, c.flip, -4, 0);
    };
    run(1);
    SCOPED_TRACE(testing::Message() << "ext " << c.ext << " scaling " << c.scaling << " flip " << c.flip);
    EXPECT_DOUBLE_EQ(at("a", col::xorig), c.want_xorig);
    EXPECT_DOUBLE_EQ(at("a", col::yorig), c.want_yorig);
    EXPECT_DOUBLE_EQ(at("a", col::offset_xscale), c.want_xs);
    EXPECT_DOUBLE_EQ(at("a", col::offset_yscale), c.want_ys);
    // The origin is scaled before it is subtracted, so a mirrored body starts to the right of its
    // position: 500 - 50 * (-5/6) is about 541.7. In the last case it is 500 - 100 * 16 = -1100.
    EXPECT_DOUBLE_EQ(at("a", col::drawn_x), 500 - c.want_xorig * c.want_xs);
    EXPECT_EQ(at("a", ch::face_pause), c.ext ? 2 : 3);
    // No idle face: its frame count stays 0.
    EXPECT_EQ(at("a", ch::face_frame_count), 0);
  }
}

// Rows run from the greatest depth to the least. The create in the second frame has to go between
// two existing rows, at depth 5 between 10 and 0, not to the end.
TEST_F(CharActions, CreateKeepsTheTableSortedByDepth) {
  obj().story = [&] {
    if (orvik_event()) {
      make("back", 10);
      make("front", 0);
    }
    if (orvik_event()) make("middle", 5);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  ASSERT_EQ(rows(chars()), 3);
  EXPECT_EQ(row_of("back"), 0);
  EXPECT_EQ(row_of("middle"), 1);
  EXPECT_EQ(row_of("front"), 2);
}

// The five-second durations of the first two cases must not be waited for, as -4 and -1 mean no
// transition. A real transition of zero length also ends in its first frame, while 0.5 s of slide
// ends on the thirtieth.
TEST_F(CharActions, CreateCompletesWhenItsEntryEnds) {
  struct Case {
    double transition, duration;
    int frames;  // frames until the event has advanced
  };
  const Case cases[] = {
      {-4, 5, 1},
      {-1, 5, 1},
      {static_cast<double>(KeyScript(trans_fade).handle), 0, 1},
      {static_cast<double>(KeyScript(trans_slide_right).handle), 0.5, 30},
  };
  for (const Case& c : cases) {
    restart_object();
    obj().story = [&] {
      if (orvik_event()) orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 0, c.transition, c.duration);
      if (orvik_event()) stage_test::hold();
    };
    SCOPED_TRACE(testing::Message() << "transition " << c.transition << " duration " << c.duration);
    // Stopping one frame early pins the exact frame: the event must still be 0 here and 1 after
    // the next. For the one-frame cases this runs no frame at all.
    run(c.frames - 1);
    EXPECT_EQ(event(), 0);
    run(1);
    EXPECT_EQ(event(), 1);
    // A finished slide must leave no offset behind, or the character would rest beside its place.
    EXPECT_EQ(at("a", col::trans_x_cur), 0);
  }
}

// The arguments after the body are idle face, talking face, face x and face y, and -1 keeps the
// current value. Here just the talking face is kept; the zeros are real positions.
TEST_F(CharActions, AnInstantReplaceSwapsTheLookAndKeepsTheTalkingFace) {
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event()) orvik_char_replace("a", body2, face2, -1, 0, 0, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::sprite), body2);
  EXPECT_EQ(at("a", col::width), 60);
  EXPECT_EQ(at("a", col::height), 80);
  EXPECT_EQ(at("a", col::frame_count), 3);
  EXPECT_EQ(at("a", col::xorig), 30);
  EXPECT_EQ(at("a", col::yorig), 40);
  EXPECT_EQ(at("a", ch::face_idle), face2);
  EXPECT_EQ(at("a", ch::face_talk), face2);
  EXPECT_EQ(at("a", ch::face_x), 0);
  EXPECT_EQ(at("a", ch::face_y), 0);
  EXPECT_EQ(at("a", ch::face_frame_count), 4);
  EXPECT_EQ(at("a", col::fade_alpha), 1);
  EXPECT_EQ(at("a", col::fade_surf), -1);
  // The character's surface must follow the new body's size, 60 by 80, and not stay at the old 100
  // by 200.
  int surf = static_cast<int>(at("a", col::surf));
  EXPECT_EQ(gfx::surface_get_width(surf), 60);
  EXPECT_EQ(gfx::surface_get_height(surf), 80);
}

TEST_F(CharActions, ReplaceWithKeepValuesKeepsTheFaces) {
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event()) orvik_char_replace("a", body2, -1, -1, -1, -1, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // A frame in mid-animation is planted between the create and the replace, so that the reset to 0
  // below can be told from a face that had not moved yet.
  platform::grid_set(chars(), ch::face_frame, row_of("a"), 2.5);
  run(1);
  EXPECT_EQ(at("a", ch::face_idle), face);
  EXPECT_EQ(at("a", ch::face_talk), face2);
  EXPECT_EQ(at("a", ch::face_x), 5);
  EXPECT_EQ(at("a", ch::face_y), 6);
  // The idle face restarts from frame 0.
  EXPECT_EQ(at("a", ch::face_frame), 0);
  EXPECT_EQ(at("a", ch::face_frame_count), 6);
}

// Halfway through, the origin lies between the bodies' (10, 20) and (30, 40), that is at (20, 30),
// and the fade is at 0.5. The tolerances absorb the microsecond that frames() takes off the
// duration.
TEST_F(CharActions, ReplaceCrossFadesFromASnapshotWhileTheOriginGlides) {
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event()) orvik_char_replace("a", body2, -1, -1, -1, -1, 0, frames(60), ease_linear);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  run(30);
  // The surface id is kept in a local because the column is reset to -1 at the end; the id is then
  // needed to check that the surface itself was freed.
  int fade = static_cast<int>(at("a", col::fade_surf));
  ASSERT_TRUE(gfx::surface_exists(fade));
  // The snapshot has the old body's size.
  EXPECT_EQ(gfx::surface_get_width(fade), 100);
  EXPECT_EQ(gfx::surface_get_height(fade), 200);
  EXPECT_NEAR(at("a", col::fade_alpha), 0.5, 1e-5);
  EXPECT_NEAR(at("a", col::xorig), 20, 1e-3);
  EXPECT_NEAR(at("a", col::yorig), 30, 1e-3);
  EXPECT_NEAR(at("a", col::replace_time), 30 * frame_time, 1e-9);
  run(30);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::fade_surf), -1);
  EXPECT_FALSE(gfx::surface_exists(fade));
  EXPECT_EQ(at("a", col::xorig), 30);
}

// Flip 1 reverses the side the character faces now and does not set a fixed one: the scale goes 1,
// -1, 1, -1 over three replaces.
TEST_F(CharActions, AFlipNarrowsThroughZeroAndMirrorsRelativeToTheCurrentSide) {
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event()) orvik_char_replace("a", body, -1, -1, -1, -1, 1, frames(60), ease_linear);
    if (orvik_event()) orvik_char_replace("a", body, -1, -1, -1, -1, 1, 0);
    if (orvik_event()) orvik_char_replace("a", body, -1, -1, -1, -1, 1, 0);
    if (orvik_event())
      orvik_char_replace_ext("a", -1, body, -1, -1, 0, 0, -1, -1, 0, 0, 3, 0, 0);  // flip 0 keeps the mirror
    if (orvik_event()) stage_test::hold();
  };
  // One frame for the create and 30 of the flip's 60: the scale is halfway from 1 to -1, so the
  // body has no width here.
  run(31);
  EXPECT_NEAR(at("a", col::offset_xscale), 0, 1e-4);
  run(30);
  ASSERT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::offset_xscale), -1);
  run(1);
  EXPECT_EQ(at("a", col::offset_xscale), 1);
  run(1);
  EXPECT_EQ(at("a", col::offset_xscale), -1);
  run(1);
  EXPECT_EQ(event(), 5);
  EXPECT_EQ(at("a", col::offset_xscale), -1);
  EXPECT_EQ(at("a", col::offset_yscale), 1);
}

// The second argument is the new name, and -1 keeps the old. The origin constants are resolved
// against the new body, 60 by 80, giving 30 and 80; scaling 9 gives 540 / 1080 = 0.5.
TEST_F(CharActions, ReplaceExtRenamesAndScales) {
  dp_height = 540;
  dp_height_init = 1080;
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event())
      orvik_char_replace_ext("a", "b", body2, -1, -1, orig_center, orig_end, -1, -1, 9, 0, 1.5, 0, 0);
    // The row must now be addressed as "b". Scaling 0 is not a keep value: it brings the scale
    // back from 0.5 to 1.
    if (orvik_event()) orvik_char_replace_ext("b", -1, body, -1, -1, 0, 0, -1, -1, 0, 0, 2.5, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(row_of("a"), -1);
  EXPECT_EQ(at("b", col::xorig), 30);
  EXPECT_EQ(at("b", col::yorig), 80);
  EXPECT_EQ(at("b", col::offset_xscale), 0.5);
  EXPECT_EQ(at("b", col::offset_yscale), 0.5);
  EXPECT_EQ(at("b", ch::face_pause), 1.5);
  run(1);
  EXPECT_EQ(event(), 3);
  EXPECT_EQ(at("b", col::offset_xscale), 1);
  EXPECT_EQ(at("b", ch::face_pause), 2.5);
}

// The new look is written at once even under pause; just the clock of the fade stands still. A
// body swap must therefore not be taken as a sign that the fade has begun.
TEST_F(CharActions, AReplaceStartedWhilePausedHoldsItsFade) {
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event()) orvik_char_replace("a", body2, -1, -1, -1, -1, 0, 1);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // The pause is set after the create's frame and before the replace's, so the replace begins
  // while already paused.
  ov_pause = 1;
  run(3);
  EXPECT_EQ(at("a", col::sprite), body2);
  EXPECT_EQ(at("a", col::width), 60);
  EXPECT_EQ(at("a", col::fade_alpha), 0);
  EXPECT_EQ(at("a", col::replace_time), 0);
  ov_pause = 0;
  run(1);
  EXPECT_GT(at("a", col::fade_alpha), 0);
}

// The jump from event 1 to 3 passes over event 2, whose replace would take five seconds. It is
// still carried out, with its fade at the end value, but unlike a fade that ran its course it
// leaves the snapshot surface in place.
TEST_F(CharActions, AReplaceInAJumpFinishesAtOnceAndKeepsItsSnapshot) {
  bool jumped = false;
  obj().drawing = true;
  obj().before = [&] {
    if (state().event_current == 1 && !jumped) {
      jumped = true;
      orvik_goto(3);
    }
  };
  obj().story = [&] {
    if (orvik_event()) make("a");
    if (orvik_event()) stage_test::hold();
    if (orvik_event()) orvik_char_replace("a", body2, -1, -1, -1, -1, 0, 5);
    if (orvik_event()) stage_test::hold();
  };
  run(3);
  ASSERT_TRUE(jumped);
  EXPECT_EQ(event(), 3);
  EXPECT_EQ(at("a", col::fade_alpha), 1);
  EXPECT_TRUE(gfx::surface_exists(static_cast<int>(at("a", col::fade_surf))));
}

// An unknown name, or `all` on an empty table, must not hold the story: every action here asks for
// five seconds, yet the event ends in one frame. A wait would block the story on something that
// can never finish.
TEST_F(CharActions, ActionsWithoutATargetCompleteAtOnce) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_char_replace("nobody", body2, -1, -1, -1, -1, 0, 5);
      orvik_char_replace_ext("nobody", "x", body2, -1, -1, 0, 0, -1, -1, 0, 0, 3, 5, 1);
      orvik_char_destroy("nobody", trans_fade, 5);
      orvik_char_destroy(all, trans_fade, 5);
      orvik_char_modify_pos(all, 1, 2, 3, 1, 0, 5);
      orvik_char_modify_style("nobody", 0, 0, 0, 0, 0, 5);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(rows(chars()), 0);
}

TEST_F(CharActions, DestroyAllFreesEverythingTheCharactersOwn) {
  // Counted before drawing is switched on, so the overlay made by the first draw is not included
  // and accounts for the one extra surface at the end.
  int before = gfx::surface_count();
  obj().drawing = true;
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 0);
      make("b", 1);
      make("c", 2);
      orvik_attach_create("b", "hat", face, 0, 0, 0, -4, 0);
      orvik_attach_create("b", "arm", face, 0, 0, 1, -4, 0);
    }
    if (orvik_event()) {
      // A running deformation owns a grid of points, on a character as on an attachment. Both
      // kinds have to be freed with the row that holds their handle.
      orvik_char_deform_start("a", def_wave, 1, 1, 0);
      orvik_attach_deform_start("b", "hat", def_wave, 1, 1, 0);
    }
    if (orvik_event()) {
      // The replace's row goes with the destroy, which completes the replace too.
      orvik_char_replace("c", body2, -1, -1, -1, -1, 0, 100);
      orvik_char_destroy(all, trans_fade, frames(10));
    }
    if (orvik_event()) stage_test::hold();
  };
  run(3);
  ASSERT_EQ(event(), 2);
  // The handles are read while the rows exist. Once the destroy has removed them, these locals are
  // the one way left to ask whether the grids are gone.
  Handle hats = static_cast<Handle>(at("b", ch::attach_grid));
  Handle points = static_cast<Handle>(at("a", col::def_point_grid));
  Handle hat_points = static_cast<Handle>(
      cell(hats, col::def_point_grid, platform::grid_find_in_column(hats, col::name, Value("hat"))));
  ASSERT_TRUE(platform::grid_exists(points));
  ASSERT_TRUE(platform::grid_exists(hat_points));
  EXPECT_TRUE(gfx::surface_exists(static_cast<int>(at("c", col::fade_surf))));
  EXPECT_GT(gfx::surface_count(), before + 3);
  // The third frame was the first of the destroy, so eight more make nine of its ten; the rows
  // must still be there. The tenth removes them and ends the event, although the replace on "c"
  // was to last 100 frames' worth of seconds.
  run(8);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(rows(chars()), 3);
  run(1);
  EXPECT_EQ(event(), 3);
  EXPECT_EQ(rows(chars()), 0);
  EXPECT_FALSE(platform::grid_exists(hats));
  EXPECT_FALSE(platform::grid_exists(points));
  EXPECT_FALSE(platform::grid_exists(hat_points));
  // The shade overlay stays with the object.
  EXPECT_EQ(gfx::surface_count(), before + 1);
}

class CharModify : public CharActions {};

// Position and scale move over time, but the depth is written in the first frame and the table
// sorted at once: "a" goes from 0 to 10 and passes "b" at 5 to reach row 0.
TEST_F(CharModify, ModifyPosTweensAndSetsDepthAtOnce) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 0);
      make("b", 5);
    }
    if (orvik_event()) orvik_char_modify_pos("a", 500, 200, 10, 2, 0, frames(120));
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  EXPECT_EQ(at("a", col::z), 10);
  EXPECT_EQ(row_of("a"), 0);
  // With the frame already run this makes 60 of 120: x is halfway to 500 and the scale halfway
  // from 1 to 2. Another 59 leave the event one frame short of its end.
  run(59);
  EXPECT_NEAR(at("a", col::x), 250, 1e-2);
  EXPECT_NEAR(at("a", col::xscale), 1.5, 1e-4);
  run(59);
  EXPECT_EQ(event(), 1);
  run(1);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("a", col::x), 500);
  EXPECT_EQ(at("a", col::y), 200);
  EXPECT_EQ(at("a", col::xscale), 2);
  EXPECT_EQ(at("a", col::yscale), 2);
  // The time stops at the duration itself. The sum of 120 frames would lie a microsecond above it,
  // well outside this tolerance.
  EXPECT_NEAR(at("a", col::modify_time), frames(120), 1e-12);
}

// The single scale argument replaces both xscale -1 and yscale 3 with 1. The mirror from the
// create is kept in offset_xscale, so it survives; a negative xscale does not.
TEST_F(CharModify, ModifyPosSetsBothScalesAndLeavesTheFlipAlone) {
  obj().story = [&] {
    if (orvik_event()) orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 1, -4, 0);
    if (orvik_event()) orvik_char_modify_direct("a", 0, 0, 0, -1, 3, 0);
    if (orvik_event()) orvik_char_modify_pos("a", 0, 0, 0, 1, 0, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(3);
  EXPECT_EQ(event(), 3);
  EXPECT_EQ(at("a", col::xscale), 1);
  EXPECT_EQ(at("a", col::yscale), 1);
  EXPECT_EQ(at("a", col::offset_xscale), -1);
}

TEST_F(CharModify, ModifyStyleOvershootsAlphaButNotColours) {
  const double start = 0x204060, target = 0xFFC080;
  // The limits start inverted so that the first sample sets both.
  double alpha_min = 1, alpha_max = 0;
  bool colours_inside = true;
  obj().story = [&] {
    if (orvik_event()) {
      make("a");
      orvik_char_modify_direct("a", 0, 0, 0, 1, 1, 0);
    }
    if (orvik_event()) orvik_char_modify_style("a", start, start, start, start, 0.2, 0);
    // This easing runs past both ends, so alpha must leave the range 0.2 to 0.8. A colour channel
    // may not: a byte pushed beyond its range would spill into its neighbour.
    if (orvik_event()) orvik_char_modify_style("a", target, target, target, target, 0.8, 1, ease_back_in_out);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  for (int i = 0; i < 62; ++i) {
    run(1);
    double a = at("a", col::alpha);
    alpha_min = std::min(alpha_min, a);
    alpha_max = std::max(alpha_max, a);
    auto c = static_cast<long long>(at("a", col::col1));
    // The channels are checked one by one, since a packed colour can lie between the two numbers
    // while one of its bytes does not. Taking min and max keeps the check independent of whether a
    // channel rises or falls.
    for (int shift : {0, 8, 16}) {
      long long v = (c >> shift) & 0xFF;
      long long lo = (static_cast<long long>(start) >> shift) & 0xFF,
                hi = (static_cast<long long>(target) >> shift) & 0xFF;
      if (v < std::min(lo, hi) || v > std::max(lo, hi)) colours_inside = false;
    }
  }
  EXPECT_EQ(event(), 3);
  EXPECT_LT(alpha_min, 0.2);
  EXPECT_GT(alpha_max, 0.8);
  EXPECT_TRUE(colours_inside);
  for (int c : {col::col1, col::col2, col::col3, col::col4, col::anim_base_col1, col::anim_base_col4})
    EXPECT_EQ(at("a", c), target);
  EXPECT_EQ(at("a", col::alpha), 0.8);
}

// With all rows given depth 3 there is no order to restore, so they keep the one they had from
// depths 10, 5 and 0. The elastic easing swings around the target, yet the last frame must land on
// it exactly.
TEST_F(CharModify, ModifyExtOnAllGivesOneDepthWithoutResorting) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 10);
      make("b", 5);
      make("c", 0);
    }
    if (orvik_event())
      orvik_char_modify_ext(all, 7, 8, 3, 2, 4, 9, 255, 255, 255, 255, 0.5, frames(10), ease_elastic_out);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  for (const char* id : {"a", "b", "c"}) EXPECT_EQ(at(id, col::z), 3);
  EXPECT_EQ(row_of("a"), 0);
  EXPECT_EQ(row_of("c"), 2);
  run(10);
  EXPECT_EQ(event(), 2);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_EQ(at(id, col::x), 7);
    EXPECT_EQ(at(id, col::yscale), 4);
    EXPECT_EQ(at(id, col::rot), 9);
    EXPECT_EQ(at(id, col::col3), 255);
    EXPECT_EQ(at(id, col::alpha), 0.5);
  }
}

TEST_F(CharModify, ModifyDirectActsAtOnceOnEveryRowOrOne) {
  obj().story = [&] {
    if (orvik_event()) {
      make("a", 10, 1);
      make("b", 5, 2);
      make("c", 0, 3);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  {
    // The call comes from outside the object's own events, so the scope has to make it the current
    // object first.
    SelfScope scope(&obj());
    orvik_char_modify_direct(all, 40, 50, -2, 2, 3, 45);
  }
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_EQ(at(id, col::x), 40);
    EXPECT_EQ(at(id, col::yscale), 3);
    EXPECT_EQ(at(id, col::z), -2);
  }
  // x_start takes the x held before the change, 1 and 3 here, not the new 40. The second call
  // below confirms it: it moves "c" to 0 and leaves 40.
  EXPECT_EQ(at("a", col::x_start), 1);
  EXPECT_EQ(at("c", col::x_start), 3);
  EXPECT_EQ(row_of("a"), 0);
  {
    SelfScope scope(&obj());
    orvik_char_modify_direct("c", 0, 0, 20, 1, 1, 0);
    orvik_char_modify_direct("nobody", 0, 0, 20, 1, 1, 0);
  }
  // A single target is sorted at once, with no frame run in between: depth 20 lies behind the
  // others at -2, so "c" moves from row 2 to row 0. The unknown name changes nothing.
  EXPECT_EQ(row_of("c"), 0);
  EXPECT_EQ(at("c", col::x_start), 40);
}

}  // namespace
