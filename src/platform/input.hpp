#pragma once
// Keyboard, mouse and touch as the game reads them. Events (from SDL or scripted by tests)
// are collected between frames and take effect together at the start of the next frame:
// "pressed" and "released" are true for exactly the frame in which the change arrived,
// "held" for every frame from the press up to the frame of the release.
//
// The first finger on a touch screen is the mouse (its left button). Pointer device 0, the
// left button or the first finger, also makes gestures: tap, double tap and drags.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/instance.hpp"

namespace platform {

// Virtual key codes.
namespace vk {
constexpr int nokey = 0, anykey = 1;
constexpr int backspace = 8, tab = 9, enter = 13, shift = 16, control = 17, alt = 18, pause = 19,
              capslock = 20, escape = 27, space = 32, pageup = 33, pagedown = 34, end = 35, home = 36,
              left = 37, up = 38, right = 39, down = 40, printscreen = 44, insert = 45, delete_key = 46;
constexpr int digit0 = 48;    // 48..57: the digits of the main block
constexpr int letter_a = 65;  // 65..90: A..Z
constexpr int numpad0 = 96;   // 96..105: the digits of the number pad
constexpr int multiply = 106, add = 107, subtract = 109, decimal = 110, divide = 111;
constexpr int f1 = 112;  // 112..123: F1..F12
constexpr int numlock = 144, scrolllock = 145;
constexpr int lshift = 160, rshift = 161, lcontrol = 162, rcontrol = 163, lalt = 164, ralt = 165;
constexpr int semicolon = 186, equals = 187, comma = 188, minus = 189, period = 190, slash = 191,
              backquote = 192, lbracket = 219, backslash = 220, rbracket = 221, quote = 222;
constexpr int letter(char c) {
  return letter_a + (c >= 'a' ? c - 'a' : c - 'A');
}
constexpr int digit(int d) {
  return digit0 + d;
}
constexpr int count = 256;
}  // namespace vk

// Mouse buttons by number (MouseButton has the same values).
constexpr int mb_any = -1, mb_none = 0, mb_left = 1, mb_right = 2, mb_middle = 3;

// ---- keyboard ----
// vk::anykey: any key; vk::nokey: no key at all. Shift, Ctrl and Alt read as held while
// either of their two keys is held (the two keys have codes of their own as well).
bool keyboard_check(int key);
bool keyboard_check_pressed(int key);
bool keyboard_check_released(int key);
// The key was down at some moment of this frame: held, or pressed or released in it. For a
// modifier of a chord: a quick Shift+D sends the Shift's press and release in the D's frame.
bool keyboard_check_in_frame(int key);
// The most recently pressed key while any key is held; 0 when none is.
int keyboard_key();
// The most recently pressed key; kept after release.
int keyboard_lastkey();
void keyboard_set_lastkey(int key);
// Forgets that the key is down: it reads as neither held, pressed nor released until it
// is pressed again, so its coming release is never reported.
void keyboard_clear(int key);
// The last character typed (UTF-8; "" after clearing or before any typing).
const std::string& keyboard_lastchar();
// Setting the last character also forgets what this frame typed.
void keyboard_set_lastchar(std::string_view utf8);
// Everything typed since this frame began, in order (UTF-8): a slow frame may hold several
// keystrokes, of which the last character is only one.
const std::string& keyboard_frame_text();

// ---- mouse ----
// The pointer in room coordinates (through view 0 when views are on).
double mouse_x();
double mouse_y();
// The pointer in GUI-layer coordinates.
double mouse_gui_x();
double mouse_gui_y();
// The pointer in window pixels.
double mouse_window_x();
double mouse_window_y();
// mb_any / mb_none as well as single buttons.
bool mouse_check_button(int button);
bool mouse_check_button_pressed(int button);
bool mouse_check_button_released(int button);
inline bool mouse_check_button(MouseButton b) {
  return mouse_check_button(static_cast<int>(b));
}
inline bool mouse_check_button_pressed(MouseButton b) {
  return mouse_check_button_pressed(static_cast<int>(b));
}
inline bool mouse_check_button_released(MouseButton b) {
  return mouse_check_button_released(static_cast<int>(b));
}
// Hides the button for the rest of the frame, as io_clear does all input: it reads as
// neither held, pressed nor released; a button still down reads as held from the next frame.
void mouse_clear(int button);
// Forgets that the button is down, as keyboard_clear does a key: it reads as neither held,
// pressed nor released until it is pressed again, and its coming release is never reported.
// For the left button the tap or drag it was making goes too.
void mouse_forget(int button);
bool mouse_wheel_up();
bool mouse_wheel_down();
// True when the pointer's window position differs from the previous frame's.
bool mouse_moved();

// ---- touch ----
constexpr int max_touches = 10;
bool touch_down(int touch);
double touch_window_x(int touch);
double touch_window_y(int touch);

// Clears the keyboard and mouse state of this frame: nothing reads as held, pressed or
// released until new input arrives. A key that is still physically down reads as held
// again from the next frame on (it is not pressed again). The last key and the last
// character are kept.
void io_clear();

// ---- gestures ----
// Movement (window pixels) beyond which a press becomes a drag, and the most time between
// the releases of two taps that make a double tap.
constexpr double gesture_drag_threshold = 10;
constexpr std::int64_t gesture_double_tap_us = 400000;
constexpr double gesture_double_tap_distance = 30;

enum class GestureKind { Tap, DoubleTap, DragStart, Dragging, DragEnd };
struct GestureEvent {
  GestureKind kind;
  Gesture gesture;
};
// The gestures recognised at the start of this frame, in order.
const std::vector<GestureEvent>& input_gestures();

// ---- scripted input: takes effect at the start of the next frame, like real events ----
// Keys by virtual code; 16, 17 and 18 stand for the left Shift, Ctrl and Alt key.
void input_key_down(int key);
void input_key_up(int key);
void input_text(std::string_view utf8);
// Window pixels.
void input_mouse_move(double window_x, double window_y);
void input_mouse_down(int button);
void input_mouse_up(int button);
void input_mouse_wheel(int steps);  // > 0 up, < 0 down
void input_touch_down(int touch, double window_x, double window_y);
void input_touch_move(int touch, double window_x, double window_y);
void input_touch_up(int touch, double window_x, double window_y);

// ---- for the frame loop ----
// Takes the pending events (SDL's, when SDL's video is running, and scripted ones) into
// this frame's state. Returns false when the window was asked to close.
bool input_begin_frame();
// A room takes only presses that began in it. When the room changes, every key and button
// that is down is forgotten (keyboard_clear, mouse_forget), so neither its holding nor its
// release reaches the new room; and once the new room's first frame is shown, the input
// that arrived before it (while the player still saw the old room) is taken with its
// presses dropped: key and button downs, typing, the wheel and new fingers. Releases and
// moves are kept. Returns false when the window was asked to close.
void input_forget_down();
bool input_settle_room_change();
// Forgets every state and pending event (a restart, a test reset).
void input_reset();
// The virtual key code of an SDL scancode; 0 when it has none.
int vk_from_sdl_scancode(int scancode);

}  // namespace platform
