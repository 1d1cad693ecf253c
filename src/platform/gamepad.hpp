#pragma once
// Gamepad feedback: vibration of the two motors and the light-bar colour. A request is
// remembered whether or not a pad is there; a machine without one (or a pad without
// motors or light bar) simply feels and shows nothing. Pads are reached only while the
// video subsystem runs (a game with a window or offscreen device), never on `none`.
namespace platform {

// Left (low-frequency) and right (high-frequency) motor strengths, clamped to 0..1.
// Held until the next request; a request lasts at most a quarter second on the pad, so a
// game that stops asking stops vibrating.
void gamepad_set_vibration(int device, double left, double right);
// The light bar's colour (red in the low byte).
void gamepad_set_colour(int device, int colour);
bool gamepad_is_connected(int device);

// What was last asked of a pad (for tests and the debug overlay).
struct GamepadRequest {
  double left = 0, right = 0;
  int colour = -1;  // -1: never set
};
GamepadRequest gamepad_last_request(int device);

// Stops every motor and closes the pads (game end, restart).
void gamepad_reset();

}  // namespace platform
