/*
 * Runs the front of the game: a timed splash leads to the menu, and the menu or the title screen
 * leads to the story room. The menu loads the settings when it is created and saves them when the
 * game ends. Keyboard and mouse take separate paths, the keys through OMenu and the clicks through
 * zones laid over its labels. What the player chose travels to the story in globals such as
 * LoadGameNow, thisisnewgame and debugChapter, set before the room changes. An open sketches
 * viewer blocks both the confirm keys and the zones.
 */
#include "game/menu.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/vox_sets.hpp"
#include "engine/core/globals.hpp"
#include "game/nine_slice.hpp"
#include "game/save_notice.hpp"
#include "game/settings.hpp"
#include "platform/achievements.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/system.hpp"

namespace game {
namespace {

namespace gfx = platform::gfx;
namespace audio = platform::audio;

int sprite(const char* name) {
  return gfx::sprite_find(name);
}
int font(const char* name) {
  return gfx::font_find(name);
}
int sound(const char* name) {
  return audio::sound_find(name);
}
void play(const char* name, double priority) {
  int s = sound(name);
  // A name that is not found gives a negative index, and then nothing is played.
  if (s >= 0) audio::play(s, priority, false);
}
void set_gain(const char* name, double gain) {
  int s = sound(name);
  if (s >= 0) audio::sound_set_gain(s, gain);
}

constexpr int black = 0x000000, white = 0xFFFFFF;

// Resets the alpha to 1 but leaves the draw colour changed, so callers set their own colour before
// drawing text.
void fill_screen(int colour, double alpha) {
  gfx::draw_set_colour(colour);
  gfx::draw_set_alpha(alpha);
  gfx::draw_rectangle(0, 0, 1920, 1080, false);
  gfx::draw_set_alpha(1);
}

// Starts the story through debugChapter, whereas a click on the same item sets thisisnewgame and
// LoadGameNow.
void start_new_game_keyboard() {
  debugChapter = 1;
  stop_all_audio();
  goto_room(room_story);
}

const char* const welcome_text =
    "Thank you for playing.\n\nThis is a visual-novel adaptation of a short story, told in three "
    "chapters. Press the left mouse button or Space to continue the story, and L to read earlier "
    "texts again.\n\nClick to continue.";

}  // namespace

void goto_room(const char* name) {
  int room = platform::room_find(name);
  if (room >= 0) platform::room_goto(room);
}

void stop_all_audio() {
  audio::stop_all();
}

bool sketches_open() {
  auto* s = platform::instance_first<OSketches>();
  // A room without a viewer counts as closed.
  return s && s->sketchesOpen == 1;
}

// ---- splash ----

void ObjCompopen::create() {
  BlackOpacity = 1;
  MasterTimer = 0;
  sprite_index = sprite("spr_splash");
  image_alpha = 1;
  gfx::window_set_size(1280, 720);
}

void ObjCompopen::draw() {
  draw_self();
  // Time is counted in draws, 30 to the unit, so the mark at 3 comes after about 90 draws,
  // whatever the real frame rate.
  MasterTimer += 1.0 / 30.0;
  fill_screen(black, BlackOpacity);
  // Opening takes 50 draws, from 1 to 0 in steps of 0.02. The floor at 0 keeps the value from
  // running negative during the wait, which would delay the closing.
  if (MasterTimer > 0.3 && MasterTimer < 3) BlackOpacity = std::max(BlackOpacity - 0.02, 0.0);
  if (MasterTimer > 3) {
    BlackOpacity += 0.02;
    // Going past 1.1 instead of 1 holds the screen fully black for a few draws before the room
    // changes.
    if (BlackOpacity > 1.1) {
      gfx::draw_set_alpha(1);
      showTutoScene = 0;
      goto_room(room_menu);
    }
  }
}

// ---- menu ----

void OMenu::create() {
  set_gain("sfx_4_kapi_caliyor_ring", 0.5);
  orvik::ov_pause = 0;
  // Has to come before the menu music is started below, or it would silence that as well.
  stop_all_audio();
  set_gain("snd_hover", 0.4);
  set_gain("snd_continue", 0.4);
  // Defaults first, then the stored settings over them; in the other order the defaults would wipe
  // out what was loaded.
  settings_defaults();
  scr_ini_load();
  // Continue leaves this at 1 on its way to the story, so a return to the menu has to clear it.
  LoadGameNow = 0;
  gfx::window_set_size(1280, 720);
  int music = sound("msc_clairdelune");
  if (music >= 0) {
    audio::sound_set_gain(music, 0.4);
    audio::play(music, 0, false);
  }
  platform::set_cursor(-1);
  achievements_api = 1;
  alarm[2] = 60;
  // In the chosen language from the start: the room's first frame is drawn before the
  // menu's first Step.
  menu = {"Yeni Oyun", "Devam Et", "", "Çıkış Yap"};
  set_labels();
  selected = 0;
  spacing = 138;
  selectedCol = white;
  notSelectedCol = 0x808080;
  upButt = platform::vk::up;
  downButt = platform::vk::down;
  confirmButt = platform::vk::space;
}

// Entry 2 stays empty because no item has that number. For any other language value the labels
// stay as they were, which at first means those from create. Step calls this each time, so a
// change of language shows without reopening the room.
void OMenu::set_labels() {
  if (LangSelected == lang_turkish) {
    menu[0] = "Yeni Oyun", menu[1] = "Devam Et", menu[3] = "Çıkış Yap";
  } else if (LangSelected == lang_english) {
    menu[0] = "Start", menu[1] = "Continue", menu[3] = "Exit";
  }
}

void OMenu::step() {
  set_labels();

  bool up = platform::keyboard_check_pressed(upButt);
  bool down = platform::keyboard_check_pressed(downButt);
  if (up || down) play("snd_hover", 1);
  // With both keys pressed in the same step the hover sound plays but the selection stays.
  if (up != down) {
    // Item numbers skip 2, so the move is made on positions in this table. Down from Continue goes
    // from position 1 to 2, which is item 3, Exit; another Down stays there, as the ends do not
    // wrap.
    static constexpr int order[] = {item_start, item_continue, item_exit};
    int at = selected == item_exit ? 2 : selected == item_continue ? 1 : 0;
    at = down ? std::min(at + 1, 2) : std::max(at - 1, 0);
    selected = order[at];
  }

  // Placed after the arrow keys, so the selection can still move behind an open viewer, but
  // nothing can be confirmed.
  if (sketches_open()) return;

  if (platform::keyboard_check_pressed(confirmButt) ||
      platform::keyboard_check_pressed(platform::vk::enter)) {
    play("snd_select", 0);
    if (selected == item_start) {
      start_new_game_keyboard();
    } else if (selected == item_continue) {
      LoadGameNow = 1;
      // The room changes when this alarm fires, ten steps later. The sounds are stopped at that
      // point and not here, which lets the select sound be heard.
      alarm[1] = 10;
    } else if (selected == item_exit) {
      platform::request_game_end();
    }
  }
}

void OMenu::draw() {
  if (showTutoScene == 1) return;
  gfx::draw_set_font(font("fnt_mainmenu"));
  gfx::draw_set_halign(gfx::HAlign::Center);
  gfx::draw_set_valign(gfx::VAlign::Top);
  for (int i : {item_start, item_continue, item_exit}) {
    gfx::draw_set_colour(i == selected ? selectedCol : notSelectedCol);
    // Rows are placed by item number, so the unused number 2 leaves a gap. With y at 500, Continue
    // lands at 500 + 138 + 5 = 643 and Exit at 500 + 414 - 17 = 897. The click zones in
    // register_menu_rooms repeat this sum.
    gfx::draw_text(x, y + i * spacing + extraSpacing[static_cast<size_t>(i)], menu[static_cast<size_t>(i)]);
  }
  // Alignment and colour are shared by whatever draws next, so they are put back.
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_set_colour(white);
}

void OMenu::draw_gui() {
  // The counterpart of the test in draw: either the labels or the welcome panel is shown, not
  // both. In a room of 1920 by 1080 the panel spans 384 to 1536 across and 108 to 972 down.
  if (showTutoScene != 1) return;
  double w = platform::room_width(), h = platform::room_height();
  OskelSlice(127, 0.2 * w, 0.1 * h, 0.8 * w, 0.9 * h);
  gfx::draw_set_font(font("fnt_mainmenu_welcome"));
  gfx::draw_set_halign(gfx::HAlign::Center);
  gfx::draw_set_valign(gfx::VAlign::Top);
  gfx::draw_set_colour(black);
  gfx::draw_text_ext(0.5 * w, 0.15 * h, welcome_text, 50, 900);
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_set_colour(white);
}

void OMenu::alarm_event(int index) {
  if (index == 1) {
    stop_all_audio();
    goto_room(room_story);
  } else if (index == 2) {
    // The flag stays on without a store service; the service only confirms it.
    if (platform::achievements_ready()) achievements_api = 1;
  }
}

void OMenu::key_press(int key) {
  // Chapter three at once, for those who test the story: a player's stray U must not start
  // it, since its first autosave would replace the player's own save.
  if (key == 'U' && orvik::ov_debug == 1) {
    stop_all_audio();
    debugChapter = 3;
    goto_room(room_story);
  } else if (key == 'F') {
    // Switches between fonts 7 and 0; any value other than 7 becomes 7.
    fontSelected = fontSelected == 7 ? 0 : 7;
  } else if (key == platform::vk::f1 + 10) {
    thisisnewgame = 1;
  } else if (key == platform::vk::escape) {
    showTutoScene = 0;
  }
}

void OMenu::global_mouse_pressed(platform::MouseButton b) {
  if (b == platform::MouseButton::Left) showTutoScene = 0;
}

void OMenu::game_end() {
  scr_ini_save();
}

// ---- click zones ----

void ObjMenuBlackness::create() {
  // The hook that register_menu_rooms attaches to each zone replaces this value. It has to run
  // after create, or each zone would act as Start.
  BlackID = 0;
  // The zone's draw is empty; the sprite serves for the area that takes clicks.
  sprite_index = sprite("spr_menu_zone");
}

void ObjMenuBlackness::mouse_pressed(platform::MouseButton b) {
  // While the welcome panel or the viewer covers the menu, a click belongs to that and must not
  // start anything underneath.
  if (b != platform::MouseButton::Left || sketches_open() || showTutoScene == 1) return;
  auto* m = platform::instance_first<OMenu>();
  if (m) m->selected = BlackID;
  play("snd_select", 0);
  if (BlackID == item_start) {
    thisisnewgame = 1;
    LoadGameNow = 1;
    stop_all_audio();
    goto_room(room_story);
  } else if (BlackID == item_continue) {
    LoadGameNow = 1;
    stop_all_audio();
    goto_room(room_story);
  } else if (BlackID == item_exit) {
    platform::request_game_end();
  }
  // Start and Continue have just stopped all audio, the select sound included, so this later sound
  // is the one that can carry over into the room change.
  play("snd_hover", 0);
  if (m) m->selected = BlackID;
}

// ---- typewriter-sound toggle ----

void ObjDaktilo::create() {
  sprite_index = sprite("spr_daktilo");
}

void ObjDaktilo::mouse_pressed(platform::MouseButton b) {
  if (b != platform::MouseButton::Left) return;
  orvik::daktiloSounds = orvik::daktiloSounds == 1 ? 0 : 1;
  // Stored at once instead of waiting for the game's end, and the result is handed on so that the
  // player can be told of it.
  report_save(scr_ini_save());
}

void ObjDaktilo::draw() {
  image_index = orvik::daktiloSounds == 1 ? 0 : 1;
  draw_self();
}

// ---- development sketches ----

void OSketches::create() {
  sprite_index = sprite("spr_sketches_entry");
  // Tested once, at creation, so a change of gameComplete shows when the room is next entered. Any
  // value other than "no" leaves the entry visible.
  if (gameComplete == "no") visible = false;
  sketchesOpen = 0;
  imgind = 0;
}

void OSketches::mouse_pressed(platform::MouseButton b) {
  // Hidden until the game is completed, and then it does not react either.
  if (b != platform::MouseButton::Left || !visible || sketchesOpen == 1) return;
  sketchesOpen = 1;
  // One press can reach both the handler of this instance and the global one in the same frame;
  // the stamp lets the global one recognise it.
  opened_frame_ = platform::frame_count();
}

void OSketches::global_mouse_pressed(platform::MouseButton b) {
  // The press that opens the viewer does not page it as well.
  if (b != platform::MouseButton::Left || sketchesOpen != 1 || opened_frame_ == platform::frame_count())
    return;
  imgind += 1;
  // Pages run from 0 to 4. After opening on page 0, four presses lead to page 4, and the fifth
  // closes the viewer and rewinds it.
  if (imgind >= 5) {
    imgind = 0;
    sketchesOpen = 0;
  }
}

void OSketches::key_press(int key) {
  // Closing this way, or by double tap, keeps the page, so the viewer reopens where it was left.
  if (key == platform::vk::escape) sketchesOpen = 0;
}

void OSketches::gesture_double_tap(const platform::Gesture&) {
  sketchesOpen = 0;
}

void OSketches::draw() {
  draw_self();
  if (sketchesOpen != 1) return;
  // Covers the whole room, the entry picture just drawn included; the room gives this object depth
  // -100 to put it in front of the menu.
  fill_screen(black, 1);
  gfx::draw_set_font(font("fnt_mainmenu"));
  gfx::draw_set_halign(gfx::HAlign::Center);
  gfx::draw_set_valign(gfx::VAlign::Top);
  gfx::draw_set_colour(white);
  gfx::draw_text(platform::room_width() / 2.0, 30, "development sketches (double tap to exit)");
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_sprite(sprite("spr_sketches"), imgind, platform::room_width() / 2.0,
                   platform::room_height() / 2.0);
}

// ---- title screen ----

void OMainMenu::draw() {
  gfx::draw_set_font(font("fnt_mainmenu"));
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_set_valign(gfx::VAlign::Top);
  gfx::draw_set_colour(white);
  gfx::draw_text(20, 25, "Orvik ekibi sunar");
  gfx::draw_text(20, 75, "'Velduram' Görsel Roman Uyarlaması");
  gfx::draw_text(20, 125, "Teknoloji Demosu");
}

void OMainMenu::global_mouse_released(platform::MouseButton b) {
  if (b == platform::MouseButton::Left) goto_room(room_story);
}

// ---- decoration ----

const PathPoint path0[] = {{1990, 1010}, {1640, 1000}, {1480, 930}, {1300, 945}, {1230, 1040}};
// Taken from the array itself, so the loops follow when corners are added or removed.
const int path0_count = static_cast<int>(std::size(path0));

double path0_length() {
  double total = 0;
  for (int i = 1; i < path0_count; ++i)
    total += std::hypot(path0[i].x - path0[i - 1].x, path0[i].y - path0[i - 1].y);
  // For the corners above, the legs are about 350.1, 174.6, 180.6 and 118.0, in total about 823.4
  // pixels.
  return total;
}

// Walks the legs in order, taking each one's length off the distance until the rest fits. A
// distance of 400 leaves 49.9 after the first leg, 0.29 of the second, which gives a point near
// (1594, 980). A negative distance gives the first corner.
PathPoint path0_point(double distance, double* direction) {
  for (int i = 1; i < path0_count; ++i) {
    const PathPoint a = path0[i - 1], b = path0[i];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    // The y difference is reversed because y grows downwards on screen while the angle is
    // counter-clockwise. The first leg, 350 left and 10 up, gives about 178 degrees.
    if (direction) *direction = std::atan2(a.y - b.y, b.x - a.x) * 180 / 3.14159265358979323846;
    // The last leg takes whatever is left, and the clamp then holds the point at the path's end.
    if (distance <= len || i == path0_count - 1) {
      // A leg between two equal corners has length 0, and dividing by it must be avoided.
      double t = len > 0 ? std::clamp(distance / len, 0.0, 1.0) : 1;
      return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    distance -= len;
  }
  return path0[0];
}

void MenuCroach::create() {
  sprite_index = sprite("spr_croach");
  path_position = 0;
  PathPoint p = path0_point(0, &image_angle);
  x = p.x, y = p.y;
}

void MenuCroach::step() {
  // Capped at the path's length, so the position does not grow once the end is reached, after 824
  // steps.
  path_position = std::min(path_position + 1, path0_length());
  PathPoint p = path0_point(path_position, &image_angle);
  x = p.x, y = p.y;
}

void ObjMenuBackdrop::create() {
  sprite_index = sprite("spr_menu_bg");
}

// ---- rooms ----

int register_menu_rooms() {
  int splash = platform::register_object<ObjCompopen>("obj_compopen");
  int menu = platform::register_object<OMenu>("o_menu");
  int zone = platform::register_object<ObjMenuBlackness>("obj_menu_blackness");
  int daktilo = platform::register_object<ObjDaktilo>("obj_daktilo");
  int sketches = platform::register_object<OSketches>("o_sketches");
  int title = platform::register_object<OMainMenu>("oMainMenu");
  int backdrop = platform::register_object<ObjMenuBackdrop>("obj_menu_backdrop");
  int croach = platform::register_object<MenuCroach>("menu_croach");

  auto room_1080 = [](const char* name) {
    platform::RoomDef r = platform::room_make(name, 1920, 1080);
    r.views_enabled = true;
    r.views[0] = platform::view_make(0, 0, 1920, 1080);
    return r;
  };

  platform::RoomDef s = room_1080(room_splash);
  s.instances.push_back({splash, 0, 0, 0, nullptr});
  int first = platform::register_room(std::move(s));

  // The menu comes before the sketches entry, which the menu and the zones read.
  const double menu_x = 960, menu_y = 500;
  platform::RoomDef m = room_1080(room_menu);
  m.instances.push_back({backdrop, 0, 0, 100, nullptr});
  m.instances.push_back({menu, menu_x, menu_y, 0, nullptr});
  // Lays a zone over the label that OMenu::draw puts at the same height. The 138 and the offsets
  // 0, 5 and -17 repeat its spacing and extraSpacing, so a change there has to be made here too.
  // The item is captured by value, because the hook runs after this call has returned.
  auto zone_at = [&](int item, double offset) {
    m.instances.push_back({zone, menu_x, menu_y + item * 138 + offset, 0, [item](platform::Instance& i) {
                             static_cast<ObjMenuBlackness&>(i).BlackID = item;
                           }});
  };
  zone_at(item_start, 0);
  zone_at(item_continue, 5);
  zone_at(item_exit, -17);
  m.instances.push_back({daktilo, 60, 900, 0, nullptr});
  m.instances.push_back({croach, 0, 0, 50, nullptr});
  m.instances.push_back({sketches, 1700, 880, -100, nullptr});
  platform::register_room(std::move(m));

  platform::RoomDef t = room_1080(room_title);
  t.instances.push_back({title, 0, 0, 0, nullptr});
  platform::register_room(std::move(t));
  return first;
}

}  // namespace game
