#pragma once
// The classic conversation demonstration: two robots, "Robo Tolk" and "Robo Vembo", talk
// the player through the engine in 67 events, with a yes/no choice at the event labelled
// "choice", a text link that opens a message dialog, and restart and close buttons at the
// end. The object "obj_demo_classic" runs in whichever room places it; "rm_demo_classic"
// holds it beside the classic backlog object "obj_log_classic", which records the story.
#include <string>

#include "platform/system.hpp"

namespace demo {

inline constexpr int classic_event_count = 67;
inline constexpr int classic_event_choice = 22;
inline constexpr int classic_event_result_no = 23;
inline constexpr int classic_event_result_yes = 26;
inline constexpr int classic_event_buttons = 66;

// The text of the word link's dialog.
inline constexpr const char* classic_link_text = "zenzizenzizenzic (n): A number raised to the eighth power";

// The backlog key the conversation names on that kind of system.
std::string classic_log_key(platform::OsKind os);

// Registers "obj_demo_classic" (again on every call, keeping its index) and returns it.
int register_demo_classic_object();
// Registers "rm_demo_classic" (a 1920 x 1080 room with view 0 and the object) and returns
// its index.
int register_demo_classic_room();

}  // namespace demo
