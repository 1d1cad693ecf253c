// Chapter one: the morning the son does not get up for his train. Its prose is
// assets/story/chapter1.txt, one text per event number below.
#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "story/chapter1_sounds.hpp"
#include "story/chapter_form.hpp"

namespace story {
namespace {

using platform::Value;
using namespace assets::sprites;
using namespace chapter1_sounds;
namespace sounds = assets::sounds;

// A bare name and no Role: this chapter moves him and gives him a vox_sets entry, but sets no body
// or face for him.
const char* const davrin = "Davrin Harrov";
// A Role pairs a speaker's name with a body sprite. The moves, faces and vox_sets entries below go
// through the Role, so the name stays the same in all of them.
const Role clerk{"Chief Clerk", spr_clerk_body};
const Role father{"Father", spr_father_body};
const Role mother{"Mother", spr_mother_body};
const Role lisbel{"Lisbel Harrov", spr_lisbel_body};
// The father's other body sprite, used only at 132. It stands apart from his Role, which holds
// just the one body.
constexpr int father_arms_up = spr_father_body_stick;

// Kept out of chapter1_sounds because the Turkish tellings start the same sound at volume 1 where
// this chapter has 0.3; the other values agree.
const Sound rain{"starting_rain", sounds::starting_rain, 0.3, 3, true};

// Shared by 21 and 154, so that he stands at the same spot in both scenes that bring him on.
const Move protagonist_in{davrin, protagonist_x, protagonist_y};

}  // namespace

// Tells the chapter as one run of events, 0 to 198, in the order of the calls. No call is given
// its number; the trailing comments keep the count, and the prose has one text per number. Adding
// or dropping a beat therefore renumbers everything after it, and the text file and these comments
// have to move along. Beats take one number, layout calls (scr_tbox_...) three.
void scr_book() {
  Chapter c("chapter1");

  // ---- opening: clip, title card, set-up with the first line ----
  c.opening_clip();                      // 0
  c.title_card(spr_card_chapter1, " ");  // 1
  // An event that needs several calls is written as a block: all the calls in the braces belong to
  // number 2. Another plain call inside them leaves the numbering alone, while a beat or a second
  // block() would take a number of its own.
  if (c.block()) {                       // 2
    c.prompt();
    c.card_end(1);
    // The last four names have no Role because this chapter never stages them; they only get a
    // number here. The family and the clerk go through their ids, so these entries match the names
    // used in the staging.
    c.vox_sets({{"", 0.5},
                {davrin, 1},
                {mother.id, 0.9},
                {father.id, 0.9},
                {clerk.id, 0.9},
                {lisbel.id, 0.7},
                {"Mrs. Harrov", 0.9},
                {"Mr. Harrov", 0.9},
                {"Tenants", 0.9},
                {"Charwoman", 0.9}});
    c.background(spr_bg_bedroom);
    c.say();
    c.play(rain);
  }

  // ---- the room, the bed, the train he has missed ----
  c.picture_beat(spr_bg_lighthouse);                   // 3
  c.text_beat();                                    // 4
  c.picture_beat(spr_bg_office);                    // 5
  c.text_beat();                                    // 6
  c.text_beat();                                    // 7: the three clips
  c.text_beat();                                    // 8
  c.picture_beat(spr_bg_bedroom);                   // 9
  c.text_beat();                                    // 10
  c.text_beat();                                    // 11
  c.text_beat();                                    // 12
  // The sound goes with the picture, so the clock starts in the same event. slow_knock at 23 has a
  // sound_beat instead, which takes a number for the sound alone.
  c.picture_beat(spr_bg_alarm_clock, alarm_clock);  // 13
  c.text_beat();                                    // 14
  c.text_beat();                                    // 15
  c.text_beat();                                    // 16
  // A block and not a picture_beat, because the sound has to stop in the same event as the
  // background changes. The row is that of the sound started at 13, so both places must keep using
  // alarm_clock.
  if (c.block()) {                                  // 17: the clock fades with the picture
    c.background(spr_bg_bedroom);
    c.empty_text();
    c.stop(alarm_clock.row, 3);
  }

  // ---- the family at the doors, heard and not seen ----
  scr_tbox_adv_wbug();               // 18-20
  c.staging_beat({protagonist_in});  // 21
  c.text_beat();                     // 22
  c.sound_beat(slow_knock);          // 23
  // Both ends count: 42 - 24 + 1 = 19 beats. The variable is not passed on, so the bounds matter
  // only for how many beats they give and for reading them against the prose.
  for (int e = 24; e <= 42; ++e) c.text_beat();

  // ---- getting out of bed ----
  scr_tbox_nvl();          // 43-45
  c.text_beat();           // 46
  c.text_beat(sheet);      // 47
  c.text_beat();           // 48
  // text_beat takes either a sound, as here and at 47, or a list of faces, as from 62 on; the
  // sound shares the number of its text.
  c.text_beat(bed_creak);  // 49: ends with clip 2
  for (int e = 50; e <= 56; ++e) c.text_beat();

  // ---- the chief clerk in the hall ----
  scr_tbox_adv();                                                                           // 57-59
  c.picture_beat(spr_bg_family_room);                                                       // 60
  // Places the figures one event before their first faces, which come with the text at 62. The
  // same order, moves and then faces, returns at 68, 98, 120, 131 and 161.
  c.staging_beat({{clerk.id, 300, 0}, {lisbel.id, 1000, 110}});                             // 61
  c.text_beat({clerk.face(spr_clerk_face_stern), lisbel.face(spr_lisbel_face_neutral)});    // 62
  c.text_beat();                                                                            // 63
  c.text_beat();                                                                            // 64
  c.text_beat({clerk.face(spr_clerk_face_neutral), lisbel.face(spr_lisbel_face_worried)});  // 65
  c.text_beat();                                                                            // 66
  c.text_beat();                                                                            // 67
  // The clerk goes from x 300 to 700 and Lisbel from 1000 to 2400, which leaves room for the
  // mother at 1200 and the father at 50.
  c.staging_beat(
      {{clerk.id, 700, 0}, {lisbel.id, 2400, 110}, {mother.id, 1200, 150}, {father.id, 50, 220}});  // 68
  c.text_beat({mother.face(spr_mother_face_worried), father.face(spr_father_face_stern)});          // 69
  c.text_beat({father.face(spr_father_face_angry)});                                                // 70
  c.text_beat({clerk.face(spr_clerk_face_stern)});                                                  // 71
  c.text_beat({mother.face(spr_mother_face_neutral)});                                              // 72
  c.text_beat();                                                                                    // 73
  c.text_beat({father.face(spr_father_face_stern)});                                                // 74
  c.text_beat();                                                                                    // 75
  c.text_beat({father.face(spr_father_face_angry)});                                                // 76
  c.text_beat();                                                                                    // 77
  c.text_beat();                                                              // 78: ends with a wait
  c.text_beat();                                                              // 79
  c.text_beat({clerk.face(spr_clerk_face_neutral)});                          // 80
  c.text_beat();                                                              // 81
  c.text_beat({father.face(spr_father_face_stern)});                          // 82
  c.text_beat();                                                              // 83
  // The speaker and the text are spelled out because the line is only an event tag. It still takes
  // number 84, so the prose around it keeps its place.
  if (c.block()) c.say(Value(father.id), "[event=ev_other, sfx_3_9_knock]");  // 84: a knock for a line
  c.text_beat();                                                              // 85
  c.text_beat({lisbel.face(spr_lisbel_face_sad)});                            // 86
  // Clears the hall before the bedroom picture at 88. Lisbel is listed with the 2400 she already
  // has from 68; the other three go to -1000.
  c.staging_beat({{clerk.id, -1000, 0},
                  {lisbel.id, 2400, 110},
                  {mother.id, -1000, 200},
                  {father.id, -1000, 200}});  // 87
  c.picture_beat(spr_bg_bedroom);             // 88

  // Nine numbers for three beats: 89-91 and 95-97 belong to the two layout calls, and only 92-94
  // lie between them.
  scr_tbox_nvl();                      // 89-91
  c.text_beat();                       // 92
  c.text_beat();                       // 93
  c.picture_beat(spr_bg_family_room);  // 94

  // ---- the chief clerk's speech at the door ----
  scr_tbox_adv();                                     // 95-97
  // Brings back the clerk alone; the rest were sent away at 87, and the next of them return at
  // 120.
  c.staging_beat({{clerk.id, 600, 0}});               // 98
  c.text_beat({clerk.face(spr_clerk_face_neutral)});  // 99
  c.text_beat({clerk.face(spr_clerk_face_angry)});    // 100
  c.text_beat();                                      // 101
  c.text_beat({clerk.face(spr_clerk_face_neutral)});  // 102
  c.text_beat();                                      // 103
  c.text_beat();                                      // 104
  c.text_beat({clerk.face(spr_clerk_face_angry)});    // 105
  c.text_beat();                                      // 106
  c.text_beat();                                      // 107

  // ---- the key in the lock ----
  scr_tbox_nvl();   // 108-110: the clerk stays under the veil
  // The clerk leaves in the same event as the background changes. A staging_beat for his move
  // would take a number of its own and push the texts from 112 on by one.
  if (c.block()) {  // 111
    c.background(spr_bg_door);
    c.empty_text();
    c.moves({{clerk.id, -2000, 0}});
  }
  for (int e = 112; e <= 115; ++e) c.text_beat();
  c.picture_beat(spr_bg_family_room);  // 116

  // ---- the household in uproar ----
  scr_tbox_adv();                                                                       // 117-119
  c.staging_beat({{clerk.id, 650, 0}, {lisbel.id, 1150, 110}, {mother.id, -50, 100}});  // 120
  c.text_beat({clerk.face(spr_clerk_face_scared)});                                     // 121
  c.text_beat({mother.face(spr_mother_face_sad)});                                      // 122
  c.text_beat();                                                                        // 123
  c.text_beat({clerk.face(spr_clerk_face_angry), mother.face(spr_mother_face_sad)});    // 124
  c.text_beat({mother.face(spr_mother_face_crying)});                                   // 125
  c.text_beat({lisbel.face(spr_lisbel_face_crying)});                                   // 126
  c.text_beat();                                                                        // 127
  c.text_beat();                                                                        // 128
  c.text_beat({clerk.face(spr_clerk_face_scared)});                                     // 129
  // The same face as at 129, given again. A list may repeat a face, so it cannot be read as a
  // record of changes only.
  c.text_beat({clerk.face(spr_clerk_face_scared)});                                     // 130
  c.staging_beat(
      {{father.id, 50, 220}, {lisbel.id, 900, 110}, {clerk.id, -1000, 0}, {mother.id, -1000, 200}});  // 131
  // Written out as name, body and face, because face() is given a face alone and this beat changes
  // the father's body as well.
  c.text_beat(
      {{father.id, father_arms_up, spr_father_face_neutral}, lisbel.face(spr_lisbel_face_sad)});  // 132
  c.text_beat({lisbel.face(spr_lisbel_face_smile)});                                              // 133
  // The father crosses in two moves, to 700 now and to 2000 at 138, with three texts between them.
  c.staging_beat({{father.id, 700, 220}, {lisbel.id, -1000, 200}});                               // 134
  c.text_beat();                                                                                  // 135
  c.text_beat();                                                                                  // 136
  c.text_beat();                                                                                  // 137
  c.staging_beat({{father.id, 2000, 200}});                                                       // 138

  // ---- the door opens ----
  scr_tbox_nvl();               // 139-141
  c.picture_beat(spr_bg_door);  // 142
  // Seven beats, 149 - 143 + 1. The Turkish tellings have six at this place, so counts cannot be
  // copied from one script to the other.
  for (int e = 143; e <= 149; ++e) c.text_beat();
  c.picture_beat(spr_bg_family_room);  // 150

  // ---- the son's speech ----
  scr_tbox_adv_wbug();               // 151-153
  c.staging_beat({protagonist_in});  // 154
  for (int e = 155; e <= 160; ++e) c.text_beat();
  c.staging_beat({{father.id, 175, 220}, {clerk.id, 750, 0}, {mother.id, 1220, 200}});  // 161
  c.text_beat({clerk.face(spr_clerk_face_scared), mother.face(spr_mother_face_stern),
               father.face(spr_father_face_neutral)});  // 162
  for (int e = 163; e <= 174; ++e) c.text_beat();
  // Sends away the three brought on at 161, before the layout changes at 176.
  c.staging_beat({{father.id, -1000, 220}, {clerk.id, -1000, 0}, {mother.id, -1000, 200}});  // 175

  // ---- the flight down the stairs, and the door slammed ----
  scr_tbox_nvl();                      // 176-178
  c.picture_beat(spr_bg_family_room);  // 179
  if (c.block()) {                     // 180
    c.background(spr_bg_stairwell);
    c.say();
  }
  c.scene_beat(spr_bg_family_room);  // 181
  for (int e = 182; e <= 184; ++e) c.text_beat();
  c.scene_beat(spr_bg_breakfast);    // 185
  c.text_beat();                     // 186
  c.text_beat();                     // 187
  c.scene_beat(spr_bg_family_room);  // 188
  c.text_beat();                     // 189
  c.text_beat();                     // 190
  c.text_beat(footsteps);            // 191
  for (int e = 192; e <= 195; ++e) c.text_beat();
  c.picture_beat(spr_bg_dark_room);  // 196
  c.text_beat();                     // 197

  // Takes the last number. Counted from 0 the script has 199 events, a quick check after a change:
  // if this call no longer falls on 198, the prose needs the same shift.
  c.chapter_end("ACH_CHP_1", 2);  // 198
}

}  // namespace story
