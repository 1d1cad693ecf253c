/*
 * Checks how a row's scale factors are measured from real table rows: by the sprite for a scene,
 * by the surface for a text, and as 1 when the sprite is missing. One test walks through the three
 * tables of a single initialised object, and each call writes its factors into the row, where they
 * are read back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core_support.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::Value;
using ScaleInit = test::CoreTest;

double factor(platform::Handle t, int column, int row) {
  return platform::grid_get(t, column, row).number();
}

TEST_F(ScaleInit, MeasuresTheSpriteOrTheTextSurface) {
  platform::Instance* inst = make();
  // orvik_object_init takes no instance, so the scope has to name the object before it runs.
  SelfScope self(inst);
  orvik_object_init();
  ScriptState* s = script_state(*inst);

  // Four bytes for each of the 100 x 50 pixels; only the image size affects the factors.
  const std::vector<std::uint8_t> pixels(100 * 50 * 4, 255);
  const int sprite = platform::gfx::sprite_add_from_pixels(pixels.data(), 100, 50, 1, 0, 0, "spr_core_scale");
  ASSERT_GE(sprite, 0);
  const int scene = table_add_row(TableKind::scene, s->ds_scene);
  platform::grid_set(s->ds_scene, col::sprite, scene, sprite);
  sys_scale_init(s->ds_scene, scene, 1920, 1080, 1280, 720, scale_stretch);
  // Stretch treats the axes separately: 1920 / 100 = 19.2 and 1080 / 50 = 21.6.
  EXPECT_DOUBLE_EQ(factor(s->ds_scene, col::offset_xscale, scene), 19.2);
  EXPECT_DOUBLE_EQ(factor(s->ds_scene, col::offset_yscale, scene), 21.6);
  // A fraction between two modes keeps the factors the row had.
  sys_scale_init(s->ds_scene, scene, 1920, 1080, 1280, 720, 4.5);
  EXPECT_DOUBLE_EQ(factor(s->ds_scene, col::offset_xscale, scene), 19.2);

  // A text row is measured by its surface, 1 x 1 while it has none.
  const int text = table_add_row(TableKind::text, s->ds_text);
  platform::grid_set(s->ds_text, col::sprite, text, sprite);  // the speaker column, not a sprite
  // Reading the speaker column as a sprite would give 1920 / 100 = 19.2 instead of 1920 / 1.
  sys_scale_init(s->ds_text, text, 1920, 1080, 1280, 720, scale_x);
  EXPECT_DOUBLE_EQ(factor(s->ds_text, col::offset_xscale, text), 1920);
  EXPECT_DOUBLE_EQ(factor(s->ds_text, col::offset_yscale, text), 1920);
  const int surf = platform::gfx::surface_create(480, 60);
  platform::grid_set(s->ds_text, col::surf, text, surf);
  // The stored factors come from the earlier call, so it is repeated once the surface is set: 1920
  // / 480 = 4.
  sys_scale_init(s->ds_text, text, 1920, 1080, 1280, 720, scale_x);
  EXPECT_DOUBLE_EQ(factor(s->ds_text, col::offset_xscale, text), 4);

  // A row of another table measured by a sprite that does not exist: factors 1.
  const int box = table_add_row(TableKind::textbox, s->ds_textbox);
  // Unlike a text row without a surface, this one is not measured as 1 x 1, which would give large
  // factors.
  platform::grid_set(s->ds_textbox, col::sprite, box, 9999);
  sys_scale_init(s->ds_textbox, box, 1920, 1080, 1280, 720, scale_fill);
  EXPECT_EQ(platform::grid_get(s->ds_textbox, col::offset_xscale, box), Value(1));
  EXPECT_EQ(platform::grid_get(s->ds_textbox, col::offset_yscale, box), Value(1));

  // The object's tables are cleared while the sprite still exists, since the scene and text rows
  // hold its index.
  orvik_object_clear(1);
  platform::gfx::sprite_delete(sprite);
}

}  // namespace
}  // namespace orvik
