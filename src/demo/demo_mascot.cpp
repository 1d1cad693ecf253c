/*
 * Runs the guided tour as one room object: creation loads the assets and prepares the engine, each
 * step turns presses into engine commands and then walks the tour's events, and the draw adds a
 * short save notice over the engine's picture. A step goes one way, from view size to button and
 * topic answers to the events, so a topic chosen now already decides which event block runs. The
 * notice passes from step to draw through two object variables. Handlers that call the engine open
 * a SelfScope on the object first.
 */
#include "demo/demo_mascot.hpp"

#include <algorithm>
#include <string>

#include "demo/demo_support.hpp"
#include "demo/log_objects.hpp"
#include "demo/mascot_tour.hpp"
#include "engine/orvik.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace demo {
namespace {

using namespace orvik;
using platform::Value;

// Below this the pages are too small for the tour's largest pictures.
constexpr int texture_page_needed = 4000;

// Pairs an option id made by the tour's menu() with the label on the first event block of its
// section. Both are matched as text, so a rename in the tour has to be repeated here.
struct Topic {
  const char* option;
  const char* label;
};
constexpr Topic topics[] = {
    {"opt_start", "GETTING_STARTED"}, {"opt_event", "EVENTS_ACTIONS"}, {"opt_anim", "ANIMATIONS"},
    {"opt_ease", "EASING"},           {"opt_end", "FINISH"},
};

struct ObjDemoMascot : platform::Instance {
  MascotAssets a{};
  // The room's size, used until the first step reads view 0.
  double W = 3840, H = 2160;

  void create() override {
    SelfScope scope(this);
    // Loading comes first because the cursors below and the probe in check_texture_pages() are
    // read from it.
    a = MascotAssets::load();
    orvik_object_init();
    orvik_set_cursor(a.cursor, a.cursor_hover);
    orvik_set_lineheight(all, orvik_type_text, 1.4);
    orvik_set_scale(0);
    orvik_set_speed(22);
    check_texture_pages();
  }

  // A restart destroys the object: its rows' surfaces go with it.
  void destroy() override {
    SelfScope scope(this);
    orvik_object_clear();
  }

  // Only a real window has pages worth measuring; headless runs skip the check.
  void check_texture_pages() const {
    if (platform::gfx::device_kind() != platform::gfx::DeviceKind::Window) return;
    int width = platform::gfx::sprite_get_texture_page_width(a.probe, 1);
    std::string warning = mascot_texture_warning(width, platform::os_kind());
    if (!warning.empty()) platform::show_error_blocking(mascot_texture_warning_title, warning, "Ignore");
  }

  void step() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    W = v.w;
    H = v.h;
    if (platform::keyboard_check_in_frame(platform::vk::shift) &&
        platform::keyboard_check_pressed(platform::vk::letter('D')))
      orvik_do_debug(toggle);
    // Counting down before the buttons are answered leaves a press in this step its full 120 for
    // the next draw.
    count_down_save_notice();
    answer_buttons();
    answer_topic();
    follow_mouse();
    orvik_event_set_target();
    mascot_tour_events(a, W, H);
    orvik_event_reset_target();
  }

  // Gives 0 until the first save press creates the variable, so create() has nothing to prepare.
  int save_notice_left() const {
    return has_var("quick_save_notice") ? static_cast<int>(var("quick_save_notice").number()) : 0;
  }
  void count_down_save_notice() {
    if (int left = save_notice_left(); left > 0) set_var("quick_save_notice", left - 1);
  }

  void answer_buttons() {
    Value button = orvik_get_button();
    if (button == Value("btn-log")) orvik_do_log_display();
    if (button == Value("btn-save")) {
      set_var("quick_save_notice", mascot_save_notice_frames);
      set_var("quick_save_text",
              orvik_file_save(mascot_save_file) == 1 ? mascot_saved_text : mascot_not_saved_text);
    }
    if (button == Value("btn-load")) orvik_file_load(mascot_save_file);
    if (button == Value("btn-restart")) platform::request_game_restart();
    if (button == Value("btn-close")) platform::request_game_end();
  }

  // The chosen topic starts in this Step: the jump runs none of the events it passes.
  void answer_topic() {
    Value pick = orvik_get_option();
    for (const Topic& t : topics)
      if (pick == Value(t.option)) orvik_goto(t.label, *this, 0);
  }

  void follow_mouse() {
    // Three tour events share this label; in the others the camera is left to the tour's own
    // actions. Offsets count from the window centre: in a 1920 x 1080 window a mouse at 1200, 500
    // gives 240 and -40.
    if (orvik_event_get_label() != "event_perspective") return;
    double half_w = platform::gfx::window_width() / 2.0, half_h = platform::gfx::window_height() / 2.0;
    orvik_perspective_modify_direct(0, -150, platform::mouse_window_x() - half_w,
                                    platform::mouse_window_y() - half_h, 1.2, 0, 0.5);
  }

  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    orvik_object_draw(v.x, v.y, 1);
    draw_save_notice(v);
  }

  // Over the quick-save button, fading out in its last half second.
  void draw_save_notice(const platform::View& v) {
    int left = save_notice_left();
    if (left <= 0) return;
    namespace gfx = platform::gfx;
    gfx::draw_set_font(a.font_button);
    gfx::draw_set_halign(gfx::HAlign::Center);
    gfx::draw_set_colour(static_cast<int>(c_cyan));
    // Alpha stays at 1 down to 30 frames left and is 0.5 at 15. Alpha and alignment are draw state
    // that outlasts this call, so both are put back below.
    gfx::draw_set_alpha(std::min(1.0, left / 30.0));
    // The first three terms give the save button's x as the tour computes it, 740 at a width of
    // 3840; the text is centred 100 further right.
    gfx::draw_text(v.x + W / 2 - 1390 + 210 + 100, v.y + H - 300, var("quick_save_text").text());
    gfx::draw_set_alpha(1);
    gfx::draw_set_halign(gfx::HAlign::Left);
  }

  // The documentation link of the tour's text.
  void user_event(int n) override {
    // The link in the tour's text names ev_user0, which arrives here as 0.
    if (n == 0) platform::open_url(mascot_docs_url);
  }

  void global_mouse_released(platform::MouseButton b) override {
    if (b != platform::MouseButton::Left) return;
    SelfScope scope(this);
    orvik_do_continue(a.snd_ui);
  }

  void key_release(int key) override {
    // These keys act on release, while the backlog object in the same room takes Space, Up and
    // Down on press. Neither handler checks whether the backlog is open.
    SelfScope scope(this);
    namespace vk = platform::vk;
    if (key == vk::enter) orvik_do_option_select();
    if (key == vk::space) orvik_do_continue(a.snd_ui);
    if (key == vk::up) orvik_do_option_nav(-1);
    if (key == vk::down) orvik_do_option_nav(1);
    if (key == vk::letter('A')) orvik_do_auto(toggle, 0.5, a.snd_ui);
    if (key == vk::letter('P')) orvik_do_pause(toggle, a.snd_ui);
    if (key == vk::letter('V')) orvik_do_ui_display(toggle);
  }
};

}  // namespace

std::string mascot_platform_name(platform::OsKind os) {
  switch (os) {
    case platform::OsKind::windows:
      return "Windows";
    case platform::OsKind::macos:
      return "macOS";
    case platform::OsKind::linux:
      return "Ubuntu";
    case platform::OsKind::android:
      return "Android";
    case platform::OsKind::ios:
      return "iOS";
    default:
      return "[Platform]";
  }
}

// Only the width is measured, so the text prints it for both sides: 2048 reads as 2048x2048.
std::string mascot_texture_warning(int page_width, platform::OsKind os) {
  if (page_width >= texture_page_needed) return "";
  const std::string size = std::to_string(page_width);
  return "WARNING: This demo requires texture pages of at least 4096x4096.\n"
         "Texture pages are currently set to " +
         size + "x" + size +
         ".\n"
         "Graphical corruption may occur.\n"
         "To change this setting, go to Game Options > " +
         mascot_platform_name(os) +
         " > Graphics > Texture Page Size\n"
         "Click Ignore to continue.";
}

int register_demo_mascot_object() {
  return platform::register_object<ObjDemoMascot>("obj_demo_mascot");
}

int register_demo_mascot_room() {
  // The two register calls may run in either order; the argument position is what puts the backlog
  // object first.
  return register_demo_room("rm_demo_mascot", 3840, 2160, register_log_mascot_object(),
                            register_demo_mascot_object());
}

}  // namespace demo
