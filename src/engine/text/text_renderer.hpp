#pragma once
// The text layer of the layered draw call. Once per draw it walks the texts of the running
// script object: makes a lost image again (typed again at once up to where it stood), runs
// one typewriter step, the animation, deformation and shader steps, stores the drawn
// geometry, draws the image with the outgoing image of a replace cross-fade over it, and
// lets the text's links react to the pointer. Texts are interface elements: they move with
// the room offset, not with the perspective, and fade with `ov_ui_alpha`.
//
// Events that the pass meets (typed [event] tags, a clicked link) are performed after it,
// never while a text surface is the render target or the table is being walked.
#include <string>

#include "platform/containers.hpp"

namespace orvik {

// Render levels 0 and 1; `highlight` 1 brightens a hovered link.
void sys_layer_draw_text(double highlight = 1);
// Render level 2: no deformation, no shader, no link highlight; links of a row with a
// deformation script do not react.
void sys_layer_draw_text_legacy();

namespace text {

// Lays out now the rows named `id` (or every row, for `all`) whose layout a jump left for
// their first draw, for an action that works from their size.
void lay_out_passed(platform::Handle table, const platform::Value& id);

// Where a row's image was drawn: its top-left corner in room px, the total scales and
// rotation.
struct RowPlacement {
  double px = 0, py = 0;
  double sx = 1, sy = 1, rot = 0;
};

// The drawing part the text and label layers share, for a row whose image exists and has
// been typed this draw: animation (and, in the full variant, deformation and shader) step,
// geometry, plain or mesh drawing with the cross-fade.
RowPlacement layer_draw_row(platform::Handle table, int row, bool full);

// The source to typeset a row again from its stored text (a stored text that holds "||" is
// protected from being read as a speaker prefix a second time).
std::string stored_source(platform::Handle table, int row);

}  // namespace text

}  // namespace orvik
