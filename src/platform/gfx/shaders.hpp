#pragma once
// Shader programs: GLSL 330 core sources listed in <asset root>/shaders.tsv, compiled when
// the device opens, addressed by handle (the list's index) or name.
//
// The layout every program follows (the default sprite shader uses the same):
//   attributes  in vec2 in_Position;      // pixels of the current view or target
//               in vec4 in_Colour;        // vertex colour and alpha
//               in vec2 in_TextureCoord;  // texture coordinates of the bound texture
//   uniforms    uniform mat4 orvik_WorldViewProjection;  // set at every draw
//               uniform sampler2D orvik_BaseTexture;     // texture stage 0
//   varyings    out vec2 v_vTexcoord; out vec4 v_vColour;  (vertex -> fragment)
//   output      out vec4 out_Colour;      // the fragment colour (straight alpha)
// Untextured draws bind a 1x1 white texture, so texture(orvik_BaseTexture, v_vTexcoord) *
// v_vColour is always the plain result. The game's shaders also declare the uniforms the
// engine sets by name: in_Amount (float), in_Mouse, in_Offset, in_Resolution (vec2) and
// in_Time (float); a program need not use them, and names it does not declare are ignored.
#include <string>
#include <string_view>

#include "platform/gfx/texture.hpp"

namespace platform::gfx {

// Reads a shader list and compiles its programs (replacing those known so far); false
// (logged) when the list cannot be read. The device calls it with <asset root>/shaders.tsv.
bool shaders_load_list(const std::string& path);
// Compiles a program from sources; returns its handle (from 1000 up) whether or not it
// compiled; `log` receives the compiler's messages when given.
int shader_add(std::string_view name, const std::string& vertex_source, const std::string& fragment_source,
               std::string* log = nullptr);

bool shader_is_supported();  // false on the `none` device
bool shader_exists(int shader);
bool shader_is_compiled(int shader);
int shader_find(std::string_view name);  // -1
const std::string& shader_get_name(int shader);

// The current shader; -1 is the default sprite shader.
void shader_set(int shader);  // an unknown or uncompiled shader selects the default
void shader_reset();
int shader_current();

// Handles of a uniform or a sampler of one shader; -1 when the shader does not declare it.
int shader_get_uniform(int shader, std::string_view name);
int shader_get_sampler_index(int shader, std::string_view name);
// Uniforms are set on the current shader; -1 handles are ignored.
void shader_set_uniform_f(int handle, float a);
void shader_set_uniform_f(int handle, float a, float b);
void shader_set_uniform_f(int handle, float a, float b, float c);
void shader_set_uniform_f(int handle, float a, float b, float c, float d);
// The current world-view-projection matrix.
void shader_set_uniform_matrix(int handle);
void shader_set_uniform_matrix_value(int handle, const Matrix4& m);
// Binds a texture to a sampler stage of the current shader (from shader_get_sampler_index).
void texture_set_stage(int stage, const Texture& texture);

// The combined world, view and projection transform in force now: maps target pixels to
// clip space.
Matrix4 matrix_get_world_view_projection();

}  // namespace platform::gfx
