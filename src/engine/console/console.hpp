#pragma once
// The debug console. Entry points the engine core calls; they do nothing yet.

namespace orvik {

void sys_toggle_cmd();
void sys_toggle_cmd(int sound);
void sys_cmd_perform();
void sys_cmd_draw(double x, double y, double width, double height, int font, int background_colour,
                  int line_colour);

}  // namespace orvik
