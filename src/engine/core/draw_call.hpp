#pragma once
// The layered draw call: one call in a draw event of a script object draws every entity of
// its tables, back to front, in a fixed order of layers. Around the layers a start step
// stores the draw offset, fades the story interface and works out the perspective values
// the layers place their rows with; a finish step switches the cursor when the pointer
// enters or leaves an interactive element and, in debug mode, draws the debug overlay and
// the console bar.
//
// Layers, at render levels 0 and 1 (render level 2 in brackets):
//    1 background scenes    sys_layer_draw_scene(0)      (sys_layer_draw_scene_legacy(0))
//    2 characters           sys_layer_draw_char(h)       (sys_layer_draw_char_legacy())
//    3 emotes               sys_layer_draw_emote()       (sys_layer_draw_emote_legacy())
//    4 foreground scenes    sys_layer_draw_scene(1)      (sys_layer_draw_scene_legacy(1))
//    5 perspective          sys_layer_draw_perspective() (the same)
//    6 effects              sys_layer_draw_effect()      (the same)
//    7 textboxes            sys_layer_draw_textbox()     (sys_layer_draw_textbox_legacy())
//    8 characters on top    sys_layer_draw_char_top(h)   (not drawn)
//    9 texts                sys_layer_draw_text(h)       (sys_layer_draw_text_legacy())
//   10 labels               sys_layer_draw_label()       (sys_layer_draw_label_legacy())
//   11 prompts              sys_layer_draw_prompt()      (sys_layer_draw_prompt_legacy())
//   12 buttons              sys_layer_draw_button()      (sys_layer_draw_button_legacy())
//   13 options              sys_layer_draw_option()      (sys_layer_draw_option_legacy())
#include <string>

namespace orvik {

// The perspective values of the draw in progress, worked out once by the start step and
// read by every layer of that draw (the values of the latest draw call afterwards).
struct PerspectiveValues {
  double per_x = 0, per_y = 0;              // camera position, animation included
  double per_xoffset = 0, per_yoffset = 0;  // offset, animation included
  double per_width = 0, per_height = 0;     // the perspective centre: position + half its size
  double per_rot = 0;
  double per_strength_fg = 1, per_strength_emote = 0.75, per_strength_char = 0.5, per_strength_bg = 0.25;
  double per_zoom_bg = 1, per_zoom_char = 1, per_zoom_emote = 1, per_zoom_fg = 1;
};
PerspectiveValues& sys_perspective_values();

// What the perspective row holds (camera, offset, size, zoom, strength, rotation) and what
// its animation adds (offsets and rotation added, zoom and strength factors).
struct PerspectiveInput {
  double x = 0, y = 0, xoffset = 0, yoffset = 0, width = 0, height = 0;
  double zoom = 1, strength = 1, rot = 0;
  double anim_x = 0, anim_y = 0, anim_xoffset = 0, anim_yoffset = 0, anim_rot = 0;
  double anim_zoom = 1, anim_strength = 1;
};
// The per-layer values: each layer's strength is a share of the foreground strength, and
// each nearer layer zooms by a share of how far the background zoom exceeds 1.
PerspectiveValues sys_perspective_compute(const PerspectiveInput& in);

// The whole draw of the calling script object. x, y: the draw offset (the view's position
// in the room). highlight 1 lets the character layers shade characters that are not
// speaking and the text layer highlight hovered links; 0 switches both off.
void orvik_object_draw(double x, double y, double highlight = 1);

// The start and the finish step; called only by orvik_object_draw.
void sys_layer_set_target(double x, double y);
void sys_layer_reset_target();

// The debug statistics beside "DEBUG MODE": the left and the right column.
std::string sys_debug_stats_left();
std::string sys_debug_stats_right();

}  // namespace orvik
