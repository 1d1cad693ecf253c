// The character layer's per-frame state on the `none` device: body frames, the idle face's
// play and rest, the speaker shade, the top pass that advances its rows twice, the legacy
// level, skipped rows, the pause, the debug count and the drawn geometry.
#include <cmath>

#include "engine/characters/attachment.hpp"
#include "engine/characters/character.hpp"
#include "engine/characters/characters.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/text/speaking.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
namespace ch = col::character;
namespace gfx = platform::gfx;
using platform::grid_set;
using platform::Handle;
using platform::Value;

// Runs whole frames of a staged story and reads the character table back after them. A test passes
// its creates to story(), steps with run(), then reads or overwrites cells through at() and set(),
// which look the row up by name on each call. The story holds in its second event, so the
// characters stay while the test changes pause, render level or shade between frames. Expected
// values are worked out from the number of draws, and a row with the bug sprite counts two draws a
// frame.
class CharLayer : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    face = gfx::sprite_find("spr_lisbel_face_angry");  // 6 frames at 15 per second
    bug = gfx::sprite_find("spr_bug");
    // A negative index means the sprite was not found; the fatal assertion ends the setup and
    // googletest then skips the test body.
    ASSERT_GE(face, 0);
    ASSERT_GE(bug, 0);
    // The origin (10, 20) enters the positions expected by the geometry test, and the size of 100
    // by 200 the one on the lost composite.
    body = solid_sprite(100, 200, 0x0000FF, 10, 20);
  }
  Handle chars() { return state().ds_character; }
  int row_of(const Value& id) { return platform::grid_find_in_column(chars(), col::name, id); }
  double at(const Value& id, int column) { return cell(chars(), column, row_of(id)); }
  void set(const Value& id, int column, double v) { grid_set(chars(), column, row_of(id), v); }
  // Characters made in the first event, held there.
  void story(std::function<void()> make) {
    // Copied by value because the stored closure runs on later frames, after story() has returned
    // and its argument is gone.
    obj().story = [make] {
      if (orvik_event()) make();
      if (orvik_event()) stage_test::hold();
    };
  }
  // Frames run until the test holds, or -1 after the limit.
  template <class Test>
  int frames_until(Test test, int limit = 400) {
    // The test is asked after each frame, so the count includes the frame that made it true and is
    // at least 1.
    for (int n = 1; n <= limit; ++n) {
      run(1);
      if (test()) return n;
    }
    return -1;
  }
  int face = -1, bug = -1, body = -1;
};

TEST_F(CharLayer, ABodyFrameIsReducedOnlyPastItsCountAndOnce) {
  story([&] { orvik_char_create("a", face, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0); });
  run(1);
  ov_pause = 1;  // the wrap test runs while paused; the advance does not
  struct Case {
    double before, after;
  };
  // With 6 frames, 6 is not past the count and stays, 6.5 becomes 0.5, and 13 loses 6 a single
  // time and stays at 7, still past the count.
  for (Case c : {Case{6, 6}, Case{6.5, 0.5}, Case{13, 7}, Case{2, 2}}) {
    set("a", col::frame, c.before);
    run(1);
    EXPECT_DOUBLE_EQ(at("a", col::frame), c.after) << "from " << c.before;
  }
  ov_pause = 0;
  set("a", col::frame, 0);
  // Four steps of a quarter frame (15 per second at 60 steps per second) add up to 1.
  run(4);
  EXPECT_NEAR(at("a", col::frame), 1, 1e-3);
}

TEST_F(CharLayer, TheIdleFacePlaysThenRestsForItsPause) {
  story([&] {
    orvik_char_create("plain", body, face, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("top", bug, face, -4, 0, 0, 0, 0, 0, 0, -4, 0);
  });
  // A resting face has its frame equal to the count, here 6, one past the last image.
  auto resting = [&](const char* id) { return at(id, ch::face_frame) == at(id, ch::face_frame_count); };
  // Six frames at a quarter frame per step: 24 draws (12 on the top pass, twice per frame).
  int top_plays = frames_until([&] { return resting("top"); });
  // The second wait starts where the first one stopped, so the sum counts from the first frame:
  // about 12 + 12 = 24.
  int plays = top_plays + frames_until([&] { return resting("plain"); });
  EXPECT_NEAR(plays, 24, 1);
  EXPECT_NEAR(top_plays, 12, 1);
  // Rests of 3 s plus one frame, and about half that for the row drawn twice a frame.
  int top_rest = frames_until([&] { return !resting("top"); });
  // Both rests are counted from the frame where "plain" begins its own, about frame 24. By then
  // "top" has already rested for 12 frames, which is why 12 is added to top_rest below.
  int rest = top_rest + frames_until([&] { return !resting("plain"); });
  EXPECT_NEAR(rest, 181 - (24 - plays), 2);
  EXPECT_NEAR(top_rest + 12, 91, 2);
  EXPECT_EQ(at("plain", ch::face_time), 0);
}

TEST_F(CharLayer, TheShadeFollowsTheSpeaker) {
  story([&] {
    orvik_char_create("listener", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("speaker", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("exempt", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("top", bug, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
  });
  // One frame before the flags change gives the rows their first step of shade, 0.1 of the way;
  // the powers below start from there.
  run(1);
  set("speaker", ch::highlight, 1);
  set("speaker", ch::speaker_flag, 1);
  set("exempt", ch::speaker_flag, -4);
  run(9);
  // 20 steps give 1 - 0.9^20 = 0.878 and 22 give 0.902, so the limit of 0.9 is crossed on the
  // eleventh frame.
  EXPECT_LT(at("top", ch::highlight), 0.9);  // 10 draws of 20 steps
  run(1);
  EXPECT_GT(at("top", ch::highlight), 0.9);
  run(10);
  // One draw a frame: 21 steps give 0.891 and 22 give 0.902.
  EXPECT_LT(at("listener", ch::highlight), 0.9);  // 0.1 of the way left per frame
  run(1);
  EXPECT_GT(at("listener", ch::highlight), 0.9);
  // Set to 1 after the first frame, this shade has fallen for 9 + 1 + 10 + 1 = 21 frames, to about
  // 0.109.
  EXPECT_NEAR(at("speaker", ch::highlight), std::pow(1 - 6 * stage_test::frame_time, 21), 1e-9);
  // Shaded for one draw before it was exempted, then only falling back.
  double k = 6 * stage_test::frame_time;
  EXPECT_NEAR(at("exempt", ch::highlight), k * std::pow(1 - k, 21), 1e-9);
  // Without highlighting every shade falls back.
  obj().drawing = false;
  // The usual draw is switched off above so that this call is the one draw of the frame; a second
  // would apply the factor of 0.9 twice.
  obj().before = [&] { orvik_object_draw(0, 0, 0); };
  double shaded = at("listener", ch::highlight);
  run(1);
  EXPECT_NEAR(at("listener", ch::highlight), shaded * (1 - 6 * stage_test::frame_time), 1e-9);
}

TEST_F(CharLayer, TheSpeakingStateSwitchesTheShadeTarget) {
  story([&] { orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0); });
  // 30 steps bring the shade to about 0.96, which leaves room to see it fall.
  run(30);
  double before = at("a", ch::highlight);
  {
    // The speech call is made from outside the story, so the object is made current for it; the
    // scope closes before the next frame runs.
    SelfScope scope(&obj());
    sys_anim_speech("a", 1, orvik_type_text, 1);
  }
  run(1);
  EXPECT_LT(at("a", ch::highlight), before);
  EXPECT_EQ(at("a", ch::active_text), 1);
}

TEST_F(CharLayer, ARowNamedMinusOneIsPassedOver) {
  story([&] {
    orvik_char_create("a", face, face, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("b", face, face, -4, 0, 0, 0, 0, 0, 0, -4, 0);
  });
  run(2);
  set("a", col::name, -1);
  // With its name overwritten the row can no longer be found through at("a"), so its cells are
  // read by index.
  int row = 0;
  double frame = cell(chars(), col::frame, row), face_frame = cell(chars(), ch::face_frame, row);
  double shade = cell(chars(), ch::highlight, row), drawn = cell(chars(), col::drawn_x, row);
  double b_frame = at("b", col::frame);
  run(5);
  EXPECT_EQ(cell(chars(), col::frame, row), frame);
  EXPECT_EQ(cell(chars(), ch::face_frame, row), face_frame);
  EXPECT_EQ(cell(chars(), ch::highlight, row), shade);
  EXPECT_EQ(cell(chars(), col::drawn_x, row), drawn);
  // The row after it still advances, which tells passing over a row from ending the loop there.
  EXPECT_GT(at("b", col::frame), b_frame);
}

TEST_F(CharLayer, APauseHoldsFramesWhileTheRestAndShadeGoOn) {
  story([&] { orvik_char_create("a", face, face, -4, 0, 0, 0, 0, 0, 0, -4, 0); });
  run(30);  // the idle face has played and rests
  ASSERT_EQ(at("a", ch::face_frame), 6);
  double frame = at("a", col::frame), rested = at("a", ch::face_time), shade = at("a", ch::highlight);
  ov_pause = 1;
  run(10);
  EXPECT_EQ(at("a", col::frame), frame);
  EXPECT_GT(at("a", ch::face_time), rested);
  EXPECT_GT(at("a", ch::highlight), shade);
  // A rest that ends during the pause leaves the face at frame 0 until it ends.
  run(200);
  EXPECT_EQ(at("a", ch::face_frame), 0);
  ov_pause = 0;
  run(1);
  EXPECT_GT(at("a", ch::face_frame), 0);
}

TEST_F(CharLayer, TheLegacyLevelHoldsShadeAndDeformation) {
  story([&] {
    orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_deform_start("a", def_wave, 10, 1, 0);
  });
  run(10);
  ov_renderlevel = 2;
  double shade = at("a", ch::highlight), def_time = at("a", col::def_time);
  int def_surf = static_cast<int>(at("a", col::def_surf));
  ASSERT_GE(def_surf, 0);
  // Losing the surfaces shows what this level makes again: the composite exists after the next
  // frames, while the def_surf cell keeps its old number.
  gfx::surface_force_loss_all();
  run(5);
  EXPECT_EQ(at("a", ch::highlight), shade);
  EXPECT_EQ(at("a", col::def_time), def_time);
  EXPECT_TRUE(gfx::surface_exists(static_cast<int>(at("a", col::surf))));
  EXPECT_EQ(at("a", col::def_surf), def_surf);  // left alone at this level
  ov_renderlevel = 0;
  // Back at level 0 both values move on from where they stood, so the level holds them and does
  // not reset them.
  run(1);
  EXPECT_GT(at("a", ch::highlight), shade);
  EXPECT_GT(at("a", col::def_time), def_time);
}

TEST_F(CharLayer, ALostCompositeIsMadeAgainAndDropsTheMeshSource) {
  story([&] {
    orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_deform_start("a", def_wave, 10, 1, 0);
  });
  run(2);
  int def_surf = static_cast<int>(at("a", col::def_surf));
  ASSERT_GE(def_surf, 0);
  gfx::surface_force_loss_all();
  run(1);
  // The handle is read from the table again, since the remade composite may have another number.
  int surf = static_cast<int>(at("a", col::surf));
  ASSERT_TRUE(gfx::surface_exists(surf));
  EXPECT_EQ(gfx::surface_get_width(surf), 100);
  EXPECT_EQ(gfx::surface_get_height(surf), 200);
  EXPECT_TRUE(gfx::surface_exists(static_cast<int>(at("a", col::def_surf))));
  EXPECT_TRUE(gfx::surface_exists(state().surf_highlight));
}

TEST_F(CharLayer, TheDebugCountTakesEachAttachmentOnce) {
  ov_debug = 1;
  story([&] {
    orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("b", bug, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_attach_create("a", "hat", body, 0, 0, 0, -4, 0);
    orvik_attach_create("b", "hat", body, 0, 0, 0, -4, 0);
    orvik_attach_create("b", "arm", body, 0, 0, 1, -4, 0);
  });
  // "b" stands on the top pass and is drawn twice a frame; counting at each draw would give 1 + 2
  // * 2 = 5.
  run(2);
  EXPECT_EQ(state().attach_count, 3);
  ov_debug = 0;
  run(1);
  EXPECT_EQ(state().attach_count, 0);
}

TEST_F(CharLayer, TheDrawnGeometryIsThePlacedComposite) {
  obj().view_x = 30;
  obj().view_y = 40;
  story([&] {
    orvik_char_create("a", body, -4, -4, 500, 600, 0, 0, 0, 1, -4, 0);
    orvik_attach_create("a", "hat", body, 50, 60, 0, -4, 0);
  });
  run(1);
  // Mirrored: the composite extends to the left of its origin.
  EXPECT_DOUBLE_EQ(at("a", col::drawn_x), 30 + 500 + 10);
  // Mirroring touches x alone: the origin's 10 is added there, giving 540, while its 20 is
  // subtracted here, giving 620.
  EXPECT_DOUBLE_EQ(at("a", col::drawn_y), 40 + 600 - 20);
  EXPECT_EQ(at("a", col::drawn_xscale), -1);
  EXPECT_EQ(at("a", col::drawn_width), 100);
  // Attachments in body pixels, without the perspective or the view.
  Handle hats = static_cast<Handle>(at("a", ch::attach_grid));
  // The sprite's origin (10, 20) is taken off the place (50, 60), which leaves 40 on both axes.
  EXPECT_EQ(cell(hats, col::drawn_x, 0), 40);
  EXPECT_EQ(cell(hats, col::drawn_y, 0), 40);
}

TEST_F(CharLayer, AMissingAttachmentTableIsMadeEmpty) {
  story([&] { orvik_char_create("a", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0); });
  run(1);
  // The cell still holds the dead handle, so the next frame has to notice that the table is gone,
  // not that the cell is unset.
  platform::grid_destroy(static_cast<Handle>(at("a", ch::attach_grid)));
  run(1);
  Handle made = static_cast<Handle>(at("a", ch::attach_grid));
  ASSERT_TRUE(platform::grid_exists(made));
  EXPECT_EQ(rows(made), 0);
}

TEST_F(CharLayer, TheSparePassEndsAtTheProtagonist) {
  story([&] {
    // Depths 10, 5 and 0 order the rows "a", "bug", "c", so one row lies on each side of the point
    // where the pass stops.
    orvik_char_create("a", body, -4, -4, 0, 0, 10, 0, 0, 0, -4, 0);
    orvik_char_create("bug", bug, -4, -4, 0, 0, 5, 0, 0, 0, -4, 0);
    orvik_char_create("c", body, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
  });
  run(1);
  // The usual draw would change the shades too; without it, a change can come from the spare pass
  // alone.
  obj().drawing = false;
  double a = at("a", ch::highlight), b = at("bug", ch::highlight), c = at("c", ch::highlight);
  obj().before = [&] { sys_layer_draw_char_yedek(1); };
  run(1);
  EXPECT_GT(at("a", ch::highlight), a);
  EXPECT_EQ(at("bug", ch::highlight), b);
  EXPECT_EQ(at("c", ch::highlight), c);
}

}  // namespace
