// The Turkish tellings of chapter one. The three versions share this staging; what sets
// them apart is a TurkishVersion. Their prose is assets/story/chapter1_tr.txt, with the
// second and third version's own texts in chapter1_tr2.txt and chapter1_tr3.txt. Comments
// number the blocks from 1 in script order, layout calls not counted.
#include "story/chapter1_tr.hpp"

#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "story/chapter1_sounds.hpp"
#include "story/chapter_form.hpp"

namespace story {
namespace {

using namespace orvik;
using platform::Value;
using namespace assets::sprites;
using namespace chapter1_sounds;
namespace sounds = assets::sounds;

const char* const davrin = "Davrin Harrov";
// The ids are the Turkish names of the speakers, so these Roles cannot be shared with the English
// chapter, although the body sprites are the same.
const Role clerk{"Yetkili Temsilci", spr_clerk_body};
const Role father{"Baba", spr_father_body};
const Role mother{"Anne", spr_mother_body};
const Role lisbel{"Lisbel Harrov", spr_lisbel_body};
// Needed beside the Role for the one beat, 103, in which the father changes his body.
constexpr int father_arms_up = spr_father_body_stick;

// Differs from the English chapter's rain only in the volume, 1 against 0.3.
const Sound rain{"starting_rain", sounds::starting_rain, 1, 3, true};

const Move protagonist_in{davrin, protagonist_x, protagonist_y};

// The full-screen box the versions end on.
void last_textbox() {
  // Reached from one of two places at the end of scr_book_tr, as textbox_with_last_text decides; a
  // single run does not use both.
  orvik_textbox_replace_ext("tb", spr_textbox_novel_alt, -64, 0, 1, 0, -1);
}

}  // namespace

// Runs the staging for one version, which affects just two things: the own prose handed to the
// Chapter and the block in which the last box appears. A beat added in between therefore renumbers
// the texts of all three versions. Numbers differ from the English events: 21 there is 16 here,
// because the count starts one event later (1), there is one text fewer before the clock (1), and
// the layout call is not counted (3).
void scr_book_tr(const TurkishVersion& version) {
  // own_prose may be null for a version without texts of its own; the Chapter then gets an empty
  // string and no null pointer.
  Chapter c("chapter1_tr", version.own_prose ? version.own_prose : "");

  // ---- the room, the bed, the train he has missed ----
  if (c.block()) {  // 1: no clip, no title card, no prompt
    // The four Roles share 0.7, where the English chapter gives 0.9 to all but Lisbel, and its
    // four names without a Role have no entry.
    c.vox_sets(
        {{"", 0.5}, {davrin, 1}, {mother.id, 0.7}, {father.id, 0.7}, {clerk.id, 0.7}, {lisbel.id, 0.7}});
    c.say();
    c.play(rain);
  }
  c.picture_beat(spr_bg_lighthouse);                   // 2
  c.text_beat();                                    // 3
  c.picture_beat(spr_bg_office);                    // 4
  c.text_beat();                                    // 5
  c.text_beat();                                    // 6: the three clips
  c.text_beat();                                    // 7
  c.picture_beat(spr_bg_bedroom);                   // 8
  c.text_beat();                                    // 9
  c.text_beat();                                    // 10
  // Starts the clock together with its picture. The sound runs on through 12-14 until the block at
  // 15 stops it.
  c.picture_beat(spr_bg_alarm_clock, alarm_clock);  // 11
  for (int b = 12; b <= 14; ++b) c.text_beat();
  // The background change, the emptied text and the stop belong to one block. The stop goes by the
  // row of the sound started at 11, so both have to name alarm_clock.
  if (c.block()) {  // 15: the clock fades with the picture
    c.background(spr_bg_bedroom);
    c.empty_text();
    c.stop(alarm_clock.row, 3);
  }

  // ---- the family at the doors, heard and not seen ----
  scr_tbox_adv_wbug();
  c.staging_beat({protagonist_in});  // 16
  c.text_beat();                     // 17
  c.sound_beat(slow_knock);          // 18
  // 37 - 19 + 1 = 19 beats, as many as the English chapter has from 24 to 42. Only the number of
  // passes counts, since b is not passed on.
  for (int b = 19; b <= 37; ++b) c.text_beat();

  // ---- getting out of bed ----
  scr_tbox_nvl();
  c.text_beat();           // 38
  c.text_beat(sheet);      // 39
  c.text_beat();           // 40
  c.text_beat(bed_creak);  // 41
  for (int b = 42; b <= 48; ++b) c.text_beat();

  // ---- the chief clerk in the hall ----
  scr_tbox_adv();
  c.picture_beat(spr_bg_family_room);                                                       // 49
  // Moves come first and the faces follow with the next text; the scenes at 56, 77, 93, 102 and
  // 124 keep to the same order.
  c.staging_beat({{clerk.id, 300, 0}, {lisbel.id, 1000, 110}});                             // 50
  c.text_beat({clerk.face(spr_clerk_face_stern), lisbel.face(spr_lisbel_face_neutral)});    // 51
  c.text_beat();                                                                            // 52
  c.text_beat();                                                                            // 53
  c.text_beat({clerk.face(spr_clerk_face_neutral), lisbel.face(spr_lisbel_face_worried)});  // 54
  c.text_beat();                                                                            // 55
  // The clerk and the father stand the other way round from the English chapter: 70 and 700 here,
  // 700 and 50 there. Lisbel and the mother have the same places.
  c.staging_beat(
      {{clerk.id, 70, 0}, {lisbel.id, 2400, 110}, {mother.id, 1200, 150}, {father.id, 700, 220}});  // 56
  c.text_beat({mother.face(spr_mother_face_worried), father.face(spr_father_face_stern)});          // 57
  c.text_beat({father.face(spr_father_face_angry)});                                                // 58
  c.text_beat({clerk.face(spr_clerk_face_stern)});                                                  // 59
  c.text_beat({mother.face(spr_mother_face_neutral)});                                              // 60
  // Follows the mother's face directly, where the English chapter has a plain text in between
  // (73). Such dropped texts make the distance between the two numberings grow along the script.
  c.text_beat({father.face(spr_father_face_stern)});                                                // 61
  c.text_beat();                                                                                    // 62
  c.text_beat({father.face(spr_father_face_angry)});                                                // 63
  c.text_beat();                                                                                    // 64
  c.text_beat();                                                                                    // 65
  c.text_beat({clerk.face(spr_clerk_face_neutral)});                                                // 66
  c.text_beat();                                                                                    // 67
  c.text_beat({father.face(spr_father_face_stern)});                                                // 68
  // The text is only an event tag, so speaker and text are passed directly; it still counts as
  // block 69.
  if (c.block()) c.say(Value(father.id), "[event=ev_other, sfx_3_9_knock]");                        // 69
  c.text_beat();                                                                                    // 70
  c.text_beat({lisbel.face(spr_lisbel_face_sad)});                                                  // 71
  // Clears the hall before the bedroom picture. Lisbel keeps the 2400 she was given at 56.
  c.staging_beat({{clerk.id, -1000, 0},
                  {lisbel.id, 2400, 110},
                  {mother.id, -1000, 200},
                  {father.id, -1000, 200}});  // 72
  c.picture_beat(spr_bg_bedroom);             // 73

  scr_tbox_nvl();
  c.text_beat();                       // 74
  c.text_beat();                       // 75
  c.picture_beat(spr_bg_family_room);  // 76

  // ---- the chief clerk's speech at the door ----
  scr_tbox_adv();
  c.staging_beat({{clerk.id, 600, 0}});               // 77
  c.text_beat({clerk.face(spr_clerk_face_neutral)});  // 78
  c.text_beat({clerk.face(spr_clerk_face_angry)});    // 79
  c.text_beat();                                      // 80
  c.text_beat({clerk.face(spr_clerk_face_neutral)});  // 81
  c.text_beat();                                      // 82
  c.text_beat();                                      // 83
  c.text_beat({clerk.face(spr_clerk_face_angry)});    // 84
  c.text_beat();                                      // 85
  c.text_beat();                                      // 86

  // ---- the key in the lock ----
  scr_tbox_nvl();   // the clerk stays under the veil
  // The clerk's move shares the block with the new background, so his leaving takes no number of
  // its own.
  if (c.block()) {  // 87
    c.background(spr_bg_door);
    c.empty_text();
    c.moves({{clerk.id, -2000, 0}});
  }
  for (int b = 88; b <= 91; ++b) c.text_beat();
  c.picture_beat(spr_bg_family_room);  // 92

  // ---- the household in uproar ----
  scr_tbox_adv();
  c.staging_beat({{clerk.id, 650, 0}, {lisbel.id, 1150, 110}, {mother.id, -50, 100}});  // 93
  c.text_beat({clerk.face(spr_clerk_face_scared)});                                     // 94
  c.text_beat({mother.face(spr_mother_face_sad)});                                      // 95
  c.text_beat({clerk.face(spr_clerk_face_angry), mother.face(spr_mother_face_sad)});    // 96
  c.text_beat({mother.face(spr_mother_face_crying)});                                   // 97
  c.text_beat({lisbel.face(spr_lisbel_face_crying)});                                   // 98
  c.text_beat();                                                                        // 99
  c.text_beat();                                                                        // 100
  // Given once, where the English chapter has a second beat with the same face before the staging.
  c.text_beat({clerk.face(spr_clerk_face_scared)});                                     // 101
  c.staging_beat(
      {{father.id, 50, 220}, {lisbel.id, 900, 110}, {clerk.id, -1000, 0}, {mother.id, -1000, 200}});  // 102
  // The full form of name, body and face, since face() cannot name another body.
  c.text_beat(
      {{father.id, father_arms_up, spr_father_face_neutral}, lisbel.face(spr_lisbel_face_sad)});  // 103
  c.text_beat({lisbel.face(spr_lisbel_face_smile)});                                              // 104
  c.staging_beat({{father.id, 700, 220}, {lisbel.id, -1000, 200}});                               // 105
  for (int b = 106; b <= 108; ++b) c.text_beat();
  c.staging_beat({{father.id, 2000, 200}});  // 109

  // ---- the door opens ----
  scr_tbox_nvl();
  c.picture_beat(spr_bg_door);  // 110
  // Six beats, 116 - 111 + 1, one fewer than in the English chapter.
  for (int b = 111; b <= 116; ++b) c.text_beat();
  c.picture_beat(spr_bg_family_room);  // 117

  // ---- the son's speech ----
  scr_tbox_adv_wbug();
  c.staging_beat({protagonist_in});  // 118
  // Five beats against six in the English chapter; the loop at 126 likewise has eleven against
  // twelve.
  for (int b = 119; b <= 123; ++b) c.text_beat();
  c.staging_beat({{father.id, 175, 220}, {clerk.id, 750, 0}, {mother.id, 1220, 200}});  // 124
  c.text_beat({clerk.face(spr_clerk_face_scared), mother.face(spr_mother_face_stern),
               father.face(spr_father_face_neutral)});  // 125
  for (int b = 126; b <= 136; ++b) c.text_beat();
  c.staging_beat({{father.id, -1000, 200}, {clerk.id, -1000, 0}, {mother.id, -1000, 200}});  // 137

  // ---- the flight down the stairs, and the door slammed ----
  scr_tbox_nvl();
  c.picture_beat(spr_bg_family_room);  // 138
  // Background and line share number 139; split into two blocks they would shift the flight and
  // the ending by one.
  if (c.block()) {                     // 139
    c.background(spr_bg_stairwell);
    c.say();
  }
  c.scene_beat(spr_bg_family_room);  // 140
  c.text_beat();                     // 141
  c.text_beat();                     // 142
  c.scene_beat(spr_bg_breakfast);    // 143
  c.text_beat();                     // 144
  c.text_beat();                     // 145
  c.scene_beat(spr_bg_family_room);  // 146
  c.text_beat();                     // 147
  c.text_beat();                     // 148
  c.text_beat(footsteps);            // 149
  for (int b = 150; b <= 153; ++b) c.text_beat();
  c.picture_beat(spr_bg_dark_room);  // 154
  // With textbox_with_last_text set, the box is replaced before say(), so that the last line is
  // said with the new box already in place. The flag is tested inside the block, which leaves 155
  // a single block for all versions.
  if (c.block()) {                   // 155: the last line
    if (version.textbox_with_last_text) last_textbox();
    c.say();
  }
  // The prompt and the text go in one block, after the last line has had 155 to itself.
  if (c.block()) {  // 156
    orvik_prompt_destroy("prompt", trans_fade, 2, 2);
    c.empty_text();
  }
  // The order of the two tests matters. With the flag set, block() is not called and the script
  // ends at 156; otherwise the box takes a block of its own, 157. Asking block() first would give
  // the flagged versions an extra block with nothing in it.
  if (!version.textbox_with_last_text && c.block()) last_textbox();  // 157
}

// This entry point and the two after it differ only in the TurkishVersion they pass, so a change
// to the staging belongs in scr_book_tr.
void scr_book_TR() {
  scr_book_tr(turkish_first);
}

void scr_book_TR_2() {
  scr_book_tr(turkish_second);
}

void scr_book_TR_3() {
  scr_book_tr(turkish_third);
}

}  // namespace story
