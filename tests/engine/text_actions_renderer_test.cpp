// The text layer: what it types and skips, a lost image typed again, links (hover, click,
// the rotation and legacy rules) on the `none` device; the cross-fade, the interface fade,
// the link highlight and the debug boxes read back from the offscreen device.
#include <vector>

#include "engine/choices/input.hpp"
#include "engine/core/globals.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_modify.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"
#include "text_actions_story.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace tc = col::text;
namespace gfx = platform::gfx;
using text_story::hold;

// The tests read and write cells of the text table directly. Typing and placing happen in the draw
// call, so a changed cell shows its effect only after the next run.
class TextLayer : public text_story::TextStoryTest {
 protected:
  void TearDown() override {
    // These are globals shared by all tests of the program, so each test has to leave them at
    // their normal values.
    ov_debug = 0;
    ov_renderlevel = 0;
    ov_ui_alpha = 1;
    TextStoryTest::TearDown();
  }
  // One event that creates the texts and holds.
  void show(const char* id, const char* text, double x = 100, double y = 100) {
    // Captured by value, since the story goes on running after this function has returned. The
    // hold keeps event 0 current, so the text stays on the stage.
    obj().story = [=] {
      if (orvik_event()) {
        orvik_text_create(id, "", text, x, y, 0, 1000, -1, -1, -4, 0);
        hold();
      }
    };
  }
  double cell(int column) { return text_cell("txt", column); }
  // Finds the row by its name, so it works only while the row is still called "txt".
  void set(int column, const Value& v) { platform::grid_set(texts(), column, row_of(texts(), "txt"), v); }
  // Puts the pointer over the first link of "txt" (in the middle of its rectangle).
  void point_at_link() {
    // Link rectangles are relative to the drawn position of the text, so at least one draw must
    // have placed and typed it before this is called. A failed assertion leaves only this helper,
    // not the calling test.
    platform::Handle links = static_cast<platform::Handle>(cell(tc::link_grid));
    ASSERT_TRUE(platform::grid_exists(links));
    double x = cell(col::drawn_x) + platform::grid_get(links, col::link::link_x, 0).number() +
               platform::grid_get(links, col::link::link_width, 0).number() / 2;
    double y = cell(col::drawn_y) + platform::grid_get(links, col::link::link_y, 0).number() +
               platform::grid_get(links, col::link::link_height, 0).number() / 2;
    harness().move_mouse_room(x, y);
  }
};

TEST_F(TextLayer, ACallerWithoutACurrentEventTypesNothing) {
  show("txt", "Hello there");
  run(3);
  double typed = cell(tc::char_index);
  ASSERT_GT(typed, 0);
  // The value is put back to 0 once the steps have run. Moving x to 300 in between is the probe:
  // had the draw call placed the row, drawn_x would have followed.
  state().event_current = -1;
  double drawn_x = cell(col::drawn_x);
  set(col::x, 300);
  run(3);
  state().event_current = 0;
  EXPECT_EQ(cell(tc::char_index), typed);
  EXPECT_EQ(cell(col::drawn_x), drawn_x);
}

TEST_F(TextLayer, ARowNamedMinusOneIsNeitherTypedNorPlaced) {
  show("txt", "Hello there");
  run(2);
  // From here on the row can no longer be found as "txt", so the test addresses it as row 0.
  platform::grid_set(texts(), col::name, 0, -1);
  double typed = platform::grid_get(texts(), tc::char_index, 0).number();
  platform::grid_set(texts(), col::x, 0, 500);
  run(3);
  EXPECT_EQ(platform::grid_get(texts(), tc::char_index, 0).number(), typed);
  EXPECT_NE(platform::grid_get(texts(), col::drawn_x, 0).number(), 500);
}

TEST_F(TextLayer, TheDrawnGeometryFollowsOriginScaleAndRoomOffset) {
  obj().view_x = 40;
  obj().view_y = 20;
  show("txt", "Hello");
  run(1);
  set(col::xorig, 10);
  set(col::yorig, 5);
  set(col::xscale, 2);
  run(1);
  // The origin is scaled before it is taken off: 40 + 100 - 20 = 120. The vertical scale is still
  // 1, which gives 20 + 100 - 5 = 115. The drawn width stays unscaled, as the scale is kept in a
  // column of its own.
  EXPECT_EQ(cell(col::drawn_x), 40 + 100 - 10 * 2);
  EXPECT_EQ(cell(col::drawn_y), 20 + 100 - 5);
  EXPECT_EQ(cell(col::drawn_xscale), 2);
  EXPECT_EQ(cell(col::drawn_width), cell(col::width));
}

TEST_F(TextLayer, ALostImageIsTypedAgainWhereItStood) {
  show("txt", "The first part of a line [speed=0.5]that goes on and on for a good while longer");
  run(90);
  double typed = cell(tc::char_index);
  ASSERT_GT(typed, 30);
  ASSERT_LT(typed, cell(tc::char_count));
  // Proves that typing has passed the speed tag, so that the loss falls in a stretch where the
  // markup's speed and not the default one is in force.
  ASSERT_EQ(cell(tc::markup_speed), 0.5);
  int before = static_cast<int>(cell(col::surf));
  // Every surface goes, as after a lost device. The next draw has to make a new one and type the
  // stored number of characters in a single pass; the margin of 2 below leaves room for normal
  // typing in that same step.
  gfx::surface_force_loss_all();
  run(1);
  EXPECT_NE(static_cast<int>(cell(col::surf)), before);
  EXPECT_TRUE(gfx::surface_exists(static_cast<int>(cell(col::surf))));
  EXPECT_GE(cell(tc::char_index), typed);  // typed again at once, and on from there
  EXPECT_LE(cell(tc::char_index), typed + 2);
  EXPECT_EQ(cell(tc::markup_speed), 0.5);  // the speed of the markup is still in force
  EXPECT_EQ(cell(tc::text_done), 0);
}

TEST_F(TextLayer, ALostImageKeepsAPendingWaitAndTheCompletionMark) {
  show("txt", "Wait[pause=-1] here");
  run(20);
  // A negative pause length means waiting for a continue, not for a time to pass.
  ASSERT_LT(cell(tc::pause_length), 0);
  ASSERT_EQ(state().text_pause, 1);
  double typed = cell(tc::char_index);
  set(tc::text_done, 1);
  gfx::surface_force_loss_all();
  // Five steps and not one, so that a dropped wait would show itself by typing on into "here".
  run(5);
  EXPECT_LT(cell(tc::pause_length), 0);  // still waiting for the continue
  EXPECT_EQ(state().text_pause, 1);
  EXPECT_EQ(cell(tc::char_index), typed);
  EXPECT_EQ(cell(tc::text_done), 1);
}

TEST_F(TextLayer, AStoredDoubleBarIsNotTakenForASpeakerAgain) {
  show("txt", "Ada||one||two");
  run(2);
  gfx::surface_force_loss_all();
  run(1);
  // Only the first double bar parts the speaker from the text. The stored text still has one, so
  // reading it afresh would wrongly make "one" the speaker.
  EXPECT_EQ(get(texts(), "txt", tc::text_raw).text(), "one||two");
  EXPECT_EQ(get(texts(), "txt", tc::speaker).text(), "Ada");
}

class TextLinks : public TextLayer {
 protected:
  void SetUp() override {
    TextLayer::SetUp();
    // Notes which user event a link performs and which surface was the drawing target at that
    // moment.
    obj().on_user = [this](int n) {
      performed.push_back(n);
      target_when_performed = gfx::surface_get_target();
    };
  }
  // Press and release each get a step of their own, so that the program sees both changes of the
  // button.
  void click() {
    harness().press_mouse();
    run(1);
    harness().release_mouse();
    run(1);
  }
  std::vector<int> performed;
  int target_when_performed = -2;
};

TEST_F(TextLinks, AClickPerformsTheLinkEventOnceAfterThePass) {
  show("txt", "Go [link=ev_other, ev_user3]there[/link] now");
  ov_speed_text = 0;
  run(2);
  point_at_link();
  run(1);
  EXPECT_EQ(state().mouse_hover, 1);
  click();
  run(5);
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0], 3);
  // The event has to run after the text surfaces are done with. Run in the middle of the pass,
  // whatever it drew would land in a text's image.
  EXPECT_EQ(target_when_performed, gfx::surface_get_target());  // not inside a text surface
  EXPECT_EQ(state().text_continue, 0);                          // the click was no continue
  ov_speed_text = 25;
}

// The click that brings back an interface hidden with the lock only shows it; the link
// under the pointer answers the next click.
TEST_F(TextLinks, TheClickThatBringsBackTheInterfaceFollowsNoLink) {
  // Gives the object a continue on mouse release, as a story would have; this is what the first
  // click uses to bring the interface back.
  obj().on_release = [] { orvik_do_continue(-1); };
  show("txt", "Go [link=ev_other, ev_user3]there[/link] now");
  ov_speed_text = 0;
  run(2);
  point_at_link();
  orvik_do_ui_display(0, 1);
  run(1);
  ASSERT_EQ(ov_ui_visible, 0);
  click();
  run(2);
  EXPECT_EQ(ov_ui_visible, 1);
  EXPECT_TRUE(performed.empty());
  // The pointer has not moved, so the only thing that differs from the first click is that the
  // interface is now visible.
  click();
  run(2);
  EXPECT_EQ(performed.size(), 1u);
  ov_speed_text = 25;
}

TEST_F(TextLinks, ThePointerAwayFromTheLinkLeavesItAlone) {
  show("txt", "Go [link=ev_other, ev_user3]there[/link] now");
  ov_speed_text = 0;
  run(2);
  harness().move_mouse_room(5, 5);
  run(1);
  EXPECT_EQ(state().mouse_hover, 0);
  click();
  EXPECT_TRUE(performed.empty());
  ov_speed_text = 25;
}

TEST_F(TextLinks, LinksReactOnlyUnturnedVisibleUnpausedAndUndeformedInLegacy) {
  struct Case {
    const char* what;
    double rot, renderlevel, ui_visible, pause;
    bool deformed;
    bool reacts;
  };
  // Each row changes one condition of the plain case, and the last adds a deformation to the
  // legacy one. The pointer is placed before the condition is set, so a missing hover comes from
  // the condition and not from a missed rectangle.
  const Case cases[] = {
      {"plain", 0, 0, 1, 0, false, true},
      {"turned", 5, 0, 1, 0, false, false},
      {"interface hidden", 0, 0, 0, 0, false, false},
      {"paused", 0, 0, 1, 1, false, false},
      {"legacy", 0, 2, 1, 0, false, true},
      {"legacy deformed", 0, 2, 1, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    show("txt", "Go [link=ev_other, ev_user3]there[/link] now");
    ov_speed_text = 0;
    run(2);
    point_at_link();
    set(col::rot, c.rot);
    if (c.deformed) set(col::def_script, deform_handles().wave);
    ov_renderlevel = c.renderlevel;
    ov_ui_visible = c.ui_visible;
    ov_pause = c.pause;
    run(1);
    EXPECT_EQ(state().mouse_hover, c.reacts ? 1 : 0);
    // Put back before the next case, which has to type its text and find its link under plain
    // settings.
    ov_renderlevel = 0;
    ov_ui_visible = 1;
    ov_pause = 0;
    ov_speed_text = 25;
    restart();
  }
}

TEST_F(TextLinks, ADestroyedTextsLinksStopAtOnce) {
  obj().story = [&] {
    if (orvik_event())
      orvik_text_create("txt", "", "[link=ev_other, ev_user3]there[/link]", 100, 100, 0, 1000, -1, -1, -4, 0);
    if (orvik_event()) {
      orvik_text_destroy("txt", trans_fade, 5);
      hold();
    }
  };
  ov_speed_text = 0;
  run(2);
  point_at_link();
  // Lets event 0 complete by itself, so that the destroy begins. Its fade lasts 5 s, so the row is
  // still in the table when the click comes; the link must be dead already.
  ov_text_auto = 1;
  run(2);
  ASSERT_EQ(event(), 1);
  click();
  EXPECT_TRUE(performed.empty());
  ov_text_auto = 0;
  ov_speed_text = 25;
}

// ---- pixels ----

class TextLayerRender : public TextLayer {
 protected:
  void SetUp() override {
    // Opens the offscreen device instead of calling the base SetUp, which would open the harness
    // for the logic tests. A skip here keeps the test body from running.
    if (!open(gfx::DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
  }
  gfx::Pixel pixel(int x, int y) { return gfx::surface_read_pixel(gfx::application_surface(), x, y); }
  int solid(int w, int h, int colour) {
    int s = gfx::surface_create(w, h);
    gfx::surface_clear(s, colour, 1);
    return s;
  }
  // "back" (a black backdrop behind everything) and "txt" at (100, 100), whose image is a
  // 200 x 100 surface of one colour that the typewriter leaves alone.
  void stage_solid_text(int colour) {
    obj().story = [&] {
      if (orvik_event()) {
        orvik_text_create("back", "", " ", 0, 0, 100, 1000, -1, -1, -4, 0);
        orvik_text_create("txt", "", " ", 100, 100, 0, 1000, -1, -1, -4, 0);
        hold();
      }
    };
    // The rows and their first images must exist before they can be replaced. "back" has z 100 and
    // is therefore drawn before "txt", which lies over it.
    run(1);
    replace_image("back", solid(1280, 720, 0x000000));
    replace_image("txt", solid(200, 100, colour));
  }
  void replace_image(const char* id, int surface) {
    platform::Handle t = texts();
    int r = row_of(t, id);
    int old = static_cast<int>(platform::grid_get(t, col::surf, r).number());
    // The old surface is freed before its handle is overwritten, as nothing else would know it
    // afterwards.
    gfx::surface_free(old);
    platform::grid_set(t, col::surf, r, surface);
    platform::grid_set(t, col::width, r, gfx::surface_get_width(surface));
    platform::grid_set(t, col::height, r, gfx::surface_get_height(surface));
    // With index and count both 0 the typewriter has nothing left to type, so the plain colour
    // survives the draw.
    platform::grid_set(t, tc::char_index, r, 0);
    platform::grid_set(t, tc::char_count, r, 0);
  }
};

// The tolerance absorbs the rounding of blending in 8-bit channels.
void expect_near(gfx::Pixel p, int r, int g, int b, int tolerance = 5) {
  EXPECT_NEAR(p.r, r, tolerance) << "red";
  EXPECT_NEAR(p.g, g, tolerance) << "green";
  EXPECT_NEAR(p.b, b, tolerance) << "blue";
}

TEST_F(TextLayerRender, TheOutgoingImageIsDrawnOverTheIncomingOne) {
  struct Case {
    double fade_alpha, alpha;
    int red, blue;  // the new image red, the old one blue
  };
  // new at alpha x fade_alpha, then old over it at min(1 - fade_alpha, alpha)
  const Case cases[] = {{0.25, 1, 16, 191}, {0.25, 0.5, 16, 128}, {1, 1, 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade_alpha);
    SCOPED_TRACE(c.alpha);
    stage_solid_text(0x0000FF);
    set(col::fade_surf, solid(200, 100, 0xFF0000));
    set(col::fade_alpha, c.fade_alpha);
    set(col::alpha, c.alpha);
    run(1);
    expect_near(pixel(200, 150), c.red, 0, c.blue);
    expect_near(pixel(50, 50), 0, 0, 0);
    restart();
  }
}

TEST_F(TextLayerRender, TheInterfaceFadeDimsTheTextButNotTheLinkHighlight) {
  stage_solid_text(0x646464);  // grey 100
  // The image is plain, so its link is made by hand. It covers the left half, room x 100 to 200:
  // the pointer and the second pixel lie inside it, the first pixel at x 250 outside.
  platform::Handle links = platform::grid_create(col::link::width, 1);
  platform::grid_set(links, col::link::link_x, 0, 0);
  platform::grid_set(links, col::link::link_y, 0, 0);
  platform::grid_set(links, col::link::link_width, 0, 100);
  platform::grid_set(links, col::link::link_height, 0, 100);
  platform::grid_set(links, col::link::link_closed, 0, 1);
  platform::grid_set(links, col::link::link_event_type, 0, 7);
  platform::grid_set(links, col::link::link_event_number, 0, 10);
  set(tc::link_grid, links);
  harness().move_mouse_room(150, 150);
  ov_ui_alpha = 0.4;  // the draw moves it to 0.5
  run(1);
  // The expected greys rest on this value, so it is asserted before any pixel is read.
  ASSERT_NEAR(ov_ui_alpha, 0.5, 0.01);
  expect_near(pixel(250, 150), 50, 50, 50);     // outside the link: half the grey
  expect_near(pixel(150, 150), 100, 100, 100);  // inside: plus half the image's own colour
}

TEST_F(TextLayerRender, DebugModeOutlinesLinkRectangles) {
  stage_solid_text(0x000000);
  platform::Handle links = platform::grid_create(col::link::width, 1);
  // Offsets 20 and 10 from the text at (100, 100) put the box at 120 to 180 across and 110 to 150
  // down. Pixel (150, 130) is its centre.
  platform::grid_set(links, col::link::link_x, 0, 20);
  platform::grid_set(links, col::link::link_y, 0, 10);
  platform::grid_set(links, col::link::link_width, 0, 60);
  platform::grid_set(links, col::link::link_height, 0, 40);
  set(tc::link_grid, links);
  set(col::rot, 0);
  ov_debug = 1;
  run(1);
  expect_near(pixel(121, 111), 255, 0, 255);  // the box's corner, one pixel inside
  expect_near(pixel(150, 130), 0, 0, 0);      // its inside stays clear
  ov_debug = 0;
  // The outline must be gone in the very next frame, so it cannot have been painted into the
  // text's lasting image.
  run(1);
  expect_near(pixel(121, 111), 0, 0, 0);
}

}  // namespace
