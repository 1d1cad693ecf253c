#pragma once
// Shaders of entity rows: a row's `shader` (an asset number), its strength `shader_amount`
// faded in by a start action and out by a stop action, its running `shader_time`, and the
// named float, matrix and sampler uniforms the story set on it. Shaders belong to render
// level 0: elsewhere nothing is bound, the actions complete at once and the setters store
// nothing, while the rows keep what they hold.
//
// A renderer binds a row with sys_shader_perform before drawing it (after the row's
// animation and deformation steps), draws with the shader on, and switches it off
// (platform shader_reset) after the row when sys_shader_exists says the row's shader is
// usable. Every program may declare the built-in uniforms in_Amount (float), in_Mouse,
// in_Offset, in_Resolution (vec2) and in_Time (float); undeclared names are ignored.
#include <string_view>

#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

// 1 when the shader can be used now: render level 0, a number of 0 or more, a device with
// shaders, a program that compiled.
int sys_shader_exists(double shader);
// Gives the row the shader (time, amount and fade timer from 0) when it is usable. The
// row's uniform grids stay.
void sys_shader_init(platform::Handle table, int row, double shader);
// Switches the row's shader on and sets every uniform (built-ins first, then the row's
// floats, matrices and samplers); leaves the shader on. Nothing when it is not usable.
void sys_shader_perform(platform::Handle table, int row);
// The same with the frame's seconds, the pointer relative to the draw origin, the draw
// origin and the sprite frame for samplers given.
struct ShaderBinding {
  double time_frame = 0;
  double mouse_x = 0, mouse_y = 0;
  double offset_x = 0, offset_y = 0;
  double frame = 0;
};
void sys_shader_perform_ext(platform::Handle table, int row, const ShaderBinding& binding);
// Binds one texture stage: a number is a sprite (its sub-image `frame`), a text names a
// variable of the drawing script object holding a surface. Anything else binds nothing.
void sys_shader_set_sampler(int stage, const platform::Value& source, double frame);

// Immediate setters (not actions). With a parent, an attachment is looked up under that
// character; without one, under any character. Only on a row whose shader is usable.
void orvik_set_shader_float(const platform::Value& id, int type, std::string_view name, double value);
void orvik_set_shader_float(const platform::Value& id, int type, const platform::Value& parent,
                            std::string_view name, double value);
// A matrix uniform always receives the world-view-projection matrix in force at binding;
// the value is taken and ignored.
void orvik_set_shader_matrix(const platform::Value& id, int type, std::string_view name, double value);
void orvik_set_shader_matrix(const platform::Value& id, int type, const platform::Value& parent,
                             std::string_view name, double value);
void orvik_set_shader_sampler(const platform::Value& id, int type, std::string_view name,
                              const platform::Value& source);
void orvik_set_shader_sampler(const platform::Value& id, int type, const platform::Value& parent,
                              std::string_view name, const platform::Value& source);

// ---- shader actions: a start fades the amount 0 -> 1, a stop 1 -> 0 and then removes the
// shader with the row's uniform grids. Each completes once, when its fade is over (at once
// when nothing usable is addressed). Every action keeps its own timer. ----
void orvik_scene_shader_start(const platform::Value& id, double shader, double duration, double ease = 0);
void orvik_scene_shader_stop(const platform::Value& id, double duration, double ease = 0);
void orvik_char_shader_start(const platform::Value& id, double shader, double duration, double ease = 0);
void orvik_char_shader_stop(const platform::Value& id, double duration, double ease = 0);
void orvik_attach_shader_start(const platform::Value& character, const platform::Value& id, double shader,
                               double duration, double ease = 0);
void orvik_attach_shader_stop(const platform::Value& character, const platform::Value& id, double duration,
                              double ease = 0);
void orvik_textbox_shader_start(const platform::Value& id, double shader, double duration, double ease = 0);
void orvik_textbox_shader_stop(const platform::Value& id, double duration, double ease = 0);
void orvik_text_shader_start(const platform::Value& id, double shader, double duration, double ease = 0);
void orvik_text_shader_stop(const platform::Value& id, double duration, double ease = 0);
void orvik_label_shader_start(const platform::Value& id, double shader, double duration, double ease = 0);
void orvik_label_shader_stop(const platform::Value& id, double duration, double ease = 0);
void orvik_prompt_shader_start(const platform::Value& id, double shader, double duration, double ease = 0);
void orvik_prompt_shader_stop(const platform::Value& id, double duration, double ease = 0);
void orvik_perspective_shader_start(double shader, double duration, double ease = 0);
void orvik_perspective_shader_stop(double duration, double ease = 0);

}  // namespace orvik
