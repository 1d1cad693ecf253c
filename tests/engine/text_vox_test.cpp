// Typing sounds: the every-fourth-frame rule, the vox row pick, colour voices and the
// cross-fade of a vox replace.
#include <gtest/gtest.h>

#include <set>

#include "text_fixture.hpp"

namespace {

using text_test::TextWorld;
namespace tc = text_test::tc;
namespace vc = text_test::vc;

class Vox : public TextWorld {
 protected:
  // Types until the text is complete; returns, for each pass that typed something, whether a
  // sound of the current set played in it.
  std::vector<int> plays_per_typing_pass(int max_passes = 2000) {
    std::vector<int> out;
    for (int k = 0; k < max_passes && index() < count(); ++k) {
      double before = index();
      std::size_t plays = fake.plays.size();
      pass();
      if (index() != before) out.push_back(static_cast<int>(fake.plays.size() - plays));
    }
    return out;
  }
};

TEST_F(Vox, EveryFourthTypingFramePlays) {
  add_vox("A", {5}, 0.9, 1.1, 0.5);
  set_speaker("A");
  set_vol_vox(0.35);
  typeset("abcdefghijkl");
  EXPECT_EQ(plays_per_typing_pass(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  ASSERT_EQ(fake.plays.size(), 3u);
  EXPECT_EQ(fake.plays[0].sound, 5);
  EXPECT_EQ(fake.plays[0].priority, 0);
  const double g = 0.5 * 1 * 0.35;
  EXPECT_DOUBLE_EQ(fake.voice_gain[fake.plays[0].voice], g);
  EXPECT_DOUBLE_EQ(fake.sound_gain[5], g);
  double p = fake.voice_pitch[fake.plays[0].voice];
  EXPECT_GE(p, 0.9);
  EXPECT_LT(p, 1.1);
  // The counter belongs to the script object and runs on into the next text.
  typeset("ab");
  EXPECT_EQ(vox_speedizer(), 0);
  plays_per_typing_pass();
  EXPECT_EQ(vox_speedizer(), 2);
}

TEST_F(Vox, SpacesAndTagsNeitherPlayNorCount) {
  add_vox("A", {5});
  set_speaker("A");
  // One position per typing pass: spaces and whole tags are passes of their own.
  typeset("a b [pause=0]c d");
  std::vector<int> plays = plays_per_typing_pass();
  EXPECT_EQ(plays, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(vox_speedizer(), 0);
}

TEST_F(Vox, AtMostOneSoundPerPass) {
  add_vox("A", {5});
  set_speaker("A");
  typeset("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl", 600);
  EXPECT_EQ(plays_per_typing_pass(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

TEST_F(Vox, NoRowNoSound) {
  add_vox("Other", {5});
  set_speaker("A");
  typeset("abcdefghijkl", 600);
  plays_per_typing_pass();
  EXPECT_TRUE(fake.plays.empty());
  EXPECT_EQ(vox_speedizer(), 0);
  // A row with an empty list types silently too, and gets a list when it has none.
  int r = add_vox("A", {});
  platform::Handle list =
      static_cast<platform::Handle>(platform::grid_get(vox_table(), vc::sound_list, r).number());
  platform::list_destroy(list);
  platform::grid_set(vox_table(), vc::sound_list, r, -1);
  typeset("abcdefghijkl", 600);
  plays_per_typing_pass();
  EXPECT_TRUE(fake.plays.empty());
  EXPECT_TRUE(platform::list_exists(
      static_cast<platform::Handle>(platform::grid_get(vox_table(), vc::sound_list, r).number())));
}

TEST_F(Vox, PausedRowIsPassedOver) {
  add_vox("A", {7}, 1, 1, 1, true);
  add_vox("A", {5});
  set_speaker("A");
  typeset("abcdefgh");
  plays_per_typing_pass();
  ASSERT_EQ(fake.plays.size(), 2u);
  EXPECT_EQ(fake.plays[0].sound, 5);
}

TEST_F(Vox, NoSoundWhilePausedOrRetyped) {
  add_vox("A", {5});
  set_speaker("A");
  typeset("abc[pause=-1]defghijklmnopqrstuvwxyz", 600);
  pass();
  double counter = vox_speedizer();
  pass(20);
  EXPECT_EQ(vox_speedizer(), counter);
  // A redraw in mid-text sounds only for what it types beyond the redraw point.
  set_text_pause(false);
  typeset("abcdefghijklmnopqrstuvwxyz", 25);
  pass(10);
  counter = vox_speedizer();
  ASSERT_EQ(index(), 4);  // typed in pass 10; the clock lets nothing through in pass 11
  std::size_t plays = fake.plays.size();
  set_cell(tc::char_redraw, index());
  pass();
  EXPECT_EQ(index(), 4);
  EXPECT_EQ(fake.glyphs.size(), 4u);  // a, b, c, d typed again
  EXPECT_EQ(vox_speedizer(), counter);
  EXPECT_EQ(fake.plays.size(), plays);
}

TEST_F(Vox, ColourTagsForceTheRolesVoice) {
  add_vox("", {81}, 0.96, 1.03, 0.5);
  set_speaker("");
  struct Case {
    const char* colour;
    std::set<int> sounds;
    std::set<double> pitches;
  };
  const Case cases[] = {
      {"#FFB6C1", {58, 19, 84}, {0.85, 0.95, 0.75, 0.8}},
      {"#9C9C9C", {31, 47, 70, 67, 1}, {}},
      {"#FF4E4E", {12, 18, 63, 89, 13}, {}},
      {"#BDB76B", {58, 19, 84, 8, 44}, {0.85, 0.95, 1, 1.05, 1.15, 1.07}},
      {"#bdb76b", {58, 19, 84, 8, 44}, {0.85, 0.95, 1, 1.05, 1.15, 1.07}},
      {"#aaaaaa", {59, 77, 52, 74, 49}, {}},
      {"#AAAAAA", {59, 77, 52, 74, 49}, {}},
      {"#aaa", {59, 77, 52, 74, 49}, {}},
      {"#629e27", {57, 78, 56, 50, 4}, {}},
      {"#8f8f8f", {54, 68, 32, 14, 21}, {}},
      {"#8f8f8f,#000000", {54, 68, 32, 14, 21}, {}},
      {"#123456", {}, {}},
  };
  for (const Case& c : cases) {
    fake.sound_pitch.clear();
    typeset(std::string("[color=") + c.colour + "]abcdefgh", 0);
    pass();
    if (c.sounds.empty()) {
      EXPECT_EQ(forced_vox(), -1) << c.colour;
      continue;
    }
    auto forced = static_cast<int>(forced_vox());
    EXPECT_TRUE(c.sounds.contains(forced)) << c.colour << " gave " << forced;
    if (!c.pitches.empty()) {
      ASSERT_TRUE(fake.sound_pitch.contains(forced)) << c.colour;
      EXPECT_TRUE(c.pitches.contains(fake.sound_pitch[forced])) << c.colour;
    }
  }
}

TEST_F(Vox, ForcedVoiceReplacesTheCandidateUntilTheNextTag) {
  add_vox("", {81}, 1, 1, 0.5);
  set_speaker("");
  typeset("[color=#9C9C9C]abcdefgh[pause=0.1]ijklmnopqrstuvwx[/color]", 25);
  plays_per_typing_pass();
  ASSERT_GE(fake.plays.size(), 4u);
  std::set<int> role = {31, 47, 70, 67, 1};
  EXPECT_TRUE(role.contains(fake.plays[0].sound));
  EXPECT_TRUE(role.contains(fake.plays[1].sound));
  // After the pause tag the narration's own set sounds again.
  EXPECT_EQ(fake.plays.back().sound, 81);
  EXPECT_EQ(forced_vox(), -1);

  // A forced voice needs a vox row of the speaker: without one, nothing sounds.
  set_speaker("Nobody");
  fake.plays.clear();
  typeset("[color=#9C9C9C]abcdefghijklmnop", 600);
  plays_per_typing_pass();
  EXPECT_TRUE(fake.plays.empty());
}

TEST_F(Vox, ReplaceCrossFadesTheSets) {
  int r = add_vox("A", {5}, 1, 1, 0.8);
  platform::Handle old_list = platform::list_create();
  platform::list_add(old_list, 9);
  platform::grid_set(vox_table(), vc::prev_sound_list, r, old_list);
  platform::grid_set(vox_table(), vc::vol_fade, r, 0.25);
  set_vol_vox(0.5);
  set_speaker("A");
  typeset("abcdefgh");
  plays_per_typing_pass();
  int outgoing = 0, current = 0;
  for (const auto& p : fake.plays) {
    if (p.sound == 9) {
      ++outgoing;
      EXPECT_DOUBLE_EQ(fake.voice_gain[p.voice], 0.8 * 0.75 * 0.5);
    } else {
      ++current;
      EXPECT_DOUBLE_EQ(fake.voice_gain[p.voice], 0.8 * 0.25 * 0.5);
    }
  }
  EXPECT_EQ(outgoing, 8);  // every typing pass
  EXPECT_EQ(current, 2);   // every fourth
}

}  // namespace
