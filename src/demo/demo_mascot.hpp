#pragma once
// The mascot demonstration: "Nuvi" and "Ysa" walk the player through the engine in a guided
// tour of 137 events on a small theatre stage. An opening ends with the topic menu
// "categories"; every section ends with the same menu, and "Finish" closes the tour with a
// finale that leaves a restart and a close button. Textbox buttons open the backlog and
// quick-save or quick-load "nuvi.sav" (in the save folder). The object "obj_demo_mascot"
// runs in whichever room places it; "rm_demo_mascot" holds it beside the mascot backlog
// object "obj_log_mascot", which records the story.
#include <string>

#include "platform/system.hpp"

namespace demo {

inline constexpr int mascot_event_count = 137;
// The first event of each section (the label the topic menu jumps to), and the menus.
inline constexpr int mascot_event_getting_started = 16;
inline constexpr int mascot_event_events_actions = 39;
inline constexpr int mascot_event_animations = 67;
inline constexpr int mascot_event_easing = 99;
inline constexpr int mascot_event_finish = 119;
inline constexpr int mascot_event_first_menu = 15;
inline constexpr int mascot_menus[] = {15, 38, 66, 98, 118};
inline constexpr int mascot_event_perspective_first = 70;  // three events follow the mouse
inline constexpr int mascot_event_end_buttons = 136;

inline constexpr const char* mascot_save_file = "nuvi.sav";

// The line under the dark opening screen that tells the player how to begin.
inline constexpr const char* mascot_hint_id = "hint";
inline constexpr const char* mascot_hint_text = "Click, or press Space, to begin";

// What the quick-save button says for two seconds after a press (the object's variable
// "quick_save_notice" counts those frames down).
inline constexpr const char* mascot_saved_text = "Saved";
inline constexpr const char* mascot_not_saved_text = "Could not save";
inline constexpr int mascot_save_notice_frames = 120;

// The engine documentation the tour's link opens. A fixed address: the link never takes one
// from the text it sits in.
inline constexpr const char* mascot_docs_url = "https://orvik.example.org/docs/";

// The name the texture-page warning gives the system.
std::string mascot_platform_name(platform::OsKind os);
// The texture-page warning for a measured page width, or "" when the pages are wide enough.
std::string mascot_texture_warning(int page_width, platform::OsKind os);
inline constexpr const char* mascot_texture_warning_title = "Texture page error";

// Registers "obj_demo_mascot" (again on every call, keeping its index) and returns it.
int register_demo_mascot_object();
// Registers "rm_demo_mascot" (a 3840 x 2160 room with view 0, the backlog object and the
// tour) and returns its index.
int register_demo_mascot_room();

}  // namespace demo
