// Chapter two: the first weeks after the morning of the clerk. His room, the family's
// money and the walls (novel layout, with music); the mother and the sister clearing the
// room (bottom layouts); the picture on the wall and the mother's faint (novel); the father
// home in his porter's coat (bottom with the protagonist); the quinces (novel). The words
// are in prose/chapter2.txt under the event numbers noted here.
#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "story/chapter_form.hpp"

namespace story {
namespace {

using namespace orvik;
using namespace assets::sprites;
namespace sounds = assets::sounds;

constexpr int music_sound = sounds::music;
constexpr int mother_body = spr_mother_body_apron, lisbel_body = spr_lisbel_body,
              father_body = spr_father_body, father_uniform = spr_father_body_uniform;
constexpr int hat_sprite = spr_hat;

// `n` narration lines in a row.
void text_beats(Chapter& c, int n) {
  for (int i = 0; i < n; ++i) c.text_beat();
}

// A line that types while the picture cross-fades to `sprite`.
void picture_line(Chapter& c, int sprite, std::initializer_list<Face> faces = {}) {
  if (!c.block()) return;
  c.background(sprite);
  c.faces(faces);
  c.say();
}

// The pictures of the first stretch: alone, ending by themselves with the last line still
// shown, or changing under a new line.
struct Picture {
  int event, sprite;
  bool under_line;
};
constexpr Picture first_stretch[] = {
    {12, spr_bg_street_rain, false}, {17, spr_bg_rooftops, false},    {24, spr_bg_bedroom, false},
    {29, spr_bg_night_window, true}, {34, spr_bg_bridge, true},       {37, spr_bg_square, false},
    {40, spr_bg_bedroom, false},     {42, spr_bg_living_room, false}, {49, spr_bg_street_rain, false},
    {52, spr_bg_bedroom, false},     {57, spr_bg_door, false},        {60, spr_bg_bedroom, false},
};
const Picture* first_stretch_picture(int event) {
  for (const Picture& p : first_stretch) {
    if (p.event == event) return &p;
  }
  return nullptr;
}

}  // namespace

void scr_book_2() {
  Chapter c("chapter2");
  c.title_card(spr_card_chapter2, "");  // 0
  if (c.block()) {                      // 1: set-up
    c.prompt();
    c.card_end(3);
    c.background(spr_bg_bedroom);
    c.faces({{"Mother", mother_body, spr_mother_face_worried}});
    c.vox_sets({{"", 0.5},
                {"Davrin Harrov", 1},
                {"Mother", 0.8},
                {"Father", 0.8},
                {"Chief Clerk", 0.7},
                {"Lisbel Harrov", 0.7}});
  }

  // 2-64: his room, told in paragraphs; the music comes in under the line of event 5.
  for (int e = 2; e <= 64; ++e) {
    const Picture* p = first_stretch_picture(e);
    if (p && p->under_line) {
      picture_line(c, p->sprite);
    } else if (p) {
      c.scene_beat(p->sprite);
    } else if (e == 5) {
      if (c.block()) {
        c.say();
        orvik_audio_play_music("music", music_sound, 0.15, 3);
      }
    } else {
      c.text_beat();
    }
  }

  // 65-86: the mother and the sister come in to clear the room.
  scr_tbox_adv_wbug();                                                // 65-67
  c.staging_beat({{"Davrin Harrov", protagonist_x, protagonist_y}});  // 68
  if (c.block()) {                                                    // 69: the music ends
    c.say();
    orvik_audio_stop("music", 2, 1);
  }
  text_beats(c, 3);  // 70-72
  if (c.block()) {   // 73
    c.faces({{"Mother", mother_body, spr_mother_face_neutral},
             {"Lisbel Harrov", lisbel_body, spr_lisbel_face_neutral}});
    c.moves({{"Mother", 0, 100}, {"Lisbel Harrov", 1050, 110}});
  }
  text_beats(c, 6);  // 74-79
  c.text_beat({{"Mother", mother_body, spr_mother_face_worried},
               {"Lisbel Harrov", lisbel_body, spr_lisbel_face_smile}});  // 80
  text_beats(c, 3);                                                      // 81-83
  c.text_beat({{"Mother", mother_body, spr_mother_face_neutral}});       // 84
  c.text_beat();                                                         // 85
  c.staging_beat({{"Davrin Harrov", -900, protagonist_y}});              // 86

  // 87-99: the chest goes out.
  scr_tbox_adv();    // 87-89
  text_beats(c, 6);  // 90-95
  c.text_beat({{"Mother", mother_body, spr_mother_face_neutral},
               {"Lisbel Harrov", lisbel_body, spr_lisbel_face_neutral}});  // 96
  text_beats(c, 3);                                                        // 97-99

  // 100-131: the picture on the wall; the two women stay on stage under the veil.
  scr_tbox_nvl();                     // 100-102
  text_beats(c, 2);                   // 103-104
  picture_line(c, spr_bg_kitchen);    // 105
  text_beats(c, 6);                   // 106-111
  picture_line(c, spr_bg_storeroom);  // 112
  c.text_beat();                      // 113
  if (c.block()) {                    // 114: they go out to the storeroom
    c.background(spr_bg_lighthouse);
    c.moves({{"Mother", -900, 100}, {"Lisbel Harrov", 2500, 110}});
  }
  text_beats(c, 8);  // 115-122
  if (c.block()) {   // 123: they come back
    c.background(spr_bg_bedroom);
    c.moves({{"Mother", -50, 100}, {"Lisbel Harrov", 1150, 110}});
  }
  picture_line(c, spr_bg_rain_window,
               {{"Mother", mother_body, spr_mother_face_stern},
                {"Lisbel Harrov", lisbel_body, spr_lisbel_face_crying}});  // 124
  c.staging_beat({{"Mother", -700, 100}, {"Lisbel Harrov", 600, 110}});    // 125
  c.text_beat({{"Lisbel Harrov", lisbel_body, spr_lisbel_face_angry}});    // 126
  text_beats(c, 2);                                                        // 127-128
  c.staging_beat({{"Mother", -700, 100}, {"Lisbel Harrov", 2000, 110}});   // 129
  c.scene_beat(spr_bg_living_room);                                        // 130
  c.text_beat();                                                           // 131

  // 132-152: the father comes home.
  scr_tbox_adv_wbug();                                                // 132-134
  c.staging_beat({{"Davrin Harrov", protagonist_x, protagonist_y}});  // 135
  c.scene_beat(spr_bg_dark_room);                                     // 136
  c.text_beat({{"Lisbel Harrov", lisbel_body, spr_lisbel_face_worried},
               {"Father", father_body, spr_father_face_neutral}});  // 137
  c.text_beat();                                                    // 138
  c.scene_beat(spr_bg_living_room);                                 // 139
  if (c.block()) {                                                  // 140: the porter's cap
    orvik_attach_create("Father", "hat", hat_sprite, 0, 0, -1, -4, 0);
    c.faces({{"Father", father_uniform, spr_father_face_stern}});
    c.say();
  }
  c.staging_beat({{"Father", 250, 220}, {"Lisbel Harrov", 800, 110}});     // 141
  text_beats(c, 3);                                                        // 142-144
  c.text_beat({{"Lisbel Harrov", lisbel_body, spr_lisbel_face_smile}});    // 145
  c.text_beat({{"Lisbel Harrov", lisbel_body, spr_lisbel_face_worried}});  // 146
  c.text_beat({{"Father", father_uniform, spr_father_face_smile}});        // 147
  text_beats(c, 4);                                                        // 148-151
  c.staging_beat({{"Davrin Harrov", -900, protagonist_y}});                // 152

  // 153-173: the quinces; the father and the sister stay under the veil until 167.
  scr_tbox_nvl();                                                         // 153-155
  text_beats(c, 11);                                                      // 156-166
  c.staging_beat({{"Father", -800, 220}, {"Lisbel Harrov", 2500, 110}});  // 167
  c.scene_beat(spr_bg_doorway);                                           // 168
  text_beats(c, 3);                                                       // 169-171
  c.scene_beat(spr_bg_bare_room);                                              // 172
  c.text_beat();                                                          // 173

  c.chapter_end("ACH_CHP_2", 3);  // 174
}

}  // namespace story
