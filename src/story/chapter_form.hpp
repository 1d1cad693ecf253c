#pragma once
// What every chapter script shares. A chapter script is called once per Step of the story
// object, between orvik_event_set_target and orvik_event_reset_target, and passes over all
// of its blocks; only the block of the current event acts. It starts with a Chapter, which
// numbers the chapter's own events from 0 (a layout call counts three) and finds each
// event's text in the chapter's prose table by that number:
//
//   void scr_book() {
//     story::Chapter c("chapter1");
//     c.opening_clip();                        // event 0
//     c.title_card(18, " ");                   // event 1
//     if (c.block()) { ...set-up actions... }  // event 2
//     c.picture_beat(60);                      // event 3
//     c.text_beat();                           // event 4: the prose of "@ 4"
//     scr_tbox_adv_wbug();                     // events 5-7
//     c.staging_beat({{"Davrin Harrov", -280, 174}});
//     c.text_beat({{"Chief Clerk", 85, 103}});  // a line with a new expression
//     ...
//     c.chapter_end("ACH_CHP_1", 2);
//   }
#include <initializer_list>
#include <string>
#include <string_view>

#include "asset_ids.hpp"
#include "platform/value.hpp"
#include "story/layouts.hpp"
#include "story/prose.hpp"

namespace story {

// A new expression: the body sprite and the idle face (talk face kept, no cross-fade).
struct Face {
  const char* who;
  int body;
  int face;
};

// A character with the body sprite it mostly keeps: `role.face(f)` is a new expression.
struct Role {
  const char* id;
  int body;
  Face face(int f) const { return {id, body, f}; }
};

// A 2 s move of a character to (x, y) at depth -1.
struct Move {
  const char* who;
  double x, y;
};

// An audio row named after its sound: a once-only sound (loop false) or a looping one.
struct Sound {
  const char* row;
  int sound;
  double volume;
  double fade;
  bool loop;
};

// A vox set at a chapter's volume; the sounds and pitch range of each speaker are the
// form's (vox_sounds).
struct VoxVolume {
  const char* speaker;
  double volume;
};

struct VoxSet {
  const char* speaker;
  std::initializer_list<int> sounds;
  double pitch_min, pitch_max;
};
// The sounds and pitch range of a speaker's set; nullptr for a speaker without one.
const VoxSet* vox_sounds(std::string_view speaker);

inline constexpr double text_fade = 0.5;    // cross-fade of every text replace
inline constexpr double picture_fade = 3;   // cross-fade of every background change
inline constexpr double move_duration = 2;  // every staging move
inline constexpr int card_successor = assets::sprites::spr_card_clear;  // what the title card turns into
inline constexpr int prompt_wait_sprite = assets::sprites::spr_prompt_wait,
                     prompt_auto_sprite = assets::sprites::spr_prompt_auto;

class Chapter {
 public:
  // `prose_name` names the chapter's prose resource ("chapter1"). A version that differs
  // from another only in some texts names its own resource as `overlay`: its texts stand in
  // place of those of `prose_name` at the same events.
  explicit Chapter(std::string_view prose_name, std::string_view overlay = {});

  // The chapter's own number of the next event block.
  int next_event() const;
  // The chapter's own number of the last block opened.
  int event() const { return opened_; }
  // The story object's index of the chapter's first event.
  int first_index() const { return base_; }

  // Opens the next event block; true while it is the current event.
  bool block();

  // ---- actions, for use inside a block ----
  // The prose line of the open block's event.
  void say() const;
  // A text held in the staging code (tag-only texts).
  void say(const platform::Value& speaker, std::string_view text) const;
  void empty_text() const;
  void faces(std::initializer_list<Face> faces) const;
  void moves(std::initializer_list<Move> moves) const;
  void play(const Sound& s) const;
  void stop(const char* row, double fade) const;
  void background(int sprite) const;
  void vox_sets(std::initializer_list<VoxVolume> sets) const;
  void prompt() const;
  void card_end(double duration) const;

  // ---- beats, each one block ----
  void text_beat(std::initializer_list<Face> faces = {});
  void text_beat(const Sound& s, std::initializer_list<Face> faces = {});
  void picture_beat(int sprite);
  void picture_beat(int sprite, const Sound& s);
  void scene_beat(int sprite);
  void staging_beat(std::initializer_list<Move> moves);
  void sound_beat(const Sound& s);

  // ---- opening and end ----
  // Chapter one's opening clip: the tag alone, going on by itself after the clip.
  void opening_clip();
  // The title card fading in with a tag-only text "[pause=2]".
  void title_card(int card_sprite, const platform::Value& speaker);
  // The last block: the achievement (when the service is on), the next chapter and the
  // story room started again.
  void chapter_end(const char* achievement, int next_chapter);

 private:
  std::string prose_, overlay_;
  int base_ = 0;
  int opened_ = -1;
};

// The chapter scripts, in the order the story object calls them.
void scr_book();
void scr_book_2();
void scr_book_3();

// The events each chapter opens: its own blocks and three per layout call.
inline constexpr int chapter_events[] = {0, 199, 175, 251};

}  // namespace story
