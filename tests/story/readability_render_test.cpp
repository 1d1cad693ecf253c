// The story's boxes as a reader sees them, measured on screenshots of the offscreen device:
// every text colour against its box as drawn over the darkest and the lightest picture there
// can be (black and white), the room the text keeps inside its box, and that nothing (the
// protagonist's figure, the arrow) lies over a box or the plate under a name. Writes
// "readability_<layout>_<background>.png" into the working folder for a look.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/characters/character.hpp"
#include "engine/core/globals.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "story/layouts.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;
namespace gfx = platform::gfx;

// The narration's own colours (the text style's, "") and every colour the chapters' prose
// writes in a [color] tag, as the typewriter draws them.
std::vector<std::string> text_colours() {
  std::vector<std::string> out = {""};
  const std::regex tag(R"(\[color=(#[0-9A-Fa-f]{6})\])");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVIK_TEST_ASSETS) + "/story")) {
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(text.begin(), text.end(), tag), end; m != end; ++m) {
      std::string c = (*m)[1];
      std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  }
  return out;
}
const std::vector<std::string> colours = text_colours();

// Full blocks, so that the middle of each glyph is the text's colour with no edge in it.
const std::string block = "\u2588";

std::string blocks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += block;
  return s;
}

// A run of blocks in each colour, then a paragraph of blocks that fills the line width.
std::string sample_text() {
  std::string s;
  for (const std::string& c : colours) {
    const bool tagged = !c.empty();
    if (tagged) s += "[color=" + c + "]";
    s += blocks(4);
    if (tagged) s += "[/color]";
    s += " ";
  }
  s += "\n\n";
  for (int i = 0; i < 60; ++i) s += block + " ";
  return s;
}

// The name label shows the speaker, so a speaker of blocks is measured as the text is.
const std::string speaker = blocks(8);

void sample_chapter() {
  if (orvik_event()) orvik_text_replace("txt", "", "Line.", -1, -1, 0);  // 2
  story::scr_tbox_adv();                                                 // 3-5
  if (orvik_event()) orvik_text_replace("txt", speaker, sample_text(), -1, -1, 0);  // 6
  if (orvik_event()) orvik_text_replace("txt", "", "A line of narration.", -1, -1, 0);  // 7
  story::scr_tbox_adv_wbug();                                                           // 8-10
  if (orvik_event()) {                                                                  // 11
    orvik_char_modify_pos("Davrin Harrov", story::protagonist_x, story::protagonist_y, -1, 1, 0, 0);
    orvik_text_replace("txt", speaker, sample_text(), -1, -1, 0);
  }
  story::scr_tbox_nvl();                                                     // 12-14
  if (orvik_event()) orvik_text_replace("txt", "", sample_text(), -1, -1, 0);  // 15
}

// A picture behind the whole stage, in place of the scenes.
struct Backdrop : platform::Instance {
  int colour = gfx::c_black;
  void draw() override {
    gfx::draw_set_colour(colour);
    gfx::draw_set_alpha(1);
    gfx::draw_rectangle(-10, -10, 1930, 1090, false);
  }
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  int sum() const { return r + g + b; }
};

double channel(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(Rgb c) {
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
int distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

using Image = story_test::Screenshot;
Rgb at(const Image& img, int x, int y) {
  const story_test::Screenshot::Pixel p = img.at(x, y);
  return {p.r, p.g, p.b};
}

// A layout's measured parts, in room pixels (the window is the stage's size).
struct Layout {
  const char* name;
  int event;
  double text_x, text_y;
  double label_x, label_y;  // no label when label_x is below 0
  bool protagonist;
};
const Layout layouts[] = {
    {"bottom", 6, 75, 0.76 * 1080, 70, 0.69 * 1080, false},
    {"bottom_protagonist", 11, 420, 0.76 * 1080, 400, 0.69 * 1080, true},
    {"novel", 15, 0.15 * 1920, 0.08 * 1080, -1, 0, false},
};

// The least contrast of a run of blocks with the box beside it, over the middle of its
// glyphs, top to bottom (the narration's colour is a gradient).
struct Span {
  int x0, x1;
};

class Readability : public story_test::OffscreenStoryRoom {
 protected:
  void SetUp() override {
    OffscreenStoryRoom::SetUp();
    only_chapter(sample_chapter, 14);
    platform::register_object<Backdrop>("test_backdrop");
  }
  void TearDown() override {
    ov_ui_visible = 1;
    ov_ui_alpha = 1;
    OffscreenStoryRoom::TearDown();
  }

  Image shot(const std::string& file) {
    run(2);
    return story_test::screenshot(file);
  }

  // The sample chapter's story room, with the backdrop behind its stage.
  bool start_sample() {
    game::debugChapter = 1;
    if (!start(game::room_story)) return false;
    backdrop = platform::instance_create<Backdrop>(0, 0);
    return true;
  }
  Backdrop* backdrop = nullptr;

  // Arrives at the layout's event with its text typed to the end, in front of nothing but
  // the backdrop (the scenes are hidden; the cast stands off the view, the protagonist
  // excepted where the layout has him).
  void show(const Layout& l) {
    ASSERT_TRUE(read_to(l.event)) << "stuck at " << current();
    h().press_key(platform::vk::space);
    run(1);
    h().release_key(platform::vk::space);
    run(150);  // typed, cross-fades and moves over
    ASSERT_EQ(current(), l.event);
    const platform::Handle scenes = state().ds_scene;
    for (int row = 0; row < platform::grid_height(scenes); ++row) platform::grid_set(scenes, col::alpha, row, 0);
  }

  void set_protagonist_shown(bool shown) {
    const int row = platform::grid_find_in_column(state().ds_character, col::name, platform::Value("Davrin Harrov"));
    ASSERT_GE(row, 0);
    platform::grid_set(state().ds_character, col::x, row, shown ? story::protagonist_x : -3000.0);
  }
  void set_boxes_shown(bool shown) {
    ov_ui_visible = shown ? 1 : 0;
    ov_ui_alpha = shown ? 1 : 0;
  }
  void set_arrow_shown(bool shown) {
    platform::with<game::ObjArrow>([shown](game::ObjArrow& a) { a.visible = shown; });
  }

  // Runs of colour along the row: pixels far from the box's colour, the thin seams between
  // the blocks of a word bridged, specks such as the frame's ornaments left out.
  static std::vector<Span> runs(const Image& img, int y, int x_from, int x_to, Rgb box) {
    std::vector<Span> out;
    int start = -1, last = -100;
    auto close = [&] {
      if (start >= 0 && last - start >= 12) out.push_back({start, last});
      start = -1;
    };
    for (int x = x_from; x <= x_to; ++x) {
      if (distance(at(img, x, y), box) <= 90) continue;
      if (x - last > 6) close();
      if (start < 0) start = x;
      last = x;
    }
    close();
    return out;
  }

  // The contrast of the middle of a run's first glyph with the box just left of the run,
  // least over the glyph's height: the rows lighter than the box (every colour here is; the
  // shadow below is darker), three rows from each edge left out for the soft edge.
  static double run_contrast(const Image& img, const Span& r, int mid_y) {
    const Rgb box = at(img, r.x0 - 8, mid_y);
    const int cx = r.x0 + 8;
    auto glyph = [&](int y) {
      const Rgb p = at(img, cx, y);
      return distance(p, box) > 90 && luminance(p) > luminance(box);
    };
    int top = mid_y, bottom = mid_y;
    while (top > 0 && glyph(top - 1)) --top;
    while (bottom < img.h - 1 && glyph(bottom + 1)) ++bottom;
    double least = 1e9;
    for (int y = top + 3; y <= bottom - 3; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x) least = std::min(least, contrast(at(img, x, y), box));
    return least;
  }

  // Pixels where two shots differ.
  static std::vector<bool> changed(const Image& a, const Image& b) {
    std::vector<bool> m(static_cast<std::size_t>(a.w) * a.h, false);
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) m[static_cast<std::size_t>(y) * a.w + x] = distance(at(a, x, y), at(b, x, y)) > 24;
    return m;
  }
  static int overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] && b[i];
    return n;
  }
};

TEST_F(Readability, EveryTextColourReadsOnItsBoxOverTheDarkestAndLightestPictures) {
  if (!h().device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  ASSERT_TRUE(start_sample());
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    show(l);
    for (int colour : {gfx::c_black, gfx::c_white}) {
      const std::string bg = colour == gfx::c_black ? "black" : "white";
      SCOPED_TRACE(bg);
      backdrop->colour = colour;
      const Image img = shot(std::string("readability_") + l.name + "_" + bg + ".png");
      ASSERT_GT(img.w, 0);
      // The first line: one run of blocks per colour.
      const int mid = static_cast<int>(l.text_y) + 20;
      const Rgb box = at(img, static_cast<int>(l.text_x) - 12, mid);
      const std::vector<Span> line = runs(img, mid, static_cast<int>(l.text_x) - 4, 1900, box);
      ASSERT_GE(colours.size(), 8u) << "the prose's colours were not found";
      ASSERT_GE(line.size(), colours.size());
      for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::string what = colours[i].empty() ? "narration" : colours[i];
        const double c = run_contrast(img, line[i], mid);
        std::printf("  %-18s %-5s %-9s %5.2f\n", l.name, bg.c_str(), what.c_str(), c);
        EXPECT_GE(c, 4.5) << "colour " << what;
      }
      if (l.label_x >= 0) {
        // The name on its plate.
        const int label_mid = static_cast<int>(l.label_y) + 24;
        const Rgb plate = at(img, static_cast<int>(l.label_x) - 10, label_mid);
        const std::vector<Span> name = runs(img, label_mid, static_cast<int>(l.label_x) - 4, 1400, plate);
        ASSERT_FALSE(name.empty()) << "no name drawn";
        const double c = run_contrast(img, name[0], label_mid);
        std::printf("  %-18s %-5s %-9s %5.2f\n", l.name, bg.c_str(), "name", c);
        EXPECT_GE(c, 4.5) << "the name";
      }
    }
  }
}

TEST_F(Readability, TextKeepsItsMarginsAndNothingLiesOverABoxOrItsName) {
  if (!h().device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  ASSERT_TRUE(start_sample());
  backdrop->colour = gfx::c_white;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    show(l);
    // Over white the box's edges stand out. Along every line of blocks: the room between
    // the box's edge and the text on either side.
    const Image img = shot(std::string("readability_") + l.name + "_margins.png");
    ASSERT_GT(img.w, 0);
    // The box's edges on a row of it without text (just above the first line), where the
    // white picture shows again.
    const int edge_y = static_cast<int>(l.text_y) - 6;
    int box_left = static_cast<int>(l.text_x), box_right = static_cast<int>(l.text_x);
    while (box_left > 0 && at(img, box_left - 1, edge_y).sum() < 500) --box_left;
    while (box_right < img.w - 1 && at(img, box_right + 1, edge_y).sum() < 500) ++box_right;
    int least_left = 1 << 20, least_right = 1 << 20, lines = 0;
    for (int y = static_cast<int>(l.text_y); y < 1075; y += 3) {
      const Rgb box = at(img, static_cast<int>(l.text_x) - 12, y);
      if (box.sum() > 500) break;  // below the box
      // Inside the frame's two strokes.
      const std::vector<Span> row = runs(img, y, box_left + 14, box_right - 14, box);
      if (row.empty()) continue;
      least_left = std::min(least_left, row.front().x0 - box_left);
      least_right = std::min(least_right, box_right - row.back().x1);
      ++lines;
    }
    std::printf("  %-18s margins: left %d px, right %d px over %d rows\n", l.name, least_left, least_right, lines);
    EXPECT_GE(lines, 20);  // rows of pixels through the text
    EXPECT_GE(least_left, 40);
    EXPECT_GE(least_right, 40);

    // What the boxes, the plate and the name cover, without the veil that dims the whole
    // picture, against what the protagonist's figure and the arrow cover.
    const double was_veiled = veil();
    meta()->set_var(hook_screen_darkener, 0);
    set_arrow_shown(false);
    if (l.protagonist) set_protagonist_shown(false);
    const Image boxes = shot("readability_masks.png");
    set_boxes_shown(false);
    const Image bare = shot("readability_masks.png");
    set_arrow_shown(true);
    const Image arrow = shot("readability_masks.png");
    const std::vector<bool> box_mask = changed(boxes, bare);
    EXPECT_EQ(overlap(box_mask, changed(arrow, bare)), 0) << "the arrow lies over a box";
    if (l.protagonist) {
      set_arrow_shown(false);
      set_protagonist_shown(true);
      const Image figure = shot("readability_masks.png");
      EXPECT_EQ(overlap(box_mask, changed(figure, bare)), 0) << "the protagonist lies over a box or the name";
    }
    set_boxes_shown(true);
    set_arrow_shown(true);
    meta()->set_var(hook_screen_darkener, was_veiled);
    run(2);
  }
}

TEST_F(Readability, NarrationShowsNoNamePlate) {
  if (!h().device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  ASSERT_TRUE(start_sample());
  backdrop->colour = gfx::c_white;
  show(layouts[0]);
  auto plate_pixels = [this] {
    const Image img = shot("readability_plate.png");
    // Left of the name, where the plate lies and nothing else is drawn.
    return at(img, static_cast<int>(layouts[0].label_x) - 12, static_cast<int>(layouts[0].label_y) + 24);
  };
  const Rgb named = plate_pixels();
  // The next line is narration.
  ASSERT_TRUE(read_to(7));
  run(60);
  const Rgb narration = plate_pixels();
  EXPECT_GT(distance(named, narration), 40) << "the plate shows for a name and not for narration";
}

}  // namespace
