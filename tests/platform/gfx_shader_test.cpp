// Shaders: the game's programs compile, uniforms and samplers reach the GPU by name.
#include <filesystem>
#include <fstream>

#include "gfx_support.hpp"
#include "platform/gfx/shaders.hpp"

namespace {

using namespace platform::gfx;
using gfx_test::Render;

// The repository's shader list, next to this source tree.
std::string repo_shader_list() {
  // Climbs three levels from this source file (its folder, then tests, then the root), so the
  // result depends on how deep the file sits in the tree.
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
          "shaders.tsv")
      .string();
}

// Every program these tests add from source, except the matrix one, is built with this vertex
// stage. Its two outputs have to match the fragment stage's inputs by name and type. No test sets
// orvik_WorldViewProjection itself, yet rectangles are expected at their pixel positions, so the
// shader layer has to fill it.
const char* vertex = R"(#version 330 core
in vec2 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 orvik_WorldViewProjection;
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  gl_Position = orvik_WorldViewProjection * vec4(in_Position, 0.0, 1.0);
  v_vTexcoord = in_TextureCoord;
  v_vColour = in_Colour;
})";

// Writes its uniforms out as the colour, so a read-back shows what arrived.
const char* probe = R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform float in_Amount;
uniform vec2 in_Mouse;
uniform float in_Time;
out vec4 out_Colour;
void main() { out_Colour = vec4(in_Amount, in_Mouse.x / 255.0, in_Mouse.y / 255.0 + in_Time, 1.0); })";

TEST_F(Render, GameShadersCompile) {
  ASSERT_TRUE(shaders_load_list(repo_shader_list()));
  for (const char* name : {"sh_greyscale", "sh_wave", "sh_stage", "sh_tint"}) {
    SCOPED_TRACE(name);
    int s = shader_find(name);
    ASSERT_GE(s, 0);
    EXPECT_TRUE(shader_is_compiled(s));
  }
  EXPECT_EQ(shader_find("sh_stage"), 2);  // the tour's full-screen pass is asset 2
  // A handle of 0 or more means the name was found; -1 is the answer for an unknown one.
  EXPECT_GE(shader_get_uniform(2, "in_Amount"), 0);
  EXPECT_GE(shader_get_uniform(2, "in_Mouse"), 0);
  EXPECT_GE(shader_get_uniform(2, "in_Resolution"), 0);
  EXPECT_GE(shader_get_uniform(2, "in_Time"), 0);
}

// Listed programs are compiled when first used, so a start compiles none it does not set; a
// broken one is reported then, and its draws use the built-in program.
TEST_F(Render, ListedShaderCompilesAtItsFirstUse) {
  auto dir = gfx_test::temp_dir("shaders_lazy");
  std::filesystem::create_directories(dir / "shaders");
  // Each stream is a temporary, so it is flushed and closed at the end of its statement, before
  // the list is loaded. The sources go into a "shaders" folder beside the list, while the list
  // gives bare file names.
  std::ofstream(dir / "shaders" / "v.vsh") << vertex;
  std::ofstream(dir / "shaders" / "probe.fsh") << probe;
  std::ofstream(dir / "shaders" / "bad.fsh") << "#version 330 core\nvoid main() { not glsl; }";
  // Tab-separated rows under a header. The first column is the index used as the shader's id
  // below, so 0 is the good program and 1 the broken one.
  std::ofstream(dir / "shaders.tsv") << "index\tname\tvertex\tfragment\tnotes\n0\tsh_probe\tv.vsh\tprobe.fsh\t\n"
                                        "1\tsh_bad\tv.vsh\tbad.fsh\t\n";
  ASSERT_TRUE(shaders_load_list((dir / "shaders.tsv").string()));
  // Still zero although the list names a broken program: loading compiles nothing, and neither do
  // the existence and name lookups that follow.
  EXPECT_EQ(platform::log_error_count(), 0);
  EXPECT_TRUE(shader_exists(1));
  EXPECT_EQ(shader_get_name(1), "sh_bad");
  EXPECT_EQ(platform::log_error_count(), 0);
  int s = canvas(4, 4);
  surface_set_target(s);
  // Quiet mode keeps the expected error out of the output but does not stop the counting, as the
  // count of 1 below shows.
  platform::log_set_quiet(true);
  shader_set(1);
  platform::log_set_quiet(false);
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_EQ(shader_current(), -1);
  shader_set(0);
  EXPECT_EQ(shader_current(), 0);
  // in_Mouse and in_Time are left unset, and GL starts uniforms at zero, so the probe writes (1,
  // 0, 0, 1), which reads back as pure red.
  shader_set_uniform_f(shader_get_uniform(0, "in_Amount"), 1.0f);
  draw_rectangle(0, 0, 4, 4, false);
  shader_reset();
  surface_reset_target();
  EXPECT_PIXEL(s, 1, 1, 255, 0, 0, 255);
  EXPECT_FALSE(shader_is_compiled(1));
  EXPECT_EQ(platform::log_error_count(), 1);  // tried once
}

TEST_F(Render, BuiltAssetsCarryTheShaderList) {
  std::string list = std::string(ORVIK_TEST_ASSETS) + "/shaders.tsv";
  // Skips instead of failing, because the list is only there once the asset build has run.
  if (!std::filesystem::exists(list)) GTEST_SKIP() << "the asset build has not copied shaders.tsv yet";
  ASSERT_TRUE(shaders_load_list(list));
  EXPECT_TRUE(shader_is_compiled(2));
}

TEST_F(Render, GreyscaleAtFullAmountDrainsTheColour) {
  ASSERT_TRUE(shaders_load_list(repo_shader_list()));
  int grey = shader_find("sh_greyscale");
  int s = canvas(8, 8);
  surface_set_target(s);
  shader_set(grey);
  shader_set_uniform_f(shader_get_uniform(grey, "in_Amount"), 1.0f);
  draw_set_colour(c_red);
  draw_rectangle(0, 0, 4, 8, false);
  // Both rectangles use one program in one pass, so the first has to be drawn with the old value
  // even if draws are batched. Red at full amount gives 76, which is 255 × 0.299, the usual luma
  // weight of red; at amount 0 it stays 255.
  shader_set_uniform_f(shader_get_uniform(grey, "in_Amount"), 0.0f);
  draw_rectangle(4, 0, 8, 8, false);
  shader_reset();
  surface_reset_target();
  EXPECT_PIXEL(s, 1, 1, 76, 76, 76, 255);
  EXPECT_PIXEL(s, 6, 1, 255, 0, 0, 255);  // the uniform changed between the two draws
}

TEST_F(Render, UniformsReachTheProgramByName) {
  std::string log;
  int sh = shader_add("probe", vertex, probe, &log);
  ASSERT_TRUE(shader_is_compiled(sh)) << log;
  EXPECT_EQ(shader_get_uniform(sh, "in_Offset"), -1);  // not declared
  int s = canvas(4, 4);
  surface_set_target(s);
  shader_set(sh);
  EXPECT_EQ(shader_current(), sh);
  shader_set_uniform_f(shader_get_uniform(sh, "in_Amount"), 0.5f);
  // The probe divides these by 255, so 51 comes back as 51 in green. Blue is 102 / 255 + 0.25 =
  // 0.65, or 165.75, read as 166, and the amount of 0.5 gives 127.5 in red, read as 128.
  shader_set_uniform_f(shader_get_uniform(sh, "in_Mouse"), 51.0f, 102.0f);
  shader_set_uniform_f(shader_get_uniform(sh, "in_Time"), 0.25f);
  shader_set_uniform_f(-1, 1.0f);  // an unknown name's handle does nothing
  draw_rectangle(0, 0, 4, 4, false);
  shader_reset();
  EXPECT_EQ(shader_current(), -1);
  surface_reset_target();
  EXPECT_PIXEL(s, 1, 1, 128, 51, 166, 255);
}

// Both programs share the same source, so their raw GL locations may well be equal. A handle must
// therefore also tell which shader it belongs to, or a's value would land in b.
TEST_F(Render, UniformHandleOfAnotherShaderIsIgnored) {
  int a = shader_add("a", vertex, probe);
  int b = shader_add("b", vertex, probe);
  int s = canvas(4, 4);
  surface_set_target(s);
  shader_set(b);
  shader_set_uniform_f(shader_get_uniform(b, "in_Amount"), 0.0f);
  shader_set_uniform_f(shader_get_uniform(a, "in_Amount"), 1.0f);  // a is not current
  draw_rectangle(0, 0, 4, 4, false);
  shader_reset();
  surface_reset_target();
  // Red carries in_Amount: 0 means b kept its own value, 255 would mean the write through a's
  // handle got in.
  EXPECT_EQ(surface_read_pixel(s, 1, 1).r, 0);
}

TEST_F(Render, BrokenShaderReportsItselfAndDrawsWithTheDefault) {
  std::string log;
  platform::log_set_quiet(true);
  // The failure comes back three ways: a valid id, a false compiled flag and text in the log
  // string.
  int bad = shader_add("bad", vertex, "#version 330 core\nvoid main() { this is not glsl; }", &log);
  platform::log_set_quiet(false);
  EXPECT_TRUE(shader_exists(bad));
  EXPECT_FALSE(shader_is_compiled(bad));
  EXPECT_FALSE(log.empty());
  int s = canvas(4, 4);
  surface_set_target(s);
  // Setting a shader that failed to compile leaves none current, so the green rectangle comes from
  // the built-in program.
  shader_set(bad);
  EXPECT_EQ(shader_current(), -1);
  draw_set_colour(c_green);
  draw_rectangle(0, 0, 4, 4, false);
  surface_reset_target();
  EXPECT_PIXEL(s, 1, 1, 0, 255, 0, 255);
}

TEST_F(Render, SamplerStageShowsTheBoundSurface) {
  // The base texture is multiplied by zero, so it is referenced but adds nothing, and the result
  // is purely what u_Other samples.
  const char* two = R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D orvik_BaseTexture;
uniform sampler2D u_Other;
out vec4 out_Colour;
void main() { out_Colour = texture(u_Other, v_vTexcoord) + texture(orvik_BaseTexture, v_vTexcoord) * 0.0; })";
  int sh = shader_add("two", vertex, two);
  ASSERT_TRUE(shader_is_compiled(sh));
  int stage = shader_get_sampler_index(sh, "u_Other");
  // Stage 0 is left to the texture being drawn, so an extra sampler has to start at 1.
  EXPECT_GE(stage, 1);
  EXPECT_EQ(shader_get_sampler_index(sh, "u_Missing"), -1);
  int other = canvas(4, 4);
  surface_clear(other, c_blue, 1);
  int base = canvas(4, 4);
  surface_clear(base, c_red, 1);
  int s = canvas(4, 4);
  surface_set_target(s);
  shader_set(sh);
  texture_set_stage(stage, surface_get_texture(other));
  // The drawn surface is red and the bound one blue, so a sampler reading the wrong stage would
  // show up as red.
  draw_surface(base, 0, 0);
  shader_reset();
  surface_reset_target();
  EXPECT_PIXEL(s, 1, 1, 0, 0, 255, 255);
}

TEST_F(Render, MatrixUniformReceivesTheWorldViewProjection) {
  const char* own_matrix = R"(#version 330 core
in vec2 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 u_Matrix;
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  gl_Position = u_Matrix * vec4(in_Position, 0.0, 1.0);
  v_vTexcoord = in_TextureCoord;
  v_vColour = in_Colour;
})";
  const char* white = R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
out vec4 out_Colour;
void main() { out_Colour = v_vColour; })";
  int sh = shader_add("matrix", own_matrix, white);
  ASSERT_TRUE(shader_is_compiled(sh));
  int s = canvas(16, 16);
  surface_set_target(s);
  shader_set(sh);
  // Comes after the target and shader are set, since it copies the transform in force into the
  // current program. Left at zero, the matrix would collapse every vertex and nothing would be
  // drawn.
  shader_set_uniform_matrix(shader_get_uniform(sh, "u_Matrix"));
  draw_rectangle(8, 8, 12, 12, false);
  shader_reset();
  surface_reset_target();
  EXPECT_PIXEL(s, 9, 9, 255, 255, 255, 255);
  // One pixel outside the rectangle's corner at (8, 8), so a shifted or scaled matrix is caught
  // too.
  EXPECT_PIXEL(s, 7, 7, 0, 0, 0, 0);
}

// A plain TEST without the Render fixture, so it opens and closes its own device. Names and ids
// still come from the list, but handles are -1 and no shader becomes current.
TEST(GfxShaderNone, NoneDeviceKnowsNamesButCompilesNothing) {
  ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
  EXPECT_FALSE(shader_is_supported());
  ASSERT_TRUE(shaders_load_list(repo_shader_list()));
  EXPECT_TRUE(shader_exists(2));
  EXPECT_FALSE(shader_is_compiled(2));
  EXPECT_EQ(shader_get_uniform(2, "in_Amount"), -1);
  shader_set(2);
  EXPECT_EQ(shader_current(), -1);
  shader_set_uniform_f(0, 1.0f);
  device_close();
}

}  // namespace
