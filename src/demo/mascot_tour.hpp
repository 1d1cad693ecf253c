#pragma once
// The event blocks of the mascot tour, run by obj_demo_mascot's Step between
// orvik_event_set_target and orvik_event_reset_target on the calling script object.
#include <array>

namespace demo {

struct MascotAssets {
  int nuvi_body, nuvi_face, nuvi_face_talk, nuvi_happy, nuvi_happy_talk, nuvi_hair_back, nuvi_hair_front;
  int ysa_body, ysa_face, ysa_face_talk, ysa_happy, ysa_happy_talk, ysa_nerv, ysa_nerv_talk;
  int ysa_hair_back, ysa_hair_front, ysa_arm;
  int stage, curtain, overlay, fade, logo, textbox, sweat;
  int btn, btn_hover, btn_select, option, option_hover, option_select;
  int prompt_inline, prompt_main, prompt_main_active, cursor, cursor_hover, probe;
  int frame_import, frame_error, frame_macros, frame_script, frame_events, frame_actions, frame_anim,
      frame_nuvi, frame_easings, frame_backlog;
  int font_large, font_large_bold, font_button, font_end;
  int music, light, woosh, error, applause, snd_ui, snd_hover, snd_select;
  std::array<int, 78> nuv{};  // NUV_001 .. NUV_077 by number
  std::array<int, 45> ysa{};  // YSA_001 .. YSA_044 by number
  int perspective_script = -1;

  static MascotAssets load();
};

// The 137 events; W and H are view 0's camera size.
void mascot_tour_events(const MascotAssets& a, double W, double H);

}  // namespace demo
