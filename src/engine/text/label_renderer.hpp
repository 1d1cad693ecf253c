#pragma once
// The label layer, drawn right after the text layer. Like the text layer, without links,
// and with labels drawn whole at once. An automatic label follows `text_label_auto`: it is
// typeset again, in the label style saved for the names, when the names change and on the
// first draw of every event.
namespace orvik {

// Render levels 0 and 1.
void sys_layer_draw_label();
// Render level 2: no deformation, no shader.
void sys_layer_draw_label_legacy();

}  // namespace orvik
