/*
 * Lets the player browse and replay the story's backlog through two objects that share one base.
 * Each create event hands a style and a button list to init(), which switches recording on and
 * makes the buttons; after that, steps, keys, wheel and right press become engine commands, and
 * one GUI draw event calls draw_log(). The entries and the scroll position stay in the engine, and
 * the objects keep only their style and asset ids.
 */
#include "demo/log_objects.hpp"

#include <cmath>

#include "asset_ids.hpp"
#include "engine/backlog/backlog.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace demo {
namespace {

using namespace orvik;
using platform::Value;

int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}

constexpr double c_white = 16777215;

struct ButtonDef {
  const char* id;
  const char* idle;
  const char* hover;
  const char* select;
  double x, y;  // anchor in GUI px
};

// Both create() events fill this by position, so adding or moving a field can shift their numbers
// without a compile error.
struct LogStyle {
  double select_scale;
  double duration;
  double ease;
  double spacing;
  bool round_width;
  const char* entry_font;  // nullptr: each entry's own font
};

// The shared behaviour of both objects; the draw event that calls draw_log() differs.
struct ObjLogBase : platform::Instance {
  LogStyle style{};
  int bg = -1, replay = -1, replay_active = -1, snd_ui = -1;
  double entry_font = -2;

  void init(const LogStyle& st, const ButtonDef* buttons, int n) {
    style = st;
    bg = assets::sprites::spr_log_bg;
    replay = assets::sprites::spr_log_replay;
    replay_active = assets::sprites::spr_log_replay_active;
    snd_ui = platform::audio::sound_find("snd_interface");
    entry_font = st.entry_font ? platform::gfx::font_find(st.entry_font) : -2;
    int button_font = platform::gfx::font_find("fnt_default");
    SelfScope scope(this);
    orvik_log_init(50);
    // The array is local to the caller's create(), so it is read here and its pointer is not kept;
    // n must not exceed its length.
    for (int i = 0; i < n; ++i) {
      const ButtonDef& b = buttons[i];
      orvik_log_button_create_transformed(Value(b.id), "", sprite(b.idle), sprite(b.hover), sprite(b.select),
                                          b.x, b.y, 0, button_font, c_white, 0, 0, 1.1, c_white, 0, 0,
                                          st.select_scale, c_white, st.duration, st.ease);
    }
  }

  // Called in steps without a press too, so an override has to compare the id before it acts.
  virtual void on_button(const Value& /*id*/) {}

  // The buttons live in the engine's global table: a restart would otherwise keep their
  // surfaces with no object to use them.
  void destroy() override {
    SelfScope scope(this);
    orvik_log_button_destroy(Value(all));
  }

  void step() override {
    SelfScope scope(this);
    Value pressed = orvik_get_log_button();
    if (pressed == Value("nav_up"))
      orvik_do_log_nav(-1);
    else if (pressed == Value("nav_dn"))
      orvik_do_log_nav(1);
    else
      on_button(pressed);
    orvik_do_log_nav_touch();
  }

  void global_mouse_pressed(platform::MouseButton b) override {
    if (b != platform::MouseButton::Right) return;
    SelfScope scope(this);
    orvik_do_log_play();
  }
  void mouse_wheel_up() override {
    SelfScope scope(this);
    orvik_do_log_nav(-1);
  }
  void mouse_wheel_down() override {
    SelfScope scope(this);
    orvik_do_log_nav(1);
  }

  void key_press(int key) override {
    SelfScope scope(this);
    namespace vk = platform::vk;
    if (key == vk::space) orvik_do_log_play();
    // A move by the whole count reaches the last entry from any position: with 20 entries, 20
    // steps are enough even from the first. Home does the same backwards.
    if (key == vk::end) orvik_do_log_nav(orvik_log_count());
    if (key == vk::home) orvik_do_log_nav(-orvik_log_count());
    if (key == vk::up) orvik_do_log_nav(-1);
    if (key == vk::down) orvik_do_log_nav(1);
    if (key == vk::letter('L')) orvik_do_log_display(-2, snd_ui);
  }

  // Left empty so that the backlog appears only in the GUI event each derived object picks.
  void draw() override {}

  void draw_log() {
    SelfScope scope(this);
    // About two thirds of the GUI: 1267.2 at a width of 1920, which round_width turns into 1267.
    double width = platform::display_get_gui_width() * 0.66;
    if (style.round_width) width = std::round(width);
    orvik_log_draw(bg, -4, replay, replay_active, style.spacing, width, entry_font, -2);
  }
};

struct ObjLogClassic : ObjLogBase {
  void create() override {
    double w = platform::display_get_gui_width(), h = platform::display_get_gui_height();
    // Both arrows get the same anchor, at the right edge and half the height. The GUI size is read
    // once, at creation, so a later change does not move them.
    const ButtonDef buttons[] = {
        {"nav_up", "spr_log_up", "spr_log_up_hover", "spr_log_up_select", w, h * 0.5},
        {"nav_dn", "spr_log_down", "spr_log_down_hover", "spr_log_down_select", w, h * 0.5},
    };
    init(LogStyle{1.2, 0.25, 27, 72, true, "fnt_console"}, buttons, 2);
  }
  void draw_gui_begin() override { draw_log(); }
};

struct ObjLogMascot : ObjLogBase {
  void create() override {
    double w = platform::display_get_gui_width(), h = platform::display_get_gui_height();
    const ButtonDef buttons[] = {
        {"nav_up", "spr_log_mascot_up", "spr_log_mascot_up_hover", "spr_log_mascot_up_select", w - 16,
         h * 0.5},
        {"nav_dn", "spr_log_mascot_down", "spr_log_mascot_down_hover", "spr_log_mascot_down_select", w - 16,
         h * 0.5},
        {"nav_close", "spr_log_mascot_down", "spr_log_mascot_down_hover", "spr_log_mascot_down_select",
         w - 16, h - 64},
    };
    init(LogStyle{1.1, 0.1, 4, 256, false, nullptr}, buttons, 3);
  }
  void on_button(const Value& id) override {
    // The close button has no place in the base's step(), which knows the two arrows and passes
    // other ids on to here.
    if (id == Value("nav_close")) orvik_do_log_display();
  }
  void draw_gui() override { draw_log(); }
};

}  // namespace

int register_log_classic_object() {
  return platform::register_object<ObjLogClassic>("obj_log_classic");
}

int register_log_mascot_object() {
  return platform::register_object<ObjLogMascot>("obj_log_mascot");
}

}  // namespace demo
