// Characters and emotes drawn on the offscreen device: the composite's order, the shade,
// the talking face, the replace cross-fade and the top pass over the textboxes, read back
// from surfaces. Skipped when no GL context can be made.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/characters/attachment.hpp"
#include "engine/characters/character.hpp"
#include "engine/characters/emote.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "stage_support.hpp"

namespace {

using namespace orvik;
namespace ch = col::character;
namespace gfx = platform::gfx;
using platform::Handle;
using platform::Value;

void expect_near(gfx::Pixel p, int r, int g, int b, int tolerance = 4) {
  EXPECT_NEAR(p.r, r, tolerance) << "red";
  EXPECT_NEAR(p.g, g, tolerance) << "green";
  EXPECT_NEAR(p.b, b, tolerance) << "blue";
}

class CharRender : public stage_test::Stage {
 protected:
  void SetUp() override {
    if (!open(gfx::DeviceKind::Offscreen))
      GTEST_SKIP() << "no OpenGL context could be created on the offscreen device; render test skipped";
    red = solid_sprite(40, 40, 0x0000FF);
    green = solid_sprite(40, 40, 0x00FF00);
    blue = solid_sprite(10, 10, 0xFF0000);
    white = solid_sprite(5, 5, 0xFFFFFF);
    black = solid_sprite(16, 16, 0x000000);
  }
  Handle chars() { return state().ds_character; }
  int row_of(const Value& id) { return platform::grid_find_in_column(chars(), col::name, id); }
  double at(const Value& id, int column) { return cell(chars(), column, row_of(id)); }
  void set(const Value& id, int column, double v) { platform::grid_set(chars(), column, row_of(id), v); }
  gfx::Pixel composite(const Value& id, int x, int y) {
    return gfx::surface_read_pixel(static_cast<int>(at(id, col::surf)), x, y);
  }
  gfx::Pixel pixel(int x, int y) { return gfx::surface_read_pixel(gfx::application_surface(), x, y); }
  void story(std::function<void()> make) {
    obj().story = [make] {
      if (orvik_event()) make();
      if (orvik_event()) stage_test::hold();
    };
  }
  // "a": a red body with a green idle and a blue talking face at (5, 5), lit, not speaking.
  void lit_with_faces() {
    int idle = solid_sprite(10, 10, 0x00FF00), talk = solid_sprite(10, 10, 0xFF0000);
    story([&] { orvik_char_create("a", red, idle, talk, 0, 0, 0, 5, 5, 0, -4, 0); });
    run(1);
    set("a", ch::speaker_flag, -4);
    set("a", ch::highlight, 0);
  }
  int red = -1, green = -1, blue = -1, white = -1, black = -1;
};

TEST_F(CharRender, AttachmentsAboveZeroLieBehindTheBodyTheOthersInFront) {
  story([&] {
    orvik_char_create("mixed", red, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_attach_create("mixed", "back", green, 0, 0, 5, -4, 0);
    orvik_attach_create("mixed", "mid", blue, 0, 0, 0, -4, 0);
    orvik_attach_create("mixed", "front", white, 0, 0, -5, -4, 0);
    orvik_char_create("behind", red, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_attach_create("behind", "a", blue, 0, 0, 1, -4, 0);
    orvik_attach_create("behind", "b", white, 0, 0, 0.5, -4, 0);
  });
  run(1);
  set("mixed", ch::speaker_flag, -4);
  set("behind", ch::speaker_flag, -4);
  platform::grid_set(chars(), ch::highlight, row_of("mixed"), 0);
  platform::grid_set(chars(), ch::highlight, row_of("behind"), 0);
  run(1);
  expect_near(composite("mixed", 2, 2), 255, 255, 255);
  expect_near(composite("mixed", 7, 7), 0, 0, 255);
  expect_near(composite("mixed", 20, 20), 255, 0, 0);
  expect_near(composite("behind", 2, 2), 255, 0, 0);
  expect_near(composite("behind", 7, 7), 255, 0, 0);
}

TEST_F(CharRender, TheShadeDarkensColoursAndLeavesTransparentPixelsAlone) {
  int clear = solid_sprite(40, 40, 0x0000FF, 0, 0, 1, 0);
  story([&] {
    orvik_scene_create("backdrop", white, 0, 0, 1000, 1, 0, -4, 0);
    orvik_char_create("a", red, -4, -4, 0, 0, 0, 0, 0, 0, -4, 0);
    orvik_char_create("ghost", clear, -4, -4, 100, 0, 0, 0, 0, 0, -4, 0);
  });
  run(120);
  double h = at("a", ch::highlight);
  ASSERT_GT(h, 0.99);
  // The last frame carries the shade of the frame before.
  expect_near(pixel(20, 20), static_cast<int>(255 * (1 - 0.66 * h)), 0, 0);
  expect_near(pixel(120, 20), 255, 255, 255);
}

TEST_F(CharRender, ASpeakingCharacterShowsItsTalkingFaceUnlessPaused) {
  lit_with_faces();
  run(1);
  expect_near(pixel(8, 8), 0, 255, 0);
  expect_near(pixel(2, 2), 255, 0, 0);
  set("a", ch::active_text, 1);
  run(1);
  expect_near(pixel(8, 8), 0, 0, 255);
  ov_pause = 1;
  run(1);
  expect_near(pixel(8, 8), 0, 255, 0);
  ov_pause = 0;
  set("a", ch::active_text, 0);
  set("a", ch::active_audio, 1);
  run(1);
  expect_near(pixel(8, 8), 0, 0, 255);
}

// A half-transparent character goes through its composite; at rest the composite is not
// drawn again (its surface is left alone), yet anything that changes it shows in the next
// frame: its surface drawn over by someone else, the face. The shade is the colour the
// composite is drawn with, so it shows without drawing the composite again.
TEST_F(CharRender, ACompositeAtRestIsKeptAndRedrawnOnAnyChange) {
  lit_with_faces();
  set("a", col::alpha, 0.5);
  run(2);
  int surf = static_cast<int>(at("a", col::surf));
  std::uint64_t rest = gfx::surface_content_stamp(surf);
  ASSERT_NE(rest, 0u);
  run(3);
  EXPECT_EQ(gfx::surface_content_stamp(surf), rest);
  expect_near(pixel(2, 2), 128, 0, 0);
  expect_near(pixel(8, 8), 0, 128, 0);

  gfx::surface_clear(surf, 0x00FFFF, 1);
  run(1);
  expect_near(pixel(2, 2), 128, 0, 0);
  set("a", ch::active_text, 1);
  run(1);
  expect_near(pixel(8, 8), 0, 0, 128);
  set("a", ch::active_text, 0);
  run(1);
  std::uint64_t idle = gfx::surface_content_stamp(surf);
  set("a", ch::highlight, 0.5);
  set("a", ch::speaker_flag, 0);
  run(1);
  EXPECT_LT(pixel(2, 2).r, 110);
  EXPECT_EQ(gfx::surface_content_stamp(surf), idle);
}

// An opaque character without attachments is drawn body and face straight onto the stage;
// through its composite (at an alpha a hair below 1) it must look the same, soft edges,
// turns, mirroring, filtering, corner colours and the shade included.
TEST_F(CharRender, DrawnStraightOrThroughItsCompositeACharacterLooksTheSame) {
  // Soft edges both: alpha falls off over the outer 8 pixels.
  auto soft = [](int w, int h, std::uint32_t rgb) {
    return [=](int x, int y) {
      int edge = std::min({x, y, w - 1 - x, h - 1 - y});
      std::uint32_t a = edge >= 8 ? 255 : static_cast<std::uint32_t>(edge * 32);
      return rgb | a << 24;
    };
  };
  int body = painted_sprite(120, 160, soft(120, 160, 0x2080E0), 60, 160);
  int face = painted_sprite(40, 40, soft(40, 40, 0x30C020), 20, 20);
  int grey = solid_sprite(16, 16, 0x808080);
  story([&] {
    orvik_scene_create("backdrop", grey, 0, 0, 1000, 1, 0, -4, 0);
    orvik_char_create("a", body, face, face, 400, 400, 0, 60, 30, 0, -4, 0);
  });
  run(1);
  set("a", ch::speaker_flag, -4);
  struct Case {
    const char* what;
    double xscale, yscale, rot;
    int col1, col3;
    bool filter;
    double shade;
  };
  const Case cases[] = {
      {"plain", 1, 1, 0, 0xFFFFFF, 0xFFFFFF, false, 0},
      {"shaded", 1, 1, 0, 0xFFFFFF, 0xFFFFFF, false, 1},
      {"scaled and filtered", 1.7, 0.6, 0, 0xFFFFFF, 0xFFFFFF, true, 0},
      {"mirrored and turned", -1, 1, 30, 0xFFFFFF, 0xFFFFFF, false, 0.5},
      {"corner colours", 1, 1, 0, 0x40FF80, 0xFF2020, false, 0},
  };
  auto frame = [&](double alpha, double shade) {
    set("a", col::alpha, alpha);
    set("a", ch::highlight, shade);  // the shade drawn is the one at the frame's start
    run(1);
    std::vector<gfx::Pixel> px;
    for (int y = 180; y < 620; y += 3)
      for (int x = 180; x < 620; x += 3) px.push_back(pixel(x, y));
    return px;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("a", col::xscale, c.xscale);
    set("a", col::yscale, c.yscale);
    set("a", col::rot, c.rot);
    set("a", col::col1, c.col1);
    set("a", col::col2, c.col1);
    set("a", col::col3, c.col3);
    set("a", col::col4, c.col3);
    gfx::draw_set_texture_filter(c.filter);
    std::vector<gfx::Pixel> straight = frame(1, c.shade), composed = frame(0.9999, c.shade);
    ASSERT_EQ(straight.size(), composed.size());
    int worst = 0, lit = 0;
    for (std::size_t i = 0; i < straight.size(); ++i) {
      const gfx::Pixel &p = straight[i], &q = composed[i];
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      if (p.r != 128 || p.g != 128 || p.b != 128) ++lit;
    }
    EXPECT_LE(worst, 3);
    EXPECT_GT(lit, 1000) << "the character is in the sampled area";
  }
  gfx::draw_set_texture_filter(false);
}

// Fading, a character goes through its composite; once opaque it is drawn straight and the
// composite's pixels are given back, to be made again by a replace that needs them.
TEST_F(CharRender, ACharacterDrawnStraightKeepsNoComposite) {
  lit_with_faces();
  set("a", col::alpha, 0.5);
  run(1);
  int fading = static_cast<int>(at("a", col::surf));
  EXPECT_TRUE(gfx::surface_exists(fading));
  int with_composite = gfx::surface_storage_count();
  set("a", col::alpha, 1);
  run(1);
  EXPECT_FALSE(gfx::surface_exists(fading));
  EXPECT_EQ(gfx::surface_storage_count(), with_composite - 1);
  expect_near(pixel(2, 2), 255, 0, 0);
  expect_near(pixel(8, 8), 0, 255, 0);
}

// A playing idle face changes only the face's rectangle of the composite; what it leaves
// there must be what drawing the whole composite again gives, soft edges included.
TEST_F(CharRender, AnIdleFacePlayingLeavesTheCompositeAWholeRedrawWould) {
  auto soft = [](int w, int h, int x, int y) {
    int edge = std::min({x, y, w - 1 - x, h - 1 - y});
    return edge >= 6 ? 255u : static_cast<std::uint32_t>(edge * 40);
  };
  int body = painted_sprite(120, 160, [&](int x, int y) { return 0x2080E0u | soft(120, 160, x, y) << 24; });
  const std::uint32_t tints[] = {0x30C020, 0xC03020, 0x2030C0};
  int face = painted_sprite(
      40, 40, [&](int x, int y) { return tints[x / 40] | soft(40, 40, x % 40, y) << 24; }, 20, 20, 3);
  // The face reaches over the body's soft top edge and out of the composite.
  story([&] { orvik_char_create("a", body, face, face, 400, 400, 0, 60, 15, 0, -4, 0); });
  run(1);
  set("a", ch::speaker_flag, -4);
  set("a", ch::highlight, 0);
  set("a", col::alpha, 0.6);  // through the composite
  auto composite_after = [&](int face_frame) {
    set("a", ch::face_frame, face_frame);
    set("a", ch::face_time, 0);
    run(1);
    return gfx::surface_read_pixels(static_cast<int>(at("a", col::surf)), 0, 0, 120, 160);
  };
  composite_after(0);
  for (int f : {1, 2, 0}) {
    SCOPED_TRACE(f);
    std::vector<std::uint8_t> played = composite_after(f);
    gfx::surface_clear(static_cast<int>(at("a", col::surf)), 0x00FFFF, 1);  // drawn whole next
    std::vector<std::uint8_t> whole = composite_after(f);
    ASSERT_EQ(played.size(), whole.size());
    int worst = 0;
    for (std::size_t i = 0; i < played.size(); ++i) worst = std::max(worst, std::abs(played[i] - whole[i]));
    EXPECT_LE(worst, 1);
  }
}

TEST_F(CharRender, AReplaceHalfWayShowsBothLooks) {
  int big_red = solid_sprite(200, 200, 0x0000FF), big_blue = solid_sprite(200, 200, 0xFF0000);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_scene_create("backdrop", black, 0, 0, 1000, 1, 0, -4, 0);
      orvik_char_create("a", big_red, -4, -4, 100, 100, 0, 0, 0, 0, -4, 0);
    }
    if (orvik_event()) orvik_char_replace("a", big_blue, -4, -4, 0, 0, 0, 2 * stage_test::frame_time, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  set("a", ch::speaker_flag, -4);
  set("a", ch::highlight, 0);
  expect_near(pixel(200, 200), 255, 0, 0);
  run(1);
  ASSERT_NEAR(at("a", col::fade_alpha), 0.5, 1e-6);
  // The new look at half alpha, the snapshot of the old one over it at half alpha.
  expect_near(pixel(200, 200), 128, 0, 64, 6);
  run(2);
  expect_near(pixel(200, 200), 0, 0, 255);
}

TEST_F(CharRender, TheProtagonistStandsInFrontOfTheTextboxes) {
  int bug = gfx::sprite_find("spr_bug");
  ASSERT_GE(bug, 0);
  int panel = solid_sprite(1920, 1080, 0x808080);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_scene_create("backdrop", black, 0, 0, 1000, 1, 0, -4, 0);
      orvik_char_create("bug", bug, -4, -4, 100, 50, 0, 0, 0, 0, -4, 0);
      orvik_char_create("other", red, -4, -4, 1500, 500, 0, 0, 0, 0, -4, 0);
    }
    if (orvik_event()) {
      orvik_event_pause(0.1);
      orvik_textbox_create("tb", panel, 0, 0, 0, -4, 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  set("bug", ch::speaker_flag, -4);
  set("other", ch::speaker_flag, -4);
  set("bug", ch::highlight, 0);
  set("other", ch::highlight, 0);
  run(1);
  int cx = 100 + gfx::sprite_get_width(bug) / 2, cy = 50 + gfx::sprite_get_height(bug) / 2;
  gfx::Pixel before = pixel(cx, cy);
  expect_near(pixel(1520, 520), 255, 0, 0);
  ASSERT_GT(before.r + before.g + before.b, 0);
  run(10);
  ASSERT_EQ(rows(state().ds_textbox), 1);
  expect_near(pixel(cx, cy), before.r, before.g, before.b, 6);
  expect_near(pixel(1520, 520), 128, 128, 128, 6);
  // At the legacy level the protagonist stays under the textboxes.
  ov_renderlevel = 2;
  run(1);
  expect_near(pixel(cx, cy), 128, 128, 128, 6);
}

TEST_F(CharRender, AnEmoteIsDrawnAtItsPlace) {
  int mark = solid_sprite(20, 20, 0x00FF00, 10, 10);
  obj().story = [&] {
    if (orvik_event()) {
      orvik_scene_create("backdrop", black, 0, 0, 1000, 1, 0, -4, 0);
      orvik_emote_create("e", mark, 300, 400, 0, 1);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  expect_near(pixel(300, 400), 0, 255, 0);
  expect_near(pixel(292, 392), 0, 255, 0);
  expect_near(pixel(312, 400), 0, 0, 0);
}

}  // namespace
