// The asset lists and the built asset folder: every asset the game and the demonstrations
// address is listed once, its file exists with the listed layout, and the sizes and
// origins fit where the story places them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/asset_list.hpp"

namespace fs = std::filesystem;

namespace {

// The folder the build filled, given at compile time. The tests read both the copied lists and the
// asset files from here.
const std::string kRoot = ORVIK_TEST_ASSETS;

// The width and height are those of one frame. The file holds the frames in a row, so its picture
// is width * frames wide.
struct Sprite {
  int index = 0;
  std::string name, kind;
  int width = 0, height = 0, frames = 0;
  double xorig = 0, yorig = 0;
};

// Loop marks are in seconds, and -1 stands for a mark that the list leaves out, since 0 is a valid
// place to start a loop.
struct Sound {
  int index = 0;
  std::string name;
  double length = 0, loop_start = -1, loop_end = -1;
};

struct Font {
  int index = 0;
  std::string name, file;
  double size = 0;
};

// A missing list is recorded as a failure and then treated as empty, so the caller can go on. The
// fatal ASSERT macros cannot be used here, because they return without a value.
std::vector<platform::AssetRow> rows_of(const std::string& list) {
  auto rows = platform::read_asset_list(kRoot + "/" + list);
  EXPECT_TRUE(rows.has_value()) << list << " is missing from " << kRoot;
  return rows ? *rows : std::vector<platform::AssetRow>{};
}

// The list is read on the first call and kept unchanged for the rest of the program, so pointers
// into it stay valid. If the list is missing, the failure is recorded in whichever test asks
// first, and later tests see an empty table.
const std::vector<Sprite>& sprites() {
  static const std::vector<Sprite> all = [] {
    std::vector<Sprite> out;
    // The values are matched to the members of Sprite by position, so a new member or a changed
    // order there must be followed here. A missing number becomes -1, which the test of the
    // numbers rejects.
    for (const auto& r : rows_of("sprites.tsv"))
      out.push_back({static_cast<int>(r.number("index", -1)), r.get("name"), r.get("kind"),
                     static_cast<int>(r.number("width", 0)), static_cast<int>(r.number("height", 0)),
                     static_cast<int>(r.number("frames", 0)), r.number("xorig", 0), r.number("yorig", 0)});
    return out;
  }();
  return all;
}

// Loaded once, like the sprites. The fallback of -1 for the loop marks must stay below zero,
// because the tests take a mark of zero or more as given.
const std::vector<Sound>& sounds() {
  static const std::vector<Sound> all = [] {
    std::vector<Sound> out;
    for (const auto& r : rows_of("sounds.tsv"))
      out.push_back({static_cast<int>(r.number("index", -1)), r.get("name"), r.number("length", 0),
                     r.number("loop_start", -1), r.number("loop_end", -1)});
    return out;
  }();
  return all;
}

// Loaded once, in the same way. A missing size becomes 0, which the font test rejects.
const std::vector<Font>& fonts() {
  static const std::vector<Font> all = [] {
    std::vector<Font> out;
    for (const auto& r : rows_of("fonts.tsv"))
      out.push_back(
          {static_cast<int>(r.number("index", -1)), r.get("name"), r.get("file"), r.number("size", 0)});
    return out;
  }();
  return all;
}

// Returns the first entry with this number, or null when there is none, so callers check before
// they use it. Uniqueness of the numbers is tested separately; with a duplicate, the later entry
// would not be found.
const Sprite* sprite(int index) {
  for (const auto& s : sprites())
    if (s.index == index) return &s;
  return nullptr;
}

// The same search by name. The type of the argument picks the overload: an int looks for the
// number, a string for the name.
const Sprite* sprite(const std::string& name) {
  for (const auto& s : sprites())
    if (s.name == name) return &s;
  return nullptr;
}

// Sounds can be looked up by name here; tests that need a number go through sounds() themselves.
const Sound* sound(const std::string& name) {
  for (const auto& s : sounds())
    if (s.name == name) return &s;
  return nullptr;
}

// Reads the first 24 bytes and compares the full signature before it takes the size from bytes 16
// to 23, highest byte first. The bytes 00 00 07 80 give 7 * 256 + 128 = 1920. A file shorter than
// that fails the read and counts as no PNG.
bool png_size(const fs::path& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != sig[i]) return false;
  width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
  height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
  return true;
}

// Holds what read_wav takes from the "fmt " chunk, and the size of the "data" chunk in bytes.
struct WavInfo {
  int format = 0, channels = 0, rate = 0, bits = 0;
  uint32_t data_bytes = 0;
  // Divides the bytes by the bytes per sample frame and then by the rate. For 16-bit stereo at
  // 44100, 176400 bytes are 44100 frames of four bytes, which is one second. Zero channels or bits
  // give 0 instead of a division by zero.
  double seconds() const { return channels && bits ? data_bytes / (channels * (bits / 8.0)) / rate : 0; }
};

// WAV numbers have their lowest byte first: 44 AC 00 00 is 0xAC44, or 44100. The top byte is made
// unsigned before the shift, as a value of 0x80 or more would not fit a signed int.
uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Walks the RIFF chunks; false when the file is no WAV or has no "fmt " and "data" chunk.
bool read_wav(const fs::path& path, WavInfo& info) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[12];
  // The twelve bytes are "RIFF", a length and "WAVE". The length is not used; the walk below ends
  // at the "data" chunk or at the end of the file.
  if (!in.read(reinterpret_cast<char*>(head), 12)) return false;
  if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(head + 8), 4) != "WAVE")
    return false;
  bool fmt = false, data = false;
  unsigned char chunk[8];
  // A chunk starts with a four-letter name and its size. A read that gets fewer than eight bytes
  // ends the loop, and the result then depends on what was found so far.
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    std::string id(reinterpret_cast<char*>(chunk), 4);
    uint32_t size = le32(chunk + 4);
    if (id == "fmt ") {
      // The first sixteen bytes hold the fields used here: the format at 0, the channels at 2, the
      // rate at 4 and the bits at 14. A smaller chunk cannot hold them and is rejected.
      unsigned char f[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return false;
      info.format = f[0] | (f[1] << 8);
      info.channels = f[2] | (f[3] << 8);
      info.rate = static_cast<int>(le32(f + 4));
      info.bits = f[14] | (f[15] << 8);
      // Skips what is left of the chunk and the padding byte that follows an odd size. A size of
      // 16 skips nothing, 18 skips two bytes, and 17 skips one byte and its padding.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
      fmt = true;
    } else if (id == "data") {
      // The samples are not read, so the length comes from the size that the header states. The
      // walk stops here, which means that "fmt " has to come before "data" for the file to be
      // accepted.
      info.data_bytes = size;
      data = true;
      break;
    } else {
      // Other chunks are passed over with their padding: a size of 5 moves six bytes on. Without
      // the padding the next name would be read one byte too early.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return fmt && data;
}

// ---- the lists ---------------------------------------------------------------------

TEST(AssetLists, NumbersAndNamesAreUniqueInEachList) {
  // Brings the three lists into one shape, so that the same checks run over sprites, sounds and
  // fonts.
  struct Case {
    const char* list;
    std::vector<std::pair<int, std::string>> entries;
  };
  std::vector<Case> cases(3);
  cases[0].list = "sprites.tsv";
  for (const auto& s : sprites()) cases[0].entries.push_back({s.index, s.name});
  cases[1].list = "sounds.tsv";
  for (const auto& s : sounds()) cases[1].entries.push_back({s.index, s.name});
  cases[2].list = "fonts.tsv";
  for (const auto& f : fonts()) cases[2].entries.push_back({f.index, f.name});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // An empty list would pass the loop below without a single check, so it is made to fail here.
    EXPECT_FALSE(c.entries.empty());
    std::set<int> numbers;
    std::set<std::string> names;
    for (const auto& [index, name] : c.entries) {
      EXPECT_GE(index, 0) << name;
      EXPECT_FALSE(name.empty()) << "entry " << index;
      // The set refuses a value it already holds, and second is then false, so the failure is
      // reported at the later of the two entries.
      EXPECT_TRUE(numbers.insert(index).second) << "number " << index << " is used twice";
      EXPECT_TRUE(names.insert(name).second) << "name " << name << " is used twice";
    }
  }
}

TEST(AssetLists, EverySpriteTheGameAddressesIsListed) {
  const std::vector<int> numbers = {// backgrounds
                                    0, 1, 5, 7, 13, 19, 31, 42, 47, 49, 52, 53, 56, 60, 61, 64, 65, 73, 78,
                                    81, 83, 98, 105, 112, 119, 123, 128, 130,
                                    // title cards and their successor
                                    18, 38, 80, 17,
                                    // bodies
                                    28, 48, 55, 74, 85, 86, 90, 91, 110, 117, 120,
                                    // idle faces
                                    3, 4, 8, 10, 11, 20, 37, 41, 43, 57, 63, 68, 69, 71, 72, 75, 76, 95, 99,
                                    100, 101, 103, 126, 131,
                                    // hat, textboxes, prompts, clips, nine-slice box
                                    59, 97, 96, 34, 115, 32, 21, 84, 111, 62, 45, 127,
                                    // demonstrations: cursors, texture page probe, prompts, end buttons
                                    89, 132, 23, 113, 35, 46, 108, 109, 14, 25, 125, 6, 116, 50,
                                    // backlog objects
                                    107, 9, 129, 67, 27, 22, 104, 58, 102, 66, 133, 40, 36, 33, 2};
  // EXPECT goes on after a failure, so one run names every missing number.
  for (int n : numbers) EXPECT_NE(sprite(n), nullptr) << "sprite " << n;

  std::vector<std::string> names = {"spr_bug",
                                    "spr_sketches",
                                    "spr_nuvi_body",
                                    "spr_nuvi_face",
                                    "spr_nuvi_face_talk",
                                    "spr_nuvi_face_happy",
                                    "spr_nuvi_face_happy_talk",
                                    "spr_nuvi_hair_back",
                                    "spr_nuvi_hair_front",
                                    "spr_ysa_body",
                                    "spr_ysa_face",
                                    "spr_ysa_face_talk",
                                    "spr_ysa_face_happy",
                                    "spr_ysa_face_happy_talk",
                                    "spr_ysa_face_nerv",
                                    "spr_ysa_face_nerv_talk",
                                    "spr_ysa_hair_back",
                                    "spr_ysa_hair_front",
                                    "spr_ysa_arm",
                                    "spr_scene_stage",
                                    "spr_scene_curtain",
                                    "spr_scene_overlay_spot",
                                    "spr_scene_fade",
                                    "spr_orvik_logo_light",
                                    "spr_textbox_main",
                                    "spr_btn_textbox",
                                    "spr_btn_textbox_hover",
                                    "spr_btn_textbox_select",
                                    "spr_btn_restart",
                                    "spr_option_main",
                                    "spr_option_main_hover",
                                    "spr_option_main_select",
                                    "spr_emote_sweat",
                                    "spr_scene_classic",
                                    "spr_robot_body",
                                    "spr_robot_idle",
                                    "spr_robot_talk",
                                    "spr_robot_annoyed",
                                    "spr_robot_annoyed_talk",
                                    "spr_robot_scared",
                                    "spr_textbox",
                                    "spr_emote_annoyed",
                                    "spr_emote_surprise",
                                    "spr_option_default",
                                    "spr_option_light_hover",
                                    "spr_option_select"};
  // Adds ten names with a common start, from spr_frame_import to spr_frame_backlog.
  for (const char* f :
       {"import", "error", "macros", "script", "events", "actions", "anim", "nuvi", "easings", "backlog"})
    names.push_back(std::string("spr_frame_") + f);
  for (const auto& n : names) EXPECT_NE(sprite(n), nullptr) << n;
  // The next line reads through the pointer, so here the test has to stop if the sprite is
  // missing.
  ASSERT_NE(sprite("spr_bug"), nullptr);
  EXPECT_EQ(sprite("spr_bug")->index, 120) << "the protagonist's body is sprite 120, named spr_bug";
}

TEST(AssetLists, EverySoundTheGameAddressesIsListed) {
  // The lookup helper for sounds takes a name, so the numbers are gathered in a set first.
  std::set<int> numbers;
  for (const auto& s : sounds()) numbers.insert(s.index);
  for (int n :
       {11, 0,  6,  26, 34, 39, 40, 41, 43, 29, 86, 1,  2,  4,  5,  8,  12, 13, 14, 15, 18, 19, 21, 31, 32,
        36, 38, 44, 47, 49, 50, 52, 54, 56, 57, 58, 59, 62, 63, 67, 68, 70, 74, 77, 78, 79, 81, 84, 89})
    EXPECT_TRUE(numbers.count(n)) << "sound " << n;

  std::vector<std::string> names = {"sfx_thud",
                                    "sfx_19_zangirdayan_tabakcanak",
                                    "sfx_27_neo",
                                    "sfx_28_bin_drop_closed_its_lid",
                                    "sfx_3_9_knock",
                                    "sfx_4_kapi_caliyor_ring",
                                    "sfx_5_ayaksesleri",
                                    "sfx_6_kapi_aciliyor",
                                    "sfx_7_loud_thump",
                                    "sfx_8_ahsap_zemin_uzerinde_yuruyen_botlar",
                                    "sfx_10_14_yapis",
                                    "sfx_11_18_yine_thump",
                                    "sfx_12_clap_hands",
                                    "sfx_13_kosan_kizlar",
                                    "sfx_15_26_36_anahtar_donuyor",
                                    "sfx_16_drip_drip",
                                    "sfx_17_24_kapi_aciliyor_gicirtili",
                                    "sfx_kosan_chiefclerk",
                                    "sfx_22",
                                    "sfx_23",
                                    "sfx_24",
                                    "sfx_25",
                                    "sfx_26",
                                    "sfx_27_2",
                                    "sfx_29",
                                    "sfx_29_2",
                                    "sfx_30",
                                    "sfx_31",
                                    "sfx_32",
                                    "sfx_33",
                                    "sfx_35",
                                    "sfx_door_slam",
                                    "sfx_girc",
                                    "snd_hover",
                                    "snd_select",
                                    "snd_continue",
                                    "msc_clairdelune",
                                    "snd_music_jazz",
                                    "snd_light",
                                    "snd_woosh",
                                    "snd_error",
                                    "snd_applause",
                                    "snd_vox"};
  // The longest text written here, such as NUV_077, needs seven characters and the closing zero,
  // so it fits.
  char buf[16];
  // The comma joins both calls into one loop body, so a name is added right after it is formatted.
  // The number is filled to three digits: 7 gives NUV_007.
  for (int k = 1; k <= 77; ++k) std::snprintf(buf, sizeof buf, "NUV_%03d", k), names.push_back(buf);
  for (int k = 1; k <= 44; ++k) std::snprintf(buf, sizeof buf, "YSA_%03d", k), names.push_back(buf);
  // Adds six names, va_classic1 to va_classic3, each also with the ending _jp.
  for (int k = 1; k <= 3; ++k) {
    names.push_back("va_classic" + std::to_string(k));
    names.push_back("va_classic" + std::to_string(k) + "_jp");
  }
  for (const auto& n : names) EXPECT_NE(sound(n), nullptr) << n;
}

TEST(AssetLists, EveryFontTheGameAddressesIsListed) {
  std::set<int> numbers;
  std::set<std::string> names;
  for (const auto& f : fonts()) numbers.insert(f.index), names.insert(f.name);
  // Checks that the four numbers exist. The loop further down compares names just for the entries
  // it meets, so it would not notice that font 4 or 7 is absent.
  for (int n : {0, 4, 6, 7}) EXPECT_TRUE(numbers.count(n)) << "font " << n;
  for (const char* n :
       {"fnt_default", "fnt_console", "fnt_mainmenu", "fnt_mainmenu_welcome", "fnt_caveat_large",
        "fnt_caveat_large_bold", "fnt_caveat_large_italic", "fnt_caveat_bold", "fnt_caveat_italic"})
    EXPECT_TRUE(names.count(n)) << n;
  for (const auto& f : fonts()) {
    if (f.index == 7) {
      EXPECT_EQ(f.name, "fnt_console") << "font 7 is also the console font";
    }
    if (f.index == 4) {
      EXPECT_EQ(f.name, "fnt_default") << "font 4 is the default font";
    }
    EXPECT_GT(f.size, 0) << f.name;
  }
}

// ---- the built folder ----------------------------------------------------------------

TEST(BuiltAssets, EverySpriteFileHoldsItsFramesSideBySide) {
  for (const auto& s : sprites()) {
    SCOPED_TRACE(s.name);
    // These checks end the whole test at the first bad sprite, since the comparison with the file
    // means nothing for a size of zero. A missing number in the list reads as 0 and stops here
    // too.
    ASSERT_GT(s.width, 0);
    ASSERT_GT(s.height, 0);
    ASSERT_GE(s.frames, 1);
    int w = 0, h = 0;
    ASSERT_TRUE(png_size(fs::path(kRoot) / "sprites" / (s.name + ".png"), w, h)) << "missing or not a PNG";
    // Six frames of 50 pixels need a picture exactly 300 wide; the height stays that of a single
    // frame.
    EXPECT_EQ(w, s.width * s.frames);
    EXPECT_EQ(h, s.height);
  }
}

TEST(BuiltAssets, EverySoundFileHasTheListedLengthAndLoopPoints) {
  for (const auto& s : sounds()) {
    SCOPED_TRACE(s.name);
    fs::path ogg = fs::path(kRoot) / "sounds" / (s.name + ".ogg");
    fs::path wav = fs::path(kRoot) / "sounds" / (s.name + ".wav");
    // Either kind of file will do. If the recording exists, the WAV checks further down are left
    // out, but the loop marks of the list are still checked.
    ASSERT_TRUE(fs::exists(ogg) || fs::exists(wav)) << "no sound file";
    // A mark left out is -1 and gives false. With one mark present and the other absent, the two
    // values differ and the next line fails.
    bool has_start = s.loop_start >= 0, has_end = s.loop_end >= 0;
    EXPECT_EQ(has_start, has_end) << "loop_start and loop_end go together";
    if (has_start && has_end) {
      EXPECT_LT(s.loop_start, s.loop_end);
      // The small allowance lets a loop end exactly at the end of the sound, even if the two
      // decimals differ by a rounding error.
      EXPECT_LE(s.loop_end, s.length + 1e-9) << "the loop must end inside the sound";
    }
    if (fs::exists(ogg)) continue;  // real recordings replace the placeholder as they are
    WavInfo info;
    ASSERT_TRUE(read_wav(wav, info)) << "not a WAV file";
    EXPECT_EQ(info.format, 1) << "PCM";
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.rate, 44100);
    EXPECT_TRUE(info.channels == 1 || info.channels == 2);
    // A thousandth of a second is about 44 samples at this rate, which leaves room for a length
    // that is not a whole number of samples.
    EXPECT_NEAR(info.seconds(), s.length, 0.001);
  }
}

TEST(BuiltAssets, EveryFontIsCopied) {
  for (const auto& f : fonts()) {
    SCOPED_TRACE(f.name);
    std::ifstream in(fs::path(kRoot) / "fonts" / f.file, std::ios::binary);
    // Stops before the tag is read, because a stream that did not open would leave it at zero and
    // give a misleading message.
    ASSERT_TRUE(in) << f.file << " was not copied";
    unsigned char tag[4] = {};
    in.read(reinterpret_cast<char*>(tag), 4);
    std::string t(reinterpret_cast<char*>(tag), 4);
    // The length of 4 is needed because the tag begins with a zero byte; without it the string
    // would end at once and be empty. The three tags are those of TrueType outlines, OpenType with
    // CFF outlines, and the older Apple form of TrueType.
    EXPECT_TRUE(t == std::string("\0\1\0\0", 4) || t == "OTTO" || t == "true")
        << "not a TrueType or OpenType file";
  }
}

// ---- sizes and origins that the story relies on ----------------------------------------

TEST(SpriteLayout, PictureClipsHaveTheFramesTheirClipsShow) {
  // The frame count is a lower limit: a sprite may have more frames than its clip needs, but not
  // fewer.
  struct Case {
    int sprite, min_frames;
  };
  for (const Case& c : std::vector<Case>{{21, 14}, {84, 14}, {111, 6}, {62, 19}, {45, 13}}) {
    const Sprite* s = sprite(c.sprite);
    ASSERT_NE(s, nullptr) << c.sprite;
    EXPECT_GE(s->frames, c.min_frames) << "clip sprite " << c.sprite;
  }
}

TEST(SpriteLayout, NineSliceBoxIsThreeByThreeSquareTiles) {
  const Sprite* s = sprite(127);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, s->height);
  // The side must divide by three, so that the tiles are whole pixels. A side of 48 gives tiles of
  // 16, while 50 would leave two pixels over.
  EXPECT_EQ(s->width % 3, 0);
  EXPECT_GE(s->width / 3, 2) << "the edges are stretched from a row inside a tile";
}

TEST(SpriteLayout, IdleFacesHaveFramesToBlink) {
  for (const auto& s : sprites()) {
    // A face with a single frame has nothing to change to, so at least two are asked of every
    // sprite of this kind.
    if (s.kind == "face") {
      EXPECT_GE(s.frames, 2) << s.name;
    }
  }
}

// The cast is placed by its top-left corner, and the chapters re-dress characters with
// the simple replace, which takes the body sprite's own origin.
TEST(SpriteLayout, StoryBodiesReachTheBottomOfTheRoomWhereverTheyStand) {
  // The bodies in one case share the position of one character, so the same limit applies to each
  // of them.
  struct Case {
    std::vector<int> bodies;
    double highest_y;  // the smallest y any chapter gives the character
  };
  const std::vector<Case> cases = {
      {{55, 91}, 100}, {{86, 117, 48, 28}, 200}, {{85}, 0}, {{110}, 110}, {{90}, -47}, {{74}, -371},
      {{120}, 174}};
  for (const auto& c : cases)
    for (int b : c.bodies) {
      const Sprite* s = sprite(b);
      ASSERT_NE(s, nullptr) << b;
      // With the origin at 0, 0 the position is the top-left corner, which is what allows the sum
      // of y and height below to stand for the lower edge.
      EXPECT_EQ(s->xorig, 0) << b;
      EXPECT_EQ(s->yorig, 0) << b;
      // The room is 1080 high here. A body placed at y = -371 must be at least 1451 high to reach
      // the bottom, and one placed at 100 at least 980. Larger values of y push the lower edge
      // further down, so the smallest one is the hardest case.
      EXPECT_GE(c.highest_y + s->height, 1080) << "body " << b << " ends above the bottom of the room";
    }
}

// Story faces are drawn with face offset 0, 0: the face's own origin goes to the body's
// top-left corner, so its origin must bring it onto the head of every body it is worn with.
TEST(SpriteLayout, StoryFacesLandInsideEveryBodyTheyAreWornWith) {
  // Every face of a case is checked against every body of the same case, so a face that fits one
  // body but hangs over another is found.
  struct Case {
    std::vector<int> bodies, faces;
  };
  const std::vector<Case> cases = {{{55, 91}, {43, 63, 100, 126, 69, 41}},
                                   {{86, 117, 48, 28}, {20, 71, 101, 37}},
                                   {{85}, {11, 103, 75, 131}},
                                   {{110}, {68, 10, 8, 4, 95, 3}},
                                   {{90}, {99, 57, 72}},
                                   {{74}, {76}}};
  for (const auto& c : cases) {
    // The first face serves as the measure for the others. When a character changes expression,
    // faces with different origins would jump on the head.
    const Sprite* first = sprite(c.faces.front());
    ASSERT_NE(first, nullptr);
    for (int f : c.faces) {
      const Sprite* face = sprite(f);
      ASSERT_NE(face, nullptr) << f;
      EXPECT_EQ(face->xorig, first->xorig) << "faces of one character share a place, face " << f;
      EXPECT_EQ(face->yorig, first->yorig) << "face " << f;
      for (int b : c.bodies) {
        const Sprite* body = sprite(b);
        ASSERT_NE(body, nullptr) << b;
        // Drawn with its origin on the body's corner, a face begins at minus its origin. An origin
        // of -300 puts its left edge at 300, and with a width of 200 the body must be at least 500
        // wide. A positive origin would put it outside the body.
        double left = -face->xorig, top = -face->yorig;
        EXPECT_GE(left, 0) << "face " << f << " on body " << b;
        EXPECT_GE(top, 0) << "face " << f << " on body " << b;
        EXPECT_LE(left + face->width, body->width) << "face " << f << " on body " << b;
        EXPECT_LE(top + face->height, body->height) << "face " << f << " on body " << b;
      }
    }
  }
  // the hat (59, also hat2) is put on at 0, 0 of the father's bodies
  const Sprite* hat = sprite(59);
  ASSERT_NE(hat, nullptr);
  for (int b : {86, 48, 28}) {
    const Sprite* body = sprite(b);
    ASSERT_NE(body, nullptr);
    // The same rule as for the faces: the hat begins at minus its origin, and all four edges must
    // lie within the body.
    EXPECT_GE(-hat->xorig, 0);
    EXPECT_GE(-hat->yorig, 0);
    EXPECT_LE(-hat->xorig + hat->width, body->width);
    EXPECT_LE(-hat->yorig + hat->height, body->height);
  }
}

// Attachments and faces of the demonstrations are placed in body pixels; whatever lies
// outside the body sprite is cut off.
TEST(SpriteLayout, DemonstrationPartsFitTheirBodies) {
  // The place x, y is where the part's origin goes, counted from the body's top-left corner.
  struct Case {
    const char* body;
    const char* part;
    double x, y;
  };
  const std::vector<Case> cases = {{"spr_nuvi_body", "spr_nuvi_hair_back", 368, 120},
                                   {"spr_nuvi_body", "spr_nuvi_hair_front", 486, 215},
                                   {"spr_nuvi_body", "spr_nuvi_face", 804, 620},
                                   {"spr_nuvi_body", "spr_nuvi_face_happy_talk", 804, 620},
                                   {"spr_ysa_body", "spr_ysa_hair_back", 532, 92},
                                   {"spr_ysa_body", "spr_ysa_hair_front", 681, 209},
                                   {"spr_ysa_body", "spr_ysa_arm", 298, 1146},
                                   {"spr_ysa_body", "spr_ysa_face_nerv_talk", 996, 620},
                                   {"spr_robot_body", "spr_robot_idle", 222, 100},
                                   {"spr_robot_body", "spr_robot_scared", 222, 100}};
  for (const auto& c : cases) {
    const Sprite *body = sprite(std::string(c.body)), *part = sprite(std::string(c.part));
    ASSERT_NE(body, nullptr) << c.body;
    ASSERT_NE(part, nullptr) << c.part;
    // Subtracting the origin turns the place into the part's top-left corner. The front hair at
    // 486, 215 begins right there if its origin is 0, 0, but at 386 across if its origin is 100 to
    // the right.
    double left = c.x - part->xorig, top = c.y - part->yorig;
    EXPECT_GE(left, 0) << c.part;
    EXPECT_GE(top, 0) << c.part;
    // The right edge may touch the edge of the body but not pass it, and the next line asks the
    // same of the lower edge.
    EXPECT_LE(left + part->width, body->width) << c.part;
    EXPECT_LE(top + part->height, body->height) << c.part;
  }
  // face changes reset a character's origin to the body's own: the mascots stand by their
  // top-left corner, the robots by their bottom-left corner
  for (const char* n : {"spr_nuvi_body", "spr_ysa_body"}) {
    // The pointers are used without a check, because both bodies occur in the cases above and the
    // loop has already stopped the test if one is missing.
    EXPECT_EQ(sprite(std::string(n))->xorig, 0) << n;
    EXPECT_EQ(sprite(std::string(n))->yorig, 0) << n;
  }
  const Sprite* robot = sprite(std::string("spr_robot_body"));
  EXPECT_EQ(robot->xorig, 0);
  // An origin as far down as the sprite is high lies on its lower edge, and with 0 across that is
  // the bottom-left corner. The height and the origin must therefore be changed together.
  EXPECT_EQ(robot->yorig, robot->height);
}

TEST(SoundLayout, MusicIsLongEnoughForItsLoopMarks) {
  // the game starts both tunes with a loop from 16 s to 234.95 s
  for (const char* name : {"snd_music_jazz"}) {
    // The list gives the length used here; that the file really has it is checked for WAV
    // placeholders in the test of the sound files.
    const Sound* s = sound(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GE(s->length, 234.95) << name;
  }
  // This sound is found by its number, which the name lookup cannot do, so the list is searched
  // directly. The pointer stays null when number 34 is absent.
  const Sound* keman = nullptr;
  for (const auto& s : sounds())
    if (s.index == 34) keman = &s;
  ASSERT_NE(keman, nullptr);
  EXPECT_GE(keman->length, 234.95);
  // The marks in the list must be the same as the loop named above, while the length may be
  // greater. The comparison allows for the last few bits of a double, as 234.95 has no exact
  // binary form.
  EXPECT_DOUBLE_EQ(keman->loop_start, 16);
  EXPECT_DOUBLE_EQ(keman->loop_end, 234.95);
}

}  // namespace
