// Chapter one: the morning the son does not get up for his train. Its prose is
// assets/story/chapter1.txt, one text per event number below.
#include "engine/orvik.hpp"
#include "story/chapter1_sounds.hpp"
#include "story/chapter_form.hpp"

namespace story {
namespace {

using platform::Value;
using namespace chapter1_sounds;

const char* const davrin = "Davrin Harrov";
const Role clerk{"Chief Clerk", 85};
const Role father{"Father", 86};
const Role mother{"Mother", 55};
const Role lisbel{"Lisbel Harrov", 110};
constexpr int father_arms_up = 117;

const Sound rain{"starting_rain", 26, 0.3, 3, true};

const Move protagonist_in{davrin, protagonist_x, protagonist_y};

}  // namespace

void scr_book() {
  Chapter c("chapter1");

  // ---- opening: clip, title card, set-up with the first line ----
  c.opening_clip();       // 0
  c.title_card(18, " ");  // 1
  if (c.block()) {        // 2
    c.prompt();
    c.card_end(1);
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
    c.background(52);
    c.say();
    c.play(rain);
  }

  // ---- the room, the bed, the train he has missed ----
  c.picture_beat(60);               // 3
  c.text_beat();                    // 4
  c.picture_beat(1);                // 5
  c.text_beat();                    // 6
  c.text_beat();                    // 7: the three clips
  c.text_beat();                    // 8
  c.picture_beat(52);               // 9
  c.text_beat();                    // 10
  c.text_beat();                    // 11
  c.text_beat();                    // 12
  c.picture_beat(73, alarm_clock);  // 13
  c.text_beat();                    // 14
  c.text_beat();                    // 15
  c.text_beat();                    // 16
  if (c.block()) {                  // 17: the clock fades with the picture
    c.background(52);
    c.empty_text();
    c.stop(alarm_clock.row, 3);
  }

  // ---- the family at the doors, heard and not seen ----
  scr_tbox_adv_wbug();               // 18-20
  c.staging_beat({protagonist_in});  // 21
  c.text_beat();                     // 22
  c.sound_beat(slow_knock);          // 23
  for (int e = 24; e <= 42; ++e) c.text_beat();

  // ---- getting out of bed ----
  scr_tbox_nvl();          // 43-45
  c.text_beat();           // 46
  c.text_beat(sheet);      // 47
  c.text_beat();           // 48
  c.text_beat(bed_creak);  // 49: ends with clip 2
  for (int e = 50; e <= 56; ++e) c.text_beat();

  // ---- the chief clerk in the hall ----
  scr_tbox_adv();                                                // 57-59
  c.picture_beat(31);                                            // 60
  c.staging_beat({{clerk.id, 300, 0}, {lisbel.id, 1000, 110}});  // 61
  c.text_beat({clerk.face(103), lisbel.face(68)});               // 62
  c.text_beat();                                                 // 63
  c.text_beat();                                                 // 64
  c.text_beat({clerk.face(11), lisbel.face(10)});                // 65
  c.text_beat();                                                 // 66
  c.text_beat();                                                 // 67
  c.staging_beat(
      {{clerk.id, 700, 0}, {lisbel.id, 2400, 110}, {mother.id, 1200, 150}, {father.id, 50, 220}});  // 68
  c.text_beat({mother.face(63), father.face(20)});                                                  // 69
  c.text_beat({father.face(71)});                                                                   // 70
  c.text_beat({clerk.face(103)});                                                                   // 71
  c.text_beat({mother.face(43)});                                                                   // 72
  c.text_beat();                                                                                    // 73
  c.text_beat({father.face(20)});                                                                   // 74
  c.text_beat();                                                                                    // 75
  c.text_beat({father.face(71)});                                                                   // 76
  c.text_beat();                                                                                    // 77
  c.text_beat();                                                              // 78: ends with a wait
  c.text_beat();                                                              // 79
  c.text_beat({clerk.face(11)});                                              // 80
  c.text_beat();                                                              // 81
  c.text_beat({father.face(20)});                                             // 82
  c.text_beat();                                                              // 83
  if (c.block()) c.say(Value(father.id), "[event=ev_other, sfx_3_9_knock]");  // 84: a knock for a line
  c.text_beat();                                                              // 85
  c.text_beat({lisbel.face(8)});                                              // 86
  c.staging_beat({{clerk.id, -1000, 0},
                  {lisbel.id, 2400, 110},
                  {mother.id, -1000, 200},
                  {father.id, -1000, 200}});  // 87
  c.picture_beat(52);                         // 88

  scr_tbox_nvl();      // 89-91
  c.text_beat();       // 92
  c.text_beat();       // 93
  c.picture_beat(31);  // 94

  // ---- the chief clerk's speech at the door ----
  scr_tbox_adv();                        // 95-97
  c.staging_beat({{clerk.id, 600, 0}});  // 98
  c.text_beat({clerk.face(11)});         // 99
  c.text_beat({clerk.face(75)});         // 100
  c.text_beat();                         // 101
  c.text_beat({clerk.face(11)});         // 102
  c.text_beat();                         // 103
  c.text_beat();                         // 104
  c.text_beat({clerk.face(75)});         // 105
  c.text_beat();                         // 106
  c.text_beat();                         // 107

  // ---- the key in the lock ----
  scr_tbox_nvl();   // 108-110: the clerk stays under the veil
  if (c.block()) {  // 111
    c.background(19);
    c.empty_text();
    c.moves({{clerk.id, -2000, 0}});
  }
  for (int e = 112; e <= 115; ++e) c.text_beat();
  c.picture_beat(31);  // 116

  // ---- the household in uproar ----
  scr_tbox_adv();                                                                       // 117-119
  c.staging_beat({{clerk.id, 650, 0}, {lisbel.id, 1150, 110}, {mother.id, -50, 100}});  // 120
  c.text_beat({clerk.face(131)});                                                       // 121
  c.text_beat({mother.face(100)});                                                      // 122
  c.text_beat();                                                                        // 123
  c.text_beat({clerk.face(75), mother.face(100)});                                      // 124
  c.text_beat({mother.face(126)});                                                      // 125
  c.text_beat({lisbel.face(4)});                                                        // 126
  c.text_beat();                                                                        // 127
  c.text_beat();                                                                        // 128
  c.text_beat({clerk.face(131)});                                                       // 129
  c.text_beat({clerk.face(131)});                                                       // 130
  c.staging_beat(
      {{father.id, 50, 220}, {lisbel.id, 900, 110}, {clerk.id, -1000, 0}, {mother.id, -1000, 200}});  // 131
  c.text_beat({{father.id, father_arms_up, 101}, lisbel.face(8)});                                    // 132
  c.text_beat({lisbel.face(95)});                                                                     // 133
  c.staging_beat({{father.id, 700, 220}, {lisbel.id, -1000, 200}});                                   // 134
  c.text_beat();                                                                                      // 135
  c.text_beat();                                                                                      // 136
  c.text_beat();                                                                                      // 137
  c.staging_beat({{father.id, 2000, 200}});                                                           // 138

  // ---- the door opens ----
  scr_tbox_nvl();      // 139-141
  c.picture_beat(19);  // 142
  for (int e = 143; e <= 149; ++e) c.text_beat();
  c.picture_beat(31);  // 150

  // ---- the son's speech ----
  scr_tbox_adv_wbug();               // 151-153
  c.staging_beat({protagonist_in});  // 154
  for (int e = 155; e <= 160; ++e) c.text_beat();
  c.staging_beat({{father.id, 175, 220}, {clerk.id, 750, 0}, {mother.id, 1220, 200}});  // 161
  c.text_beat({clerk.face(131), mother.face(69), father.face(101)});                    // 162
  for (int e = 163; e <= 174; ++e) c.text_beat();
  c.staging_beat({{father.id, -1000, 220}, {clerk.id, -1000, 0}, {mother.id, -1000, 200}});  // 175

  // ---- the flight down the stairs, and the door slammed ----
  scr_tbox_nvl();      // 176-178
  c.picture_beat(31);  // 179
  if (c.block()) {     // 180
    c.background(0);
    c.say();
  }
  c.scene_beat(31);  // 181
  for (int e = 182; e <= 184; ++e) c.text_beat();
  c.scene_beat(13);        // 185
  c.text_beat();           // 186
  c.text_beat();           // 187
  c.scene_beat(31);        // 188
  c.text_beat();           // 189
  c.text_beat();           // 190
  c.text_beat(footsteps);  // 191
  for (int e = 192; e <= 195; ++e) c.text_beat();
  c.picture_beat(56);  // 196
  c.text_beat();       // 197

  c.chapter_end("ACH_CHP_1", 2);  // 198
}

}  // namespace story
