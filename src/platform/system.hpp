#pragma once
// Services of the operating system: its kind, ending and restarting the game, the system
// browser and message dialogs.
#include <functional>
#include <string>
#include <string_view>

struct SDL_Window;

// GNU mode predefines `linux` as a macro.
#ifdef linux
#undef linux
#endif

namespace platform {

enum class OsKind { windows, macos, linux, android, ios, unknown };

OsKind os_kind();
// The kind named by an SDL_GetPlatform() text ("Windows", "Mac OS X", "Linux", ...).
OsKind os_kind_from_name(std::string_view platform_name);

// ---- ending and restarting: requests that the frame loop takes at the end of a frame ----
void request_game_end();
void request_game_restart();
// True once for each request (the flag is cleared).
bool take_end_request();
bool take_restart_request();

// What a game restart resets. The frame loop calls run_game_restart_hooks; each module
// registers the reset of its own state. Hooks run by order (lower first), ties in the
// order they were registered; the platform's containers reset last, so that modules can
// still free what they hold.
enum class RestartOrder : int { modules = 0, platform = 100 };
int on_game_restart(std::function<void()> hook, RestartOrder order = RestartOrder::modules);
void remove_game_restart_hook(int id);
void run_game_restart_hooks();

// ---- the system browser ----
// Opens an "http:", "https:", "mailto:" or "file:" address; any other address (or one
// holding control characters) is refused with a logged message. False when refused or
// when the system could not open it. Headless: logged and recorded, not opened.
bool open_url(std::string_view address);
const std::string& last_opened_url();

// ---- message dialogs ----
// Headless runs (tests, --headless, no display) show no window: the text is logged and
// recorded instead. Without set_dialogs_headless(true), a run with no display counts as
// headless too.
void set_dialogs_headless(bool headless);
bool dialogs_headless();
// The window that blocking dialogs belong to (nullptr: none).
void set_dialog_window(SDL_Window* window);

// Waits until the player closes it.
void show_message_blocking(std::string_view title, std::string_view text);
// Returns at once; the dialog stays up while the game goes on.
void show_message_async(std::string_view title, std::string_view text);
// A non-fatal error that the player dismisses with the one button, then the game goes on.
void show_error_blocking(std::string_view title, std::string_view text, std::string_view button = "OK");

struct DialogRecord {
  std::string title;
  std::string text;
  bool error = false;
  int count = 0;  // dialogs shown since start
};
// The last dialog asked for (headless or not).
const DialogRecord& last_dialog();

}  // namespace platform
