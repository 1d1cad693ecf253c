/*
 * Carries end and restart requests from game code to the frame loop, runs the registered restart
 * resets, and hands addresses and messages to SDL or, in headless runs, to the log. The two
 * requests are atomic flags, which the take functions read and clear in one step. open_url and the
 * dialog functions ask dialogs_headless at each call, after storing what was asked for, so
 * last_opened_url and last_dialog answer alike with or without a display.
 */
#include "platform/system.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/containers.hpp"
#include "platform/log.hpp"

namespace platform {
namespace {

std::atomic<bool> end_requested{false};
std::atomic<bool> restart_requested{false};

struct RestartHook {
  int id;
  RestartOrder order;
  std::function<void()> run;
};

// Built on first use, so that a module may register a hook from its own static initialisers even
// when they run before this file's.
std::vector<RestartHook>& restart_hooks() {
  static std::vector<RestartHook> hooks;
  return hooks;
}
int next_hook_id = 1;

std::string opened_url;
std::atomic<int> headless_setting{-1};  // -1: decide by the display
SDL_Window* dialog_window = nullptr;
DialogRecord dialog_record;

// Once SDL video is up its driver decides, whatever the environment says. Before that only desktop
// Linux looks further: an empty DISPLAY counts as unset, so with WAYLAND_DISPLAY missing too the
// answer is true.
bool no_display() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy";
  }
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (!x11 || !*x11) && (!wayland || !*wayland);
#else
  return false;
#endif
}

void record_dialog(std::string_view title, std::string_view text, bool error) {
  dialog_record.title = std::string(title);
  dialog_record.text = std::string(text);
  dialog_record.error = error;
  ++dialog_record.count;
}

void log_dialog(std::string_view title, std::string_view text) {
  log_info("[dialog] " + std::string(title) + ": " + std::string(text));
}

// The containers reset when the game restarts, after every module has freed its own.
[[maybe_unused]] const int containers_hook = on_game_restart(containers_reset, RestartOrder::platform);

}  // namespace

OsKind os_kind() {
  return os_kind_from_name(SDL_GetPlatform());
}

OsKind os_kind_from_name(std::string_view name) {
  if (name == "Windows" || name == "WinRT") return OsKind::windows;
  if (name == "Mac OS X" || name == "macOS") return OsKind::macos;
  if (name == "Linux") return OsKind::linux;
  if (name == "Android") return OsKind::android;
  if (name == "iOS") return OsKind::ios;
  return OsKind::unknown;
}

void request_game_end() {
  end_requested = true;
}
void request_game_restart() {
  restart_requested = true;
}
// The exchange reads and clears together, so a request made from another thread is not lost
// between the two. Several requests before one take count as one.
bool take_end_request() {
  return end_requested.exchange(false);
}
bool take_restart_request() {
  return restart_requested.exchange(false);
}

// Ids count up from 1 and are not reused, so removing the same hook twice does nothing the second
// time.
int on_game_restart(std::function<void()> hook, RestartOrder order) {
  int id = next_hook_id++;
  restart_hooks().push_back(RestartHook{id, order, std::move(hook)});
  return id;
}

void remove_game_restart_hook(int id) {
  auto& hooks = restart_hooks();
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const RestartHook& h) { return h.id == id; }),
              hooks.end());
}

void run_game_restart_hooks() {
  // A copy, so that a hook may register or remove hooks while they run.
  std::vector<RestartHook> hooks = restart_hooks();
  // Stable because the comparison sees only the order: hooks registered with orders 100, 0, 0 run
  // as second, third, first. A hook removed during the run still runs this time; one added waits
  // for the next restart.
  std::stable_sort(hooks.begin(), hooks.end(),
                   [](const RestartHook& a, const RestartHook& b) { return a.order < b.order; });
  for (const auto& hook : hooks)
    if (hook.run) hook.run();
}

bool open_url(std::string_view address) {
  auto refuse = [&](const char* why) {
    log_error("open_url \"" + std::string(address) + "\" refused: " + why);
    return false;
  };
  // Without the cast, UTF-8 bytes from 0x80 up could be negative where char is signed, and would
  // count as below 0x20.
  if (std::any_of(address.begin(), address.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return refuse("it holds control characters");
  std::size_t colon = address.find(':');
  // A scheme with nothing after it is refused too: "http:" has its colon at 4 and size 5, and 4 +
  // 1 == 5.
  if (colon == std::string_view::npos || colon + 1 == address.size()) return refuse("it is not an address");
  std::string scheme(address.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file")
    return refuse("only http:, https:, mailto: and file: addresses are opened");
  // Stored only after the checks: a refused address leaves the previous one in place, while one
  // that SDL fails to open is still recorded. The copy also gives SDL a terminated string, which a
  // string_view does not promise.
  opened_url = std::string(address);
  if (dialogs_headless()) {
    log_info("[browser] " + opened_url);
    return true;
  }
  if (SDL_OpenURL(opened_url.c_str()) != 0) {
    log_error("open_url \"" + opened_url + "\" failed: " + SDL_GetError());
    return false;
  }
  return true;
}

const std::string& last_opened_url() {
  return opened_url;
}

void set_dialogs_headless(bool headless) {
  headless_setting = headless ? 1 : 0;
}

bool dialogs_headless() {
  // Read once, so both comparisons see one value even if the setting changes meanwhile. A setting
  // of 0 shows windows without asking no_display.
  int setting = headless_setting;
  return setting == 1 || (setting == -1 && no_display());
}

void set_dialog_window(SDL_Window* window) {
  dialog_window = window;
}

void show_message_blocking(std::string_view title, std::string_view text) {
  record_dialog(title, text, false);
  if (dialogs_headless()) return log_dialog(title, text);
  std::string t(title), m(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), dialog_window) != 0)
    log_dialog(title, text);
}

// The thread owns copies of both texts, because the caller's views may be gone before it runs.
void show_message_async(std::string_view title, std::string_view text) {
  record_dialog(title, text, false);
  if (dialogs_headless()) return log_dialog(title, text);
  // Its own thread, so that the game's frames go on while it is up. No parent window: a
  // window belongs to the thread of the frame loop.
  std::thread([t = std::string(title), m = std::string(text)] {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) != 0)
      log_dialog(t, m);
  }).detach();
}

void show_error_blocking(std::string_view title, std::string_view text, std::string_view button) {
  record_dialog(title, text, true);
  if (dialogs_headless()) return log_dialog(title, text);
  // These must outlive the SDL call, since buttons and data hold only pointers into them.
  std::string t(title), m(text), b(button.empty() ? "OK" : button);
  SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, b.c_str()}};
  SDL_MessageBoxData data{SDL_MESSAGEBOX_ERROR, dialog_window, t.c_str(), m.c_str(), 1, buttons, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) log_dialog(title, text);
}

const DialogRecord& last_dialog() {
  return dialog_record;
}

}  // namespace platform
