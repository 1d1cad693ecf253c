// Shaders of entity rows: usability, uniforms read back from pixels drawn through a test
// program, samplers, the setters, and the fade actions with their completion rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/shader.hpp"
#include "motion_story.hpp"
#include "motion_support.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace {

using namespace orvik;
using namespace motion_test;
namespace gfx = platform::gfx;

// Shared by the test programs. The texture coordinate and colour are passed on although neither
// fragment shader reads them, which GLSL permits. The version directive must come before any other
// statement, so each source string starts with it.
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

// Red: in_Amount; green: the float "u_green"; blue: in_Time / 10; alpha: in_Resolution.x / 1000.
const char* uniforms_fragment = R"(#version 330 core
uniform float in_Amount;
uniform float in_Time;
uniform vec2 in_Resolution;
uniform float u_green;
out vec4 out_Colour;
void main() { out_Colour = vec4(in_Amount, u_green, in_Time / 10.0, in_Resolution.x / 1000.0); })";

// The texture bound to the sampler "u_tex".
const char* sampler_fragment = R"(#version 330 core
uniform sampler2D u_tex;
out vec4 out_Colour;
void main() { out_Colour = texture(u_tex, vec2(0.5)); })";

// Runs the story on the offscreen device, because the inherited default has no pixels to read
// back.
class ShaderRender : public StoryTest {
 protected:
  ShaderRender() : StoryTest(gfx::DeviceKind::Offscreen) {}
  void SetUp() override {
    StoryTest::SetUp();
    // The device can be queried only after the base SetUp has started the game. Skipping here also
    // keeps the test body from running.
    if (!h.device_ok() || !gfx::shader_is_supported()) GTEST_SKIP() << "no OpenGL on the offscreen device";
  }

  // Fills a 16 x 16 surface through the row's shader and reads its centre.
  gfx::Pixel draw_through(Handle t, int row, const ShaderBinding& b) {
    // The order matters: the target is set and cleared, the row's shader is bound, the rectangle
    // runs it over the whole canvas, and then the state is restored before the pixel is read. The
    // canvas is freed here, so the caller gets only a copy of the pixel.
    const int canvas = gfx::surface_create(16, 16);
    gfx::surface_set_target(canvas);
    gfx::draw_clear_alpha(gfx::c_black, 0);
    // Blending would mix the shader's alpha into the stored colours, and the channels could no
    // longer be read as plain uniform values.
    gfx::draw_set_blend_enable(false);
    sys_shader_perform_ext(t, row, b);
    gfx::draw_rectangle(0, 0, 16, 16, false);
    gfx::shader_reset();
    gfx::draw_set_blend_enable(true);
    gfx::surface_reset_target();
    const gfx::Pixel p = gfx::surface_read_pixel(canvas, 8, 8);
    gfx::surface_free(canvas);
    return p;
  }
};

// Each channel carries one uniform, so a single pixel checks four of them: 0.5 gives 128 of 255,
// u_green 0.25 gives 64, the time 2.5 / 10 gives 64, and the row width 500 / 1000 gives an alpha
// of 128. The tolerance of 2 covers rounding to bytes.
TEST_F(ShaderRender, BuiltInAndUserUniformsReachTheProgram) {
  std::string log;
  const int program = gfx::shader_add("test_uniforms", vertex, uniforms_fragment, &log);
  ASSERT_EQ(sys_shader_exists(program), 1) << log;
  Table scenes{TableKind::scene};
  const int row = add_visual_row(TableKind::scene, scenes.handle, "bg", 500, 100);
  Handle t = scenes.handle;
  sys_shader_init(t, row, program);
  // Set directly after the shader is initialised, so no fade has to run to reach a partial amount.
  platform::grid_set(t, col::shader_amount, row, 0.5);
  platform::grid_set(t, col::shader_time, row, 2);
  const Handle floats = platform::grid_create(col::float_uniform::width, 1);
  platform::grid_set(floats, col::float_uniform::float_name, 0, "u_green");
  platform::grid_set(floats, col::float_uniform::float_value, 0, 0.25);
  platform::grid_set(t, col::shader_float_grid, row, floats);

  ShaderBinding b;
  b.time_frame = 0.5;  // in_Time becomes 2.5
  gfx::Pixel p = draw_through(t, row, b);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.g, 64, 2);
  EXPECT_NEAR(p.b, 64, 2);
  EXPECT_NEAR(p.a, 128, 2);
  // The advanced time is written back to the row, so drawing moves the shader clock.
  EXPECT_EQ(at(t, col::shader_time, row), 2.5);
  EXPECT_GE(at(floats, col::float_uniform::float_handle, 0), 0);  // resolved at binding

  // A user float named like a built-in overrides it.
  platform::grid_resize(floats, col::float_uniform::width, 2);
  // The second draw takes the row's own time to 3, a blue of about 77; the expected 128 can only
  // come from the override, 5 / 10.
  platform::grid_set(floats, col::float_uniform::float_name, 1, "in_Time");
  platform::grid_set(floats, col::float_uniform::float_value, 1, 5);
  p = draw_through(t, row, b);
  EXPECT_NEAR(p.b, 128, 2);
}

// The sampler row stores the name of a variable rather than a surface index. The name is looked up
// when the row is drawn, so the variable may appear later than the row.
TEST_F(ShaderRender, SamplerTakesTheSurfaceHeldInAVariable) {
  const int program = gfx::shader_add("test_sampler", vertex, sampler_fragment);
  ASSERT_EQ(sys_shader_exists(program), 1);
  Table scenes{TableKind::scene};
  const int row = add_visual_row(TableKind::scene, scenes.handle, "bg");
  Handle t = scenes.handle;
  sys_shader_init(t, row, program);
  const Handle samplers = platform::grid_create(col::sampler::width, 1);
  platform::grid_set(samplers, col::sampler::sampler_name, 0, "u_tex");
  platform::grid_set(samplers, col::sampler::sampler_source, 0, "tex_surface");
  platform::grid_set(t, col::shader_sampler_grid, row, samplers);
  // The variable belongs to the story, which must be the current object while the row is drawn.
  SelfScope scope(story);

  // No such variable yet: nothing is bound, and nothing breaks.
  EXPECT_NO_FATAL_FAILURE(draw_through(t, row, ShaderBinding{}));
  const int green = gfx::surface_create(4, 4);
  gfx::surface_clear(green, gfx::c_green, 1);
  story->set_var("tex_surface", green);
  const gfx::Pixel p = draw_through(t, row, ShaderBinding{});
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.r, 0);
  gfx::surface_free(green);
}

TEST_F(ShaderRender, Usability) {
  const int good = gfx::shader_add("test_good", vertex, sampler_fragment);
  // The undeclared name cannot compile. The returned index is not asserted, as only the usability
  // answer matters here.
  const int bad = gfx::shader_add("test_bad", vertex, "#version 330 core\nvoid main() { nonsense; }");
  EXPECT_EQ(sys_shader_exists(good), 1);
  EXPECT_EQ(sys_shader_exists(bad), 0);
  EXPECT_EQ(sys_shader_exists(-1), 0);
  // Even a program that compiled counts as unusable at this level. The setting is global, so it
  // goes back to 0 before the test ends.
  ov_renderlevel = 1;
  EXPECT_EQ(sys_shader_exists(good), 0);
  ov_renderlevel = 0;
}

// The story's scene rows, made as a create leaves them.
int scene_row(ScriptState& s, const char* name, double z = 0) {
  const int row = add_visual_row(TableKind::scene, s.ds_scene, name);
  platform::grid_set(s.ds_scene, col::z, row, z);
  return row;
}
// Looks the row up by name, so that a test need not rely on the index it had when it was added.
int row_named(Handle t, const char* name) {
  return platform::grid_find_in_column(t, col::name, name);
}

// Two fades of 0.25 s and 0.5 s act on the same row within one event. The event may finish only
// when both have, although they write the same amount.
TEST_F(ShaderRender, StartFadesInAndTwoActionsOnOneRowEachComplete) {
  ScriptState& s = story->s();
  scene_row(s, "bg");
  MotionStory::blocks = [](MotionStory&) {
    if (orvik_event()) {
      orvik_scene_shader_start("bg", 0, 0.25);  // sh_greyscale
      orvik_scene_shader_start("bg", 0, 0.5);
    }
    // The empty event gives the sequence somewhere to go, which makes the completion of the first
    // one visible in event_current.
    if (orvik_event()) {
    }
  };
  h.run(9);  // 0.15 s: both fading
  const int row = row_named(s.ds_scene, "bg");
  EXPECT_EQ(at(s.ds_scene, col::shader, row), 0);
  EXPECT_GT(at(s.ds_scene, col::shader_amount, row), 0);
  EXPECT_LT(at(s.ds_scene, col::shader_amount, row), 1);
  EXPECT_EQ(s.event_current, 0);
  // The total is now 49 frames, about 0.82 s at 60 steps a second, which is past the longer fade.
  h.run(40);
  EXPECT_EQ(at(s.ds_scene, col::shader_amount, row), 1);
  EXPECT_GE(s.event_current, 1);  // the event did not hang on a shared timer
}

// One stop for all rows has to complete even though the row named "plain" has nothing to fade. It
// also has to release the uniform grid of the row that does.
TEST_F(ShaderRender, StopForAllStopsEveryRowThatHasAShader) {
  ScriptState& s = story->s();
  scene_row(s, "lit", 10);
  scene_row(s, "plain", 0);  // the last row has no shader
  const int lit = row_named(s.ds_scene, "lit");
  sys_shader_init(s.ds_scene, lit, 0);
  // Puts the row in the state of a finished fade in, so the stop has a full amount to fade from.
  platform::grid_set(s.ds_scene, col::shader_amount, lit, 1);
  MotionStory::blocks = [](MotionStory&) {
    if (orvik_event()) {
      orvik_set_shader_float("lit", orvik_type_scene, "u_a", 1);
      orvik_set_shader_float("lit", orvik_type_scene, "u_b", 2);
      // Setting a known name again replaces its value in place: the grid keeps two rows, and row 0
      // goes from 1 to 3.
      orvik_set_shader_float("lit", orvik_type_scene, "u_a", 3);
      orvik_set_shader_float("plain", orvik_type_scene, "u_a", 3);  // no usable shader: nothing kept
    }
    if (orvik_event()) orvik_scene_shader_stop(all, 0.1);
    if (orvik_event()) {
    }
  };
  h.run(1);
  // The handle is kept from before the stop because the row's cell becomes -1 afterwards; without
  // it the test could not tell a destroyed grid from one merely forgotten.
  const Handle floats = static_cast<Handle>(at(s.ds_scene, col::shader_float_grid, lit));
  ASSERT_TRUE(platform::grid_exists(floats));
  ASSERT_EQ(platform::grid_height(floats), 2);
  EXPECT_EQ(platform::grid_get(floats, 0, 0), platform::Value("u_a"));
  EXPECT_EQ(at(floats, col::float_uniform::float_value, 0), 3);
  EXPECT_EQ(at(s.ds_scene, col::shader_float_grid, row_named(s.ds_scene, "plain")), -1);
  // Twenty frames are about 0.33 s, well beyond the 0.1 s fade.
  h.run(20);
  EXPECT_GE(s.event_current, 2);
  EXPECT_EQ(at(s.ds_scene, col::shader, lit), -1);
  EXPECT_EQ(at(s.ds_scene, col::shader_float_grid, lit), -1);
  EXPECT_FALSE(platform::grid_exists(floats));
}

TEST_F(ShaderRender, NothingAtRenderLevelOne) {
  ScriptState& s = story->s();
  scene_row(s, "bg");
  ov_renderlevel = 1;
  MotionStory::blocks = [](MotionStory&) {
    // A fade of 5 s would take 300 frames, so an event that is over after two frames shows that no
    // waiting took place.
    if (orvik_event()) orvik_scene_shader_start("bg", 0, 5);
    if (orvik_event()) {
    }
  };
  h.run(2);
  EXPECT_GE(s.event_current, 1);  // completed at once
  // Index 0 is enough here because the test adds a single scene row.
  EXPECT_EQ(at(s.ds_scene, col::shader, 0), -1);
  ov_renderlevel = 0;
}

}  // namespace
