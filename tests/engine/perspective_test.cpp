// The perspective: the per-layer values the draw call derives from it, the direct set with
// its clamps, the tweened modify and the replace with its snapshot, also inside a jump.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/columns.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/jumps.hpp"
#include "engine/motion/animation.hpp"
#include "engine/stage/perspective.hpp"
#include "motion_story.hpp"
#include "motion_support.hpp"

namespace {

using namespace orvik;
using namespace motion_test;
namespace pc = col::persp;

// Puts the perspective's single table row through direct sets, tweens, animations and replaces,
// and checks both the stored columns and the layer values that the draw call derives from them.
// Tests change the row either at once through direct() or from story blocks that h.run steps frame
// by frame. Stored columns can be read straight after a direct set with value(), which looks at
// row 0, while sys_perspective_values() is read only after a frame has run.
class Perspective : public StoryTest {
 protected:
  Handle table() { return story->s().ds_perspective; }
  double value(int column) { return at(table(), column, 0); }
  // The engine call takes rotation before strength, this helper strength before rotation, so the
  // arguments cross over here.
  void direct(double zoom, double strength, double rot = 0, double xoffset = 0) {
    SelfScope scope(story);
    orvik_perspective_modify_direct(0, 0, xoffset, 0, zoom, rot, strength);
  }
};

TEST_F(Perspective, ZoomAndStrengthGiveTheLayerValues) {
  struct Case {
    double zoom, strength;
    double bg, chr, emote, fg;          // zooms
    double s_bg, s_chr, s_emote, s_fg;  // strengths
  };
  // At strength 1 the layers lie 0, 0.625, 1.125 and 1.75 times dz above the set zoom. Zoom 2 has
  // dz 1, so the characters get 2.625; zoom 0.8 uses 0.005, so they get 0.8 + 0.003125 = 0.803125.
  const std::vector<Case> cases{
      {1, 1, 1, 1, 1, 1, 0.25, 0.5, 0.75, 1},
      {1, 3, 1, 1, 1, 1, 0.75, 1.5, 2.25, 3},  // no zoom: every layer at 1 whatever the strength
      {0.8, 1, 0.8, 0.803125, 0.805625, 0.80875, 0.25, 0.5, 0.75, 1},  // dz is 0.005, not -0.2
      {2, 1, 2, 2.625, 3.125, 3.75, 0.25, 0.5, 0.75, 1},
      {2, 0, 2, 2, 2, 2, 0, 0, 0, 0},  // strength 0: the background zoom everywhere
      {1, 2, 1, 1, 1, 1, 0.5, 1, 1.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " strength " << c.strength);
    direct(c.zoom, c.strength);
    h.run(1);
    const PerspectiveValues& v = sys_perspective_values();
    EXPECT_NEAR(v.per_zoom_bg, c.bg, 1e-12);
    EXPECT_NEAR(v.per_zoom_char, c.chr, 1e-12);
    EXPECT_NEAR(v.per_zoom_emote, c.emote, 1e-12);
    EXPECT_NEAR(v.per_zoom_fg, c.fg, 1e-12);
    EXPECT_NEAR(v.per_strength_bg, c.s_bg, 1e-12);
    EXPECT_NEAR(v.per_strength_char, c.s_chr, 1e-12);
    EXPECT_NEAR(v.per_strength_emote, c.s_emote, 1e-12);
    EXPECT_NEAR(v.per_strength_fg, c.s_fg, 1e-12);
  }
}

TEST_F(Perspective, AnAnimationScalesZoomAndStrength) {
  MotionStory::blocks = [](MotionStory&) {
    if (orvik_event()) orvik_perspective_anim_start(anim_squish, 2, 1, 0);
  };
  h.run(31);  // half of the first keyframe after the start frame
  const PerspectiveValues& v = sys_perspective_values();
  // The animation's x scale acts on the zoom and its y scale on the strength. Background zoom and
  // foreground strength show them undiluted, as their layer adds nothing to either.
  EXPECT_NEAR(v.per_zoom_bg, value(col::anim_xscale_cur), 1e-12);
  EXPECT_LT(v.per_zoom_bg, 1);
  EXPECT_NEAR(v.per_strength_fg, value(col::anim_yscale_cur), 1e-12);
  EXPECT_GT(v.per_strength_fg, 1);
}

TEST_F(Perspective, DirectSetClampsAndRecordsWhereItStood) {
  direct(2, 1, 30, 40);
  // Zoom 0 is raised to 0.005 and strength -1 to 0. The start columns keep what the first call had
  // set, not this call's zeros.
  direct(0, -1);
  EXPECT_EQ(value(pc::persp_zoom), 0.005);
  EXPECT_EQ(value(pc::persp_strength), 0);
  EXPECT_EQ(value(pc::persp_zoom_start), 2);
  EXPECT_EQ(value(col::rot_start), 30);
  EXPECT_EQ(value(pc::persp_xoffset_start), 40);
}

TEST_F(Perspective, ModifyTweensAllSevenValues) {
  MotionStory::blocks = [](MotionStory&) {
    if (orvik_event()) orvik_perspective_modify_pos(100, 50, 20, 10, 2, 90, 0.5, 1, 0);
    if (orvik_event()) {
    }
  };
  h.run(30);  // 0.5 s: the start step advances too; half way, linear
  EXPECT_NEAR(value(col::x), 50, 0.01);
  // From zoom 1 to 2 and from strength 1 to 0.5, half way is 1.5 and 0.75.
  EXPECT_NEAR(value(pc::persp_zoom), 1.5, 1e-4);
  EXPECT_NEAR(value(col::rot), 45, 0.01);
  EXPECT_NEAR(value(pc::persp_strength), 0.75, 1e-4);
  h.run(40);
  EXPECT_EQ(value(col::y), 50);
  EXPECT_EQ(value(pc::persp_yoffset), 10);
  EXPECT_EQ(value(pc::persp_zoom), 2);
  EXPECT_GE(story->s().event_current, 1);
}

TEST_F(Perspective, ReplaceShowsTheOldValuesOneMoreFrameUnderASnapshot) {
  MotionStory::blocks = [](MotionStory&) {
    if (orvik_event()) orvik_perspective_replace(0, 0, 0, 0, 1.5, 0, 1, 0.5);
    if (orvik_event()) {
    }
  };
  h.run(1);  // armed
  EXPECT_EQ(value(pc::persp_zoom), 1);
  EXPECT_EQ(value(pc::snap_pending), 1);
  EXPECT_EQ(value(pc::snap_alpha), 1);
  EXPECT_NE(value(pc::snap_surf), -1);
  h.run(1);  // applied, fading
  EXPECT_EQ(value(pc::persp_zoom), 1.5);
  EXPECT_EQ(value(pc::snap_pending), 0);
  EXPECT_LT(value(pc::snap_alpha), 1);
  // The 0.5 s fade takes 30 frames, so 40 are past its end: the surface column is back at -1 and
  // the event may advance.
  h.run(40);
  EXPECT_EQ(value(pc::snap_alpha), 0);
  EXPECT_EQ(value(pc::snap_surf), -1);
  EXPECT_GE(story->s().event_current, 1);
}

TEST_F(Perspective, ReplaceInsideAJumpAppliesAtOnceWithoutASnapshot) {
  MotionStory::blocks = [](MotionStory&) {
    if (orvik_event()) orvik_goto(2);
    if (orvik_event()) orvik_perspective_replace(10, 0, 0, 0, 2, 0, 1, 0.5);
    if (orvik_event()) {
    }
  };
  // Three frames are far fewer than the 30 of the fade, so event 2 is reached only if the replace
  // in the passed event 1 does not wait.
  h.run(3);
  EXPECT_GE(story->s().event_current, 2);
  EXPECT_EQ(value(pc::persp_zoom), 2);
  EXPECT_EQ(value(col::x), 10);
  EXPECT_EQ(value(pc::snap_pending), 0);
  EXPECT_EQ(value(pc::snap_surf), -1);
}

}  // namespace
