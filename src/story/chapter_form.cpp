/*
 * Turns a chapter script's event blocks into engine calls for text, faces, moves, sounds and
 * pictures. A script builds a Chapter, which records the story object's next block index as the
 * chapter's zero. Each beat then opens one block through block(), which notes that block's own
 * number and asks the engine whether it is current. The actions run inside the block, and say()
 * finds its prose by the noted number. Numbers come from counting blocks, so a script has to pass
 * its blocks in the same order on each Step.
 */
#include "story/chapter_form.hpp"

#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "game/settings.hpp"
#include "game/story.hpp"
#include "platform/achievements.hpp"
#include "platform/runtime.hpp"

namespace story {
namespace {

using namespace orvik;
using namespace assets::sounds;
using platform::Value;

// The typing sounds of every speaking role (vox sets of the same name as the speaker). The
// parents keep their sets under the names chapter three gives them, and the Turkish roles type
// with the sounds of their English twins.
constexpr std::initializer_list<int> mother_vox{vox_58, vox_19, vox_84, vox_8, vox_44};
constexpr std::initializer_list<int> father_vox{vox_31, vox_47, vox_70, vox_67, vox_1};
constexpr std::initializer_list<int> clerk_vox{vox_57, vox_78, vox_56, vox_50, vox_4};

// Searched by exact speaker name. The empty name is narration, with three sounds and a narrower
// pitch range than the roles. An initializer_list does not own its elements: the shared lists
// above have static storage, and those written in place live as long as this table.
const VoxSet vox_table[] = {
    {"", {vox_81, vox_36, vox_38}, 0.96, 1.03},
    {"Davrin Harrov", {vox_5, vox_15, vox_79, vox_2, vox_62}, 0.9, 1.1},
    {"Mother", mother_vox, 0.9, 1.1},
    {"Mrs. Harrov", mother_vox, 0.9, 1.1},
    {"Father", father_vox, 0.9, 1.1},
    {"Mr. Harrov", father_vox, 0.9, 1.1},
    {"Chief Clerk", clerk_vox, 0.9, 1.1},
    {"Lisbel Harrov", {vox_12, vox_18, vox_63, vox_89, vox_13}, 0.9, 1.1},
    {"Tenants", {vox_54, vox_68, vox_32, vox_14, vox_21}, 0.9, 1.1},
    {"Charwoman", {vox_59, vox_77, vox_52, vox_74, vox_49}, 0.9, 1.1},
    {"Anne", mother_vox, 0.9, 1.1},
    {"Baba", father_vox, 0.9, 1.1},
    {"Yetkili Temsilci", clerk_vox, 0.9, 1.1},
};

// Reads event_id as the index of the last block passed, so with event_id 4 the next block is 5.
// Without a current instance or its script state the result is 0.
int next_block_index() {
  platform::Instance* me = self();
  ScriptState* s = me ? script_state(*me) : nullptr;
  return s ? static_cast<int>(s->event_id) + 1 : 0;
}

}  // namespace

const VoxSet* vox_sounds(std::string_view speaker) {
  for (const VoxSet& v : vox_table) {
    if (speaker == v.speaker) return &v;
  }
  return nullptr;
}

// base_ is read at construction, so the Chapter has to exist before the chapter's first block is
// opened. Built one block later, it would number each event one too low and fetch the wrong prose.
Chapter::Chapter(std::string_view prose_name, std::string_view overlay)
    : prose_(prose_name), overlay_(overlay), base_(next_block_index()) {}

// If the chapter starts at index 10, the block with index 13 is its event 3.
int Chapter::next_event() const {
  return next_block_index() - base_;
}

bool Chapter::block() {
  // Taken before orvik_event(), which moves the count on; read afterwards, the number would be one
  // too high. It is set for blocks that are not current as well.
  opened_ = next_event();
  return orvik_event();
}

void Chapter::say() const {
  if (!overlay_.empty()) {
    const ProseTable& own = prose(overlay_);
    // find() makes no report, so an event the overlay lacks falls through quietly to the base
    // prose. An event missing there too is logged by prose_line().
    auto it = own.find(opened_);
    if (it != own.end()) {
      say(Value(it->second.speaker), it->second.text);
      return;
    }
  }
  const ProseLine& line = prose_line(prose_, opened_);
  say(Value(line.speaker), line.text);
}

void Chapter::say(const Value& speaker, std::string_view text) const {
  // "txt" is the same row the layout switches re-wrap and move, so the id has to match theirs.
  orvik_text_replace("txt", speaker, text, keep, keep, text_fade);
}

void Chapter::empty_text() const {
  say(Value(""), "");
}

void Chapter::faces(std::initializer_list<Face> faces) const {
  for (const Face& f : faces) orvik_char_replace(f.who, f.body, f.face, -1, 0, 0, 0, 0);
}

void Chapter::moves(std::initializer_list<Move> moves) const {
  for (const Move& m : moves) orvik_char_modify_pos(m.who, m.x, m.y, -1, 1, 0, move_duration);
}

void Chapter::play(const Sound& s) const {
  orvik_audio_play_sound(s.row, s.sound, s.volume, s.fade, -4, s.loop ? 1 : 0);
}

void Chapter::stop(const char* row, double fade) const {
  orvik_audio_stop(row, fade);
}

void Chapter::background(int sprite) const {
  orvik_scene_replace("bg", sprite, picture_fade, 1);
}

void Chapter::vox_sets(std::initializer_list<VoxVolume> sets) const {
  for (const VoxVolume& v : sets) {
    const VoxSet* set = vox_sounds(v.speaker);
    // A speaker without a set is passed over with no message, so a misspelt name shows up only as
    // a voice that was never set.
    if (!set) continue;
    orvik_vox_play(v.speaker, VoxSounds(std::vector<int>(set->sounds)), set->pitch_min, set->pitch_max,
                   v.volume);
  }
}

void Chapter::prompt() const {
  orvik_prompt_create("prompt", prompt_wait_sprite, -4, prompt_auto_sprite, -1, -1, 0, trans_fade, 1);
}

void Chapter::card_end(double duration) const {
  // Replaces the picture in the row that title_card() creates, so it belongs in a block after the
  // card's.
  orvik_scene_replace("gecisler", card_successor, duration, 1);
}

void Chapter::text_beat(std::initializer_list<Face> f) {
  if (!block()) return;
  faces(f);
  say();
}

void Chapter::text_beat(const Sound& s, std::initializer_list<Face> f) {
  if (!block()) return;
  faces(f);
  say();
  play(s);
}

// Clears the text in the same block as the picture change. Since the prose is not looked up, the
// event needs no entry in the prose resource.
void Chapter::picture_beat(int sprite) {
  if (!block()) return;
  background(sprite);
  empty_text();
}

void Chapter::picture_beat(int sprite, const Sound& s) {
  if (!block()) return;
  background(sprite);
  empty_text();
  play(s);
}

// Unlike picture_beat(), this leaves the text on screen as it is.
void Chapter::scene_beat(int sprite) {
  if (block()) background(sprite);
}

void Chapter::staging_beat(std::initializer_list<Move> m) {
  if (block()) moves(m);
}

void Chapter::sound_beat(const Sound& s) {
  if (block()) play(s);
}

void Chapter::opening_clip() {
  if (!block()) return;
  say(Value(" "), "[event=ev_other, vid_opening]");
  orvik_do_continue();
}

void Chapter::title_card(int card_sprite, const Value& speaker) {
  if (!block()) return;
  const platform::View v = platform::view_get(0);
  // Half the view's width and height: a 1920 by 1080 view places the card at (960, 540).
  orvik_scene_create_ext("gecisler", card_sprite, -1, -1, v.w * 0.5, v.h * 0.5, 0, 1, 0, 1, trans_fade, 2, 1);
  say(speaker, "[pause=2]");
}

void Chapter::chapter_end(const char* achievement, int next_chapter) {
  // No fast-forward passes a chapter's end: it stops here and the end takes effect.
  opened_ = next_event();
  if (!orvik_event_halt()) return;
  if (!orvik_code_execute()) return;
  // The achievement comes before the handover, which passes the story on to the next chapter.
  if (game::achievements_api == 1) platform::achievement_unlock(achievement);
  game::chapter_handover(next_chapter);
}

}  // namespace story
