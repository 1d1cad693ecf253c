/*
 * Fills a backlog with fixed entries and then drives it from buttons, touch, keys, the mouse wheel
 * and a short timed sequence. The create handler prepares the log, the speakers' styles, the
 * records and the buttons; step turns input into navigation, replay and display calls, and
 * draw_gui draws the result. The handlers share the log through the engine rather than through
 * fields, and each opens a SelfScope before its first engine call.
 */
#include "game/backlog_check_room.hpp"

#include <string>

#include "engine/backlog/backlog.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/script_state.hpp"
#include "platform/audio/audio.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace game {
namespace {

using namespace orvik;
using platform::Value;

int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}

// A speaker's saved label look, as the label actions leave it for the backlog.
void style(const std::string& name, int font, double colour, double outline) {
  // The style map is shared engine state, made here only if nothing has made it yet. Keys join the
  // speaker's name and a suffix, such as "ds_label_Mira_font", so the name must match the one
  // given to record. Replacing instead of adding lets the room be entered again without duplicate
  // keys.
  if (!platform::map_exists(ds_style)) ds_style = platform::map_create();
  std::string key = "ds_label_" + name;
  platform::map_replace(ds_style, key + "_font", font);
  platform::map_replace(ds_style, key + "_c1", colour);
  platform::map_replace(ds_style, key + "_outline", outline);
}

// Logs one step. A null speaker makes a line without a name, and a negative clip adds no sound
// entry. The submit comes last so that the text and its clip go in together.
void record(const char* speaker, const char* text, int clip = -1) {
  if (speaker)
    orvik_log_add(-1, text, speaker);
  else
    orvik_log_add(-1, text);
  if (clip >= 0) orvik_log_add(-1, clip);
  sys_queue_submit("log");
}

struct ObjCheckBacklog : platform::Instance {
  int frames = 0;

  void create() override {
    SelfScope scope(this);
    orvik_log_init(50);
    int names = platform::gfx::font_find("fnt_names");
    style("Mira", names, 0x7FD0FF, 0x202020);
    style("Orun", names, 0x80C0FF, -4);
    record(nullptr, "The stairwell smelled of rain and old paper.");
    record("Mira", "You came back. I did not think you would.");
    record("Orun", "I said I would. [color=#BDB76B]Someone[/color] had to bring the key.");
    record("Mira", "Then open it. Quietly, this time.", platform::audio::sound_find("NUV_001"));
    record(nullptr, "   1) (*) Open the red door");
    record(nullptr,
           "The lock turned with a sound like a held breath, and the corridor beyond was dark, "
           "longer than the house could hold.");
    record("Orun", "Stay close.");
    // The names "nav_up" and "nav_dn" are what step compares the pressed button with, so change
    // them in both places.
    orvik_log_button_create("nav_up", "", sprite("spr_log_up"), sprite("spr_log_up_hover"),
                            sprite("spr_log_up_select"), dp_width, dp_height * 0.5, 0, -1, 16777215);
    orvik_log_button_create("nav_dn", "", sprite("spr_log_down"), sprite("spr_log_down_hover"),
                            sprite("spr_log_down_select"), dp_width, dp_height * 0.5, 0, -1, 16777215);
  }
  void step() override {
    SelfScope scope(this);
    Value pressed = orvik_get_log_button();
    if (pressed == Value("nav_up")) orvik_do_log_nav(-1);
    if (pressed == Value("nav_dn")) orvik_do_log_nav(1);
    orvik_do_log_nav_touch();
    // Counted before the tests, so the first step sees 1 and the display call runs once, at the
    // start.
    ++frames;
    if (frames == 1) orvik_do_log_display(1);
    // Once shown: three items up, onto the line with the voice clip, and its replay.
    if (frames == 20) orvik_do_log_nav(-3);
    // Replay follows the scroll because it depends on the line reached. Seven steps are recorded,
    // so three up from the last is the fourth, the one recorded with a clip.
    if (frames == 22) orvik_do_log_play();
    // The keys of the ready-made backlog objects.
    if (platform::keyboard_check_pressed(platform::vk::up)) orvik_do_log_nav(-1);
    if (platform::keyboard_check_pressed(platform::vk::down)) orvik_do_log_nav(1);
    // Home and End ask for as many moves as there are entries, at least one more than the distance
    // from one end to the other. Stopping at the end is left to orvik_do_log_nav.
    if (platform::keyboard_check_pressed(platform::vk::home)) orvik_do_log_nav(-orvik_log_count());
    if (platform::keyboard_check_pressed(platform::vk::end)) orvik_do_log_nav(orvik_log_count());
    if (platform::keyboard_check_pressed(platform::vk::space)) orvik_do_log_play();
    if (platform::keyboard_check_pressed(platform::vk::letter('L'))) orvik_do_log_display();
  }
  void mouse_wheel_up() override {
    SelfScope scope(this);
    orvik_do_log_nav(-1);
  }
  void mouse_wheel_down() override {
    SelfScope scope(this);
    orvik_do_log_nav(1);
  }
  void draw_gui() override {
    SelfScope scope(this);
    orvik_log_draw(sprite("spr_log_bg"), -4, sprite("spr_log_replay"), sprite("spr_log_replay_active"), 72,
                   platform::display_get_gui_width() * 0.66, -2, -2);
  }
};

}  // namespace

// The object is registered first because the room's instance refers to it by index.
int register_backlog_check_room() {
  int obj = platform::register_object<ObjCheckBacklog>("obj_check_backlog");
  platform::RoomDef room = platform::room_make("rm_check_backlog", 1920, 1080);
  room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
  return platform::register_room(std::move(room));
}

}  // namespace game
