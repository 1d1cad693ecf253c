/*
 * Keeps at most one notice alive and lets it time itself out. Both report functions go through
 * show(), which finds or creates the instance and sets its countdown and kind; step() then counts
 * down, and draw_gui() picks the wording from the kind at each draw, so it follows the current
 * language.
 */
#include "game/save_notice.hpp"

#include <algorithm>

#include "game/settings.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"

namespace game {
namespace {

namespace gfx = platform::gfx;

[[maybe_unused]] const int obj_save_notice = platform::register_object<ObjSaveNotice>("obj_save_notice");

}  // namespace

namespace {

void show(SaveNotice kind) {
  auto* shown = platform::instance_first<ObjSaveNotice>();
  // Reusing a live notice keeps two from overlapping; the newer kind replaces the older text.
  if (!shown) shown = platform::instance_create<ObjSaveNotice>(0, 0, -100000);  // over the rooms' own GUI
  shown->frames_left = save_notice_frames;
  shown->kind = kind;
}

}  // namespace

const char* save_notice_text(SaveNotice kind) {
  const bool turkish = LangSelected == lang_turkish;
  if (kind == SaveNotice::not_read)
    return turkish ? "Kayıt okunamadı; bir kenara ayrıldı." : "The save could not be read; it was kept aside.";
  return turkish ? "Oyun kaydedilemedi." : "The game could not be saved.";
}

bool report_save(bool saved) {
  if (!saved) show(SaveNotice::not_saved);
  return saved;
}

void report_unreadable_save() {
  show(SaveNotice::not_read);
}

void ObjSaveNotice::create() {
  persistent = true;
}

void ObjSaveNotice::step() {
  // Counting before the test makes 180 last 180 steps, the last of which destroys the notice.
  if (--frames_left <= 0) platform::instance_destroy(this);
}

void ObjSaveNotice::draw_gui() {
  // Fades out over its last half second.
  double alpha = std::min(1.0, frames_left / 30.0);
  double w = gfx::gui_width();
  gfx::draw_set_font(gfx::font_find("fnt_mainmenu"));
  gfx::draw_set_halign(gfx::HAlign::Center);
  gfx::draw_set_valign(gfx::VAlign::Top);
  const char* text = save_notice_text(kind);
  double tw = gfx::string_width(text), th = gfx::string_height(text);
  gfx::draw_set_colour(0x000000);
  gfx::draw_set_alpha(alpha * 0.6);
  // The box is 24 wider than the text on each side. It starts at 24 and the text at 36, which
  // leaves 12 above and below.
  gfx::draw_rectangle(w / 2 - tw / 2 - 24, 24, w / 2 + tw / 2 + 24, 24 + th + 24, false);
  gfx::draw_set_colour(0xFFFFFF);
  gfx::draw_set_alpha(alpha);
  gfx::draw_text(w / 2, 36, text);
  // Alpha and alignment outlast this call, so a faded alpha left here would dim later drawing.
  gfx::draw_set_alpha(1);
  gfx::draw_set_halign(gfx::HAlign::Left);
}

}  // namespace game
