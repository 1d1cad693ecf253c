// The asset generator run on small lists in a scratch folder: what it writes, what it
// skips on a second run, how art replaces placeholders, and how it refuses bad lists.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build puts the tool beside the built asset folder.
const fs::path kTool = fs::path(ORVIK_TEST_ASSETS).parent_path() / "assetgen";

// The columns are separated by tabs, and an empty field still needs its tab, or the later fields
// move one column to the left. The rows in this file have thirteen fields to match, so spr_box
// reads as number 3, 40 wide, 30 high, one frame.
const char* kSpriteHeader =
    "index\tname\tkind\twidth\theight\tframes\txorig\tyorig\tspeed\tspeed_unit\tbbox\tlook\tnotes\n";
const char* kSoundHeader = "index\tname\tkind\tlength\tloop_start\tloop_end\tgain\tpitch\tlook\tnotes\n";
const char* kFontHeader = "index\tname\tfile\tsize\tnotes\n";

// The status is what pclose returns, a wait status and not a plain exit code, so the tests compare
// it with zero and with nothing else. It stays -1 when the tool could not be started, which counts
// as a failed run.
struct ToolRun {
  int status = -1;
  std::string output;
};

// Makes the missing parent folders first, since an ofstream does not create them, and replaces an
// existing file. The stream is a temporary that closes at the end of its statement, so the text is
// on disk before the tool starts.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file. A test that
// compares two results must therefore rule out that both are missing.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the size from the PNG header: eight signature bytes, then the length and type of the first
// chunk, put the width at byte 16 and the height at byte 20. On false the two outputs are left as
// they were.
bool png_size(const fs::path& path, int& width, int& height) {
  std::string h = slurp(path);
  if (h.size() < 24 || h.compare(1, 3, "PNG") != 0) return false;
  // The casts matter where char is signed: a byte of 0x80 or more would otherwise become negative
  // and set the higher bits. The bytes 00 00 01 2C give 256 + 44 = 300.
  auto be = [&](int at) {
    return (static_cast<unsigned char>(h[at]) << 24) | (static_cast<unsigned char>(h[at + 1]) << 16) |
           (static_cast<unsigned char>(h[at + 2]) << 8) | static_cast<unsigned char>(h[at + 3]);
  };
  width = be(16);
  height = be(20);
  return true;
}

// Gives each test its own lists to edit and an output folder that persists between calls of run()
// within that test, so a second run meets the results of the first.
class AssetGen : public ::testing::Test {
 protected:
  fs::path dir, lists, out;

  void SetUp() override {
    ASSERT_TRUE(fs::exists(kTool)) << "assetgen is not built at " << kTool;
    // The counter separates the tests of one process and the process id separates test programs
    // running at the same time. The folder is still cleared first, as an id can come round again
    // after a run that ended early.
    static int counter = 0;
    dir = fs::temp_directory_path() /
          ("assetgen_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    lists = dir / "lists";
    out = dir / "out";
    // The later tests rely on these exact rows: spr_blink has six frames of 50 x 50, so its file
    // is 300 x 50, and spr_box holds the text state=idle that one test swaps for another.
    write(lists / "sprites.tsv",
          std::string(kSpriteHeader) +
              "3\tspr_box\tbutton\t40\t30\t1\t0\t0\t0\tfps\t\tstate=idle\t\n"
              "7\tspr_blink\tface\t50\t50\t6\t-10\t-20\t15\tfps\t\tchar=mother;mood=neutral\t\n");
    write(lists / "sounds.tsv", std::string(kSoundHeader) +
                                    "2\tsnd_blip\tvox\t0.08\t\t\t\t\ttone=300\t\n"
                                    "5\tsnd_tune\tmusic\t3\t1\t2.5\t\t\tstyle=piano;tempo=120\t\n");
    write(lists / "fonts.tsv", std::string(kFontHeader) + "4\tfnt_default\tDejaVuSans.ttf\t28\t\n");
    write(lists / "shaders" / "plain.fsh", "#version 330 core\n");
  }

  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool through the shell and waits for it. Both paths are quoted so that a space does
  // not split them, and the error stream is joined to the output so that tests can search its
  // messages.
  ToolRun run() {
    std::string cmd =
        "'" + kTool.string() + "' --lists '" + lists.string() + "' --out '" + out.string() + "' 2>&1";
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // A line longer than the buffer arrives in pieces, which are appended in order, so nothing is
    // lost. Reading to the end before pclose also keeps the tool from being stuck on a full pipe.
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    r.status = pclose(p);
    return r;
  }
};

TEST_F(AssetGen, WritesEveryListedAssetWithItsLayout) {
  ToolRun r = run();
  // The checks below read the files of this run, so a failed run ends the test here and shows what
  // the tool said.
  ASSERT_EQ(r.status, 0) << r.output;
  int w = 0, h = 0;
  ASSERT_TRUE(png_size(out / "sprites" / "spr_blink.png", w, h));
  EXPECT_EQ(w, 6 * 50) << "frames side by side";
  EXPECT_EQ(h, 50);
  ASSERT_TRUE(png_size(out / "sprites" / "spr_box.png", w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  // 44 header bytes and two bytes per sample
  EXPECT_EQ(fs::file_size(out / "sounds" / "snd_tune.wav"), 44u + 2u * 3u * 44100u);
  // 0.08 s at 44100 samples a second is 3528 samples, so the file has 44 + 7056 = 7100 bytes. This
  // size holds for one channel of 16-bit samples.
  EXPECT_EQ(fs::file_size(out / "sounds" / "snd_blip.wav"), 44u + 2u * 3528u);
  EXPECT_GT(fs::file_size(out / "fonts" / "DejaVuSans.ttf"), 1000u);
  EXPECT_EQ(slurp(out / "sprites.tsv"), slurp(lists / "sprites.tsv"));
  EXPECT_EQ(slurp(out / "shaders" / "plain.fsh"), "#version 330 core\n");
}

// Placeholders are written with every row filtered "up", which the game decodes about twice
// as fast as the adaptive filters; an image with transparency keeps its alpha channel.
TEST_F(AssetGen, SpritesAreWrittenWithRowsTheGameDecodesFast) {
  ASSERT_EQ(run().status, 0);
  std::string png = slurp(out / "sprites" / "spr_blink.png");
  // The signature takes 8 bytes and the whole header chunk 25, so with more than 33 bytes the
  // colour type at byte 25 can be read.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[25], 6) << "RGBA";
  std::string idat;
  // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum, hence the
  // step of 12 + n. The 13-byte header chunk at 8 leads to 33. The IDAT pieces form one zlib
  // stream and must be joined before decoding.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    std::size_t n = (static_cast<unsigned char>(png[at]) << 24) |
                    (static_cast<unsigned char>(png[at + 1]) << 16) |
                    (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, n);
    at += 12 + n;
  }
  int length = 0;
  char* raw = stbi_zlib_decode_malloc(idat.data(), static_cast<int>(idat.size()), &length);
  ASSERT_NE(raw, nullptr);
  // A decoded row starts with its filter byte, followed by 300 pixels of four bytes, 1201 bytes in
  // total. Fifty rows make 60050, and the filter byte of row y sits at y * 1201, where 2 means
  // "up".
  const int row = 1 + 300 * 4;
  ASSERT_EQ(length, row * 50);
  for (int y = 0; y < 50; ++y) EXPECT_EQ(raw[y * row], 2) << "row " << y;
  stbi_image_free(raw);
}

// The pictures a player sees (story backgrounds, title cards, picture clips) show what they
// depict and nothing of the list: the same row under another number and with another title
// in its look draws the same pixels (a card keeps the chapter title it is made to show).
TEST_F(AssetGen, PicturesShowNeitherTheirNumberNorTheirTitle) {
  // The rows lack their number and end inside the look column. The number is put in front later,
  // and text added at the end becomes part of the look.
  const char* const rows[] = {
      "\tspr_bg_test\tbackground\t192\t108\t1\t96\t54\t0\tfps\t\tscene=bedroom;hue=40",
      "\tspr_card_test\tcard\t192\t108\t1\t96\t54\t0\tfps\t\ttitle=Chapter One;numeral=I;hue=215",
      "\tspr_clip_test\tclip\t160\t90\t3\t0\t0\t0\tfps\t\tmotif=rain;hue=215",
  };
  // Replaces the sprite list with the three rows numbered from first_index, runs the tool into the
  // same output folder and returns the bytes of the three pictures in the order of the rows.
  auto pictures = [&](int first_index, const char* extra_look) {
    std::string list = kSpriteHeader;
    int index = first_index;
    for (const char* row : rows) {
      std::string look = row;
      if (look.find("\tbackground\t") != std::string::npos || look.find("\tclip\t") != std::string::npos)
        look += extra_look;
      list += std::to_string(index++) + look + "\t\n";
    }
    write(lists / "sprites.tsv", list);
    ToolRun r = run();
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> png;
    for (const char* name : {"spr_bg_test", "spr_card_test", "spr_clip_test"})
      png.push_back(slurp(out / "sprites" / (std::string(name) + ".png")));
    return png;
  };
  // The first list uses the numbers 5 to 7 and the second 128 to 130, so a number drawn into a
  // picture would change its pixels.
  std::vector<std::string> first = pictures(5, "");
  std::vector<std::string> second = pictures(128, ";title=Another place");
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t k = 0; k < first.size(); ++k) {
    // Two missing files would both read as empty and compare equal, so the first one must have
    // content.
    EXPECT_FALSE(first[k].empty());
    EXPECT_TRUE(first[k] == second[k]) << rows[k];
  }
}

TEST_F(AssetGen, SecondRunRedoesOnlyWhatChanged) {
  ASSERT_EQ(run().status, 0);
  auto box_time = fs::last_write_time(out / "sprites" / "spr_box.png");
  auto blink_time = fs::last_write_time(out / "sprites" / "spr_blink.png");
  // File times can be coarse. Without the pause a file written again at once might carry its old
  // time and look untouched.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // change one line only
  std::string sprites = slurp(lists / "sprites.tsv");
  sprites.replace(sprites.find("state=idle"), 10, "state=hover");
  write(lists / "sprites.tsv", sprites);
  // The line of this sound stays the same, so its return shows that the tool also looks for the
  // output and does not go by the list alone.
  fs::remove(out / "sounds" / "snd_tune.wav");

  ToolRun r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(fs::last_write_time(out / "sprites" / "spr_box.png"), box_time) << "its line changed";
  EXPECT_EQ(fs::last_write_time(out / "sprites" / "spr_blink.png"), blink_time) << "unchanged, kept";
  EXPECT_TRUE(fs::exists(out / "sounds" / "snd_tune.wav")) << "a deleted output is made again";
  EXPECT_EQ(slurp(out / "sprites.tsv"), sprites) << "the copied list follows the source";
}

TEST_F(AssetGen, ArtReplacesThePlaceholderAndItsRemovalBringsItBack) {
  ASSERT_EQ(run().status, 0);
  // a real picture of the listed layout: take the placeholder's bytes and mark them
  std::string png = slurp(out / "sprites" / "spr_box.png");
  // Bytes added after the end of the PNG leave its header and size valid, yet tell a copy of the
  // art from a placeholder drawn again.
  write(lists / "art" / "spr_box.png", png + "art");
  write(lists / "art" / "snd_blip.ogg", "OggS real recording");
  // This name belongs to no listed asset, and the run below must still succeed.
  write(lists / "art" / "README", "not an asset");

  ToolRun r = run();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(slurp(out / "sprites" / "spr_box.png"), png + "art") << "copied as it is";
  EXPECT_EQ(slurp(out / "sounds" / "snd_blip.ogg"), "OggS real recording");
  EXPECT_FALSE(fs::exists(out / "sounds" / "snd_blip.wav")) << "the placeholder would stand beside the art";

  fs::remove(lists / "art" / "snd_blip.ogg");
  ASSERT_EQ(run().status, 0);
  EXPECT_TRUE(fs::exists(out / "sounds" / "snd_blip.wav"));
  EXPECT_FALSE(fs::exists(out / "sounds" / "snd_blip.ogg"))
      << "a stale recording would shadow the placeholder";
}

TEST_F(AssetGen, ArtOfTheWrongSizeIsRefused) {
  // The first run makes the 40 x 30 picture that is then offered as art for a sprite whose file
  // must be 300 x 50.
  ASSERT_EQ(run().status, 0);
  // spr_box's picture offered for spr_blink, which wants 6 frames of 50 x 50
  write(lists / "art" / "spr_blink.png", slurp(out / "sprites" / "spr_box.png"));
  ToolRun r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("spr_blink.png is 40 x 30"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("300 x 50"), std::string::npos) << r.output;
}

TEST_F(AssetGen, MissingFontIsAnError) {
  write(lists / "fonts.tsv", std::string(kFontHeader) + "4\tfnt_default\tNoSuchFace-Regular.ttf\t28\t\n");
  ToolRun r = run();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("NoSuchFace-Regular.ttf"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("not installed"), std::string::npos) << r.output;
}

TEST_F(AssetGen, BadListLinesAreReportedWithTheirLine) {
  // The line is a list row without its line end, and the message is a part of the expected output,
  // not the whole of it.
  struct Case {
    const char* what;
    const char* list;
    std::string line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"duplicate number", "sprites.tsv", "3\tspr_other\tbutton\t4\t4\t1\t0\t0\t0\tfps\t\t\t",
       "index 3 is used twice"},
      {"duplicate name", "sprites.tsv", "9\tspr_box\tbutton\t4\t4\t1\t0\t0\t0\tfps\t\t\t",
       "name spr_box is used twice"},
      {"unknown kind", "sprites.tsv", "9\tspr_x\tteapot\t4\t4\t1\t0\t0\t0\tfps\t\t\t", "unknown sprite kind"},
      {"no frames", "sprites.tsv", "9\tspr_x\tbutton\t4\t4\t0\t0\t0\t0\tfps\t\t\t", "frames"},
      {"a path as a name", "sprites.tsv", "9\t../escape\tbutton\t4\t4\t1\t0\t0\t0\tfps\t\t\t",
       "not usable as a file name"},
      {"bad speed unit", "sprites.tsv", "9\tspr_x\tbutton\t4\t4\t1\t0\t0\t1\tminutes\t\t\t", "speed_unit"},
      {"loop beyond the end", "sounds.tsv", "9\tsnd_x\tblip\t1\t0.5\t1.5\t\t\t\t", "loop points"},
      {"loop start alone", "sounds.tsv", "9\tsnd_x\tblip\t1\t0.5\t\t\t\t\t", "go together"},
      {"no length", "sounds.tsv", "9\tsnd_x\tblip\t0\t\t\t\t\t\t", "length"},
      {"a font path", "fonts.tsv", "9\tfnt_x\t/etc/passwd\t20\t", "plain file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = slurp(lists / c.list);
    // Counts the line ends already in the list, plus one, which is the number of the line about to
    // be added. The sprite list has a header and two rows, so its bad row is reported as
    // sprites.tsv:4:.
    int line = 1;
    for (char ch : text) line += ch == '\n';
    write(lists / c.list, text + c.line + "\n");
    ToolRun r = run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(std::string(c.list) + ":" + std::to_string(line) + ":"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
    // Puts the good list back, so that the next case fails for its own reason and not for this
    // one.
    write(lists / c.list, text);
  }
  EXPECT_EQ(run().status, 0) << "the lists are good again";
}

}  // namespace
