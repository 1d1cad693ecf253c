/*
 * Gathers scripted and SDL events into one shared `state` that the query functions read. Each
 * frame, input_begin_frame clears the per-frame flags, replays the scripted queue, drains SDL into
 * the same key, mouse and touch handlers, and then copies the live `down` arrays into the `held`
 * ones that queries see. The first finger drives the left mouse button, and that button drives a
 * small recogniser which appends to the gesture list. Nothing here takes a lock, so all calls
 * belong on one thread.
 */
#include "platform/input.hpp"

#include <SDL.h>

#include <array>
#include <cmath>

#include "platform/gfx/device.hpp"
#include "platform/runtime/frame_loop.hpp"
#include "platform/runtime/views.hpp"

namespace platform {
namespace {

enum class Kind { KeyDown, KeyUp, Text, MouseMove, MouseDown, MouseUp, Wheel, TouchDown, TouchMove, TouchUp };
// A scripted event waiting for the next take_pending. `code` holds a key, a button, wheel steps or
// a touch index depending on `kind`; x and y are read only for mouse moves and touches.
struct Pending {
  Pending(Kind k, int c, double px = 0, double py = 0, std::string t = {})
      : kind(k), code(c), x(px), y(py), text(std::move(t)) {}
  Kind kind;
  int code = 0;
  double x = 0, y = 0;
  std::string text;
};

// The array index is the touch number. x and y outlive the release, and `finger` matters only for
// slots claimed by touch_slot.
struct Touch {
  bool down = false;
  double x = 0, y = 0;
  SDL_FingerID finger = 0;
};

// Device 0 (left button or first finger) as the gesture recogniser sees it.
struct Pointer {
  bool down = false;
  bool dragging = false;
  double start_x = 0, start_y = 0;
  double last_x = 0, last_y = 0;  // where the last drag event was
  // tap_time, tap_x and tap_y mean something only while have_tap is true.
  bool have_tap = false;
  std::int64_t tap_time = 0;
  double tap_x = 0, tap_y = 0;
};

struct State {
  // `down` is the live state that decides whether an event counts; `held` is the copy taken once
  // per frame. Keeping them apart lets io_clear hide a key for one frame without losing track of
  // it.
  std::array<bool, vk::count> down{}, held{}, pressed{}, released{};
  int last_pressed = 0;
  int lastkey = 0;
  std::string lastchar;
  std::string frame_text;  // everything typed since the frame began, in order
  // Indexed directly by button number 1 to 3; entry 0 stays unused.
  std::array<bool, 4> mdown{}, mheld{}, mpressed{}, mreleased{};
  bool wheel_up = false, wheel_down = false;
  double mx = 0, my = 0;
  double frame_mx = 0, frame_my = 0;
  bool moved = false;
  std::array<Touch, max_touches> touches{};
  Pointer pointer;
  std::vector<Pending> queue;
  std::vector<GestureEvent> gestures;
};
State state;

bool key_valid(int k) {
  // Codes 0 and 1 are nokey and anykey, which are questions rather than keys, so real keys run
  // from 2 to 255. This check also guards the array indexing.
  return k >= 2 && k < vk::count;
}
bool button_valid(int b) {
  return b >= mb_left && b <= mb_middle;
}

// Shift, Ctrl and Alt read as one key for either side.
int side_group(int k) {
  if (k == vk::lshift || k == vk::rshift) return vk::shift;
  if (k == vk::lcontrol || k == vk::rcontrol) return vk::control;
  if (k == vk::lalt || k == vk::ralt) return vk::alt;
  return 0;
}
int other_side(int k) {
  // The pairs are 160/161, 162/163 and 164/165, so the even code is the left key: 160 gives 161
  // and 165 gives 164. Meaningful only for keys that have a side_group.
  return (k % 2 == 0) ? k + 1 : k - 1;
}

void key_down(int k) {
  // A second press without a release changes nothing, not even the last key.
  if (!key_valid(k) || state.down[k]) return;
  state.down[k] = state.pressed[k] = true;
  int reported = k;
  if (int g = side_group(k)) {
    // With one Shift already down, pressing the other sets only its own code; code 16 is not
    // reported as pressed again.
    if (!state.down[g]) state.down[g] = state.pressed[g] = true;
    reported = g;
  }
  state.last_pressed = state.lastkey = reported;
}
void key_up(int k) {
  // This is what swallows the release of a key that was cleared, or whose press was dropped as
  // stale.
  if (!key_valid(k) || !state.down[k]) return;
  state.down[k] = false;
  state.released[k] = true;
  if (int g = side_group(k)) {
    // The shared code is released with the last of its two keys: with 160 and 161 down, releasing
    // 160 leaves 16 down and releasing 161 then ends it. The group's own flag is tested because
    // keyboard_clear(16) can clear it alone.
    if (state.down[g] && !state.down[other_side(k)]) {
      state.down[g] = false;
      state.released[g] = true;
    }
  }
}

// A slow frame can gather several keystrokes; the last character alone would lose the others.
constexpr std::size_t frame_text_max = 4096;

void set_lastchar_from(std::string_view utf8) {
  if (utf8.empty()) return;
  // A chunk that does not fit is left out whole, so no character is cut in half; lastchar is still
  // updated from it.
  if (state.frame_text.size() + utf8.size() <= frame_text_max) state.frame_text.append(utf8);
  // The last code point: step back over continuation bytes.
  size_t start = utf8.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
  // For the bytes 61 C3 A9, start begins at A9, a continuation byte, and steps back to C3, so
  // lastchar becomes the two bytes C3 A9.
  state.lastchar.assign(utf8.substr(start));
}

Gesture make_gesture(double wx, double wy) {
  Gesture g;
  window_to_room(wx, wy, g.x, g.y);
  window_to_gui(wx, wy, g.gui_x, g.gui_y);
  // The start is stored in window pixels and converted at each gesture, so it goes through the
  // same mapping as the current point.
  window_to_room(state.pointer.start_x, state.pointer.start_y, g.start_x, g.start_y);
  window_to_gui(state.pointer.start_x, state.pointer.start_y, g.start_gui_x, g.start_gui_y);
  return g;
}
void emit(GestureKind kind, double wx, double wy, double from_x, double from_y) {
  Gesture g = make_gesture(wx, wy);
  double fx, fy, gfx_, gfy;
  window_to_room(from_x, from_y, fx, fy);
  window_to_gui(from_x, from_y, gfx_, gfy);
  // Both ends are converted first and subtracted afterwards, because a distance in window pixels
  // need not equal one in room or GUI units.
  g.dx = g.x - fx;
  g.dy = g.y - fy;
  g.gui_dx = g.gui_x - gfx_;
  g.gui_dy = g.gui_y - gfy;
  state.gestures.push_back(GestureEvent{kind, g});
}

// Drag start or dragging, for the pointer now at (x, y).
void pointer_track(double x, double y) {
  // input_begin_frame calls this once, after every event is applied, so several moves in one frame
  // become a single drag event.
  auto& p = state.pointer;
  if (!p.down) return;
  if (!p.dragging) {
    // Exactly the threshold is not yet a drag. From (100, 100), a move to (108, 106) is 10 pixels
    // and does nothing; (109, 106) is about 10.8 and starts one.
    if (std::hypot(x - p.start_x, y - p.start_y) <= gesture_drag_threshold) return;
    p.dragging = true;
    // Measured from the press, so the movement made before the threshold was crossed is not lost.
    emit(GestureKind::DragStart, x, y, p.start_x, p.start_y);
  } else if (x != p.last_x || y != p.last_y) {
    emit(GestureKind::Dragging, x, y, p.last_x, p.last_y);
  }
  p.last_x = x;
  p.last_y = y;
}
void pointer_press(double x, double y) {
  auto& p = state.pointer;
  // The remembered tap is left alone, since this press may turn out to be the second half of a
  // double tap.
  p.down = true;
  p.dragging = false;
  p.start_x = p.last_x = x;
  p.start_y = p.last_y = y;
}
void pointer_release(double x, double y) {
  auto& p = state.pointer;
  if (!p.down) return;
  // Cleared before anything else, so the pointer_track call later in the frame adds no drag event
  // after the release.
  p.down = false;
  // A press that moved far within one frame is a drag too.
  if (!p.dragging && std::hypot(x - p.start_x, y - p.start_y) > gesture_drag_threshold) {
    p.dragging = true;
    emit(GestureKind::DragStart, x, y, p.start_x, p.start_y);
    // DragStart already reported the whole distance, so DragEnd must report none. A press at (0,
    // 0) released at (30, 0) in one frame gives window deltas of 30 and then 0.
    p.last_x = x;
    p.last_y = y;
  }
  if (p.dragging) {
    emit(GestureKind::DragEnd, x, y, p.last_x, p.last_y);
    p.dragging = false;
    return;
  }
  // The clock is read when the release is handled, not when it happened, so two taps taken in the
  // same frame count as almost simultaneous.
  std::int64_t now = current_time_us();
  if (p.have_tap && now - p.tap_time <= gesture_double_tap_us &&
      std::hypot(x - p.tap_x, y - p.tap_y) <= gesture_double_tap_distance) {
    // Forgetting the tap makes a third one start a new pair: releases in one spot at 0, 300000 and
    // 500000 microseconds give Tap, DoubleTap, Tap.
    p.have_tap = false;
    emit(GestureKind::DoubleTap, x, y, x, y);
    return;
  }
  // A tap that came too late or too far away replaces the older one as the candidate. The first
  // tap of a pair is reported at once, without waiting to see whether a second follows.
  p.have_tap = true;
  p.tap_time = now;
  p.tap_x = x;
  p.tap_y = y;
  emit(GestureKind::Tap, x, y, x, y);
}

void mouse_move(double x, double y) {
  state.mx = x;
  state.my = y;
}
void mouse_down(int b) {
  if (!button_valid(b) || state.mdown[b]) return;
  state.mdown[b] = state.mpressed[b] = true;
  // The gesture starts at the stored pointer position, so callers must move the mouse first, as
  // poll_sdl and touch_event do.
  if (b == mb_left) pointer_press(state.mx, state.my);
}
void mouse_up(int b) {
  if (!button_valid(b) || !state.mdown[b]) return;
  state.mdown[b] = false;
  state.mreleased[b] = true;
  if (b == mb_left) pointer_release(state.mx, state.my);
}

void touch_event(Kind kind, int t, double x, double y) {
  if (t < 0 || t >= max_touches) return;
  auto& touch = state.touches[t];
  if (kind == Kind::TouchDown && touch.down) return;
  // Moves and releases of a finger that is not down are ignored, including those of a finger whose
  // landing was dropped as stale.
  if (kind != Kind::TouchDown && !touch.down) return;
  touch.x = x;
  touch.y = y;
  touch.down = kind != Kind::TouchUp;
  if (t != 0) return;
  // The first finger is the mouse.
  mouse_move(x, y);
  // The press comes after the move above, so that it starts where the finger is and not at the
  // pointer's old place.
  if (kind == Kind::TouchDown) mouse_down(mb_left);
  if (kind == Kind::TouchUp) mouse_up(mb_left);
}

// Presses that are stale began before the room on screen was shown: they are dropped, and
// so is everything that follows from them (typing, their releases, the wheel). Moves stay.
bool is_press(Kind k) {
  return k == Kind::KeyDown || k == Kind::Text || k == Kind::MouseDown || k == Kind::Wheel ||
         k == Kind::TouchDown;
}

void apply(const Pending& e, bool stale) {
  // Releases need no test here: if the press was dropped, key_up, mouse_up and touch_event find
  // nothing down and return.
  if (stale && is_press(e.kind)) return;
  switch (e.kind) {
    case Kind::KeyDown:
      key_down(e.code);
      break;
    case Kind::KeyUp:
      key_up(e.code);
      break;
    case Kind::Text:
      set_lastchar_from(e.text);
      break;
    case Kind::MouseMove:
      mouse_move(e.x, e.y);
      break;
    case Kind::MouseDown:
      mouse_down(e.code);
      break;
    case Kind::MouseUp:
      mouse_up(e.code);
      break;
    case Kind::Wheel:
      // Only the direction is kept, not the number of steps. Both flags can be set in one frame,
      // and 0 steps set neither.
      if (e.code > 0) state.wheel_up = true;
      if (e.code < 0) state.wheel_down = true;
      break;
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
      touch_event(e.kind, e.code, e.x, e.y);
      break;
  }
}

int sdl_button(Uint8 b) {
  if (b == SDL_BUTTON_LEFT) return mb_left;
  if (b == SDL_BUTTON_RIGHT) return mb_right;
  if (b == SDL_BUTTON_MIDDLE) return mb_middle;
  // 0 fails button_valid, so other buttons are ignored.
  return 0;
}

// Maps SDL's finger ids to the small touch numbers used here, returning -1 for an unknown finger
// or when all slots are taken. A finger keeps its slot until it lifts: if the finger in slot 0
// lifts while another is in slot 1, that one stays in 1 and the next to land takes 0 and becomes
// the mouse.
int touch_slot(SDL_FingerID finger, bool claim) {
  for (int i = 0; i < max_touches; ++i)
    if (state.touches[i].down && state.touches[i].finger == finger) return i;
  if (!claim) return -1;
  for (int i = 0; i < max_touches; ++i) {
    if (!state.touches[i].down) {
      // Only the id is recorded; the slot counts as taken once touch_event marks it down, so that
      // call must follow before another finger is claimed.
      state.touches[i].finger = finger;
      return i;
    }
  }
  return -1;
}

// False on a request to close the window. Stale: the presses are dropped (see apply).
bool poll_sdl(bool stale) {
  // Without SDL video, scripted events are the only input and nothing can ask to close.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
  bool keep = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on, so events queued behind the quit request still take effect.
        keep = false;
        break;
      case SDL_KEYDOWN:
        // The `down` test in key_down would stop most repeats, but not those of a key that
        // keyboard_clear has forgotten while it is still held; without the repeat check it would
        // read as pressed again.
        if (!e.key.repeat && !stale) key_down(vk_from_sdl_scancode(e.key.keysym.scancode));
        break;
      case SDL_KEYUP:
        key_up(vk_from_sdl_scancode(e.key.keysym.scancode));
        break;
      case SDL_TEXTINPUT:
        if (!stale) set_lastchar_from(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // SDL can also send mouse events made from touches. They are skipped here and below
        // because the finger events already move the mouse.
        if (e.motion.which != SDL_TOUCH_MOUSEID) mouse_move(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // The position is taken even when the press itself is dropped as stale.
        mouse_move(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONUP)
          mouse_up(sdl_button(e.button.button));
        else if (!stale)
          mouse_down(sdl_button(e.button.button));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || stale) break;
        // SDL marks reversed scrolling as flipped, so the sign is turned back: a flipped y of -1
        // becomes 1 and sets wheel_up.
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (y > 0) state.wheel_up = true;
        if (y < 0) state.wheel_down = true;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Dropped before touch_slot runs, so the finger gets no slot and its later moves and
        // release are ignored as well.
        if (e.type == SDL_FINGERDOWN && stale) break;
        int slot = touch_slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        Kind k = e.type == SDL_FINGERDOWN ? Kind::TouchDown
                 : e.type == SDL_FINGERUP ? Kind::TouchUp
                                          : Kind::TouchMove;
        // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is 400.
        touch_event(k, slot, e.tfinger.x * gfx::window_width(), e.tfinger.y * gfx::window_height());
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          gfx::window_notify_resized(e.window.data1, e.window.data2);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED)
          gfx::window_notify_exposed();
        break;
      default:
        break;
    }
  }
  return keep;
}

// Scripted keys 16, 17 and 18 are the left one of the pair.
int physical_key(int k) {
  // key_down sets the shared code from a side key but never the reverse. Queuing 16 as 160 makes
  // both read as down, just as a real key does.
  if (k == vk::shift) return vk::lshift;
  if (k == vk::control) return vk::lcontrol;
  if (k == vk::alt) return vk::lalt;
  return k;
}

}  // namespace

// ---- keyboard ----
bool keyboard_check(int key) {
  if (key == vk::anykey || key == vk::nokey) {
    bool any = false;
    for (int k = 2; k < vk::count && !any; ++k) any = state.held[k];
    // nokey is the exact opposite of anykey, and both look at the held copy, not at keys tapped
    // within the frame.
    return key == vk::anykey ? any : !any;
  }
  return key_valid(key) && state.held[key];
}
bool keyboard_check_pressed(int key) {
  if (key == vk::anykey) {
    for (int k = 2; k < vk::count; ++k)
      if (state.pressed[k]) return true;
    return false;
  }
  // nokey has no meaning for presses and gives false through key_valid.
  return key_valid(key) && state.pressed[key];
}
bool keyboard_check_released(int key) {
  if (key == vk::anykey) {
    for (int k = 2; k < vk::count; ++k)
      if (state.released[k]) return true;
    return false;
  }
  return key_valid(key) && state.released[key];
}
bool keyboard_check_in_frame(int key) {
  return keyboard_check(key) || keyboard_check_pressed(key) || keyboard_check_released(key);
}
void keyboard_clear(int key) {
  if (!key_valid(key)) return;
  // `down` is cleared too, which is why the coming release is ignored and the key is not held
  // again next frame.
  auto forget = [](int k) { state.down[k] = state.held[k] = state.pressed[k] = state.released[k] = false; };
  forget(key);
  if (int g = side_group(key)) {
    // The shared code survives while the other key of the pair is still down.
    if (!state.down[other_side(key)]) forget(g);
  }
}

int keyboard_key() {
  // This need not be a key that is held: with A held and B tapped, it gives B until A is released.
  // keyboard_set_lastkey does not affect it.
  return keyboard_check(vk::anykey) ? state.last_pressed : 0;
}
int keyboard_lastkey() {
  return state.lastkey;
}
void keyboard_set_lastkey(int key) {
  state.lastkey = key;
}
const std::string& keyboard_lastchar() {
  return state.lastchar;
}
const std::string& keyboard_frame_text() {
  // The reference is to live state that the next input_begin_frame empties; copy the text to keep
  // it longer.
  return state.frame_text;
}
void keyboard_set_lastchar(std::string_view utf8) {
  state.lastchar.assign(utf8);
  // Dropping the frame's text keeps its readers from seeing characters that the caller has just
  // replaced.
  state.frame_text.clear();
}

// ---- mouse ----
double mouse_x() {
  double x, y;
  // Converted on each call from the stored window position, so no room position is cached that a
  // view change could make outdated.
  window_to_room(state.mx, state.my, x, y);
  return x;
}
double mouse_y() {
  double x, y;
  window_to_room(state.mx, state.my, x, y);
  return y;
}
double mouse_gui_x() {
  double x, y;
  window_to_gui(state.mx, state.my, x, y);
  return x;
}
double mouse_gui_y() {
  double x, y;
  window_to_gui(state.mx, state.my, x, y);
  return y;
}
double mouse_window_x() {
  return state.mx;
}
double mouse_window_y() {
  return state.my;
}

namespace {
// Entry 0 is left out of the any and none tests because no button uses it.
bool button_query(const std::array<bool, 4>& a, int button) {
  if (button == mb_any) return a[1] || a[2] || a[3];
  if (button == mb_none) return !(a[1] || a[2] || a[3]);
  return button_valid(button) && a[button];
}
}  // namespace
bool mouse_check_button(int button) {
  return button_query(state.mheld, button);
}
bool mouse_check_button_pressed(int button) {
  // Without this test, mb_none would read as true in every frame without a press.
  return button != mb_none && button_query(state.mpressed, button);
}
bool mouse_check_button_released(int button) {
  return button != mb_none && button_query(state.mreleased, button);
}
void mouse_clear(int button) {
  if (!button_valid(button)) return;
  // mdown is kept, so the next input_begin_frame copies a button that is still down back into
  // mheld.
  state.mheld[button] = state.mpressed[button] = state.mreleased[button] = false;
}
void mouse_forget(int button) {
  if (!button_valid(button)) return;
  mouse_clear(button);
  // With mdown false, mouse_up ignores the coming release.
  state.mdown[button] = false;
  if (button != mb_left) return;
  // The gestures are the left button's: the tap or drag it would make goes with it.
  state.pointer = Pointer{};
  state.gestures.clear();
}
bool mouse_wheel_up() {
  return state.wheel_up;
}
bool mouse_wheel_down() {
  return state.wheel_down;
}
bool mouse_moved() {
  return state.moved;
}

bool touch_down(int touch) {
  // Reads the live slot. A finger that lands and lifts before one frame begins never shows here,
  // though for touch 0 the mouse button still reports its press and release.
  return touch >= 0 && touch < max_touches && state.touches[touch].down;
}
double touch_window_x(int touch) {
  return touch >= 0 && touch < max_touches ? state.touches[touch].x : 0;
}
double touch_window_y(int touch) {
  return touch >= 0 && touch < max_touches ? state.touches[touch].y : 0;
}

void input_forget_down() {
  // Finger slots are not cleared: a finger still on the screen stays tracked, but its release no
  // longer reaches the mouse button, whose mdown flag is already false.
  for (int k = 2; k < vk::count; ++k) keyboard_clear(k);
  for (int b = mb_left; b <= mb_middle; ++b) mouse_forget(b);
  state.wheel_up = state.wheel_down = false;
}

void io_clear() {
  // Only what queries read is cleared. The `down` arrays stay, and so do the frame's text and
  // gestures.
  state.held.fill(false);
  state.pressed.fill(false);
  state.released.fill(false);
  state.mheld.fill(false);
  state.mpressed.fill(false);
  state.mreleased.fill(false);
  state.wheel_up = state.wheel_down = false;
}

const std::vector<GestureEvent>& input_gestures() {
  return state.gestures;
}

// ---- scripted input ----
void input_key_down(int key) {
  // Queued events are checked when they are applied, so an invalid code is accepted here and
  // ignored later.
  state.queue.emplace_back(Kind::KeyDown, physical_key(key));
}
void input_key_up(int key) {
  state.queue.emplace_back(Kind::KeyUp, physical_key(key));
}
void input_text(std::string_view utf8) {
  // The text is copied, so the caller's buffer need not last until the next frame.
  state.queue.emplace_back(Kind::Text, 0, 0, 0, std::string(utf8));
}
void input_mouse_move(double x, double y) {
  state.queue.emplace_back(Kind::MouseMove, 0, x, y);
}
void input_mouse_down(int button) {
  // Carries no position: the press lands wherever the pointer is by then, so queue a move first.
  state.queue.emplace_back(Kind::MouseDown, button);
}
void input_mouse_up(int button) {
  state.queue.emplace_back(Kind::MouseUp, button);
}
void input_mouse_wheel(int steps) {
  state.queue.emplace_back(Kind::Wheel, steps);
}
void input_touch_down(int touch, double x, double y) {
  // `touch` is used directly as the slot number, without going through touch_slot.
  state.queue.emplace_back(Kind::TouchDown, touch, x, y);
}
void input_touch_move(int touch, double x, double y) {
  state.queue.emplace_back(Kind::TouchMove, touch, x, y);
}
void input_touch_up(int touch, double x, double y) {
  state.queue.emplace_back(Kind::TouchUp, touch, x, y);
}

// ---- frame ----
namespace {
bool take_pending(bool stale) {
  std::vector<Pending> queue;
  // Swapping empties the queue before anything is applied. Scripted events run first, in the order
  // they were queued, and SDL's follow.
  queue.swap(state.queue);
  for (const auto& e : queue) apply(e, stale);
  return poll_sdl(stale);
}
}  // namespace

bool input_settle_room_change() {
  // Neither clears the per-frame flags nor refreshes `held`; the next input_begin_frame does both.
  // A move taken here still counts as movement in that frame, since frame_mx and frame_my are
  // untouched.
  return take_pending(true);
}

bool input_begin_frame() {
  // Clearing must come before the events are taken, or this frame's own presses would be lost.
  state.pressed.fill(false);
  state.released.fill(false);
  state.mpressed.fill(false);
  state.mreleased.fill(false);
  state.wheel_up = state.wheel_down = false;
  state.gestures.clear();
  state.frame_text.clear();

  bool keep = take_pending(false);
  // Runs after all events so that it sees the final position, and after any release has ended its
  // drag.
  pointer_track(state.mx, state.my);

  // Copied last: a key pressed and released within this frame reads as pressed and released but
  // not as held.
  state.held = state.down;
  state.mheld = state.mdown;
  // Compares end positions only, so a move away and back within one frame does not count.
  state.moved = state.mx != state.frame_mx || state.my != state.frame_my;
  state.frame_mx = state.mx;
  state.frame_my = state.my;
  return keep;
}

void input_reset() {
  // Events still waiting in SDL's own queue are not touched.
  state = State{};
}

int vk_from_sdl_scancode(int scancode) {
  int s = scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return vk::letter_a + (s - SDL_SCANCODE_A);
  // SDL numbers the digit keys 1 to 9 and then 0, so 0 needs its own case below. SDL_SCANCODE_3
  // gives 1 + 2 = 3, code 51.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return vk::digit(1 + s - SDL_SCANCODE_1);
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return vk::f1 + (s - SDL_SCANCODE_F1);
  // The number pad follows the same order: KP_7 gives 96 + 1 + 6 = 103.
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return vk::numpad0 + 1 + (s - SDL_SCANCODE_KP_1);
  switch (s) {
    case SDL_SCANCODE_0:
      return vk::digit0;
    case SDL_SCANCODE_RETURN:
      return vk::enter;
    case SDL_SCANCODE_KP_ENTER:
      return vk::enter;
    case SDL_SCANCODE_ESCAPE:
      return vk::escape;
    case SDL_SCANCODE_BACKSPACE:
      return vk::backspace;
    case SDL_SCANCODE_TAB:
      return vk::tab;
    case SDL_SCANCODE_SPACE:
      return vk::space;
    case SDL_SCANCODE_MINUS:
      return vk::minus;
    case SDL_SCANCODE_EQUALS:
      return vk::equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return vk::lbracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return vk::rbracket;
    case SDL_SCANCODE_BACKSLASH:
      return vk::backslash;
    case SDL_SCANCODE_NONUSHASH:
      return vk::backslash;
    case SDL_SCANCODE_SEMICOLON:
      return vk::semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return vk::quote;
    case SDL_SCANCODE_GRAVE:
      return vk::backquote;
    case SDL_SCANCODE_COMMA:
      return vk::comma;
    case SDL_SCANCODE_PERIOD:
      return vk::period;
    case SDL_SCANCODE_SLASH:
      return vk::slash;
    case SDL_SCANCODE_NONUSBACKSLASH:
      // This code has no name in vk, but it is below vk::count and works like any other key.
      return 226;
    case SDL_SCANCODE_CAPSLOCK:
      return vk::capslock;
    case SDL_SCANCODE_PRINTSCREEN:
      return vk::printscreen;
    case SDL_SCANCODE_SCROLLLOCK:
      return vk::scrolllock;
    case SDL_SCANCODE_PAUSE:
      return vk::pause;
    case SDL_SCANCODE_INSERT:
      return vk::insert;
    case SDL_SCANCODE_HOME:
      return vk::home;
    case SDL_SCANCODE_PAGEUP:
      return vk::pageup;
    case SDL_SCANCODE_DELETE:
      return vk::delete_key;
    case SDL_SCANCODE_END:
      return vk::end;
    case SDL_SCANCODE_PAGEDOWN:
      return vk::pagedown;
    case SDL_SCANCODE_RIGHT:
      return vk::right;
    case SDL_SCANCODE_LEFT:
      return vk::left;
    case SDL_SCANCODE_DOWN:
      return vk::down;
    case SDL_SCANCODE_UP:
      return vk::up;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return vk::numlock;
    case SDL_SCANCODE_KP_DIVIDE:
      return vk::divide;
    case SDL_SCANCODE_KP_MULTIPLY:
      return vk::multiply;
    case SDL_SCANCODE_KP_MINUS:
      return vk::subtract;
    case SDL_SCANCODE_KP_PLUS:
      return vk::add;
    case SDL_SCANCODE_KP_0:
      return vk::numpad0;
    case SDL_SCANCODE_KP_PERIOD:
      return vk::decimal;
    case SDL_SCANCODE_APPLICATION:
      return 93;
    case SDL_SCANCODE_LCTRL:
      return vk::lcontrol;
    case SDL_SCANCODE_RCTRL:
      return vk::rcontrol;
    case SDL_SCANCODE_LSHIFT:
      return vk::lshift;
    case SDL_SCANCODE_RSHIFT:
      return vk::rshift;
    case SDL_SCANCODE_LALT:
      return vk::lalt;
    case SDL_SCANCODE_RALT:
      return vk::ralt;
    case SDL_SCANCODE_LGUI:
      return 91;
    case SDL_SCANCODE_RGUI:
      return 92;
    default:
      // key_valid refuses 0, so keys without a code are ignored and do not count for anykey.
      return 0;
  }
}

}  // namespace platform
