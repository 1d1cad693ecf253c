// Sprites: the list's metadata, lazy decoding, texture pages and the stand-in for bad images.
#include <stb/stb_image_write.h>

#include <fstream>

#include "gfx_support.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/shaders.hpp"

namespace {

using namespace platform::gfx;
using gfx_test::Render;

const char* header =
    "index\tname\tkind\twidth\theight\tframes\txorig\tyorig\tspeed\tspeed_unit\tbbox\tlook\tnotes\n";

void write_png(const std::filesystem::path& path, int w, int h, int colour) {
  auto px = gfx_test::solid_frames(w, h, {colour});
  stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4);
}

// A folder with a sprite list and the images it names.
std::filesystem::path sprite_folder() {
  auto dir = gfx_test::temp_dir("sprites");
  std::filesystem::create_directories(dir / "sprites");
  std::ofstream out(dir / "sprites.tsv");
  out << "# test sprites\n" << header;
  out << "3\tspr_face\tface\t8\t6\t3\t4\t5\t12\tfps\t1,2,6,5\t\t\n";
  out << "7\tspr_clip\tclip\t4\t4\t2\t0\t0\t0.5\tframe\t\t\t\n";
  out << "\tspr_unnumbered\tmisc\t2\t2\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "9\tspr_missing\tmisc\t32\t16\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "10\tspr_wrong_size\tmisc\t4\t4\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "11\tspr_big\tbackground\t1100\t20\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "14\tspr_big2\tbackground\t1100\t20\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "12\tspr_face\tface\t8\t6\t1\t0\t0\t0\tfps\t\t\tduplicate name\n";
  out << "3\tspr_other\tface\t8\t6\t1\t0\t0\t0\tfps\t\t\tduplicate index\n";
  out << "13\t\tmisc\t8\t6\t1\t0\t0\t0\tfps\t\t\tno name\n";
  out.close();
  auto strip = gfx_test::solid_frames(8, 6, {c_red, c_green, c_blue});
  stbi_write_png((dir / "sprites" / "spr_face.png").string().c_str(), 24, 6, 4, strip.data(), 24 * 4);
  write_png(dir / "sprites" / "spr_clip.png", 8, 4, c_white);
  write_png(dir / "sprites" / "spr_unnumbered.png", 2, 2, c_white);
  write_png(dir / "sprites" / "spr_wrong_size.png", 8, 8, c_yellow);
  write_png(dir / "sprites" / "spr_big.png", 1100, 20, c_green);
  write_png(dir / "sprites" / "spr_big2.png", 1100, 20, c_blue);
  return dir;
}

class GfxSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
    dir = sprite_folder();
    platform::log_set_quiet(true);
    ASSERT_TRUE(sprites_load_list((dir / "sprites.tsv").string()));
    platform::log_set_quiet(false);
  }
  void TearDown() override { device_close(); }
  std::filesystem::path dir;
};

TEST_F(GfxSprites, MetadataComesFromTheList) {
  EXPECT_TRUE(sprite_exists(3));
  EXPECT_EQ(sprite_get_name(3), "spr_face");
  EXPECT_EQ(sprite_find("spr_face"), 3);
  EXPECT_EQ(sprite_get_number(3), 3);
  EXPECT_EQ(sprite_get_width(3), 8);
  EXPECT_EQ(sprite_get_height(3), 6);
  EXPECT_EQ(sprite_get_xoffset(3), 4);
  EXPECT_EQ(sprite_get_yoffset(3), 5);
  BBox box = sprite_get_bbox(3);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 5);
  EXPECT_EQ(sprite_get_speed(3), 12);
  EXPECT_EQ(sprite_get_speed_type(3), SpeedUnit::FramesPerSecond);
  EXPECT_EQ(sprite_get_speed(7), 0.5);
  EXPECT_EQ(sprite_get_speed_type(7), SpeedUnit::FramesPerGameFrame);
  BBox whole = sprite_get_bbox(7);  // empty: the whole frame
  EXPECT_EQ(whole.right, 3);
  EXPECT_EQ(whole.bottom, 3);
}

TEST_F(GfxSprites, UnknownAndRejectedRows) {
  int unnumbered = sprite_find("spr_unnumbered");
  EXPECT_GE(unnumbered, 1000);
  EXPECT_EQ(sprite_get_width(unnumbered), 2);
  EXPECT_FALSE(sprite_exists(12));          // its name was taken
  EXPECT_EQ(sprite_find("spr_other"), -1);  // its index was taken
  EXPECT_FALSE(sprite_exists(13));          // no name
  EXPECT_FALSE(sprite_exists(-1));
  EXPECT_EQ(sprite_get_width(500), 0);
  EXPECT_EQ(sprite_get_name(500), "");
  EXPECT_EQ(sprite_find("nothing"), -1);
  platform::log_set_quiet(true);
  EXPECT_FALSE(sprites_load_list((dir / "no_such.tsv").string()));
  platform::log_set_quiet(false);
}

// A folder where a list should be is said with its path, never read as an empty list.
TEST_F(GfxSprites, ListsThatAreFoldersAreRefusedAndSaid) {
  auto folder = gfx_test::temp_dir("list_folder") / "a_list.tsv";
  std::filesystem::create_directories(folder);
  for (auto load : {sprites_load_list, fonts_load_list, shaders_load_list}) {
    platform::log_reset();
    platform::log_set_quiet(true);
    EXPECT_FALSE(load(folder.string()));
    platform::log_set_quiet(false);
    EXPECT_EQ(platform::log_error_count(), 1);
    EXPECT_NE(platform::log_last_error().find(folder.string() + " cannot be read: it is a folder"),
              std::string::npos)
        << platform::log_last_error();
  }
}

// Each side of a row within its range can still multiply out to terabytes: a sprite holds
// at most so many pixels, and the list as a whole too; a row beyond is skipped with its line.
TEST_F(GfxSprites, RowsBeyondWhatASpriteOrTheListMayHoldAreSkippedWithTheirLine) {
  auto d = gfx_test::temp_dir("sprite_budget");
  std::ofstream out(d / "sprites.tsv");
  out << header;
  out << "1\tspr_frames\tmisc\t16384\t16384\t16384\t0\t0\t0\tfps\t\t\t\n";  // line 2
  out << "2\tspr_square\tmisc\t16384\t16384\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "3\tspr_strip\tmisc\t2048\t1024\t64\t0\t0\t0\tfps\t\t\t\n";
  out << "4\tspr_largest\tmisc\t8192\t8192\t1\t0\t0\t0\tfps\t\t\t\n";
  for (int i = 0; i < 16; ++i)
    out << 10 + i << "\tspr_full_" << i << "\tmisc\t8192\t8192\t1\t0\t0\t0\tfps\t\t\t\n";
  out.close();
  platform::log_reset();
  platform::log_set_quiet(true);
  ASSERT_TRUE(sprites_load_list((d / "sprites.tsv").string()));
  platform::log_set_quiet(false);
  EXPECT_FALSE(sprite_exists(1));
  EXPECT_FALSE(sprite_exists(2));
  EXPECT_FALSE(sprite_exists(3));
  EXPECT_TRUE(sprite_exists(4)) << "the largest a sprite may be";
  EXPECT_TRUE(sprite_exists(10));
  EXPECT_FALSE(sprite_exists(25)) << "past what the whole list may hold";
  int kept = 0;
  for (int i = 10; i < 26; ++i) kept += sprite_exists(i);
  EXPECT_GT(kept, 2);
  EXPECT_EQ(platform::log_error_count(), 3 + (16 - kept));
  EXPECT_NE(platform::log_last_error().find("sprites.tsv:21:"), std::string::npos) << platform::log_last_error();
}

TEST_F(GfxSprites, FrameIndexWrapsBothWays) {
  const struct {
    double frame;
    int index;
  } cases[] = {{0, 0}, {2.99, 2}, {3, 0}, {4.5, 1}, {-0.5, 2}, {-3, 0}, {-4, 2}};
  for (const auto& c : cases) EXPECT_EQ(sprite_frame_index(3, c.frame), c.index) << c.frame;
}

TEST_F(GfxSprites, AddedSpritesNumberAboveTheListAndKeepTheirName) {
  auto px = gfx_test::solid_frames(4, 4, {c_red, c_green});
  int a = sprite_add_from_pixels(px.data(), 4, 4, 2, 1, 2, "made");
  int b = sprite_add_from_pixels(px.data(), 4, 4, 2, 0, 0);
  EXPECT_GT(a, sprite_find("spr_unnumbered"));
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(sprite_find("made"), a);
  EXPECT_EQ(sprite_get_number(a), 2);
  EXPECT_EQ(sprite_get_xoffset(a), 1);
  platform::log_set_quiet(true);
  EXPECT_EQ(sprite_add_from_pixels(nullptr, 4, 4, 1, 0, 0), -1);
  EXPECT_EQ(sprite_add_from_pixels(px.data(), 0, 4, 1, 0, 0), -1);
  platform::log_set_quiet(false);
  sprite_delete(a);
  EXPECT_FALSE(sprite_exists(a));
  EXPECT_EQ(sprite_find("made"), -1);
}

TEST_F(GfxSprites, NothingIsDecodedWithoutGl) {
  draw_sprite(3, 0, 0, 0);
  EXPECT_FALSE(sprite_is_loaded(3));
  Texture t = sprite_get_texture(3, 0);
  EXPECT_EQ(t.width, 8);
  EXPECT_EQ(t.id, 0u);
  EXPECT_EQ(sprite_get_texture_page_width(3, 0), texture_page_size);
  EXPECT_EQ(sprite_get_texture_page_width(11, 0), 1100);
}

class GfxSpritesRender : public Render {
 protected:
  void SetUp() override {
    Render::SetUp();
    if (IsSkipped()) return;
    dir = sprite_folder();
    platform::log_set_quiet(true);
    ASSERT_TRUE(sprites_load_list((dir / "sprites.tsv").string()));
    platform::log_set_quiet(false);
    platform::log_reset();
  }
  std::filesystem::path dir;
};

TEST_F(GfxSpritesRender, ImagesAreDecodedAtTheirFirstDraw) {
  EXPECT_FALSE(sprite_is_loaded(3));
  int s = canvas(8, 6);
  surface_set_target(s);
  draw_sprite(3, 1, 4, 5);  // origin (4, 5) lands on (4, 5): the frame covers the surface
  surface_reset_target();
  EXPECT_TRUE(sprite_is_loaded(3));
  EXPECT_FALSE(sprite_is_loaded(7));
  EXPECT_PIXEL(s, 0, 0, 0, 255, 0, 255);
  EXPECT_PIXEL(s, 7, 5, 0, 255, 0, 255);
}

// A prefetch decodes in the background and uploads nothing; the first draw then shows the
// image as a draw without it does.
TEST_F(GfxSpritesRender, PrefetchedImagesDrawAsTheyWouldWithout) {
  sprite_prefetch(3);
  sprite_prefetch(3);  // already decoding: nothing more
  EXPECT_FALSE(sprite_is_loaded(3));
  int s = canvas(8, 6);
  surface_set_target(s);
  draw_sprite(3, 2, 4, 5);
  surface_reset_target();
  EXPECT_TRUE(sprite_is_loaded(3));
  EXPECT_PIXEL(s, 0, 0, 0, 0, 255, 255);
  EXPECT_PIXEL(s, 7, 5, 0, 0, 255, 255);
  sprite_prefetch(3);   // loaded: nothing to do
  sprite_prefetch(14);  // not drawn for 40 frames: let go, then decoded by its draw
  for (int i = 0; i < 40; ++i) {
    frame_begin(64, 64);
    frame_present();
  }
  int big = canvas(4, 4);
  surface_set_target(big);
  draw_sprite(14, 0, 0, 0);
  surface_reset_target();
  EXPECT_PIXEL(big, 2, 2, 0, 0, 255, 255);
  sprite_prefetch(11);  // never drawn: let go with the list
  EXPECT_TRUE(sprites_load_list((dir / "sprites.tsv").string()));
  EXPECT_FALSE(sprite_is_loaded(11));
}

// Where each frame has pixels is found alongside a background decode: frame by frame the
// same as a decode at the first draw finds, for an opaque, a trimmed and a faint frame.
TEST_F(GfxSpritesRender, PrefetchedFramesFindTheirContentAsADrawWould) {
  const int w = 8, h = 6;
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(w * 3 * h * 4), 0);
  auto set = [&](int frame, int x, int y, std::uint8_t alpha) {
    std::uint8_t* d = &strip[static_cast<std::size_t>((y * w * 3 + frame * w + x) * 4)];
    d[0] = d[1] = 200;
    d[3] = alpha;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set(0, x, y, 255);
  for (int y = 1; y <= 3; ++y)
    for (int x = 5; x <= 6; ++x) set(1, x, y, 255);
  set(2, 0, 5, 128);
  stbi_write_png((dir / "sprites" / "spr_face.png").string().c_str(), w * 3, h, 4, strip.data(), w * 3 * 4);
  auto contents = [&](bool prefetched) {
    platform::log_set_quiet(true);
    EXPECT_TRUE(sprites_load_list((dir / "sprites.tsv").string()));
    platform::log_set_quiet(false);
    if (prefetched) {
      sprite_prefetch(14);  // another decode under way while the first one is waited for
      sprite_prefetch(3);
    }
    std::vector<Content> c;
    for (int f = 0; f < 3; ++f) c.push_back(sprite_get_texture(3, f).content);
    return c;
  };
  std::vector<Content> at_draw = contents(false), ahead = contents(true);
  const struct {
    bool opaque;
    int left, top, right, bottom;
  } expected[] = {{true, 0, 0, 8, 6}, {false, 5, 1, 7, 4}, {false, 0, 5, 1, 6}};
  for (int f = 0; f < 3; ++f) {
    for (const Content& c : {at_draw[static_cast<std::size_t>(f)], ahead[static_cast<std::size_t>(f)]}) {
      EXPECT_TRUE(c.known) << "frame " << f;
      EXPECT_EQ(c.opaque, expected[f].opaque) << "frame " << f;
      EXPECT_EQ(c.left, expected[f].left) << "frame " << f;
      EXPECT_EQ(c.top, expected[f].top) << "frame " << f;
      EXPECT_EQ(c.right, expected[f].right) << "frame " << f;
      EXPECT_EQ(c.bottom, expected[f].bottom) << "frame " << f;
    }
  }
  // The other image decoded ahead draws as it would have.
  int s = canvas(4, 4);
  surface_set_target(s);
  draw_sprite(14, 0, 0, 0);
  surface_reset_target();
  EXPECT_PIXEL(s, 2, 2, 0, 0, 255, 255);
}

// A large image drawn right after its prefetch is usually still decoding then: it draws the
// same in its listed size as in another one, where it is stretched.
TEST_F(GfxSpritesRender, LargeImageDrawnWhileDecodingShowsAsWithout) {
  for (int listed_h : {20, 40}) {
    std::ofstream out(dir / "large.tsv");
    out << header << "11\tspr_big\tbackground\t1100\t" << listed_h << "\t1\t0\t0\t0\tfps\t\t\t\n";
    out.close();
    EXPECT_TRUE(sprites_load_list((dir / "large.tsv").string()));
    platform::log_set_quiet(true);
    sprite_prefetch(11);
    int s = canvas(8, 8);
    surface_set_target(s);
    draw_sprite(11, 0, 0, 0);
    surface_reset_target();
    platform::log_set_quiet(false);
    EXPECT_EQ(platform::log_error_count(), listed_h == 20 ? 0 : 1);
    EXPECT_PIXEL(s, 4, 4, 0, 255, 0, 255);
    EXPECT_EQ(sprite_get_texture_page_width(11, 0), 1100);
    platform::log_reset();
  }
}

TEST_F(GfxSpritesRender, MissingImageShowsACheckerAndLogsOnce) {
  sprite_prefetch(9);  // decoded ahead or not, the same one message
  int s = canvas(32, 16);
  surface_set_target(s);
  platform::log_set_quiet(true);
  draw_sprite(9, 0, 0, 0);
  draw_sprite(9, 0, 0, 0);
  platform::log_set_quiet(false);
  surface_reset_target();
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_NE(platform::log_last_error().find("spr_missing"), std::string::npos);
  EXPECT_PIXEL(s, 0, 0, 255, 0, 255, 255);
  EXPECT_PIXEL(s, 16, 0, 0, 0, 0, 255);
  EXPECT_PIXEL(s, 16, 15, 0, 0, 0, 255);
  EXPECT_PIXEL(s, 31, 0, 0, 0, 0, 255);
  EXPECT_PIXEL(s, 0, 15, 255, 0, 255, 255);
}

// A folder where an image should be (also through a name that ends the path at the sprites
// folder), a file too large to be an image and a picture of more pixels than a sprite may
// hold: each is a checker and one logged line, and the checker of a large sprite is a small
// picture stretched over it.
TEST_F(GfxSpritesRender, ImagesThatCannotBeHadAreSmallCheckersAndOneLineEach) {
  auto d = gfx_test::temp_dir("sprite_files");
  std::filesystem::create_directories(d / "sprites" / "spr_folder.png");
  {
    // A 10000 x 10000 PNG header: small on disk, 400 MB decoded.
    std::vector<std::uint8_t> tiny(8 * 8 * 4, 255);
    stbi_write_png((d / "sprites" / "spr_vast.png").string().c_str(), 8, 8, 4, tiny.data(), 32);
    std::fstream f(d / "sprites" / "spr_vast.png", std::ios::in | std::ios::out | std::ios::binary);
    const unsigned char side[4] = {0, 0, 0x27, 0x10};
    f.seekp(16);
    f.write(reinterpret_cast<const char*>(side), 4);
    f.write(reinterpret_cast<const char*>(side), 4);
  }
  std::ofstream out(d / "sprites.tsv", std::ios::binary);
  out << header;
  out << "1\tspr_folder\tmisc\t32\t16\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "2\t" << std::string("\0nul", 4) << "\tmisc\t32\t16\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "3\tspr_vast\tmisc\t32\t16\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "4\tspr_missing_large\tmisc\t8192\t8192\t1\t0\t0\t0\tfps\t\t\t\n";
  out << "5\tspr_missing_frames\tmisc\t64\t64\t4096\t0\t0\t0\tfps\t\t\t\n";
  out.close();
  ASSERT_TRUE(sprites_load_list((d / "sprites.tsv").string()));
  platform::log_reset();
  int s = canvas(32, 16);
  for (int sprite = 1; sprite <= 3; ++sprite) {
    SCOPED_TRACE(sprite);
    surface_set_target(s);
    platform::log_set_quiet(true);
    draw_sprite(sprite, 0, 0, 0);
    draw_sprite(sprite, 0, 0, 0);
    platform::log_set_quiet(false);
    surface_reset_target();
    EXPECT_EQ(platform::log_error_count(), sprite);
    EXPECT_NE(platform::log_last_error().find("sprites.tsv:" + std::to_string(sprite + 1) + ":"), std::string::npos)
        << platform::log_last_error();
    EXPECT_PIXEL(s, 0, 0, 255, 0, 255, 255);
    EXPECT_PIXEL(s, 16, 0, 0, 0, 0, 255);
  }
  EXPECT_NE(platform::log_last_error().find("10000 x 10000"), std::string::npos) << platform::log_last_error();
  platform::log_set_quiet(true);
  for (int sprite : {4, 5}) {
    Texture t = sprite_get_texture(sprite, 4095);
    EXPECT_NE(t.id, 0u);
    EXPECT_EQ(t.width, 64 * (sprite == 4 ? 128 : 1));
    EXPECT_LE((t.u1 - t.u0) * static_cast<float>(t.texture_width), 64.0f);
    EXPECT_LE((t.v1 - t.v0) * static_cast<float>(t.texture_height), 64.0f);
  }
  platform::log_set_quiet(false);
}

TEST_F(GfxSpritesRender, ImageOfAnotherSizeIsStretchedToTheListedSize) {
  int s = canvas(8, 8);
  surface_set_target(s);
  platform::log_set_quiet(true);
  draw_sprite(10, 0, 0, 0);
  platform::log_set_quiet(false);
  surface_reset_target();
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_PIXEL(s, 3, 3, 255, 255, 0, 255);
  EXPECT_PIXEL(s, 4, 4, 0, 0, 0, 0);
}

TEST_F(GfxSpritesRender, LargeFramesGetAPageOfTheirOwn) {
  Texture small = sprite_get_texture(3, 0);
  Texture big = sprite_get_texture(11, 0);
  EXPECT_EQ(sprite_get_texture_page_width(3, 0), texture_page_size);
  EXPECT_FALSE(small.whole);
  EXPECT_EQ(sprite_get_texture_page_width(11, 0), 1100);
  EXPECT_TRUE(big.whole);
  EXPECT_NE(small.id, big.id);
  // The three frames of one sprite share a page at different places.
  Texture f1 = sprite_get_texture(3, 1);
  EXPECT_EQ(f1.id, small.id);
  EXPECT_NE(f1.u0, small.u0);
  int pages = sprite_texture_page_count();
  sprite_get_texture(7, 0);
  EXPECT_EQ(sprite_texture_page_count(), pages);  // small sprites join the shared page
}

// A frame too large to batch well gets a texture of exactly its size; small frames share a
// page that is only as tall as they need, not the 4096 rows it may grow to.
TEST_F(GfxSpritesRender, PagesAreSizedToWhatTheyHold) {
  auto mid = gfx_test::solid_frames(600, 30, {c_red, c_blue});
  int body = sprite_add_from_pixels(mid.data(), 600, 30, 2, 0, 0);
  for (int f : {0, 1}) {
    Texture t = sprite_get_texture(body, f);
    EXPECT_TRUE(t.whole);
    EXPECT_EQ(t.texture_width, 600);
    EXPECT_EQ(t.texture_height, 30);
  }
  EXPECT_NE(sprite_get_texture(body, 0).id, sprite_get_texture(body, 1).id);
  auto small = gfx_test::solid_frames(40, 40, {c_green});
  Texture t = sprite_get_texture(sprite_add_from_pixels(small.data(), 40, 40, 1, 0, 0), 0);
  EXPECT_FALSE(t.whole);
  EXPECT_EQ(t.texture_width, texture_page_size);
  EXPECT_LE(t.texture_height, 64);
  int s = canvas(8, 8);
  surface_set_target(s);
  draw_sprite(body, 1, 0, 0);
  surface_reset_target();
  EXPECT_PIXEL(s, 4, 4, 0, 0, 255, 255);
}

// Draws the sprite over blue in the ways that reach the trimmed image differently, and checks
// the panel (200 x 60 red at 100, 500) is where it was and the rest is the image's own.
void draws_in_place(int panel) {
  constexpr int W = 1200, H = 600;
  struct Case {
    const char* what;
    double scale;
    bool filter, repeat, replace_blend;
  };
  const Case cases[] = {{"plain", 1, false, false, false},
                        {"scaled and filtered", 0.5, true, false, false},
                        {"replacing blend: the whole quad is drawn", 1, false, false, true},
                        {"texture repeat", 1, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int s = surface_create(W, H);
    surface_clear(s, c_black, 0);
    surface_set_target(s);
    draw_clear_alpha(c_blue, 1);
    draw_set_texture_filter(c.filter);
    draw_set_texture_repeat(c.repeat);
    if (c.replace_blend) draw_set_blend_mode_ext(BlendFactor::One, BlendFactor::Zero);
    draw_sprite_ext(panel, 0, 0, 0, c.scale, c.scale, 0, c_white, 1);
    draw_set_blend_mode(BlendMode::Normal);
    draw_set_texture_filter(false);
    draw_set_texture_repeat(false);
    surface_reset_target();
    auto at = [&](double x, double y) {
      return surface_read_pixel(s, static_cast<int>(x * c.scale), static_cast<int>(y * c.scale));
    };
    EXPECT_TRUE(gfx_test::near(at(200, 530), 255, 0, 0, 255)) << at(200, 530);
    EXPECT_TRUE(gfx_test::near(at(104, 504), 255, 0, 0, 255)) << at(104, 504);
    if (c.replace_blend) {
      EXPECT_TRUE(gfx_test::near(at(50, 50), 0, 0, 0, 0)) << at(50, 50);  // the image's own transparency
      EXPECT_TRUE(gfx_test::near(at(310, 530), 0, 0, 0, 0)) << at(310, 530);
    } else {
      EXPECT_TRUE(gfx_test::near(at(50, 50), 0, 0, 255, 255)) << at(50, 50);
      EXPECT_TRUE(gfx_test::near(at(310, 530), 0, 0, 255, 255)) << at(310, 530);
      EXPECT_TRUE(gfx_test::near(at(200, 580), 0, 0, 255, 255)) << at(200, 580);
    }
    surface_free(s);
  }
}

// A large image whose pixels are a small panel keeps only the panel (and a pixel round it),
// and draws exactly as the whole image would: placed where it was, transparent elsewhere,
// however it is blended, filtered, scaled or repeated.
TEST_F(GfxSpritesRender, AMostlyTransparentImageIsStoredTrimmedAndDrawnInPlace) {
  constexpr int W = 1200, H = 600;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(W * H * 4), 0);
  for (int y = 500; y < 560; ++y)
    for (int x = 100; x < 300; ++x) {
      std::uint8_t* d = &px[static_cast<std::size_t>((y * W + x) * 4)];
      d[0] = 255;
      d[3] = 255;
    }
  // Made from pixels, and read from a file decoded ahead (which keeps only the panel while
  // it waits to be drawn).
  auto folder = gfx_test::temp_dir("sprites_trimmed");
  std::filesystem::create_directories(folder / "sprites");
  std::ofstream(folder / "sprites.tsv") << header << "30\tspr_panel\ttextbox\t" << W << "\t" << H
                                        << "\t1\t0\t0\t0\tfps\t\t\t\n";
  stbi_write_png((folder / "sprites" / "spr_panel.png").string().c_str(), W, H, 4, px.data(), W * 4);
  ASSERT_TRUE(sprites_load_list((folder / "sprites.tsv").string()));
  sprite_prefetch(30);
  for (int panel : {sprite_add_from_pixels(px.data(), W, H, 1, 0, 0), 30}) {
    SCOPED_TRACE(panel);
    Texture t = sprite_get_texture(panel, 0);
    EXPECT_EQ(t.width, W);
    EXPECT_EQ(t.height, H);
    EXPECT_EQ(t.texture_width, 202);
    EXPECT_EQ(t.texture_height, 62);
    EXPECT_FALSE(t.whole);
    draws_in_place(panel);
  }
}

// Full-size images that a story has moved on from give their textures back (after a while,
// with or without another one loaded), and come back intact when drawn again; one drawn
// lately stays.
TEST_F(GfxSpritesRender, IdleLargeSpritesGiveTheirTextureBackAndComeBackWhenDrawn) {
  int s = canvas(4, 4);
  auto draw = [&](int sprite) {
    surface_set_target(s);
    draw_sprite(sprite, 0, 0, 0);
    surface_reset_target();
  };
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      frame_begin(64, 64);
      frame_present();
    }
  };
  draw(11);
  const int pages = sprite_texture_page_count();
  frames(100);
  EXPECT_TRUE(sprite_is_loaded(11));
  frames(300);
  EXPECT_FALSE(sprite_is_loaded(11));
  draw(14);  // takes the page slot 11 gave back
  EXPECT_EQ(sprite_texture_page_count(), pages);
  EXPECT_PIXEL(s, 2, 2, 0, 0, 255, 255);
  draw(11);  // read again; 14 was drawn just now and stays
  EXPECT_TRUE(sprite_is_loaded(11));
  EXPECT_TRUE(sprite_is_loaded(14));
  EXPECT_PIXEL(s, 2, 2, 0, 255, 0, 255);
}

// Full-size pictures the story has just left keep their textures only within a budget: the
// one drawn longest ago gives its texture back first, the ones drawn lately stay.
TEST_F(GfxSpritesRender, PicturesOffScreenAreKeptWithinABudget) {
  auto folder = gfx_test::temp_dir("sprites_budget");
  std::filesystem::create_directories(folder / "sprites");
  std::ofstream list(folder / "sprites.tsv");
  list << header;
  for (int i = 0; i < 5; ++i) {
    list << 20 + i << "\tspr_full" << i << "\tbackground\t1100\t1100\t1\t0\t0\t0\tfps\t\t\t\n";
    write_png(folder / "sprites" / ("spr_full" + std::to_string(i) + ".png"), 1100, 1100, c_green);
  }
  list.close();
  ASSERT_TRUE(sprites_load_list((folder / "sprites.tsv").string()));
  int s = canvas(4, 4);
  auto frame_drawing = [&](int sprite) {
    frame_begin(64, 64);
    surface_set_target(s);
    draw_sprite(sprite, 0, 0, 0);
    surface_reset_target();
    frame_present();
  };
  for (int i = 0; i < 5; ++i) frame_drawing(20 + i);
  for (int i = 0; i < 61; ++i) frame_drawing(24);
  EXPECT_FALSE(sprite_is_loaded(20));
  for (int i = 21; i <= 24; ++i) EXPECT_TRUE(sprite_is_loaded(i)) << i;
  EXPECT_LE(sprite_idle_large_bytes(), sprite_idle_large_budget());
  EXPECT_GT(sprite_idle_large_bytes(), 0u);
}

// A shared page drawn whole, unblended, shows its frames on transparent black: the rows it
// was made with and those it grew by hold nothing else.
TEST_F(GfxSpritesRender, ASharedPageIsTransparentBesideItsFrames) {
  auto red = gfx_test::solid_frames(40, 40, {c_red});
  auto blue = gfx_test::solid_frames(300, 300, {c_blue});
  int first = sprite_add_from_pixels(red.data(), 40, 40, 1, 0, 0);
  Texture made = sprite_get_texture(first, 0);
  int second = sprite_add_from_pixels(blue.data(), 300, 300, 1, 0, 0);
  Texture page = sprite_get_texture(first, 0);
  ASSERT_EQ(page.id, sprite_get_texture(second, 0).id);
  ASSERT_GT(page.texture_height, made.texture_height);  // it grew
  const Texture r = page, b = sprite_get_texture(second, 0);
  page.u0 = page.v0 = 0;
  page.u1 = page.v1 = 1;
  page.width = page.texture_width;
  page.height = page.texture_height;
  page.content = {};
  int s = canvas(page.width, page.height);
  surface_set_target(s);
  draw_set_blend_enable(false);
  draw_texture_general(page, 0, 0, page.width, page.height, 0, 0, 1, 1, 0, c_white, c_white, c_white, c_white,
                       1);
  draw_set_blend_enable(true);
  surface_reset_target();
  auto at = [&](const Texture& t, double u, double v) {
    return std::pair{static_cast<int>((t.u0 + (t.u1 - t.u0) * u) * page.width),
                     static_cast<int>((t.v0 + (t.v1 - t.v0) * v) * page.height)};
  };
  auto [rx, ry] = at(r, 0.5, 0.5);
  EXPECT_PIXEL(s, rx, ry, 255, 0, 0, 255);
  auto [bx, by] = at(b, 0.5, 0.5);
  EXPECT_PIXEL(s, bx, by, 0, 0, 255, 255);
  const int beside = page.width - 8;                             // right of both frames
  EXPECT_PIXEL(s, beside, made.texture_height / 2, 0, 0, 0, 0);  // a row it was made with
  EXPECT_PIXEL(s, beside, page.texture_height - 4, 0, 0, 0, 0);  // a row it grew by
  EXPECT_PIXEL(s, rx, made.texture_height + 20, 0, 0, 0, 0);     // below the small frame
}

TEST_F(GfxSpritesRender, ManySpritesFillPagesWithoutLosingEarlierOnes) {
  // Enough 200 x 200 frames to grow the shared page and open a second one.
  std::vector<int> sprites;
  for (int i = 0; i < 450; ++i) {
    auto px = gfx_test::solid_frames(200, 200, {make_colour_rgb(i % 256, 255 - i % 256, i / 2)});
    sprites.push_back(sprite_add_from_pixels(px.data(), 200, 200, 1, 0, 0));
  }
  EXPECT_GE(sprite_texture_page_count(), 2);
  int s = canvas(4, 4);
  for (int i : {0, 100, 449}) {
    surface_set_target(s);
    draw_sprite(sprites[static_cast<std::size_t>(i)], 0, 0, 0);
    surface_reset_target();
    EXPECT_PIXEL(s, 2, 2, i % 256, 255 - i % 256, i / 2, 255);
  }
}

}  // namespace
