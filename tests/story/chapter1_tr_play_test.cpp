// Each Turkish telling of chapter one registered in chapter one's place and read headless,
// holding the read-on key, to its last block.
#include <map>
#include <string>

#include "chapter1_tr_expected.hpp"
#include "engine/text/typeset.hpp"
#include "story/chapters.hpp"
#include "story/prose.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;
namespace tr = story_test::chapter1_tr;

// Each Turkish script is registered as chapter one, read with the key held down, and recorded as
// one Shot per event. A single test then compares these shots with the lists in tr, one version
// after another. The lists count blocks while the shots are keyed by event number, so event_of
// translates between them. The harness is reset and the story room registered again after each
// version, so that the next one starts afresh.
const char* const cast[] = {"Davrin Harrov", "Yetkili Temsilci", "Baba", "Anne", "Lisbel Harrov"};

// Plain copies of the stage values, so a shot stays valid while the story runs on. The maps are
// keyed by the names in cast.
struct Shot {
  int bg = -1, textbox = -1;
  bool rain = false, alarm_clock = false;
  int vox_sets = 0;
  double veil = -1;
  std::string speaker, text;
  std::map<std::string, double> x, y, face, body;
};

// Each range runs from a layout call that sets textbox 96 up to the next call, which sets 97.
// Block 73 is therefore inside and block 74 is not.
bool bottom_layout(int block) {
  return (block >= 49 && block < 74) || (block >= 77 && block < 87) || (block >= 93 && block < 110);
}

class TurkishPlay : public story_test::StoryRoom {
 protected:
  // Row 0 is a valid find; only a negative result means that the name is absent.
  bool row(platform::Handle table, const char* id) {
    return platform::grid_find_in_column(table, col::name, platform::Value(id)) >= 0;
  }

  Shot shot() {
    ScriptState& s = state();
    Shot t;
    t.bg = static_cast<int>(cell(s.ds_scene, "bg", col::sprite).number());
    t.textbox = static_cast<int>(cell(s.ds_textbox, "tb", col::sprite).number());
    t.rain = row(s.ds_audio, "starting_rain");
    t.alarm_clock = row(s.ds_audio, "sfx_alarm_clock");
    t.veil = veil();
    t.vox_sets = platform::grid_height(s.ds_vox);
    t.speaker = cell(s.ds_text, "txt", col::text::speaker).text();
    t.text = cell(s.ds_text, "txt", col::text::text_raw).text();
    for (const char* c : cast) {
      t.x[c] = cell(s.ds_character, c, col::x).number();
      t.y[c] = cell(s.ds_character, c, col::y).number();
      t.face[c] = cell(s.ds_character, c, col::character::face_idle).number();
      t.body[c] = cell(s.ds_character, c, col::sprite).number();
    }
    return t;
  }

  // Reads the version from its first event until its last block has completed; the stage as
  // each event of the version left it, by the version's own event number.
  std::map<int, Shot> read(const tr::Member& m) {
    // Clearing first leaves the version under test as the only registered chapter.
    game::chapters_clear();
    game::chapter_register(1, m.script, m.events);
    game::debugChapter = 1;
    std::map<int, Shot> at;
    EXPECT_TRUE(start(game::room_story));
    run(1);
    h().press_key('5');
    // The script's own events start at index 2, so a version of 187 events is finished when the
    // story stands at 189.
    const int end = 2 + m.events;
    // The upper limit ends the loop if the story gets stuck, and meta() is checked before the
    // state is read.
    for (int i = 0; i < 100000 && meta() && state().event_current < end; ++i) {
      // Taken before the Step, because the Step may move on to the next event while the stage it
      // leaves belongs to this one.
      const int e = state().event_current;
      run(1);
      // Nothing is recorded before index 2 or during a skip. An event that lasts several Steps
      // overwrites its shot, so the last Step's stage remains.
      if (e >= 2 && state().event_skip < 0) at[e - 2] = shot();
    }
    h().release_key('5');
    run(2);
    return at;
  }
};

TEST_F(TurkishPlay, EachVersionReadsToItsLastBlockOnTheStageOfChapterOne) {
  for (const tr::Member& m : tr::members) {
    SCOPED_TRACE(m.name);
    story::prose_forget();
    std::map<int, Shot> at = read(m);
    ASSERT_NE(meta(), nullptr);
    // This must hold before the comparisons, since at[] would quietly add an empty shot for a
    // missing event.
    ASSERT_EQ(at.size(), static_cast<std::size_t>(m.events)) << "every event ran";
    EXPECT_EQ(current(), 2 + m.events) << "past the last block";
    EXPECT_EQ(game::debugChapter, 1) << "a version hands over to no chapter";
    const bool third = m.script == story::scr_book_TR_3;
    // Block 16 has one layout call before it and becomes event 15 + 3 = 18; block 157 has ten and
    // becomes 156 + 30 = 186, the last of 187.
    auto ev = [](int block) { return tr::event_of(block); };

    {
      SCOPED_TRACE("texts");
      story::ProseTable table = story::prose("chapter1_tr");
      // The version's own texts replace the shared ones at the same event; the other events keep
      // the shared text.
      if (m.own_prose) {
        for (const auto& [e, line] : story::prose(m.own_prose)) table[e] = line;
      }
      // The default of 157 blocks also suits the version with 156, because block 157 is textless
      // and so left out of the list.
      for (int b : tr::prose_blocks()) {
        const Shot& s = at[ev(b)];
        EXPECT_EQ(s.speaker, table[ev(b)].speaker) << "block " << b;
        EXPECT_EQ(s.text, text_raw_from_source(table[ev(b)].text)) << "block " << b;
      }
      for (int b : tr::emptied) {
        if (b > m.blocks) continue;
        EXPECT_EQ(at[ev(b)].speaker, "") << "block " << b;
        EXPECT_EQ(at[ev(b)].text, " ") << "block " << b;
      }
      EXPECT_EQ(at[ev(tr::knock_block)].speaker, "Baba");
      EXPECT_EQ(at[ev(tr::knock_block)].text, "[event=ev_other, sfx_3_9_knock]");
      EXPECT_EQ(at[ev(99)].speaker, third ? "Anne" : "Lisbel Harrov");
      // Blocks without a text leave the one before them on screen.
      for (int b : tr::textless) {
        if (b <= m.blocks) {
          // The comparison is with the event just before, which may belong to a layout call: for
          // block 16, event 18, that is event 17 and not block 15.
          EXPECT_EQ(at[ev(b)].text, at[ev(b) - 1].text) << "block " << b;
        }
      }
    }
    {
      SCOPED_TRACE("backgrounds");
      std::vector<std::pair<int, int>> changes, expected;
      int last = 56;  // the set-up's picture until block 2
      // The map runs in event order, so a background is noted at the first event that shows it,
      // and a change at an unlisted event fails the comparison.
      for (const auto& [e, s] : at) {
        if (s.bg != last || e == ev(138)) changes.push_back({e, s.bg});  // 138 fades 31 to 31
        last = s.bg;
      }
      for (auto [b, sprite] : tr::backgrounds) expected.push_back({ev(b), sprite});
      EXPECT_EQ(changes, expected);
    }
    {
      SCOPED_TRACE("faces and places");
      for (const tr::FaceAt& f : tr::faces) {
        EXPECT_EQ(at[ev(f.block)].body[f.who], f.body) << f.who << " in block " << f.block;
        EXPECT_EQ(at[ev(f.block)].face[f.who], f.face) << f.who << " in block " << f.block;
      }
      // The father keeps the raised arms of block 103 until the faces of block 125.
      EXPECT_EQ(at[ev(124)].body["Baba"], 117);
      for (const tr::MoveAt& mv : tr::moves) {
        const Shot& s = at[ev(mv.block)];
        EXPECT_EQ(s.x.at(mv.who), mv.x) << mv.who << " in block " << mv.block;
        EXPECT_EQ(s.y.at(mv.who), mv.y) << mv.who << " in block " << mv.block;
      }
    }
    {
      SCOPED_TRACE("layout, veil, sounds");
      // The starting textbox is taken from the first event itself; from then on the layout calls
      // decide it.
      int textbox = at[0].textbox;
      std::size_t call = 0;
      for (int b = 1; b <= m.blocks; ++b) {
        if (call < tr::layout_calls.size() && b == tr::layout_calls[call].before_block) {
          textbox = tr::layout_calls[call].textbox;
          ++call;
        }
        const Shot& s = at[ev(b)];
        // The third version shows its last textbox from block 155 on, the others only in block
        // 157.
        const bool last_box = third ? b >= 155 : b == 157;
        EXPECT_EQ(s.textbox, last_box ? 34 : textbox) << "block " << b;
        EXPECT_EQ(s.veil, bottom_layout(b) ? 0 : 1) << "block " << b;
        EXPECT_EQ(s.vox_sets, 6) << "block " << b;
        EXPECT_TRUE(s.rain) << "block " << b;
        EXPECT_EQ(s.alarm_clock, b >= 11 && b < 15) << "block " << b;
      }
    }
    {
      SCOPED_TRACE("after the last block");
      // Taken anew, after read has released the key and run two more Steps past the last block.
      const Shot s = shot();
      EXPECT_EQ(s.textbox, 34);
      EXPECT_EQ(s.text, " ");
      EXPECT_EQ(s.veil, 1);
      EXPECT_TRUE(s.rain) << "the rain plays on";
      EXPECT_FALSE(s.alarm_clock);
      EXPECT_EQ(s.vox_sets, 6);
      for (const char* c : cast) EXPECT_TRUE(s.x.at(c) < -600 || s.x.at(c) > 1920) << c << " off the view";
    }
    h().reset();
    game::register_story_room();
  }
}

}  // namespace
