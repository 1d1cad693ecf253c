/*
 * Each setter limits its values, stores them in one static table of requests and only then tries
 * the hardware, so the stored request stays right with no pad present. controller() looks up the
 * pad: it starts SDL's controller subsystem on demand, closes the handle of an unplugged pad and
 * opens a new one. gamepad_reset undoes all of this, and the next call starts over.
 */
#include "platform/gamepad.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr int max_pads = 8;
constexpr Uint32 rumble_ms = 250;

struct Pads {
  std::array<GamepadRequest, max_pads> requests{};
  std::array<SDL_GameController*, max_pads> open{};
  bool subsystem = false;
};

Pads& pads() {
  static Pads p;
  return p;
}

// The pad at index `device`, opened on first use; nullptr without one.
SDL_GameController* controller(int device) {
  if (device < 0 || device >= max_pads) return nullptr;
  Pads& p = pads();
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  if (!p.subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    p.subsystem = true;
  }
  SDL_GameController*& c = p.open[static_cast<std::size_t>(device)];
  // A handle outlives its unplugged pad, so it is closed first; the same call can then open
  // whatever pad now holds the index.
  if (c && !SDL_GameControllerGetAttached(c)) {
    SDL_GameControllerClose(c);
    c = nullptr;
  }
  if (!c && device < SDL_NumJoysticks() && SDL_IsGameController(device)) c = SDL_GameControllerOpen(device);
  return c;
}

}  // namespace

void gamepad_set_vibration(int device, double left, double right) {
  if (device < 0 || device >= max_pads) return;
  left = std::clamp(left, 0.0, 1.0);
  right = std::clamp(right, 0.0, 1.0);
  GamepadRequest& r = pads().requests[static_cast<std::size_t>(device)];
  r.left = left;
  r.right = right;
  if (SDL_GameController* c = controller(device))
    SDL_GameControllerRumble(c, static_cast<Uint16>(left * 65535), static_cast<Uint16>(right * 65535),
                             left > 0 || right > 0 ? rumble_ms : 0);
}

void gamepad_set_colour(int device, int colour) {
  if (device < 0 || device >= max_pads) return;
  // The mask keeps a stored colour apart from the -1 of a pad never set: passing -1 stores
  // 0xFFFFFF.
  pads().requests[static_cast<std::size_t>(device)].colour = colour & 0xFFFFFF;
  if (SDL_GameController* c = controller(device))
    SDL_GameControllerSetLED(c, static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                             static_cast<Uint8>((colour >> 16) & 0xFF));
}

bool gamepad_is_connected(int device) {
  return controller(device) != nullptr;
}

GamepadRequest gamepad_last_request(int device) {
  if (device < 0 || device >= max_pads) return {};
  return pads().requests[static_cast<std::size_t>(device)];
}

void gamepad_reset() {
  Pads& p = pads();
  // Motors stop and handles close before the subsystem quits, since SDL needs it running for both.
  for (SDL_GameController*& c : p.open) {
    if (c) {
      SDL_GameControllerRumble(c, 0, 0, 0);
      SDL_GameControllerClose(c);
      c = nullptr;
    }
  }
  p.requests.fill({});
  if (p.subsystem) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    p.subsystem = false;
  }
}

}  // namespace platform
