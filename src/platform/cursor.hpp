#pragma once
// The mouse cursor: a built-in shape chosen by code, or a sprite drawn as the pointer image
// at the mouse position above the GUI layer (the system cursor is hidden meanwhile).
namespace platform {

// Shape codes. Any other code shows the arrow.
constexpr int cr_default = 0;  // the system's arrow
constexpr int cr_none = -1;    // hidden
constexpr int cr_arrow = -2;
constexpr int cr_handpoint = -21;

void set_cursor(int code);
int cursor();  // the code as set
// -1 (or any negative number) removes the sprite.
void set_cursor_sprite(int sprite);
int cursor_sprite();  // -1 when none

// ---- for the frame loop ----
// Shows the chosen shape when a window is up; does nothing without SDL video.
void cursor_apply();
void cursor_reset();  // default shape, no sprite
// ---- for the drawing device ----
// Called before SDL video shuts down: the cursors made so far die with it.
void cursor_video_closing();

}  // namespace platform
