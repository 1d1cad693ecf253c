#include "platform/cursor.hpp"

#include <SDL.h>

namespace platform {
namespace {
struct State {
  int code = cr_default;
  int sprite = -1;
  // What SDL shows now: -100 is "not applied yet".
  int applied_shape = -100;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
} state;

// The shape SDL is asked for: -1 hidden, 1 hand, 0 arrow.
int shape_of(int code) {
  if (code == cr_none) return -1;
  if (code == cr_handpoint) return 1;
  return 0;
}

// Forgets the system cursors made so far (freeing them while SDL video is still up), so the
// next apply makes and shows them again.
void drop_system_cursors() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (state.arrow) SDL_FreeCursor(state.arrow);
    if (state.hand) SDL_FreeCursor(state.hand);
  }
  state.arrow = state.hand = nullptr;
  state.applied_shape = -100;
}
}  // namespace

void set_cursor(int code) {
  state.code = code;
}
int cursor() {
  return state.code;
}
void set_cursor_sprite(int sprite) {
  state.sprite = sprite < 0 ? -1 : sprite;
}
int cursor_sprite() {
  return state.sprite;
}

void cursor_apply() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // SDL frees its cursors when video shuts down.
    drop_system_cursors();
    return;
  }
  int shape = state.sprite >= 0 ? -1 : shape_of(state.code);
  if (shape == state.applied_shape) return;
  state.applied_shape = shape;
  if (shape < 0) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor*& c = shape == 1 ? state.hand : state.arrow;
  if (!c) c = SDL_CreateSystemCursor(shape == 1 ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
  if (c) SDL_SetCursor(c);
  SDL_ShowCursor(SDL_ENABLE);
}

void cursor_reset() {
  state.code = cr_default;
  state.sprite = -1;
  drop_system_cursors();
}

void cursor_video_closing() {
  drop_system_cursors();
}

}  // namespace platform
