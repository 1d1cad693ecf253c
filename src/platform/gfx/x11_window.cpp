// The window's size as the X server has it. Kept apart from the device: the X headers
// define names (None, Bool, Status) that collide with ordinary code.
#include <SDL2/SDL.h>

#include "platform/gfx/internal.hpp"

#if defined(ORVIK_HAVE_X11)
#include <SDL2/SDL_syswm.h>
#endif

namespace platform::gfx::detail {

bool x11_window_size(SDL_Window* window, int& width, int& height) {
#if defined(ORVIK_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
    return false;
  width = a.width;
  height = a.height;
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace platform::gfx::detail
