#pragma once
// The story screen's three text layouts. Each layout script is called between two event
// blocks of a chapter and opens three events of its own: clear the text (and move the
// label), re-wrap it at the new width, then swap the textbox and place the text at once.
namespace story {

// A value measured in room pixels plus a share of the view's width or height.
struct ViewLength {
  double px = 0;
  double share = 0;
};

struct Layout {
  bool protagonist_off;  // the novel layout slides the protagonist off screen
  ViewLength label_x, label_y;
  const char* rewrap_speaker;
  const char* rewrap_text;
  double line_width;  // share of the view width
  int textbox_sprite;
  double textbox_xorig, textbox_yorig;
  int textbox_scaling;
  ViewLength text_x, text_y;
  int veil;  // screenDarkener: 1 on, 0 off, -1 left as it is
};

extern const Layout layout_nvl, layout_adv, layout_adv_wbug;

// Opens the layout's three events in the calling script object's Step pass.
void layout_switch(const Layout& layout);

void scr_tbox_nvl();
void scr_tbox_adv();
void scr_tbox_adv_wbug();

// Where the protagonist stands in the bottom layout with the protagonist.
inline constexpr double protagonist_x = -280, protagonist_y = 174;

}  // namespace story
