// The sound list: numbers, names, lengths from the files, listed defaults, and what happens
// to missing or broken files.
#include <unistd.h>

#include "audio_support.hpp"
#include "platform/asset_list.hpp"

// Tests how the rows of sounds.tsv and the files under sounds/ become numbered sounds, and what is
// logged when either is bad. The fixture points the global asset root at a temporary folder; a
// test writes sound files and rows there, calls sounds_load, and then asks for sounds by number or
// name. No sound device is needed: the None device is opened and audio_update moves playback on by
// the seconds it is given, so positions can be worked out exactly. Most checks also count logged
// errors, which start from zero because the base fixture resets the log. The last test does
// without the fixture and loads the built assets instead.
extern const std::uint8_t audio_ogg_tone[];
extern const std::size_t audio_ogg_tone_size;

using namespace audio_test;
namespace fs = std::filesystem;

namespace {

// A folder of built assets made for one test: <dir>/sounds.tsv and <dir>/sounds/.
class SoundList : public NoneAudio {
 protected:
  // The base set-up runs first, so the log is reset, old sounds are cleared and the None device is
  // open before the root changes. The root is global to the process, so the old one is saved
  // before it is replaced.
  void SetUp() override {
    NoneAudio::SetUp();
    saved_root_ = platform::asset_root();
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("orvik_audio_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder of the same name; its files would otherwise mix
    // with this test's. Removing a path that does not exist is not an error.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sounds");
    platform::set_asset_root(dir_.string());
  }
  void TearDown() override {
    // Put back before the folder is deleted, so the global root does not go on naming a folder
    // that is gone.
    platform::set_asset_root(saved_root_);
    fs::remove_all(dir_);
    NoneAudio::TearDown();
  }
  void list(const std::string& rows) {
    write_text(
        dir_ / "sounds.tsv",
        "# test sounds\nindex\tname\tkind\tlength\tloop_start\tloop_end\tgain\tpitch\tlook\tnotes\n" + rows);
  }
  // Writes a 16-bit file of a constant 0.25, with lround(seconds * 44100) frames. The length the
  // header gives is therefore the length asked for, to within half a frame.
  void wav(const std::string& name, double seconds, int channels = 1) {
    write_file(dir_ / "sounds" / (name + ".wav"),
               wav_bytes(constant(seconds, 0.25f, channels), {1, channels, rate, 16}));
  }
  fs::path dir_;
  std::string saved_root_;
};

}  // namespace

TEST_F(SoundList, RowsGiveNumbersNamesLengthsAndDefaults) {
  wav("snd_hover", 0.25);
  wav("msc_theme", 2, 2);
  wav("sfx_22", 0.5);
  wav("unnumbered", 0.1);
  // The cells left empty matter as much as the filled ones: sound 11 has a gain and no pitch,
  // sound 41 a pitch and no gain, so both defaults of 1 are seen. Sound 11 is listed as 9 s long
  // while its file holds 0.25 s. Number 1000 is taken by a row, which pushes the unnumbered one to
  // 1001.
  list(
      "11\tsnd_hover\tui\t9\t\t\t0.5\t\t\t\n"
      "41\tmsc_theme\tmusic\t2\t0.5\t1.5\t\t1.25\t\t\n"
      "1000\tsfx_22\tsfx\t0.5\t\t\t\t\t\t\n"
      "\tunnumbered\tsfx\t0.1\t\t\t\t\t\t\n");
  ASSERT_TRUE(audio::sounds_load());
  EXPECT_EQ(platform::log_error_count(), 0) << platform::log_last_error();
  EXPECT_EQ(audio::sound_find("snd_hover"), 11);
  EXPECT_EQ(audio::sound_get_name(41), "msc_theme");
  EXPECT_EQ(audio::sound_find("sfx_22"), 1000);
  EXPECT_EQ(audio::sound_find("unnumbered"), 1001) << "numbers from 1000 up, after the numbered rows";
  EXPECT_NEAR(audio::sound_length(11), 0.25, 1e-9) << "the file's length wins over the list's";
  EXPECT_NEAR(audio::sound_length(41), 2.0, 1e-9);
  EXPECT_EQ(audio::sound_get_gain(11), 0.5);
  EXPECT_EQ(audio::sound_get_pitch(11), 1.0);
  EXPECT_EQ(audio::sound_get_gain(41), 1.0);
  EXPECT_EQ(audio::sound_get_pitch(41), 1.25);

  // Neither value set here is the listed one or the default of 1, so the checks after the reset
  // can tell the three apart.
  audio::sound_set_gain(11, 0.9);
  audio::sound_set_pitch(41, 3);
  audio::audio_reset();
  EXPECT_EQ(audio::sound_get_gain(11), 0.5) << "reset goes back to the listed gain";
  EXPECT_EQ(audio::sound_get_pitch(41), 1.25);
}

TEST_F(SoundList, ListedLoopPointsApplyToLoopingInstancesOnly) {
  wav("msc_theme", 2);
  list("41\tmsc_theme\tmusic\t2\t0.5\t1.5\t\t\t\t\n");
  ASSERT_TRUE(audio::sounds_load());
  const auto looped = audio::play(41, 1, true);
  const auto once = audio::play(41, 1, false);
  // The looping instance turns back at 1.5 s to 0.5 s: 1.75 - 1.5 = 0.25 past the end, so it
  // stands at 0.75. The other ignores the points and is still inside the 2 s file at 1.75.
  audio::audio_update(1.75);
  EXPECT_NEAR(audio::get_position(looped), 0.75, 1e-6);
  EXPECT_NEAR(audio::get_position(once), 1.75, 1e-6);
  audio::set_loop_points(looped, 0, 0);  // the whole sound
  // From 0.75 one more second gives 1.75. Had the listed points still held, it would have turned
  // back at 1.5 and stood at 0.75 again.
  audio::audio_update(1.0);
  EXPECT_NEAR(audio::get_position(looped), 1.75, 1e-6);
}

TEST_F(SoundList, SoundsDecodeOnFirstPlayAndPlayTheirFile) {
  wav("fx", 0.5);
  list("3\tfx\tsfx\t0.5\t\t\t\t\t\t\n");
  ASSERT_TRUE(audio::sounds_load());
  fs::remove(dir_ / "sounds" / "fx.wav");  // only the header was read so far
  EXPECT_NEAR(audio::sound_length(3), 0.5, 1e-9);
  // The first play needs the samples and finds no file. That logs the one error and turns the
  // length, so far known from the header, into 0.
  const auto h = audio::play(3, 0, false);
  EXPECT_FALSE(audio::is_playing(h)) << "the file went away before its first play";
  EXPECT_EQ(audio::sound_length(3), 0.0);
  EXPECT_EQ(platform::log_error_count(), 1);

  // Once the file is back, a fresh load makes the sound playable again; the earlier failure does
  // not stick to the number.
  wav("fx", 0.5);
  ASSERT_TRUE(audio::sounds_load());
  const auto again = audio::play(3, 0, false);
  EXPECT_TRUE(audio::is_playing(again));
  audio::audio_update(0.25);
  EXPECT_TRUE(audio::is_playing(again));
  // 0.25 + 0.3 = 0.55 s is past the 0.5 s of the file, so an instance that does not loop has
  // ended.
  audio::audio_update(0.3);
  EXPECT_FALSE(audio::is_playing(again));
}

// Missing and broken files: one message each, a silent sound of length 0, and playing it
// gives a handle that has already ended.
TEST_F(SoundList, MissingOrUnreadableFilesGiveOneMessageAndASilentSound) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file at all
    const char* ext;
  };
  // Starts like a WAV file, but only two bytes follow the WAVE tag, too few for even one chunk
  // header.
  const std::vector<std::uint8_t> garbage = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 'x', 'y'};
  // Has the four letters that open an Ogg page, but 16 bytes are less than the 27 of a page
  // header.
  const std::vector<std::uint8_t> not_vorbis = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
  const std::vector<Case> cases = {
      {"missing", {}, ""},
      {"garbage", garbage, ".wav"},
      {"bad_ogg", not_vorbis, ".ogg"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, ".wav"},
      {"three_channels", wav_bytes(constant(0.1, 0.2f, 3), {1, 3, rate, 16}), ".wav"},
  };
  std::string rows;
  int index = 1;
  for (const auto& c : cases) {
    if (!c.bytes.empty()) write_file(dir_ / "sounds" / (std::string(c.name) + c.ext), c.bytes);
    // The listed length of 1.5 s is there to be ignored: the checks below expect 0, so the list
    // must not stand in for a file that cannot be read.
    rows += std::to_string(index++) + "\t" + c.name + "\tsfx\t1.5\t\t\t\t\t\t\n";
  }
  list(rows);
  // Broken sound files do not make the load fail; it returns true, and the messages are already
  // logged before anything is played.
  ASSERT_TRUE(audio::sounds_load());
  EXPECT_EQ(platform::log_error_count(), static_cast<int>(cases.size()));
  for (int i = 1; i <= static_cast<int>(cases.size()); ++i) {
    const std::string name = cases[i - 1].name;
    EXPECT_TRUE(audio::sound_exists(i)) << name;
    EXPECT_EQ(audio::sound_find(name), i);
    EXPECT_EQ(audio::sound_length(i), 0.0) << name;
    // Looping is tried too, because a sound of length 0 has no end to turn back from and must
    // count as ended at once.
    for (bool loop : {false, true}) {
      const auto h = audio::play(i, 1, loop);
      EXPECT_GT(h, 0) << name;
      EXPECT_FALSE(audio::is_playing(h)) << name;
    }
  }
  EXPECT_EQ(platform::log_error_count(), static_cast<int>(cases.size())) << "one message per sound";
  ASSERT_TRUE(audio::sounds_load());
  EXPECT_EQ(platform::log_error_count(), static_cast<int>(cases.size())) << "not repeated on a reload";
}

TEST_F(SoundList, OggIsPreferredOverWav) {
  // The two files differ in length, 1 s against about 0.2 s for the Ogg, so the length tells which
  // was read. The row also says 1 s and cannot hide a wrong choice.
  wav("both", 1.0);
  write_file(dir_ / "sounds" / "both.ogg",
             std::vector<std::uint8_t>(audio_ogg_tone, audio_ogg_tone + audio_ogg_tone_size));
  list("5\tboth\tsfx\t1\t\t\t\t\t\t\n");
  ASSERT_TRUE(audio::sounds_load());
  EXPECT_EQ(platform::log_error_count(), 0) << platform::log_last_error();
  EXPECT_NEAR(audio::sound_length(5), 0.2, 1e-3);
}

TEST_F(SoundList, BadRowsAreReportedAndSkipped) {
  wav("a", 0.1);
  wav("b", 0.1);
  wav("c", 0.1);
  // The refused rows for "c" come before the good one, which shows that a refused row does not use
  // up its name. Likewise "b" is lost only because its single row takes number 1 again.
  list(
      "1\ta\tsfx\t0.1\t\t\t\t\t\t\n"
      "2\ta\tsfx\t0.1\t\t\t\t\t\t\n"       // name used twice
      "1\tb\tsfx\t0.1\t\t\t\t\t\t\n"       // number used twice
      "x\tc\tsfx\t0.1\t\t\t\t\t\t\n"       // not a number
      "-4\tc\tsfx\t0.1\t\t\t\t\t\t\n"      // negative
      "\t\tsfx\t0.1\t\t\t\t\t\t\n"         // no name
      "3\tc\tsfx\t0.1\t\t\t-1\t0\t\t\n");  // gain and pitch out of range: the defaults, said
  ASSERT_TRUE(audio::sounds_load());
  // Five rows are refused with one message each, and the last row is kept but gives two, for its
  // gain and its pitch: 5 + 2 = 7.
  EXPECT_EQ(platform::log_error_count(), 7);
  EXPECT_EQ(audio::sound_find("a"), 1);
  EXPECT_EQ(audio::sound_find("b"), -1);
  EXPECT_FALSE(audio::sound_exists(2));
  EXPECT_EQ(audio::sound_find("c"), 3);
  EXPECT_EQ(audio::sound_get_gain(3), 1.0);
  EXPECT_EQ(audio::sound_get_pitch(3), 1.0);
}

// Numbers that mean nothing for a sound are refused with the list's file and line, and the
// sound plays as without them.
TEST_F(SoundList, ValuesOutsideTheirMeaningfulRangesAreRefusedAndSaid) {
  struct Case {
    const char* what;
    // Only the five cells that vary; the index, name and kind are put in front and the two empty
    // last cells behind when the row is built.
    const char* cells;  // length, loop_start, loop_end, gain, pitch
    double gain, pitch;
    bool loop_points_kept;
  };
  const Case cases[] = {
      {"sensible values", "1\t0.25\t0.75\t0.5\t1", 0.5, 1, true},
      {"a sensible pitch", "1\t\t\t\t2", 1, 2, false},
      {"a huge gain", "1\t\t\t1e300\t", 1, 1, false},
      {"a gain that is infinite", "1\t\t\tinf\t", 1, 1, false},
      {"a huge pitch", "1\t\t\t\t1e300", 1, 1, false},
      {"a pitch of nothing", "1\t\t\t\t1e-300", 1, 1, false},
      {"a loop past the sound's end", "1\t0.5\t1e300\t\t", 1, 1, false},
      {"a loop that runs backwards", "1\t0.75\t0.25\t\t", 1, 1, false},
      {"a loop that starts before the sound", "1\t-5\t0.5\t\t", 1, 1, false},
      {"a loop without its end", "1\t0.5\t\t\t", 1, 1, false},
      {"a length of a thousand years", "3e10\t\t\t\t", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wav("s", 1);
    list("4\ts\tsfx\t" + std::string(c.cells) + "\t\t\n");  // line 3
    // The cases share one test, so the count must start again from zero for each of them.
    platform::log_reset();
    platform::log_set_quiet(true);
    ASSERT_TRUE(audio::sounds_load());
    platform::log_set_quiet(false);
    // The two good rows are known by kept loop points or a pitch other than 1. The refused rows
    // end with both at their defaults, and each logs exactly one error, even where two loop cells
    // are involved.
    const bool sensible = c.loop_points_kept || c.pitch != 1;
    EXPECT_EQ(platform::log_error_count(), sensible ? 0 : 1) << platform::log_last_error();
    if (!sensible) {
      EXPECT_NE(platform::log_last_error().find("sounds.tsv:3:"), std::string::npos);
    }
    EXPECT_EQ(audio::sound_get_gain(4), c.gain);
    EXPECT_EQ(audio::sound_get_pitch(4), c.pitch);
    // A looping instance runs the whole second unless the loop points were kept.
    const auto h = audio::play(4, 1, true);
    // The sound is 1 s long. With points 0.25 to 0.75 the position is 0.25 + (1.1 - 0.75) = 0.6;
    // at pitch 2 it is 2.2 - 2 = 0.2 after two rounds; otherwise 1.1 - 1 = 0.1.
    audio::audio_update(1.1);
    // At twice the pitch 2.2 s of the sound pass.
    EXPECT_NEAR(audio::get_position(h), c.loop_points_kept ? 0.6 : c.pitch == 2 ? 0.2 : 0.1, 1e-6);
    audio::stop(h);
  }
}

// A WAV whose data chunk claims more bytes than the file holds plays what is there, and says
// so once with the file.
TEST_F(SoundList, AWavCutShortOfItsHeaderIsSaidOnce) {
  auto bytes = wav_bytes(constant(1, 0.25f), {1, 1, rate, 16});
  // One second is 44 header bytes and 88200 data bytes. Half of the 88244 is 44122, which leaves
  // 44078 bytes or 22039 samples, about 0.4998 s; hence the loose tolerance on the length below.
  bytes.resize(bytes.size() / 2);
  write_file(dir_ / "sounds" / "cut.wav", bytes);
  list("6\tcut\tsfx\t1\t\t\t\t\t\t\n");
  platform::log_set_quiet(true);
  ASSERT_TRUE(audio::sounds_load());
  const auto h = audio::play(6, 1, false);
  platform::log_set_quiet(false);
  // Counted after both the load and the first play, so reading the header and decoding must not
  // report the same fault twice.
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_NE(platform::log_last_error().find("cut.wav"), std::string::npos) << platform::log_last_error();
  EXPECT_NEAR(audio::sound_length(6), 0.5, 0.01);
  EXPECT_TRUE(audio::is_playing(h));
}

// A folder where the list or a sound file should be is said, never taken for an empty file.
TEST_F(SoundList, FoldersInPlaceOfTheListOrAFileAreSaid) {
  // The name exists, so a check for existence alone would take it for the sound file.
  fs::create_directories(dir_ / "sounds" / "hollow.wav");
  list("7\thollow\tsfx\t1\t\t\t\t\t\t\n");
  platform::log_set_quiet(true);
  ASSERT_TRUE(audio::sounds_load());
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_NE(platform::log_last_error().find("folder"), std::string::npos) << platform::log_last_error();
  EXPECT_EQ(audio::sound_length(7), 0.0);
  // The list file has to go first, since a folder cannot be made under a name that a file holds.
  fs::remove(dir_ / "sounds.tsv");
  fs::create_directories(dir_ / "sounds.tsv");
  EXPECT_FALSE(audio::sounds_load());
  platform::log_set_quiet(false);
  EXPECT_EQ(platform::log_error_count(), 2);
  EXPECT_NE(platform::log_last_error().find("sounds.tsv"), std::string::npos) << platform::log_last_error();
  EXPECT_TRUE(audio::sound_exists(7)) << "the sounds known before stay";
}

TEST_F(SoundList, MissingListIsReportedAndKeepsTheSoundsKnownBefore) {
  // This test writes no sounds.tsv, so the load below finds none. The sound is added from memory
  // to show that a failed load does not clear what was there.
  const int s = audio::sound_add_from_pcm("kept", constant(0.1, 0.2f), 1, rate);
  EXPECT_FALSE(audio::sounds_load());
  EXPECT_EQ(platform::log_error_count(), 1);
  EXPECT_TRUE(audio::sound_exists(s));
}

// Uses a plain TEST, so nothing is set up or put back for it: the root, the log count and the
// loaded sounds are handled here by hand.
TEST(AudioBuiltAssets, EveryListedSoundHasAReadableFile) {
  const std::string root = ORVIK_TEST_ASSETS;
  if (!fs::exists(root + "/sounds.tsv")) GTEST_SKIP() << "no sounds.tsv among the built assets yet";
  const std::string saved = platform::asset_root();
  platform::set_asset_root(root);
  platform::log_reset();
  const bool loaded = audio::sounds_load();
  // Restored right after the load and before any check, so the results cannot affect the root that
  // later tests see.
  platform::set_asset_root(saved);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(platform::log_error_count(), 0) << platform::log_last_error();
  audio::sounds_clear();
}
