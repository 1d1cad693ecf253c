// Keyboard, mouse, touch and gestures, fed by scripted input through the frame loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/cursor.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/sprites.hpp"
#include "runtime_support.hpp"

namespace rt_test {
namespace {

using Strings = std::vector<std::string>;

// Calls such as press_key on the harness h queue input, and h.run(n) plays n frames in which that
// input takes effect. The tests therefore alternate between scripting, running and asking for the
// state.
class Input : public RuntimeTest {
 public:
  // The three answers are compared as one value, so a failure shows the whole state. The type is
  // public because the stream operator outside the class has to name it.
  struct KeyState {
    bool held, pressed, released;
    bool operator==(const KeyState&) const = default;
  };

 protected:
  void SetUp() override {
    // The base class must be set up first, since the registrations and h.start below depend on it.
    // The room is registered before start because start looks it up by name.
    RuntimeTest::SetUp();
    register_object<Recorder>("obj_rt_recorder");
    register_room(room_make("rm_rt_input", 1280, 720));
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
    // without a running room.
    ASSERT_TRUE(h.start("rm_rt_input"));
  }
  static KeyState key(int k) {
    return {keyboard_check(k), keyboard_check_pressed(k), keyboard_check_released(k)};
  }
  static KeyState button(int b) {
    return {mouse_check_button(b), mouse_check_button_pressed(b), mouse_check_button_released(b)};
  }
};

// GoogleTest finds this operator through the type's namespace and uses it in failure messages.
// Without it a KeyState would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Input::KeyState& s) {
  return os << "held " << s.held << " pressed " << s.pressed << " released " << s.released;
}

// The pressed flag lasts for the first frame and the released flag for the frame of the release,
// where held is already false. Between them held alone stays true, however many frames pass.
TEST_F(Input, KeyIsPressedOnceHeldUntilReleaseAndReleasedOnce) {
  using S = KeyState;
  EXPECT_EQ(key(vk::space), (S{false, false, false})) << "before any input";
  h.press_key(vk::space);
  EXPECT_EQ(key(vk::space), (S{false, false, false})) << "scripted input waits for the next frame";
  h.run(1);
  EXPECT_EQ(key(vk::space), (S{true, true, false}));
  h.run(1);
  EXPECT_EQ(key(vk::space), (S{true, false, false}));
  h.run(3);
  EXPECT_EQ(key(vk::space), (S{true, false, false}));
  h.release_key(vk::space);
  h.run(1);
  EXPECT_EQ(key(vk::space), (S{false, false, true}));
  h.run(1);
  EXPECT_EQ(key(vk::space), (S{false, false, false}));
}

TEST_F(Input, KeyEventsFollowTheStateAndATapWithinOneFrameIsNotLost) {
  Instance* r = instance_create(0, 0, 0, object_find("obj_rt_recorder"));
  r->set_var("tag", "r");
  h.press_key(vk::letter('Z'));
  h.run(2);
  h.release_key(vk::letter('Z'));
  h.run(1);
  // In the press frame the held event comes before the press event. The second frame adds another
  // held event, and the release frame has a release event but no held one, which gives four
  // entries over three frames.
  EXPECT_EQ(log_of("key"), (Strings{"r:key_held90", "r:key_press90", "r:key_held90", "r:key_release90"}));
  event_log().clear();
  // Down and up before the same frame: pressed and released, never held.
  h.press_key(vk::enter);
  h.release_key(vk::enter);
  h.run(1);
  // Both edges are reported in the same frame although held is false. Code that asks for held
  // alone would miss such a tap.
  EXPECT_EQ(key(vk::enter), (KeyState{false, true, true}));
  EXPECT_EQ(log_of("key"), (Strings{"r:key_press13", "r:key_release13"}));
}

TEST_F(Input, EitherShiftIsShiftAndAnyKeyCoversAll) {
  h.press_key(vk::lshift);
  h.run(1);
  h.press_key(vk::rshift);
  h.run(1);
  // The combined code is held while at least one side is down. Its press belongs to the first side
  // that goes down and its release to the last one that comes up.
  EXPECT_TRUE(keyboard_check(vk::shift));
  EXPECT_FALSE(keyboard_check_pressed(vk::shift)) << "the second side does not press Shift again";
  EXPECT_TRUE(keyboard_check_pressed(vk::rshift));
  h.release_key(vk::lshift);
  h.run(1);
  EXPECT_TRUE(keyboard_check(vk::shift)) << "the right side still holds it";
  EXPECT_FALSE(keyboard_check_released(vk::shift));
  h.release_key(vk::rshift);
  h.run(1);
  EXPECT_FALSE(keyboard_check(vk::shift));
  EXPECT_TRUE(keyboard_check_released(vk::shift));
  // A scripted 17 is the left Ctrl.
  h.press_key(vk::control);
  h.run(1);
  EXPECT_TRUE(keyboard_check(vk::lcontrol));
  EXPECT_TRUE(keyboard_check(vk::anykey));
  EXPECT_FALSE(keyboard_check(vk::nokey));
  EXPECT_TRUE(keyboard_check_pressed(vk::anykey));
  h.release_key(vk::control);
  h.run(1);
  EXPECT_TRUE(keyboard_check_released(vk::anykey));
  EXPECT_FALSE(keyboard_check(vk::anykey));
  // nokey is the opposite of anykey: false while something is held, and true again in the frame of
  // the release.
  EXPECT_TRUE(keyboard_check(vk::nokey));
  // Codes outside the range answer false, so callers may pass any integer.
  EXPECT_FALSE(keyboard_check(-5));
  EXPECT_FALSE(keyboard_check(vk::count));
}

TEST_F(Input, LastKeyAndCurrentKey) {
  h.press_key(vk::letter('A'));
  h.run(1);
  h.press_key(vk::letter('B'));
  h.run(1);
  // With A and B both down, the current key is the newer one. It falls back to 0 when both are up,
  // while the last key stays.
  EXPECT_EQ(keyboard_key(), vk::letter('B'));
  EXPECT_EQ(keyboard_lastkey(), vk::letter('B'));
  h.release_key(vk::letter('A'));
  h.release_key(vk::letter('B'));
  h.run(1);
  EXPECT_EQ(keyboard_key(), 0) << "no key is held";
  EXPECT_EQ(keyboard_lastkey(), vk::letter('B'));
  keyboard_set_lastkey(vk::f1);
  EXPECT_EQ(keyboard_lastkey(), vk::f1);
  h.press_key(vk::rshift);
  h.run(1);
  // The side is not kept here, unlike in keyboard_check, which can tell the right Shift from the
  // left.
  EXPECT_EQ(keyboard_lastkey(), vk::shift) << "either Shift reports as Shift";
}

TEST_F(Input, TypedCharacterIsTheLastCodePointAndCanBeCleared) {
  struct Case {
    const char* typed;
    const char* last;
  };
  // The inputs take from one to four bytes per character in UTF-8. "abİ" must give the two bytes
  // of "İ" whole, since keeping just the last byte would leave invalid text.
  for (const Case& c : {Case{"a", "a"}, Case{"ş", "ş"}, Case{"abİ", "İ"}, Case{"x€", "€"}, Case{"😀", "😀"}}) {
    h.type(c.typed);
    h.run(1);
    EXPECT_EQ(keyboard_lastchar(), c.last) << c.typed;
  }
  keyboard_set_lastchar("");
  EXPECT_EQ(keyboard_lastchar(), "");
  h.run(1);
  EXPECT_EQ(keyboard_lastchar(), "") << "a frame without typing leaves it empty";
  // Typing an empty text must not fail for want of a last character. It leaves the cleared state
  // as it is.
  h.type("");
  h.run(1);
  EXPECT_EQ(keyboard_lastchar(), "");
}

// Clears all input in its step when Space is pressed.
struct Clearer : Instance {
  void step() override {
    // The clear happens in the middle of a frame, so instances whose step comes later in the same
    // frame see no input.
    if (keyboard_check_pressed(vk::space)) io_clear();
  }
};

TEST_F(Input, ClearHidesInputForTheRestOfTheFrameOnly) {
  register_object<Clearer>("obj_rt_clearer");
  // Created before the reader, so its step runs first. In the opposite order the reader would see
  // Space before it was cleared.
  instance_create<Clearer>(0, 0);
  struct Reader : Instance {
    // One entry is added per frame, so the position in the vector is the frame number counted from
    // the reader's creation.
    std::vector<bool> saw_space, saw_mouse;
    void step() override {
      saw_space.push_back(keyboard_check(vk::space));
      saw_mouse.push_back(mouse_check_button(mb_left));
    }
  };
  register_object<Reader>("obj_rt_reader");
  auto* reader = instance_create<Reader>(0, 0);
  h.press_mouse(mb_left);
  h.run(1);
  h.press_key(vk::space);
  h.type("q");
  // Set to 0 so that the later check for Space can be met only by the press in the coming frame,
  // which must survive the clear.
  keyboard_set_lastkey(0);
  h.run(1);
  EXPECT_EQ(reader->saw_space, (std::vector<bool>{false, false})) << "cleared before the reader's step";
  // The mouse button went down a frame before Space and is seen then. In the second frame the
  // clear hides it along with the keys.
  EXPECT_EQ(reader->saw_mouse, (std::vector<bool>{true, false}));
  EXPECT_EQ(keyboard_lastchar(), "q") << "the typed character is kept";
  EXPECT_EQ(keyboard_lastkey(), vk::space);
  h.run(1);
  // Still physically down: held again, not pressed again.
  EXPECT_EQ(key(vk::space), (KeyState{true, false, false}));
  EXPECT_EQ(reader->saw_space.back(), true);
  EXPECT_EQ(button(mb_left), (KeyState{true, false, false}));
}

TEST_F(Input, AClearedKeyIsForgottenUntilItIsPressedAgain) {
  using S = KeyState;
  h.press_key(vk::enter);
  h.run(1);
  // Unlike io_clear, after which a key still down counts as held in the next frame, this drops the
  // key until a new press. Its later release is swallowed too.
  keyboard_clear(vk::enter);
  EXPECT_EQ(key(vk::enter), (S{false, false, false}));
  h.run(1);
  EXPECT_EQ(key(vk::enter), (S{false, false, false})) << "still physically down, yet not held";
  h.release_key(vk::enter);
  h.run(1);
  EXPECT_EQ(key(vk::enter), (S{false, false, false})) << "its release is not reported";
  h.press_key(vk::enter);
  h.run(1);
  EXPECT_EQ(key(vk::enter), (S{true, true, false}));
}

TEST_F(Input, AClearedButtonIsHiddenForTheRestOfTheFrame) {
  using S = KeyState;
  h.press_mouse(mb_left);
  h.run(1);
  h.release_mouse(mb_left);
  h.run(1);
  ASSERT_EQ(button(mb_left), (S{false, false, true}));
  // Clearing in the release frame takes away the released flag, and the next press is reported in
  // full as usual.
  mouse_clear(mb_left);
  EXPECT_EQ(button(mb_left), (S{false, false, false}));
  h.press_mouse(mb_left);
  h.run(1);
  EXPECT_EQ(button(mb_left), (S{true, true, false}));
}

// A handler that uses a left press up for itself.
struct PressTaker : Instance {
  void global_mouse_pressed(MouseButton b) override {
    // Called from inside the pressed event, so the button is forgotten while that event is still
    // being handed to the instances.
    if (b == MouseButton::Left) mouse_forget(mb_left);
  }
};

TEST_F(Input, AForgottenButtonIsForgottenUntilItIsPressedAgain) {
  using S = KeyState;
  register_object<PressTaker>("obj_rt_press_taker");
  auto* taker = instance_create<PressTaker>(0, 0);
  // The order of creation matters: the handler has to get the press before this recorder, which
  // then shows whether anything was passed on.
  auto* after = instance_create<Recorder>(0, 0);
  after->set_var("tag", "after");
  // Both timings are needed. In one frame the release is already known when the press is handled,
  // while otherwise it arrives a frame later and has to be remembered as forgotten.
  for (bool one_frame : {true, false}) {
    SCOPED_TRACE(one_frame ? "pressed and released in one frame" : "released a frame later");
    event_log().clear();
    h.press_mouse(mb_left);
    if (one_frame) h.release_mouse(mb_left);
    h.run(1);
    EXPECT_EQ(button(mb_left), (S{false, false, false}));
    if (!one_frame) {
      h.release_mouse(mb_left);
      h.run(1);
      EXPECT_EQ(button(mb_left), (S{false, false, false})) << "its release is not reported";
    }
    // Nothing of it reaches the instance after the handler, a tap included; only the held
    // pass, which comes before the pressed one, saw it in the press frame.
    EXPECT_EQ(count_of("global_pressed1") + count_of("global_released1") + count_of("tap"), 0u);
    // A press and release within one frame is never held, so there is no held event to see. In the
    // other case the press frame gives one, and the forgotten button gives none after that.
    EXPECT_EQ(count_of("global_held1"), one_frame ? 0u : 1u);
    h.run(30);  // no double tap with the next press
  }
  // With the handler gone, a new press must come through complete, which shows that forgetting did
  // not outlast the earlier presses.
  instance_destroy(taker);
  h.press_mouse(mb_left);
  h.run(1);
  EXPECT_EQ(button(mb_left), (S{true, true, false}));
}

TEST_F(Input, MouseButtonsWheelAndMovement) {
  h.move_mouse(100, 100);
  h.run(1);
  EXPECT_TRUE(mouse_moved());
  // A frame without a new position ends the movement, even though the pointer stays where it was
  // put.
  h.run(1);
  EXPECT_FALSE(mouse_moved());
  h.press_mouse(mb_right);
  h.wheel(1);
  h.run(1);
  EXPECT_EQ(button(mb_right), (KeyState{true, true, false}));
  // mb_any answers for the right button here, and mb_none is false while it is held. Once the
  // button is up, mb_none turns true.
  EXPECT_EQ(button(mb_any), (KeyState{true, true, false}));
  EXPECT_FALSE(mouse_check_button(mb_none));
  EXPECT_FALSE(mouse_check_button_pressed(mb_none));
  EXPECT_FALSE(mouse_check_button(mb_left));
  EXPECT_TRUE(mouse_wheel_up());
  EXPECT_FALSE(mouse_wheel_down());
  // The sign gives the direction, positive for up and negative for down. The step of 1 from the
  // frame before is not added to this one.
  h.wheel(-2);
  h.release_mouse(mb_right);
  h.run(1);
  EXPECT_EQ(button(mb_right), (KeyState{false, false, true}));
  EXPECT_TRUE(mouse_check_button(mb_none));
  EXPECT_FALSE(mouse_wheel_up());
  EXPECT_TRUE(mouse_wheel_down());
  h.run(1);
  EXPECT_FALSE(mouse_wheel_down()) << "the wheel counts for one frame";
}

TEST_F(Input, MouseEventsOnTheInstanceUseItsHitTest) {
  struct Box : Recorder {
    // The box includes its left and top edges and leaves out the right and bottom ones. With x = 0
    // it covers 0 up to but not including 100, so the pointer at 50, 50 hits the near box and
    // misses the one at 500, 500.
    bool hit_test(double rx, double ry, double, double) const override {
      return rx >= x && rx < x + 100 && ry >= y && ry < y + 100;
    }
  };
  register_object<Box>("obj_rt_box");
  auto* near = instance_create<Box>(0, 0);
  near->set_var("tag", "near");
  auto* far = instance_create<Box>(500, 500);
  far->set_var("tag", "far");
  h.move_mouse(50, 50);  // the room fills the window, so window = room pixels here
  h.press_mouse(mb_left);
  h.run(1);
  h.release_mouse(mb_left);
  h.wheel(1);
  h.run(1);
  // The plain mouse events go just to the instance under the pointer, while the global and wheel
  // events below reach both. Each kind of event is given to all instances before the next kind
  // begins, with held ahead of pressed.
  EXPECT_EQ(log_of("mouse"), (Strings{"near:mouse_held1", "near:mouse_pressed1", "near:mouse_released1"}));
  EXPECT_EQ(log_of("global"),
            (Strings{"near:global_held1", "far:global_held1", "near:global_pressed1", "far:global_pressed1",
                     "near:global_released1", "far:global_released1"}));
  EXPECT_EQ(log_of("wheel"), (Strings{"near:wheel_up", "far:wheel_up"}));
}

TEST_F(Input, PointerPositionMapsThroughLetterboxAndView) {
  struct Case {
    const char* what;
    int window_w, window_h;
    bool views;
    View view;
    double wx, wy;  // the pointer in the window
    double rx, ry;  // expected room position
    double gx, gy;  // expected GUI position (GUI 1920 x 1080)
  };
  // In the half-size case the window corner 1280, 720 is 1920, 1080 on the GUI and the far corner
  // of the 960 x 540 camera, so the room position is 200 + 960 = 1160 and 100 + 540 = 640. Above
  // the picture, y = 0 lies 152 window pixels over its top. The picture is scaled by 2/3, so that
  // becomes -152 / (2/3) = -228.
  const Case cases[] = {
      {"no views: the room is the surface", 1280, 720, false, View{}, 640, 360, 960, 540, 960, 540},
      {"camera offset", 1280, 720, true, view_make(1000, 500, 1920, 1080), 0, 0, 1000, 500, 0, 0},
      {"camera half size", 1280, 720, true, view_make(200, 100, 960, 540, 0, 0, 1920, 1080), 1280, 720, 1160,
       640, 1920, 1080},
      // 1920 x 1080 in a 1280 x 1024 window: 1280 x 720 at y 152.
      {"bars above and below", 1280, 1024, true, view_make(0, 0, 1920, 1080), 640, 152, 960, 0, 960, 0},
      {"above the picture", 1280, 1024, true, view_make(0, 0, 1920, 1080), 0, 0, 0, -228, 0, -228},
      // Turned half a turn about its centre: the window's top-left shows the camera's bottom-right.
      {"half turn", 1280, 720, true,
       [] {
         // The angle is set on a finished view, so a lambda called on the spot builds it within
         // the table.
         View v = view_make(0, 0, 1920, 1080);
         v.angle = 180;
         return v;
       }(),
       0, 0, 1920, 1080, 0, 0},
  };
  // A fixed GUI size keeps the expected GUI positions the same in both window sizes. Left unset,
  // it would follow the window.
  display_set_gui_size(1920, 1080);
  for (const Case& c : cases) {
    gfx::window_set_size(c.window_w, c.window_h);
    RoomDef room = room_make("rm_rt_mapped", 3840, 2160);
    // Without views the room itself is the picture, so it needs 1920 x 1080 for the expected
    // positions to hold. The larger room leaves space for the camera with the offset 1000, 500.
    if (!c.views) room = room_make("rm_rt_mapped", 1920, 1080);
    room.views_enabled = c.views;
    room.views[0] = c.view;
    register_room(room);
    room_goto(room_find("rm_rt_mapped"));
    // The room change needs a frame to take effect. Moving the pointer before it would map the
    // position through the previous case's room and view.
    h.run(1);
    h.move_mouse(c.wx, c.wy);
    h.run(1);
    EXPECT_NEAR(mouse_x(), c.rx, 1e-6) << c.what;
    EXPECT_NEAR(mouse_y(), c.ry, 1e-6) << c.what;
    EXPECT_NEAR(mouse_gui_x(), c.gx, 1e-6) << c.what;
    EXPECT_NEAR(mouse_gui_y(), c.gy, 1e-6) << c.what;
    // The harness's inverse lands on the same spots.
    h.move_mouse_room(c.rx, c.ry);
    h.run(1);
    EXPECT_NEAR(mouse_window_x(), c.wx, 1e-6) << c.what;
    EXPECT_NEAR(mouse_window_y(), c.wy, 1e-6) << c.what;
    h.move_mouse_gui(c.gx, c.gy);
    h.run(1);
    EXPECT_NEAR(mouse_window_x(), c.wx, 1e-6) << c.what;
  }
}

TEST_F(Input, GuiSizeFollowsTheWindowUntilSet) {
  gfx::window_set_size(1024, 768);
  EXPECT_EQ(display_get_gui_width(), 1024);
  EXPECT_EQ(display_get_gui_height(), 768);
  display_set_gui_size(1920, 1080);
  EXPECT_EQ(display_get_gui_width(), 1920);
  // A size of zero does not make an empty GUI but returns it to following the window, here 768
  // high again.
  display_set_gui_size(0, 0);
  EXPECT_EQ(display_get_gui_height(), 768);
}

// Gestures with the positions they were given.
struct Gestures : Instance {
  struct Seen {
    std::string kind;
    Gesture g;
  };
  // The gestures are stored as copies in the order they arrive, so a test can check both the
  // sequence and the positions after the frame has ended.
  std::vector<Seen> seen;
  void gesture_tap(const Gesture& g) override { seen.push_back({"tap", g}); }
  void gesture_double_tap(const Gesture& g) override { seen.push_back({"double_tap", g}); }
  void gesture_drag_start(const Gesture& g) override { seen.push_back({"drag_start", g}); }
  void gesture_dragging(const Gesture& g) override { seen.push_back({"dragging", g}); }
  void gesture_drag_end(const Gesture& g) override { seen.push_back({"drag_end", g}); }
  Strings kinds() const {
    Strings k;
    for (auto& s : seen) k.push_back(s.kind);
    return k;
  }
};

TEST_F(Input, TouchTapsMakeTapAndDoubleTap) {
  register_object<Gestures>("obj_rt_gestures");
  auto* g = instance_create<Gestures>(0, 0);
  h.touch_down(0, 200, 100);
  h.run(1);
  EXPECT_TRUE(mouse_check_button_pressed(mb_left)) << "the first finger is the mouse";
  EXPECT_EQ(mouse_window_x(), 200);
  EXPECT_TRUE(touch_down(0));
  // The finger lifts 3 pixels right of where it landed and 1 below. That is still a tap, and the
  // tap reports the place of the lift, 203, not of the landing.
  h.touch_up(0, 203, 101);
  h.run(1);
  EXPECT_TRUE(mouse_check_button_released(mb_left));
  EXPECT_EQ(g->kinds(), (Strings{"tap"}));
  EXPECT_EQ(g->seen[0].g.x, 203);
  // A second tap soon after and close by is a double tap.
  h.run(5);
  h.touch_down(0, 205, 100);
  h.touch_up(0, 205, 100);
  h.run(1);
  EXPECT_EQ(g->kinds(), (Strings{"tap", "double_tap"}));
  // A third one starts over.
  h.touch_down(0, 205, 100);
  h.touch_up(0, 205, 100);
  h.run(1);
  EXPECT_EQ(g->kinds(), (Strings{"tap", "double_tap", "tap"}));
  // Too late for a double tap.
  h.run(static_cast<int>(gesture_double_tap_us / 16667) + 2);
  h.touch_down(0, 205, 100);
  h.touch_up(0, 205, 100);
  h.run(1);
  EXPECT_EQ(g->kinds(), (Strings{"tap", "double_tap", "tap", "tap"}));
  // Too far for a double tap.
  h.touch_down(0, 600, 400);
  h.touch_up(0, 600, 400);
  h.run(1);
  EXPECT_EQ(g->kinds().back(), "tap");
  // The entry before this tap was already "tap", so the last kind alone would not show that a new
  // one arrived. The count of 5 does.
  EXPECT_EQ(g->kinds().size(), 5u);
}

TEST_F(Input, DragGivesStartMovesWithDeltasAndEnd) {
  register_object<Gestures>("obj_rt_gestures");
  auto* g = instance_create<Gestures>(0, 0);
  h.touch_down(0, 100, 100);
  h.run(1);
  h.touch_move(0, 104, 100);  // within the threshold: nothing yet
  h.run(1);
  EXPECT_TRUE(g->seen.empty());
  // This move ends 30 pixels below the landing point, which passes the threshold and starts the
  // drag. No dragging event comes in the same frame.
  h.touch_move(0, 100, 130);
  h.run(1);
  h.run(1);  // no movement, no event
  h.touch_move(0, 90, 150);
  h.run(1);
  h.touch_up(0, 90, 160);
  h.run(1);
  ASSERT_EQ(g->kinds(), (Strings{"drag_start", "dragging", "drag_end"}));
  const Gesture& start = g->seen[0].g;
  EXPECT_EQ(start.start_x, 100);
  EXPECT_EQ(start.start_y, 100);
  // Drag start measures from the landing point, 130 - 100 = 30. Later events measure from the
  // previous position: the move to 90, 150 gives -10 and 20, and lifting at 160 gives 10.
  EXPECT_EQ(start.dy, 30) << "drag start carries the movement since the press";
  const Gesture& drag = g->seen[1].g;
  EXPECT_EQ(drag.dx, -10);
  EXPECT_EQ(drag.dy, 20);
  EXPECT_EQ(drag.gui_dy, 20);
  EXPECT_EQ(g->seen[2].g.dy, 10);
  EXPECT_EQ(g->seen[2].g.y, 160);
}

TEST_F(Input, MouseMakesGesturesAndOtherFingersAreNotTheMouse) {
  register_object<Gestures>("obj_rt_gestures");
  auto* g = instance_create<Gestures>(0, 0);
  h.move_mouse(10, 10);
  h.press_mouse(mb_left);
  h.release_mouse(mb_left);
  h.run(1);
  // Press and release fall in one frame, so the button was never held, yet the mouse still makes a
  // tap as a finger would.
  EXPECT_EQ(g->kinds(), (Strings{"tap"}));
  // Finger 1 goes down without finger 0. It keeps its own position and does not take over the
  // mouse's role, so the pointer stays at 10.
  h.touch_down(1, 300, 300);
  h.run(1);
  EXPECT_TRUE(touch_down(1));
  EXPECT_EQ(touch_window_x(1), 300);
  EXPECT_FALSE(mouse_check_button(mb_left));
  EXPECT_EQ(mouse_window_x(), 10);
  h.touch_up(1, 300, 300);
  h.run(1);
  EXPECT_FALSE(touch_down(1));
  // The short touch of finger 1 would have been a tap for finger 0. The count stays at 1 because
  // it makes no gesture.
  EXPECT_EQ(g->kinds().size(), 1u);
}

TEST_F(Input, ScancodesMapToVirtualKeys) {
  struct Case {
    SDL_Scancode sc;
    int key;
  };
  // The expected codes are written as plain numbers, so changing a key constant by mistake cannot
  // go unnoticed. SDL numbers the digit 0 after 9, on the main row and the keypad alike, so 0
  // needs its own entry beside 1 and 9. Both Enter keys give 13, and keys without a counterpart
  // give 0.
  const Case cases[] = {
      {SDL_SCANCODE_A, 65},
      {SDL_SCANCODE_Z, 90},
      {SDL_SCANCODE_0, 48},
      {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_9, 105},
      {SDL_SCANCODE_F1, 112},
      {SDL_SCANCODE_F12, 123},
      {SDL_SCANCODE_BACKSPACE, 8},
      {SDL_SCANCODE_TAB, 9},
      {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_KP_ENTER, 13},
      {SDL_SCANCODE_ESCAPE, 27},
      {SDL_SCANCODE_SPACE, 32},
      {SDL_SCANCODE_PAGEUP, 33},
      {SDL_SCANCODE_PAGEDOWN, 34},
      {SDL_SCANCODE_END, 35},
      {SDL_SCANCODE_HOME, 36},
      {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_UP, 38},
      {SDL_SCANCODE_RIGHT, 39},
      {SDL_SCANCODE_DOWN, 40},
      {SDL_SCANCODE_INSERT, 45},
      {SDL_SCANCODE_DELETE, 46},
      {SDL_SCANCODE_LSHIFT, 160},
      {SDL_SCANCODE_RSHIFT, 161},
      {SDL_SCANCODE_LCTRL, 162},
      {SDL_SCANCODE_RALT, 165},
      {SDL_SCANCODE_SEMICOLON, 186},
      {SDL_SCANCODE_EQUALS, 187},
      {SDL_SCANCODE_COMMA, 188},
      {SDL_SCANCODE_MINUS, 189},
      {SDL_SCANCODE_PERIOD, 190},
      {SDL_SCANCODE_SLASH, 191},
      {SDL_SCANCODE_GRAVE, 192},
      {SDL_SCANCODE_LEFTBRACKET, 219},
      {SDL_SCANCODE_BACKSLASH, 220},
      {SDL_SCANCODE_RIGHTBRACKET, 221},
      {SDL_SCANCODE_APOSTROPHE, 222},
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_MUTE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vk_from_sdl_scancode(c.sc), c.key) << SDL_GetScancodeName(c.sc);
}

TEST_F(Input, CursorKeepsShapeAndSpriteAndRestartsAtDefault) {
  EXPECT_EQ(cursor(), cr_default);
  EXPECT_EQ(cursor_sprite(), -1);
  set_cursor(cr_handpoint);
  set_cursor_sprite(12);
  h.run(1);  // applying without SDL video does nothing
  EXPECT_EQ(cursor(), cr_handpoint);
  EXPECT_EQ(cursor_sprite(), 12);
  // Negative sprite numbers are all stored as -1, so "no sprite" has a single value to compare
  // with. Cursor codes get no such treatment.
  set_cursor_sprite(-4);
  EXPECT_EQ(cursor_sprite(), -1);
  set_cursor(-7);  // an unknown code is kept as given (and shown as the arrow)
  EXPECT_EQ(cursor(), -7);
  h.reset();
  EXPECT_EQ(cursor(), cr_default);
}

}  // namespace
}  // namespace rt_test

namespace rt_test {
namespace {

TEST_F(Input, DefaultHitTestIsTheSpriteBoxAtOriginAndScale) {
  // 20 x 10 pixels with the origin at (5, 5).
  std::vector<std::uint8_t> px(20 * 10 * 4, 255);
  int sprite = gfx::sprite_add_from_pixels(px.data(), 20, 10, 1, 5, 5, "spr_rt_hit");
  ASSERT_GE(sprite, 0);
  Instance* plain = instance_create(100, 100, 0, object_find("obj_rt_recorder"));
  EXPECT_FALSE(plain->hit_test(100, 100, 0, 0)) << "no sprite, no hit";
  plain->sprite_index = sprite;
  struct Case {
    double xscale, yscale, x, y;
    bool hit;
  };
  // At scale 1 the box runs from 100 - 5 = 95 to 95 + 20 = 115 across and from 95 to 105 down,
  // with the far edges left out. At scale 2 it runs from 90 to 130 and from 90 to 110. Mirrored,
  // the 15 pixels right of the origin go to its left, so it runs from 85 to 105.
  const Case cases[] = {
      {1, 1, 95, 95, true},                                 // the top-left pixel
      {1, 1, 114.9, 104.9, true}, {1, 1, 115, 100, false},  // just past the right edge
      {1, 1, 94.9, 100, false},   {2, 2, 90, 90, true},     // scaled about the origin
      {2, 2, 129, 109, true},     {2, 2, 131, 100, false},
      {-1, 1, 104.9, 100, true},  // mirrored: the box lies left of the origin
      {-1, 1, 85.5, 100, true},   {-1, 1, 105, 100, false},
      {-1, 1, 84.9, 100, false},
  };
  for (const Case& c : cases) {
    // The same instance is reused, so each case must set both scales, or it would inherit them
    // from the case before.
    plain->image_xscale = c.xscale;
    plain->image_yscale = c.yscale;
    EXPECT_EQ(plain->hit_test(c.x, c.y, 0, 0), c.hit) << c.xscale << " at " << c.x << ", " << c.y;
  }
  gfx::sprite_delete(sprite);
}

}  // namespace
}  // namespace rt_test
