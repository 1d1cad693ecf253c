#pragma once
// Engine events that [event] tags perform and [link] tags record, and the game's markup keys
// that play a sound or start a picture clip. Events met while typing are queued and performed
// by sys_text_events_perform after the layer pass, never while a text surface is the render
// target and never while the renderer walks its table.
#include <string>
#include <string_view>

namespace platform {
class Instance;
}

namespace orvik {

// Event type numbers.
constexpr int ev_create = 0;
constexpr int ev_destroy = 1;
constexpr int ev_alarm = 2;
constexpr int ev_step = 3;
constexpr int ev_other = 7;
constexpr int ev_draw = 8;
// The subtype of every game key: user event 15, which no object of the game handles.
constexpr int ev_game_key_subtype = 25;

struct MarkupEvent {
  int type = ev_other;
  int number = 0;
  int key = -1;        // index of the game key named by the subtype, -1 for none
  bool valid = false;  // false when the subtype is no keyword, game key or number
};

// "T, S": blanks removed; T before the first comma (empty without one), S after it (the
// whole value without one).
MarkupEvent parse_event_value(std::string_view value);

// The game key's action: its sound (by asset name) or picture clip (1 to 5, else 0).
struct GameKey {
  std::string_view key;
  std::string_view sound;
  int clip = 0;
};
const GameKey* game_key(int index);
int game_key_find(std::string_view subtype);  // -1

// Queues the event step of an [event] tag typed by the script object `self`: the game key's
// action first, then the event on `self`.
void markup_event_queue(const platform::Instance& self, const MarkupEvent& event);
// Performs what the typewriter queued, in order; an instance that has gone meanwhile gets
// nothing (its game keys still act).
void sys_text_events_perform();
int markup_events_pending();
void markup_events_discard();

// Carries out a game key's action now.
void game_key_perform(int index);

}  // namespace orvik
