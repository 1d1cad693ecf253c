#include "game/story.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/characters/character.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/option.hpp"
#include "engine/core/code_actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "engine/text/label_actions.hpp"
#include "engine/text/label_modify.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_modify.hpp"
#include "engine/text/text_settings.hpp"
#include "game/clips.hpp"
#include "game/menu.hpp"
#include "game/save_notice.hpp"
#include "game/settings.hpp"
#include "platform/audio/audio.hpp"
#include "platform/files.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/log.hpp"

namespace game {
namespace {

using namespace orvik;
namespace gfx = platform::gfx;

std::array<ChapterScript, chapter_last + 1> chapters{};
std::array<int, chapter_last + 1> chapter_events{};

// Sounds a chapter's end carried over: their rows went with the old story object.
std::vector<platform::audio::Handle> carried_sounds;
bool carry_sounds = false;

// Takes the playing sounds out of the story object's rows, so clearing it leaves them on.
void carry_playing_sounds(ScriptState& s) {
  const platform::Handle t = s.ds_audio;
  if (!platform::grid_exists(t)) return;
  for (int row = 0; row < platform::grid_height(t); ++row) {
    const platform::Value inst = platform::grid_get(t, col::audio::sound_inst, row);
    if (!inst.is_number() || !platform::audio::is_playing(static_cast<int>(inst.number()))) continue;
    carried_sounds.push_back(static_cast<int>(inst.number()));
    platform::grid_set(t, col::audio::sound_inst, row, platform::Value(-1));
  }
}

void stop_carried_sounds() {
  for (platform::audio::Handle h : carried_sounds) {
    if (platform::audio::is_playing(h)) platform::audio::stop(h);
  }
  carried_sounds.clear();
}

// The carried sounds hold while the game is paused, as the rows' sounds do.
void hold_carried_sounds() {
  std::erase_if(carried_sounds, [](platform::audio::Handle h) { return !platform::audio::is_playing(h); });
  for (platform::audio::Handle h : carried_sounds) {
    const bool paused = platform::audio::is_paused(h);
    if (ov_pause == 1 && !paused) platform::audio::pause(h);
    if (ov_pause != 1 && paused) platform::audio::resume(h);
  }
}

int set_speed_script() {
  static const int handle = script_register("orvik_set_speed", [](ScriptArgs args) {
    if (args.size() == 1) orvik_set_speed(args[0].number());
    if (args.size() >= 2) orvik_set_speed(args[0], args[1].number());
    return platform::Value();
  });
  return handle;
}

ObjMeta* story_object() {
  return platform::instance_first<ObjMeta>();
}

bool pointer_on_arrow() {
  const ObjArrow* arrow = platform::instance_first<ObjArrow>();
  return arrow &&
         arrow->hit_test(platform::mouse_x(), platform::mouse_y(), platform::mouse_gui_x(), platform::mouse_gui_y());
}

void play_once(const char* name) {
  int s = platform::audio::sound_find(name);
  if (s >= 0) platform::audio::play(s, 0, false);
}

void set_text_speed(double speed) {
  orvik_set_speed(platform::Value("txt"), speed);
}

struct CastMember {
  const char* id;
  int body, face_idle, face_talk;
  double face_x, face_y, x, y;
};

constexpr CastMember cast[] = {
    {"Charwoman", 90, 99, -4, 0, 0, -1400, -47}, {"Mother", 55, 43, -4, 0, 0, -1000, 240},
    {"Father", 86, 20, -4, 0, 0, -1000, 230},    {"Chief Clerk", 85, 11, -4, 0, 0, -1000, 120},
    {"Anne", 55, 43, -4, 0, 0, -1000, 240},      {"Yetkili Temsilci", 85, 11, -4, 0, 0, -1000, 120},
    {"Tenants", 74, 76, -4, 0, 0, -1400, -371},  {"Lisbel Harrov", 110, 68, -4, 0, 0, -1000, 200},
    {"Baba", 86, 20, -4, 0, 0, -1000, 230},      {"Davrin Harrov", 120, -1, -1, 222, 100, -1000, 174},
};

}  // namespace

int veil_script() {
  static const int handle = script_register("scr_screen_darkener", [](ScriptArgs args) {
    platform::Instance* me = self();
    if (me && !args.empty()) me->set_var(hook_screen_darkener, platform::Value(args[0].number()));
    return platform::Value();
  });
  return handle;
}

namespace {

void build_stage() {
  // The novel layout's veil as a replayed action: a jump back from a stretch without it
  // replays from here, where every chapter opens under the veil.
  orvik_script_execute_ext(veil_script(), 1);
  const platform::View v = platform::view_get(0);
  const double vw = v.w, vh = v.h;
  orvik_scene_create_ext("bg", 56, orig_center, orig_center, 0.5 * vw, 0.5 * vh, 0, scale_fill, 0, 0,
                         trans_fade, 0.5, 1);
  orvik_textbox_create("tb", 97, 67, 0, 0, trans_wipe_up, 0.75, 0);
  // Over the box, under the speaker's name; placed and shown at every draw (place_name_plate).
  orvik_textbox_create("plate", gfx::sprite_find("spr_name_plate"), -1000, 0, 0, -4, 0);
  for (const CastMember& c : cast) {
    orvik_char_create_ext(c.id, c.body, c.face_idle, c.face_talk, 0, 0, c.x, c.y, -2, c.face_x, c.face_y,
                          scale_y_rel, 0, 3, trans_slide_right, 0.5, 1);
  }
  orvik_text_create("txt", "", "", 0.15 * vw, 0.08 * vh, 0, 0.77 * vw, fontSelected, 16777215, trans_wipe_up,
                    0.75, 0.0);
  orvik_label_create("names", -1, 70, -1000, 0, 0.5 * vw, 6, 4235519, trans_wipe_up, 0.8, 0.0);
  orvik_text_modify_style("txt", 16777215, 16777215, 12632256, 12632256, 0, 0, 1, 0);
  orvik_label_modify_style("names", 65535, 65535, 4235519, 4235519, 0, 0, 1, 0);
  orvik_script_execute_ext(set_speed_script(), 25);
}

void register_chapters(ScriptState& st) {
  if (LangSelected != lang_turkish && LangSelected != lang_english) return;
  if (debugChapter != 1 && debugChapter != 2 && debugChapter != 3) return;
  // The first pass numbers the events: what each chapter opens is its true count.
  const bool counting = st.event_count == 0;
  for (int c = static_cast<int>(debugChapter); c <= chapter_last; ++c) {
    const auto at = static_cast<size_t>(c);
    if (!chapters[at]) continue;
    const int before = st.event_id;
    chapters[at]();
    const int opened = st.event_id - before;
    if (counting && opened != chapter_events[at]) {
      platform::log_error("chapter " + std::to_string(c) + " was registered with " +
                          std::to_string(chapter_events[at]) + " events but opens " + std::to_string(opened) +
                          "; its events are counted from now on");
      chapter_events[at] = opened;
    }
  }
}

// The name plate lies under the speaker label, from a little left of it to past its end, and
// shows only while the label names someone: narration has no plate.
void place_name_plate(const ScriptState& s) {
  if (!platform::grid_exists(s.ds_textbox) || !platform::grid_exists(s.ds_label)) return;
  const int plate = platform::grid_find_in_column(s.ds_textbox, col::name, platform::Value("plate"));
  const int names = platform::grid_find_in_column(s.ds_label, col::name, platform::Value("names"));
  if (plate < 0 || names < 0) return;
  constexpr double pad_left = 30, pad_right = 36, above = 13;
  const double x = platform::grid_get(s.ds_label, col::x, names).number();
  const double y = platform::grid_get(s.ds_label, col::y, names).number();
  const double name_w = platform::grid_get(s.ds_label, col::drawn_width, names).number();
  const int sprite = to_index(platform::grid_get(s.ds_textbox, col::sprite, plate).number());
  const double sprite_w = gfx::sprite_exists(sprite) ? gfx::sprite_get_width(sprite) : 0;
  const bool named = s.text_label_auto.find_first_not_of(' ') != std::string::npos;
  platform::grid_set(s.ds_textbox, col::x, plate, x - pad_left);
  platform::grid_set(s.ds_textbox, col::y, plate, y - above);
  platform::grid_set(s.ds_textbox, col::xscale, plate,
                     sprite_w > 0 && name_w + pad_left + pad_right > sprite_w
                         ? (name_w + pad_left + pad_right) / sprite_w
                         : 1.0);
  platform::grid_set(s.ds_textbox, col::alpha, plate, named ? 1.0 : 0.0);
}

void draw_centred(const char* font, double x, double y, const char* text) {
  gfx::draw_set_font(gfx::font_find(font));
  gfx::draw_text(x, y, text);
}

}  // namespace

bool chapter_register(int chapter, ChapterScript script, int events) {
  if (chapter < chapter_first || chapter > chapter_last) {
    platform::log_error("chapter_register: there is no chapter " + std::to_string(chapter));
    return false;
  }
  if (script && events < 1) {
    platform::log_error("chapter_register: chapter " + std::to_string(chapter) +
                        " needs the number of events it opens");
    return false;
  }
  chapters[static_cast<size_t>(chapter)] = script;
  chapter_events[static_cast<size_t>(chapter)] = script ? events : 0;
  return true;
}

int chapter_read_offset(int chapter) {
  int offset = 0;
  for (int c = chapter_first; c < chapter && c <= chapter_last; ++c)
    offset += chapter_events[static_cast<size_t>(c)];
  return offset;
}

ChapterScript chapter_script(int chapter) {
  if (chapter < chapter_first || chapter > chapter_last) return nullptr;
  return chapters[static_cast<size_t>(chapter)];
}

void chapters_clear() {
  chapters.fill(nullptr);
  chapter_events.fill(0);
}

// ---- the story object ----

void ObjMeta::create() {
  SelfScope scope(this);
  ov_vol_vox = 0.35;
  set_var(hook_screen_darkener, 1);
  firstpress_esc = 0;
  image_alpha = 0;
  alarm[5] = 60;
  alarm[0] = 30;
  alarm[7] = 3600;
  orvik_object_init();
  set_var(hook_vox_speedizer, 0);
  set_var(hook_forced_vox, -1);
  orvik_set_scale(0);
  orvik_set_lineheight(-3, 6, 1);
  orvik_set_lang("en-US");
}

void ObjMeta::destroy() {
  // The tables and their surfaces would outlive the room otherwise.
  SelfScope scope(this);
  if (carry_sounds && self_state()) {
    carry_playing_sounds(*self_state());
  } else {
    stop_carried_sounds();
  }
  carry_sounds = false;
  if (self_state()) orvik_object_clear();
}

void chapter_handover(int next_chapter) {
  debugChapter = next_chapter;
  // No longer a new game: the story object would set the chapter back to one.
  thisisnewgame = 0;
  carry_sounds = true;
  goto_room(room_story);
}

void ObjMeta::step() {
  SelfScope scope(this);
  ScriptState* st = self_state();
  if (!st) return;
  hold_carried_sounds();
  // A jump lands where reading shows no clip: a clip it leaves behind would hold the pause.
  if (st->event_skip_id >= 0 || st->event_skip_label.is_text() || st->event_skip >= 0 ||
      ov_event_skip_read == 1)
    clips_stop();
  if (st->text_pause == 1) set_text_speed(25);
  // The stage's two events are the same in every room; the chapters' are numbered as in a
  // story opened at chapter one.
  orvik_event_set_read_offset(chapter_read_offset(static_cast<int>(debugChapter)), 2);
  orvik_event_set_target();
  if (orvik_event(0, 1)) build_stage();
  if (orvik_event()) {
  }
  if (thisisnewgame == 1) debugChapter = 1;
  // The save keeps the chapter whose events are numbered now, beside the event index.
  ov_save_chapter = debugChapter;
  register_chapters(*st);
  orvik_event_reset_target();
}

void ObjMeta::pause_check(int next_alarm, int steps) {
  if (orvik_is_paused() != 0) {
    orvik_do_pause(-2, snd_interface);
    if (next_alarm >= 0) alarm[static_cast<size_t>(next_alarm)] = steps;
  }
}

void ObjMeta::alarm_event(int index) {
  SelfScope scope(this);
  switch (index) {
    case 0:
      if (thisisnewgame == 1 || LoadGameNow != 1) return;
      LoadGameNow = 0;
      // A successful load restarts the room with a new story object; this one is gone. The
      // save's own chapter wins over the settings file's, which another write may have
      // changed since; a save written before it kept one goes by the settings file.
      if (orvik_file_load("save") == 1) {
        // The room is left, and with it whatever paused it: chapter one's opening clip
        // when the stage's entrance ended before this Step (slow frames), or the player.
        // The load's jump would keep that pause and put it back on arrival, in a new
        // story object that runs no pause check of its own, so the story would never type.
        clips_stop();
        ov_pause = 0;
        if (ov_save_chapter >= chapter_first && ov_save_chapter <= chapter_last &&
            ov_save_chapter == std::floor(ov_save_chapter))
          debugChapter = ov_save_chapter;
        return;
      }
      // A save that is there but was refused (the load logged why) is kept under a name of
      // its own before the next save replaces it, and the player is told.
      if (platform::file_exists("save")) {
        platform::file_set_aside("save");
        report_unreadable_save();
      }
      alarm[1] = 60;
      pause_check(2, 30);
      return;
    case 1:
      pause_check(2, 30);
      return;
    case 2:
      pause_check(3, 30);
      return;
    case 3:
      pause_check(4, 90);
      return;
    case 4:
      pause_check(-1, 0);
      return;
    case 5:
      LoadGameNow = 0;
      thisisnewgame = 0;
      return;
    case 6:
      toggle_overlay(true);
      return;
    case 7:
      report_save(orvik_file_save("save") == 1);
      alarm[7] = 3600;
      return;
    default:
      return;
  }
}

void ObjMeta::toggle_overlay(bool from_arrow) {
  if (firstpress_esc == 0) {
    if (from_arrow) ov_pause = 0;
    bool settings_saved = scr_ini_save();
    report_save(orvik_file_save("save") == 1 && settings_saved);
  }
  firstpress_esc = firstpress_esc == 0 ? 1 : 0;
  orvik_do_pause(-2, snd_interface);
}

// While the overlay shows, a press is the overlay's: on the arrow it saves and leaves,
// anywhere else it resumes. Either way it is used up, so its release continues nothing.
void ObjMeta::global_mouse_pressed(platform::MouseButton b) {
  if (b != platform::MouseButton::Left || firstpress_esc != 1 || cmd_visible == 1) return;
  SelfScope scope(this);
  const bool on_arrow = pointer_on_arrow();
  platform::mouse_forget(platform::mb_left);
  if (on_arrow) {
    save_and_leave();
  } else {
    resume_from_overlay();
  }
}

void ObjMeta::resume_from_overlay() {
  firstpress_esc = 0;
  if (orvik_is_paused() != 0) orvik_do_pause(0, snd_interface);
}

void ObjMeta::save_and_leave() {
  // The save is made unpaused, as every save of the story is.
  ov_pause = 0;
  const bool settings_saved = scr_ini_save();
  report_save(orvik_file_save("save") == 1 && settings_saved);
  stop_all_audio();
  goto_room(room_menu);
}

void ObjMeta::continue_with_speed_up() {
  ScriptState* st = self_state();
  // Only a click while "txt" types speeds it up; one that picks an option, or finds the
  // line typed, would leave the next line at the raised speed.
  int row = st && platform::grid_exists(st->ds_text)
                ? platform::grid_find_in_column(st->ds_text, col::name, platform::Value("txt"))
                : -1;
  bool typing = row >= 0 && platform::grid_get(st->ds_text, col::text::char_index, row).number() <
                                platform::grid_get(st->ds_text, col::text::char_count, row).number();
  if (typing && st->text_continue == 0 && st->text_pause == 0) set_text_speed(600);
  // A click that releases a wait slows the text down itself: the typewriter sets the wait
  // while drawing, and a click in the very next frame, taken in before the Step that would
  // slow it, would leave the next paragraph typing at the speed-up's pace.
  if (st && st->text_pause == 1 && orvik_is_paused() == 0) set_text_speed(25);
  orvik_do_continue(snd_interface);
}

// While the console is open the keyboard is the console's: a key typed or pressed there
// (the Esc that closes it among them) has no effect on the story as well.
void ObjMeta::key_held(int key) {
  if (key != '5' || cmd_visible == 1) return;
  SelfScope scope(this);
  set_text_speed(600);
  orvik_do_continue(snd_interface);
}

void ObjMeta::key_press(int key) {
  if (cmd_visible == 1) return;
  SelfScope scope(this);
  if (key == 'D' && platform::keyboard_check_in_frame(platform::vk::shift)) {
    orvik_do_debug(-2);
  } else if (key == 'Z') {
    orvik_goto_unread();
  } else if (key == platform::vk::escape) {
    toggle_overlay(false);
  } else if (key == platform::vk::backspace && firstpress_esc == 1) {
    if (orvik_is_paused() != 0) orvik_do_pause(-2, snd_interface);
    stop_all_audio();
    goto_room(room_menu);
  }
}

void ObjMeta::key_release(int key) {
  if (cmd_visible == 1) return;
  SelfScope scope(this);
  switch (key) {
    case platform::vk::space:
      continue_with_speed_up();
      break;
    case platform::vk::enter:
      orvik_do_option_select();
      break;
    case platform::vk::up:
      orvik_do_option_nav(-1);
      break;
    case platform::vk::down:
      orvik_do_option_nav(1);
      break;
    case 'A':
      orvik_do_auto(-2, 2.0, snd_interface);
      break;
    case 'P':
      orvik_do_pause(-2, snd_interface);
      break;
    case 'V':
      orvik_do_ui_display(-2);
      break;
    default:
      break;
  }
}

void ObjMeta::global_mouse_released(platform::MouseButton b) {
  // A tap on the arrow asks for the pause; it does not read on as well.
  if (b != platform::MouseButton::Left || pointer_on_arrow()) return;
  SelfScope scope(this);
  continue_with_speed_up();
}

void ObjMeta::user_event(int n) {
  if (n == 0) play_once("sfx_door_slam");
  if (n == 1) play_once("sfx_girc");
}

void ObjMeta::game_end() {
  stop_carried_sounds();
  scr_ini_save();
}

void ObjMeta::draw_end() {
  SelfScope scope(this);
  if (!self_state()) return;
  place_name_plate(*self_state());
  const platform::View v = platform::view_get(0);
  orvik_object_draw(v.x, v.y, 1);
}

void ObjMeta::draw_gui() {
  if (LoadGameNow == 1) {
    gfx::draw_set_colour(0);
    gfx::draw_set_alpha(1);
    gfx::draw_rectangle(0, 0, 1920, 1080, false);
  }
  if (firstpress_esc == 1) {
    gfx::draw_set_halign(gfx::HAlign::Center);
    gfx::draw_set_valign(gfx::VAlign::Middle);
    gfx::draw_set_colour(0);
    gfx::draw_set_alpha(0.6);
    gfx::draw_rectangle(0, 0, 1920, 1080, false);
    gfx::draw_set_alpha(1);
    gfx::draw_set_colour(0xFFFFFF);
    draw_centred("fnt_mainmenu_welcome", 960, 486, "Paused");
    draw_centred("fnt_mainmenu", 960, 572.4, "Press screen to continue");
    draw_centred("fnt_mainmenu", 960, 621, "Press arrow to save & exit");
    gfx::draw_set_halign(gfx::HAlign::Left);
    gfx::draw_set_valign(gfx::VAlign::Top);
  }
  gfx::draw_set_alpha(1);
}

// ---- the arrow ----

void ObjArrow::create() {
  sprite_index = gfx::sprite_find("spr_arrow");
}

bool ObjArrow::hit_test(double, double, double gui_x, double gui_y) const {
  if (!gfx::sprite_exists(sprite_index)) return false;
  return gui_x >= x && gui_y >= y && gui_x <= x + gfx::sprite_get_width(sprite_index) &&
         gui_y <= y + gfx::sprite_get_height(sprite_index);
}

void ObjArrow::mouse_released(platform::MouseButton b) {
  if (b != platform::MouseButton::Left) return;
  ObjMeta* m = story_object();
  if (m && m->firstpress_esc == 0) m->alarm[6] = 1;
}

void ObjArrow::draw_gui() {
  draw_self();
}

// ---- chapter clear ----

void ObjGameclear::create() {
  debugChapter += 1;
  goto_room(room_story);
}

// ---- the room ----

int register_story_room() {
  trans_register_scripts();
  set_speed_script();
  int meta = platform::register_object<ObjMeta>("obj_meta");
  int arrow = platform::register_object<ObjArrow>("obj_arrow");
  platform::register_object<ObjGameclear>("obj_gameclear");
  int clips = register_clip_objects();
  platform::RoomDef r = platform::room_make(room_story, 1920, 1080);
  r.views_enabled = true;
  r.views[0] = platform::view_make(0, 0, 1920, 1080);
  r.instances.push_back({meta, 0, 0, 0, nullptr});
  // Top left: the one corner no box, name or the protagonist's figure reaches in any layout.
  r.instances.push_back({arrow, 24, 24, -10, nullptr});
  // Under the story object's GUI, so the pause overlay shows over a clip.
  r.instances.push_back({clips, 0, 0, 10, nullptr});
  return platform::register_room(std::move(r));
}

}  // namespace game
