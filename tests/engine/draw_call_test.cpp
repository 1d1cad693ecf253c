// The layered draw call on the `none` device: the start and finish steps, the interface
// fade, the perspective values and the perspective row's drawn geometry, the debug texts.
#include <string>

#include "engine/core/columns.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/stage/scene.hpp"
#include "platform/gfx/draw.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
using platform::grid_set;
namespace gfx = platform::gfx;

// Adds one shortcut to the stage fixture. The handle is read from the state on each call and not
// kept, so it is still the current one after an object is cleared.
class DrawCall : public stage_test::Stage {
 protected:
  platform::Handle persp() { return state().ds_perspective; }
};

TEST_F(DrawCall, TheInterfaceFadesOverTenNominalFrames) {
  run(1);
  EXPECT_EQ(ov_ui_alpha, 1);
  ov_ui_visible = 0;
  run(9);
  EXPECT_GT(ov_ui_alpha, 0);
  run(1);
  EXPECT_EQ(ov_ui_alpha, 0);
  run(3);
  EXPECT_EQ(ov_ui_alpha, 0);
  ov_ui_visible = 1;
  run(5);
  EXPECT_NEAR(ov_ui_alpha, 0.5, 1e-4);
  run(5);
  EXPECT_EQ(ov_ui_alpha, 1);
}

// One frame must carry the view and the perspective row into the stored values. The drawn position
// is the view plus the row's own place, 30 + 5 = 35 and 40 + 6 = 46, and the drawn scale is the
// inverse of the zoom, 1 / 0.8 = 1.25.
TEST_F(DrawCall, TheStartStepStoresTheOffsetAndThePerspectiveGeometry) {
  obj().view_x = 30;
  obj().view_y = 40;
  grid_set(persp(), col::x, 0, 5);
  grid_set(persp(), col::y, 0, 6);
  grid_set(persp(), col::rot, 0, 12);
  grid_set(persp(), col::persp::persp_zoom, 0, 0.8);
  run(1);
  EXPECT_EQ(state().room_xoffset, 30);
  EXPECT_EQ(state().room_yoffset, 40);
  const PerspectiveValues& p = sys_perspective_values();
  EXPECT_DOUBLE_EQ(p.per_zoom_char, 0.803125);
  EXPECT_EQ(p.per_width, 5 + dp_width / 2);
  EXPECT_EQ(cell(persp(), col::drawn_width, 0), dp_width);
  EXPECT_EQ(cell(persp(), col::drawn_height, 0), dp_height);
  EXPECT_EQ(cell(persp(), col::drawn_x, 0), 35);
  EXPECT_EQ(cell(persp(), col::drawn_y, 0), 46);
  EXPECT_DOUBLE_EQ(cell(persp(), col::drawn_xscale, 0), 1 / 0.8);
  EXPECT_EQ(cell(persp(), col::drawn_rot, 0), 12);
}

// The scale is one divided by the zoom, so a zoom of zero has no finite result. Both axes then
// report 0, and no infinity reaches the grid.
TEST_F(DrawCall, AZoomOfZeroReportsNoScale) {
  grid_set(persp(), col::persp::persp_zoom, 0, 0);
  run(1);
  EXPECT_EQ(cell(persp(), col::drawn_xscale, 0), 0);
  EXPECT_EQ(cell(persp(), col::drawn_yscale, 0), 0);
}

TEST_F(DrawCall, AClearedObjectKeepsOnlyTheOffsetAndTheHover) {
  run(1);
  {
    // The clear takes no object argument and works on the calling instance, so the scope has to
    // name the stage object first.
    SelfScope scope(&obj());
    orvik_object_clear();
  }
  ov_ui_visible = 0;
  obj().view_x = 70;
  run(3);
  EXPECT_EQ(state().event_current, -1);
  EXPECT_EQ(state().room_xoffset, 70);
  EXPECT_EQ(state().mouse_hover, 0);
  // The interface was hidden for three frames, which would have brought a live object to about
  // 0.7. It is still 1 because the fade does not run for a cleared object, while the offset above
  // did follow the view to 70.
  EXPECT_EQ(ov_ui_alpha, 1);
}

TEST_F(DrawCall, TheCursorFollowsTheHoverOnlyWhenThePointerMoves) {
  obj().drawing = false;
  harness().move_mouse_room(100, 100);
  run(1);
  SelfScope scope(&obj());
  // Makes the start and finish calls by hand, with the hover flag raised in between. Raised before
  // the start call it would risk being reset, and after the finish call it would come too late to
  // be seen.
  auto draw = [&](bool hovered) {
    sys_layer_set_target(0, 0);
    if (hovered) state().mouse_hover = 1;
    sys_layer_reset_target();
  };
  draw(true);  // moved since the object was made: the pointer cursor
  EXPECT_EQ(state().mouse_hover_check, 1);
  EXPECT_EQ(state().mouse_xprevious, 100);
  draw(false);  // not moved: no change, though nothing is hovered now
  EXPECT_EQ(state().mouse_hover_check, 1);
  harness().move_mouse_room(300, 200);
  run(1);
  draw(false);
  EXPECT_EQ(state().mouse_hover_check, 0);
  EXPECT_EQ(state().mouse_xprevious, 300);
  EXPECT_EQ(state().mouse_yprevious, 200);
}

// Right and Bottom must still be set after two frames with both debug texts switched on. An
// alignment left behind by those texts would shift whatever is drawn next.
TEST_F(DrawCall, TheTextAlignmentIsPutBack) {
  gfx::draw_set_halign(gfx::HAlign::Right);
  gfx::draw_set_valign(gfx::VAlign::Bottom);
  ov_debug = 1;
  ov_debug_stats = 1;
  run(2);
  ov_debug = 0;
  ov_debug_stats = 0;
  EXPECT_EQ(gfx::draw_get_halign(), gfx::HAlign::Right);
  EXPECT_EQ(gfx::draw_get_valign(), gfx::VAlign::Bottom);
}

TEST_F(DrawCall, TheStatisticsTexts) {
  int spr = solid_sprite(4, 4, 0xFFFFFF);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_scene_create("a", spr, 0, 0, 0, 0, 0, -4, 0);
      orvik_scene_create("b", spr, 0, 0, 0, 0, 1, -4, 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(3);
  SelfScope scope(&obj());
  std::string left = sys_debug_stats_left();
  std::string right = sys_debug_stats_right();
  // Searching backwards from position 0 can match only at the very beginning, so a result of 0
  // means that the text starts with this string. The number of log entries after it is left open.
  EXPECT_EQ(left.rfind("\n\n\nResolution: " + platform::number_to_text(dp_width) + "x" +
                           platform::number_to_text(dp_height) + "\n\n\nLog entries: ",
                       0),
            0u);
  // Event 0 has finished creating its two scenes and event 1 is held, which gives current 1 of 2
  // events. The hold is that event's single action, hence an action total of 1 below.
  EXPECT_NE(left.find("\n\n\nEvent Object: obj_stage_test\n\nEvent Current: 1\n\nEvent Total: 2"),
            std::string::npos)
      << left;
  EXPECT_NE(left.find("\n\n\nAction Current: 0\n\nAction Total: 1"), std::string::npos) << left;
  EXPECT_EQ(right.rfind("\n\n\nActive Entities:\n\nScenes: 2\n\nChars [Atts]: 0 [0]", 0), 0u) << right;
  EXPECT_NE(right.find("\n\nButtons [Log]: 0 [0]\n\nOptions: 0\n\nAudio [Vox]: 0 [0]"), std::string::npos)
      << right;
}

}  // namespace
