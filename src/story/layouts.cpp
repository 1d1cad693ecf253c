/*
 * Switches the story screen between three text layouts, each held as a table of measures that one
 * shared function turns into engine calls. A switch spans three events: the first two go on by
 * themselves through orvik_do_continue(), and the last swaps the textbox and places the text.
 */
#include "story/layouts.hpp"

#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "game/story.hpp"
#include "platform/runtime.hpp"

namespace story {
namespace {

using namespace orvik;
using namespace assets::sprites;

// For a view 1080 high, {0, 0.69} gives 745.2; {70, 0} gives 70 at any size.
double length(ViewLength l, double view) {
  return l.px + l.share * view;
}

}  // namespace

// The bottom layouts' lines end 55 px inside their box's right edge, and the layout with the
// protagonist starts its box, name and text right of his figure, which stands over the box.
const Layout layout_nvl{true, {-1000, 0}, {0, 0},     "",        " ",       0.77, spr_textbox_novel,
                        32,   0,          scale_fill, {0, 0.15}, {0, 0.08}, 1};
const Layout layout_adv{false, {70, 0}, {0, 0.69},     " ",     "",        0.92, spr_textbox_bottom,
                        67,    0,       scale_stretch, {75, 0}, {0, 0.76}, 0};
// Text start and line width belong together: at a width of 1920, 420 + 0.74 * 1920 is about 1841,
// the same right edge as 75 + 0.92 * 1920 in layout_adv.
const Layout layout_adv_wbug{false, {400, 0}, {0, 0.69},     " ",      "",        0.74, spr_textbox_bottom_side,
                             67,    0,        scale_stretch, {420, 0}, {0, 0.76}, -1};

// The three blocks are passed on each call, current or not, so a switch counts three events in the
// chapter's numbering.
void layout_switch(const Layout& l) {
  const platform::View v = platform::view_get(0);
  const double W = v.w, H = v.h;
  if (orvik_event()) {
    // No layout brings him back, so a chapter that returns from the novel layout has to stage that
    // move itself.
    if (l.protagonist_off) orvik_char_modify_pos("Davrin Harrov", -1000, 384, -1, 1, 0, 2);
    orvik_text_replace("txt", "", "", keep, keep, 0.5);
    orvik_label_modify_pos("names", length(l.label_x, W), length(l.label_y, H), -1, 1, 0, 0.5);
    orvik_do_continue();
  }
  if (orvik_event()) {
    orvik_text_replace_ext("txt", l.rewrap_speaker, l.rewrap_text, -1, -1, -1, l.line_width * W, keep, keep,
                           -1, -1);
    orvik_do_continue();
  }
  if (orvik_event()) {
    orvik_textbox_replace_ext("tb", l.textbox_sprite, l.textbox_xorig, l.textbox_yorig, l.textbox_scaling, 0,
                              -1);
    orvik_text_modify_pos("txt", length(l.text_x, W), length(l.text_y, H), 0, 1, 0, 0, -1);
    // A veil of -1 skips the call, so the veil stays as the previous layout left it.
    if (l.veil >= 0) orvik_script_execute_ext(game::veil_script(), l.veil);
  }
}

void scr_tbox_nvl() {
  layout_switch(layout_nvl);
}
void scr_tbox_adv() {
  layout_switch(layout_adv);
}
void scr_tbox_adv_wbug() {
  layout_switch(layout_adv_wbug);
}

}  // namespace story
