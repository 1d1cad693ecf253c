#pragma once
// The textbox layer: the panels behind the story text, drawn after the perspective and
// effect layers and before the text. A textbox follows the scene drawing model without the
// perspective (it never moves, zooms or turns with the camera), without a baked image and
// without tiling; every alpha is scaled by the interface opacity `ov_ui_alpha`. While the
// script object's story hook `screenDarkener` is 1, each undeformed textbox first lays a
// black veil at alpha 0.18 over the stage (levels 0 and 1 only).
namespace orvik {

void sys_layer_draw_textbox();
void sys_layer_draw_textbox_legacy();

// The veil's rectangle in room coordinates: the stage (0, 0)-(1920, 1080), widened to the
// view when the view reaches beyond it.
struct VeilRect {
  double x1 = 0, y1 = 0, x2 = 1920, y2 = 1080;
};
VeilRect textbox_veil_rect(double view_x, double view_y, double view_width, double view_height);

}  // namespace orvik
