// Numbers of the asset lists that no int can hold ("nan", "inf", far out of range) refuse
// their line with a message naming the list and the line; the other lines load.
#include <fstream>

#include "gfx_support.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/asset_list.hpp"
#include "platform/log.hpp"

namespace {

using namespace platform::gfx;

// All but the last are not finite or lie outside a 32-bit int, whose top is 2147483647. 100000
// does fit, so it tests the lists' own limits: refused as an index, size or frame count, accepted
// as a sprite origin.
const char* const odd_numbers[] = {"nan", "-nan", "inf", "-inf", "1e300", "-1e300", "3000000000", "100000"};

class AssetNumbers : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(gfx_test::open_device(DeviceKind::None));
    dir = gfx_test::temp_dir("asset_numbers");
    for (const char* sub : {"sprites", "fonts", "shaders"}) std::filesystem::create_directories(dir / sub);
    platform::log_reset();
    platform::log_set_quiet(true);
  }
  void TearDown() override {
    platform::log_set_quiet(false);
    device_close();
  }
  std::string list(const char* name, const std::string& text) {
    std::string path = (dir / name).string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // loader opens the path. Each call replaces the previous round's file.
    std::ofstream(path) << text;
    return path;
  }
  // The lines after the header each gave one message naming the list and their line.
  void expect_refused(const std::string& path, int first_line, int count) {
    // The count runs from the last log_reset(), so callers reset just before loading. Only the
    // latest message can be read back, hence the line check covers the last refused line:
    // first_line 3 and count 2 look for ":4:".
    EXPECT_GE(platform::log_error_count(), count);
    EXPECT_NE(platform::log_last_error().find(path + ":" + std::to_string(first_line + count - 1) + ":"),
              std::string::npos)
        << platform::log_last_error();
  }
  std::filesystem::path dir;
};

TEST_F(AssetNumbers, SpriteLinesWithNumbersNoIntHoldsAreSkipped) {
  for (const char* column : {"index", "width", "height", "frames", "xorig", "yorig"}) {
    for (const char* odd : odd_numbers) {
      SCOPED_TRACE(std::string(column) + "=" + odd);
      // Rebuilt each round, so exactly one column is odd and a refusal can only come from it.
      std::map<std::string, std::string> cells = {{"index", "5"},  {"width", "4"}, {"height", "4"},
                                                  {"frames", "1"}, {"xorig", "0"}, {"yorig", "0"}};
      cells[column] = odd;
      if (std::string(column) == "xorig" || std::string(column) == "yorig") {
        if (std::string(odd) == "100000") continue;  // a far origin is allowed
      }
      std::string text = "index\tname\twidth\theight\tframes\txorig\tyorig\n3\tspr_good\t2\t2\t1\t0\t0\n";
      text += cells["index"] + "\tspr_odd\t" + cells["width"] + "\t" + cells["height"] + "\t" + cells["frames"] +
              "\t" + cells["xorig"] + "\t" + cells["yorig"] + "\n";
      std::string path = list("sprites.tsv", text);
      platform::log_reset();
      // A refused line does not fail the load as a whole.
      ASSERT_TRUE(sprites_load_list(path));
      EXPECT_EQ(sprite_find("spr_good"), 3);
      EXPECT_EQ(sprite_find("spr_odd"), -1);
      expect_refused(path, 3, 1);
    }
  }
}

TEST_F(AssetNumbers, FontAndShaderLinesWithNumbersNoIntHoldsAreSkipped) {
  // Overwriting lets a copy left in the folder pass; a missing source font throws and fails the
  // test.
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "fonts" / "Sans.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  for (const char* odd : odd_numbers) {
    SCOPED_TRACE(odd);
    std::string fonts = "index\tname\tfile\tsize\n4\tfnt_good\tSans.ttf\t20\n";
    fonts += std::string(odd) + "\tfnt_odd_index\tSans.ttf\t20\n";
    fonts += std::string("5\tfnt_odd_size\tSans.ttf\t") + odd + "\n";
    std::string path = list("fonts.tsv", fonts);
    platform::log_reset();
    ASSERT_TRUE(fonts_load_list(path));
    EXPECT_EQ(font_find("fnt_good"), 4);
    EXPECT_EQ(font_find("fnt_odd_index"), -1);
    EXPECT_EQ(font_find("fnt_odd_size"), -1);
    expect_refused(path, 3, 2);

    std::string shaders = "index\tname\tvertex\tfragment\n";
    shaders += std::string(odd) + "\tsh_odd\tnone.vsh\tnone.fsh\n";
    path = list("shaders.tsv", shaders);
    // Without this reset the two font errors would already satisfy the count.
    platform::log_reset();
    ASSERT_TRUE(shaders_load_list(path));
    EXPECT_EQ(shader_find("sh_odd"), -1);
    expect_refused(path, 2, 1);
  }
}

}  // namespace
