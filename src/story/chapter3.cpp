// Chapter three, the winter: from the evenings with the door left open to the tram out of
// town. It ends the story: the last achievement, the game marked complete in the settings
// file and the way back to the main menu.
#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "game/menu.hpp"
#include "game/settings.hpp"
#include "platform/achievements.hpp"
#include "platform/runtime.hpp"
#include "story/chapter_form.hpp"

namespace story {
namespace {

using namespace orvik;
using namespace assets::sprites;
namespace sounds = assets::sounds;
using platform::Value;

// A role on stage and the line (y) it keeps in every move of this chapter.
struct Role {
  // The name the engine calls take for this character, the same string used in moves, faces,
  // attachments and voice settings, so a different spelling here would address another character.
  const char* id;
  // Every Move built by at() takes this value, so changing it raises or lowers the role in all of
  // its moves in the chapter at once.
  double y;
};

// Mr. Harrov shares 220 with the father and Mrs. Harrov 150 with the mother, so each parent's
// second self stands on the same line as the first and the change of pair shows no step in height.
constexpr Role charwoman{"Charwoman", -47}, tenants{"Tenants", -371}, father{"Father", 220},
    mother{"Mother", 150}, lisbel{"Lisbel Harrov", 110}, davrin{"Davrin Harrov", protagonist_y},
    mr_harrov{"Mr. Harrov", 220}, mrs_harrov{"Mrs. Harrov", 150};

// Builds a full move from the role's fixed y and the one coordinate that varies: at(father, 1150)
// gives {"Father", 1150, 220}.
Move at(const Role& r, double x) {
  return {r.id, x, r.y};
}

// The violin: played from its start, then looping between its two points.
constexpr int music_sound = sounds::kemanuzun;
// The stretch before 16 is heard once after each start; every later pass runs from 16 to 234.95,
// which is 218.95 long.
constexpr double music_volume = 0.2, music_loop_start = 16, music_loop_end = 234.95;
constexpr int hat_sprite = spr_hat;

// Called in events 48 and 55. Both calls begin the piece anew, so the second playing opens with
// its introduction again instead of going on from where the first was stopped.
void music_start() {
  orvik_audio_play_music("kemanuzun", music_sound, music_volume, 0, 0, music_loop_start, music_loop_end, 1);
}

// Stops by the name given in music_start(), so the two strings have to stay equal. Each start in
// this chapter has its stop: 48 with 51, and 55 with 68.
void music_stop() {
  orvik_audio_stop("kemanuzun", 2, 1);
}

void hat_on_mr_harrov() {
  // Same sprite and offsets as the father's cap in set_up(), but attached to the second self under
  // its own name.
  orvik_attach_create(mr_harrov.id, "hat2", hat_sprite, 0, 0, -1, -4, 0);
}

// A line spoken while characters move, with their new expressions.
void staged_text_beat(Chapter& c, std::initializer_list<Move> moves, std::initializer_list<Face> faces = {}) {
  // Nothing below runs unless this block has its turn. The call comes first because it also takes
  // the event number, even for a beat that is passed over.
  if (!c.block()) return;
  c.moves(moves);
  c.faces(faces);
  c.say();
}

void text_beats(Chapter& c, int count) {
  // Each call opens its own block, so a count of 19 starting at event 5 covers events 5 to 23, and
  // the next block is 24. A count of zero takes no number.
  for (int i = 0; i < count; ++i) c.text_beat();
}

// The card, and the chapter mark, which a replay does not set again.
void title_card(Chapter& c) {
  if (!c.block()) return;
  // A plain assignment is not an engine action, so it needs its own guard to keep it from taking
  // effect when the event is merely replayed. The engine calls below stand without one.
  if (orvik_code_execute()) game::debugChapter = 3;
  // The card is placed by the size of the view and not by fixed numbers: in a view 1920 wide and
  // 1080 high its position would be 960, 540.
  const platform::View v = platform::view_get(0);
  orvik_scene_create_ext("gecisler", spr_card_chapter3, -1, -1, v.w * 0.5, v.h * 0.5, 0, 1, 0, 1, trans_fade,
                         2, 1);
  // The card has no words of its own, so a single space carries the pause that holds the event.
  c.say(Value(" "), "[pause=2]");
}

// The parents' second selves come on as the story object makes the first ones; the father
// is in the porter's uniform, with its cap, from the start.
void set_up(Chapter& c) {
  if (!c.block()) return;
  c.background(spr_bg_doorway);
  c.card_end(3);
  c.prompt();
  // These two are the only characters the chapter creates; the others are only moved and given
  // faces. Both wait from here until event 172 dresses them and event 173 makes their first move,
  // which also brings them to the y of their roles.
  orvik_char_create_ext(mrs_harrov.id, spr_mother_body, spr_mother_face_neutral, -4, 0, 0, -1000, 240, -2, 0,
                        0, scale_y_rel, 0, 3, trans_slide_right, 0.5, 1);
  orvik_char_create_ext(mr_harrov.id, spr_father_body, spr_father_face_stern, -4, 0, 0, -1000, 230, -2, 0, 0,
                        scale_y_rel, 0, 3, trans_slide_right, 0.5, 1);
  // The uniform is set in the same block as the cap that follows, so the father does not appear
  // with one and without the other.
  c.faces({{father.id, spr_father_body_uniform, spr_father_face_stern}});
  orvik_attach_create(father.id, "hat", hat_sprite, 0, 0, -1, -4, 0);
  // Keyed by character name: all eight roles declared above have an entry. Davrin keeps 1 and the
  // other seven have 0.8, so a role added to the chapter would want a line here too.
  c.vox_sets({{"", 0.5},
              {"Davrin Harrov", 1},
              {"Mother", 0.8},
              {"Mrs. Harrov", 0.8},
              {"Father", 0.8},
              {"Mr. Harrov", 0.8},
              {"Chief Clerk", 0.8},
              {"Tenants", 0.8},
              {"Charwoman", 0.8},
              {"Lisbel Harrov", 0.8}});
}

// The tram: the prompt goes, and the achievement is unlocked as the picture comes.
void ending_first_picture(Chapter& c) {
  if (!c.block()) return;
  c.background(spr_bg_tram);
  // The prompt made in set_up() is removed here for good: the remaining events are pictures, and
  // none of them brings it back.
  orvik_prompt_destroy("prompt", trans_fade, 2, 2);
  c.empty_text();
  // Two conditions have to hold: the event's code is really being executed, and the achievements
  // interface is on. With the interface off the ending plays on unchanged.
  if (orvik_code_execute() && game::achievements_api == 1) platform::achievement_unlock("ACH_CHP_3");
}

void ending_second_picture(Chapter& c) {
  if (!c.block()) return;
  c.background(spr_bg_fields);
  c.empty_text();
}

// The end of the story. No fast-forward passes it, so the completion always takes effect.
// The room change ends the story object, whose tables go with it.
void game_complete() {
  // Unlike the other events this one asks the engine for a halt instead of opening a chapter
  // block, so it has no entry in the chapter's text calls.
  if (!orvik_event_halt()) return;
  if (!orvik_code_execute()) return;
  // The order of these three matters. The mark is set first so that the save writes it, and the
  // save comes before the room change, which ends the object running this code.
  game::gameComplete = "yes";
  game::scr_ini_save();
  game::goto_room(game::room_menu);
}

}  // namespace

// The order of the calls is the numbering: each block takes the next event, and the text box
// changes take three. Adding or dropping one shifts every number after it, and with it the match
// between events and their words. Moves are absolute positions, so a character stays where its
// last move put it until the next one names it.
void scr_book_3() {
  Chapter c("chapter3");
  title_card(c);                       // 0
  set_up(c);                           // 1
  text_beats(c, 2);                    // 2-3
  c.scene_beat(spr_bg_kitchen_night);  // 4
  text_beats(c, 19);                   // 5-23
  staged_text_beat(c, {at(charwoman, 1100)},
                   {{charwoman.id, spr_charwoman_body, spr_charwoman_face_smile}});  // 24
  c.text_beat();                                                                     // 25
  staged_text_beat(c, {at(charwoman, 700)},
                   {{charwoman.id, spr_charwoman_body, spr_charwoman_face_surprised}});  // 26
  c.text_beat();                                                                         // 27
  c.text_beat({{charwoman.id, spr_charwoman_body, spr_charwoman_face_neutral}});         // 28
  // No line is spoken here: the picture changes while the charwoman leaves to 2000. She keeps that
  // place until event 173.
  if (c.block()) {                                                                       // 29
    c.background(spr_bg_dark_room);
    c.moves({at(charwoman, 2000)});
  }
  c.text_beat();                     // 30
  c.scene_beat(spr_bg_dining_room);  // 31
  text_beats(c, 3);                  // 32-34
  c.scene_beat(spr_bg_doorway);      // 35
  text_beats(c, 4);                  // 36-39
  c.scene_beat(spr_bg_living_room);  // 40
  text_beats(c, 7);                  // 41-47
  // The music starts in the block of a spoken line, so it comes in under the words and takes no
  // event of its own.
  if (c.block()) {                   // 48
    c.background(spr_bg_dark_room);
    music_start();
    c.say();
  }
  staged_text_beat(c, {at(father, 1150), at(mother, 1400)},
                   {{father.id, spr_father_body_uniform, spr_father_face_stern},
                    {mother.id, spr_mother_body, spr_mother_face_neutral}});  // 49
  staged_text_beat(c, {at(tenants, -150)});                                   // 50
  // The violin breaks off as the tenants draw back from -150 to -200. The order within the block
  // does not spread the actions out; they belong to one event.
  if (c.block()) {                                                            // 51
    music_stop();
    c.moves({at(tenants, -200)});
    c.say();
  }
  staged_text_beat(c, {at(lisbel, 600)}, {{lisbel.id, spr_lisbel_body, spr_lisbel_face_neutral}});  // 52
  staged_text_beat(c, {at(father, 1050), at(mother, 1300)},
                   {{mother.id, spr_mother_body, spr_mother_face_worried}});  // 53
  // The picture of the violin stands without text. The new expressions are set here, so they are
  // already in place when the next line begins.
  if (c.block()) {                                                            // 54
    c.background(spr_bg_violin);
    c.faces({{lisbel.id, spr_lisbel_body, spr_lisbel_face_smile},
             {father.id, spr_father_body_uniform, spr_father_face_neutral}});
  }
  // The tenants now come closer by 50 with each event: -200 before this one, then -150 here, -100
  // in 56 and -50 in 57. Lisbel goes from 600 to 550 and then 500.
  if (c.block()) {  // 55
    music_start();
    c.moves({at(lisbel, 550), at(tenants, -150)});
    c.say();
  }
  staged_text_beat(c, {at(tenants, -100)});  // 56
  if (c.block()) {                           // 57
    c.background(spr_bg_living_room);
    c.moves({at(tenants, -50), at(lisbel, 500), at(father, 1000), at(mother, 1250)});
    c.say();
  }
  text_beats(c, 5);                         // 58-62
  // Takes no Chapter, yet uses up three events, 63 to 65. The change of text box comes before
  // Davrin's entrance in 66.
  scr_tbox_adv_wbug();                      // 63-65
  staged_text_beat(c, {at(davrin, -280)});  // 66
  c.text_beat();                            // 67
  // Music, step back and Lisbel's worried face share one block, so the playing ends at the very
  // line in which he is noticed. The tenants return from -50 to -150.
  if (c.block()) {                          // 68
    music_stop();
    c.moves({at(tenants, -150)});
    c.faces({{lisbel.id, spr_lisbel_body, spr_lisbel_face_worried}});
    c.say();
  }
  staged_text_beat(c, {at(father, 700)},
                   {{father.id, spr_father_body_uniform, spr_father_face_angry}});  // 69
  c.text_beat();                                                                    // 70
  staged_text_beat(c, {at(mother, 1300), at(lisbel, 950)},
                   {{mother.id, spr_mother_body, spr_mother_face_worried},
                    {lisbel.id, spr_lisbel_body, spr_lisbel_face_sad}});  // 71
  text_beats(c, 3);                                                       // 72-74
  // The father closes in on the tenants over several events. The distance between their x values
  // is 850 after event 69 (700 and -150), 600 here, 500 after 79 and 450 after 83.
  staged_text_beat(c, {at(father, 600), at(tenants, 0)},
                   {{father.id, spr_father_body_uniform, spr_father_face_stern}});  // 75
  text_beats(c, 3);                                                                 // 76-78
  staged_text_beat(c, {at(tenants, 100)});                                          // 79
  text_beats(c, 3);                                                                 // 80-82
  staged_text_beat(c, {at(father, 550)},
                   {{father.id, spr_father_body_uniform, spr_father_face_neutral}});  // 83
  text_beats(c, 2);                                                                   // 84-85
  // The tenants leave to 2300 and stay there until event 187 brings them back, so the scenes
  // between need no move for them.
  staged_text_beat(c, {at(tenants, 2300), at(father, 350), at(mother, 1250), at(lisbel, 900)},
                   {{mother.id, spr_mother_body, spr_mother_face_neutral}});                     // 86
  text_beats(c, 2);                                                                              // 87-88
  scr_tbox_adv();                                                                                // 89-91
  // Davrin's last move in the chapter. The mother is given 1250 again, the x she already has from
  // event 86, so only the other three change place.
  staged_text_beat(c, {at(davrin, -1500), at(father, 250), at(mother, 1250), at(lisbel, 850)});  // 92
  text_beats(c, 2);                                                                              // 93-94
  staged_text_beat(c, {at(lisbel, 800), at(mother, 1300)},
                   {{lisbel.id, spr_lisbel_body, spr_lisbel_face_sad},
                    {mother.id, spr_mother_body, spr_mother_face_worried}});  // 95
  text_beats(c, 2);                                                           // 96-97
  staged_text_beat(c, {at(father, 300)},
                   {{father.id, spr_father_body_uniform, spr_father_face_angry}});  // 98
  text_beats(c, 3);                                                                 // 99-101
  staged_text_beat(c, {at(lisbel, 700), at(mother, 1200)},
                   {{lisbel.id, spr_lisbel_body, spr_lisbel_face_neutral}});  // 102
  text_beats(c, 3);                                                           // 103-105
  staged_text_beat(c, {at(father, 200)},
                   {{father.id, spr_father_body_uniform, spr_father_face_neutral}});  // 106
  text_beats(c, 4);                                                                   // 107-110
  staged_text_beat(c, {at(father, 350), at(lisbel, 750), at(mother, 1250)},
                   {{father.id, spr_father_body_uniform, spr_father_face_stern},
                    {lisbel.id, spr_lisbel_body, spr_lisbel_face_worried}});  // 111
  text_beats(c, 4);                                                           // 112-115
  staged_text_beat(c, {at(lisbel, 650), at(mother, 1150), at(father, 300)},
                   {{lisbel.id, spr_lisbel_body, spr_lisbel_face_smile}});  // 116
  text_beats(c, 15);                                                        // 117-131
  scr_tbox_nvl();                                                           // 132-134
  text_beats(c, 13);                                                        // 135-147
  // The text box has changed to the novel layout before the family leaves. This is the last use of
  // the first father and mother; from event 172 on the parents are played by Mr. and Mrs. Harrov.
  // Lisbel keeps her one character and comes back in 181.
  if (c.block()) {                                                          // 148
    c.background(spr_bg_bedroom_dark);
    c.moves({at(father, -2000), at(mother, 2300), at(lisbel, 2000)});
  }
  text_beats(c, 4);                   // 149-152
  c.scene_beat(spr_bg_dark_room);     // 153
  text_beats(c, 8);                   // 154-161
  c.scene_beat(spr_bg_dining_room);   // 162
  c.text_beat();                      // 163
  c.scene_beat(spr_bg_corridor_lit);  // 164
  text_beats(c, 4);                   // 165-168
  scr_tbox_adv();                     // 169-171
  // Clothes and faces are set one event before the move in 173, so the parents come on already
  // dressed: he in his gown, not in the body he was created with.
  if (c.block()) {                    // 172
    c.background(spr_bg_family_room);
    c.faces({{mr_harrov.id, spr_father_body_gown, spr_father_face_neutral},
             {mrs_harrov.id, spr_mother_body, spr_mother_face_sad}});
  }
  staged_text_beat(c, {at(mr_harrov, 150), at(mrs_harrov, 550), at(charwoman, 1150)});  // 173
  text_beats(c, 7);                                                                     // 174-180
  staged_text_beat(c, {at(lisbel, 900), at(charwoman, 1300)},
                   {{lisbel.id, spr_lisbel_body, spr_lisbel_face_sad}});  // 181
  text_beats(c, 5);                                                       // 182-186
  // The tenants return from 2300 to 1400. Mr. Harrov changes from the gown to his plain body in
  // the same event.
  staged_text_beat(c, {at(tenants, 1400), at(charwoman, 1300), at(mrs_harrov, 500)},
                   {{mr_harrov.id, spr_father_body, spr_father_face_angry}});  // 187
  text_beats(c, 9);                                                            // 188-196
  // The uniform and its cap go on together here. Attaching the cap earlier would have put it on
  // the gown or on the plain body.
  if (c.block()) {                                                             // 197
    c.moves({at(mr_harrov, 300), at(mrs_harrov, 600), at(lisbel, 850)});
    c.faces({{mr_harrov.id, spr_father_body_uniform, spr_father_face_stern}});
    hat_on_mr_harrov();
    c.say();
  }
  text_beats(c, 4);  // 198-201
  staged_text_beat(c, {at(tenants, 1300), at(mr_harrov, 400), at(lisbel, 800)},
                   {{mr_harrov.id, spr_father_body_uniform, spr_father_face_angry},
                    {mrs_harrov.id, spr_mother_body, spr_mother_face_worried}});  // 202
  text_beats(c, 2);                                                               // 203-204
  // Last move of the tenants; they stay at 2300 for the rest of the chapter.
  staged_text_beat(c, {at(tenants, 2300), at(mr_harrov, 350), at(mrs_harrov, 650)},
                   {{mr_harrov.id, spr_father_body_uniform, spr_father_face_neutral}});  // 205
  text_beats(c, 4);                                                                      // 206-209
  staged_text_beat(c, {at(charwoman, 2000), at(mr_harrov, 250), at(mrs_harrov, 700), at(lisbel, 1000)},
                   {{mr_harrov.id, spr_father_body, spr_father_face_stern},
                    {mrs_harrov.id, spr_mother_body, spr_mother_face_smile},
                    {lisbel.id, spr_lisbel_body, spr_lisbel_face_neutral}});  // 210
  text_beats(c, 3);                                                           // 211-213
  // A silent change of room in which the family shifts by 50 to 100: he from 250 to 200, she from
  // 700 to 650, Lisbel from 1000 to 1100.
  if (c.block()) {                                                            // 214
    c.background(spr_bg_living_room);
    c.moves({at(mr_harrov, 200), at(mrs_harrov, 650), at(lisbel, 1100)});
  }
  text_beats(c, 3);  // 215-217
  // The charwoman comes back from 2000, where event 210 sent her, and leaves for the last time in
  // 226.
  staged_text_beat(c, {at(charwoman, 1250), at(lisbel, 1000), at(mr_harrov, 250), at(mrs_harrov, 700)},
                   {{charwoman.id, spr_charwoman_body, spr_charwoman_face_smile}});  // 218
  text_beats(c, 7);                                                                  // 219-225
  staged_text_beat(c, {at(charwoman, 2300), at(mr_harrov, 300), at(mrs_harrov, 600), at(lisbel, 1050)},
                   {{charwoman.id, spr_charwoman_body, spr_charwoman_face_neutral},
                    {lisbel.id, spr_lisbel_body, spr_lisbel_face_smile}});  // 226
  text_beats(c, 10);                                                        // 227-236
  scr_tbox_nvl();                                                           // 237-239
  // The three still on stage go out to the left, behind the dark picture. With the tenants and the
  // charwoman already at 2300, the closing pictures have no character before them.
  if (c.block()) {                                                          // 240
    c.background(spr_bg_dark_room);
    c.moves({at(mr_harrov, -2000), at(mrs_harrov, -1500), at(lisbel, -1300)});
  }
  text_beats(c, 2);                // 241-242
  c.scene_beat(spr_bg_tram_inside);    // 243
  text_beats(c, 3);                // 244-246
  // Events 247 to 249 are pictures alone. The first also removes the prompt, so it has to come
  // after the last spoken line, 246.
  ending_first_picture(c);         // 247
  ending_second_picture(c);        // 248
  c.scene_beat(spr_bg_dark_room);  // 249
  // Has to stay the last call, since the room change in it leaves no story object to run anything
  // that follows.
  game_complete();                 // 250
}

}  // namespace story
