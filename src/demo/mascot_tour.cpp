/*
 * Plays the whole tour by walking its event blocks once per step: orvik_event() lets the block of
 * the current event run, and the others are merely counted. A short-lived object holds the assets
 * and the view size, and its helpers turn a line, a face or a picture into engine actions. Nothing
 * is remembered here between steps, as the story position and the entities live in the engine. The
 * order of the blocks is therefore their numbering, and a section may rely only on what the
 * opening created, because a topic jump runs none of the events it passes.
 */
#include "demo/mascot_tour.hpp"

#include <cstdio>
#include <string>

#include "asset_ids.hpp"
#include "demo/demo_mascot.hpp"
#include "demo/demo_support.hpp"
#include "engine/orvik.hpp"

namespace demo {
namespace {

using namespace orvik;
using platform::Value;

// Ysa's colour, beside cyan for Nuvi: 255 + 65536 * 255 = 16711935.
constexpr double c_magenta = rgb(255, 0, 255);

// Each string is the character's id, the speaker of its lines and the name its voice plays under,
// so all three uses need the same spelling.
const char* const nuvi = "Nuvi";
const char* const ysa = "Ysa";

// The link to the documentation, typed with short pauses.
const char* const docs_line =
    "Then visit the [link=ev_other, ev_user0][color=#B262C2, #AB22C2]online[pause=0.25] "
    "documentation[pause=0.25] page[/color][/link]. Click it whenever you like!";

// Clip names carry a three-digit number: clip("NUV", 7) looks up NUV_007. Those seven characters
// and the terminator fit the 16; snprintf would cut a longer name instead of writing past the end.
int clip(const char* prefix, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%s_%03d", prefix, n);
  return sound(name);
}

// The nervous face exists for Ysa alone; face_nuvi() answers it with the normal one.
enum class Face { normal, happy, nervous };

// Built anew in each step and dropped after run(), so a field changed here would be lost by the
// next frame. An action placed outside an orvik_event() block would run again in every step.
class Tour {
 public:
  Tour(const MascotAssets& a, double w, double h) : a(a), W(w), H(h) {}

  void run();

 private:
  const MascotAssets& a;
  double W, H;

  // ---- the standard line: faces first, then the text, then the clip ----
  void line(const char* who, const std::string& text) { orvik_text_replace(0, who, text, -2, -2, 0.25, 1); }
  // n is the clip's own number and starts at 1, as load() leaves entry 0 without a clip.
  void voice_nuvi(int n) { orvik_audio_play_voice(nuvi, a.nuv[n], 1, 0); }
  void voice_ysa(int n) { orvik_audio_play_voice(ysa, a.ysa[n], 1, 0); }
  // Text and clip are two actions of one event, so the story waits for both. The line replaces
  // text 0, which event 5 creates for good, so this helper is of use only after that.
  void say_nuvi(int n, const std::string& text) {
    line(nuvi, text);
    voice_nuvi(n);
  }
  void say_ysa(int n, const std::string& text) {
    line(ysa, text);
    voice_ysa(n);
  }
  // The idle and the talking picture change as a pair, since the engine shows one while the
  // character speaks and the other in between; the body stays the same.
  void face_nuvi(Face f) {
    if (f == Face::happy)
      orvik_char_replace(nuvi, a.nuvi_body, a.nuvi_happy, a.nuvi_happy_talk, -1, -1, 0, 0);
    else
      orvik_char_replace(nuvi, a.nuvi_body, a.nuvi_face, a.nuvi_face_talk, -1, -1, 0, 0);
  }
  void face_ysa(Face f) {
    if (f == Face::happy)
      orvik_char_replace(ysa, a.ysa_body, a.ysa_happy, a.ysa_happy_talk, -1, -1, 0, 0);
    else if (f == Face::nervous)
      orvik_char_replace(ysa, a.ysa_body, a.ysa_nerv, a.ysa_nerv_talk, -1, -1, 0, 0);
    else
      orvik_char_replace(ysa, a.ysa_body, a.ysa_face, a.ysa_face_talk, -1, -1, 0, 0);
  }
  void hop(const char* who) { orvik_char_anim_start(who, anim_bounce, 0.33, 0, 0); }
  // A sweat drop beside Ysa (measured from the right edge) or beside Nuvi.
  void sweat_ysa() { orvik_emote_create(0, a.sweat, W - 1366, 256, 0); }
  // Nuvi stands at a fixed distance from the left edge, so this drop does too, while Ysa's is
  // counted from W: 1200 against 2474 at a width of 3840.
  void sweat_nuvi() { orvik_emote_create(0, a.sweat, 1200, 256, 0); }

  // ---- illustration frames ----
  void frame_in(int picture) {
    // One scene id, "frame", serves every illustration, so the last one has to be gone before
    // another is brought in. To change the picture of a frame that is up, use frame_swap().
    orvik_scene_create("frame", picture, W / 2, -75, -30, 0, 0, trans_slide_down, 1.66, 25);
    orvik_audio_play_sound("woosh", a.woosh, 1, 0);
  }
  void frame_swap(int picture) { orvik_scene_replace("frame", picture, 0); }
  void frame_out() {
    orvik_scene_destroy("frame", trans_slide_down, 1.66, 25);
    orvik_audio_play_sound("woosh", a.woosh, 1, 0);
  }

  // ---- the end of a section: the question, then the menu ----
  void question(bool frame_leaves) {
    // Needed where a section's last picture is still up, as in animations and easing; the other
    // two sections have already sent theirs away. Otherwise the next section's frame_in() would
    // meet a frame that is still there.
    if (frame_leaves) frame_out();
    face_nuvi(Face::normal);
    face_ysa(Face::normal);
    // One clip, number 14, serves the question at the end of all four topic sections.
    say_ysa(14, "So, what would you like to learn about next?");
  }
  // The id comes back through orvik_get_option() and is looked up in the tour object's topic
  // table, so the two have to agree.
  void option(const char* id, const char* caption, double dx, double dy, double z, double duration) {
    orvik_option_create_transformed(id, caption, a.option, a.option_hover, a.option_select, dx, dy, z,
                                    a.font_large, c_white, 0, 0, 1.1, c_black, 0, 0, 1.2, c_yellow, 0.15,
                                    trans_slide_right, duration, 27);
  }
  void menu(bool with_finish) {
    // The result of orvik_option() decides when the options are made, so the creates stay inside
    // the if. Each row lies 60 further right and 210 lower than the one before and takes 0.25
    // longer to slide in, which brings them to rest one after another, at 0.5, 0.75, 1, 1.25 and
    // 1.5.
    if (orvik_option("categories", W / 2, H / 2, 0.5, 0.5, a.snd_hover, a.snd_select)) {
      option("opt_start", "Getting Started", -120, -720, -1, 0.5);
      option("opt_event", "Events & Actions", -60, -510, -2, 0.75);
      option("opt_anim", "Animations", 0, -300, -3, 1);
      option("opt_ease", "Easing", 60, -90, -4, 1.25);
      // Left out of the first menu, so the finale can be picked only after a section has been
      // seen.
      if (with_finish) option("opt_end", "Finish", 120, 120, -5, 1.5);
    }
  }

  void opening();
  void getting_started();
  void events_actions();
  void animations();
  void easing();
  void finish();
};

// The call order is the event numbering: 16 blocks in the opening, then 23, 28, 32, 20 and 18,
// which starts the sections at 16, 39, 67, 99 and 119 and makes 137 in all. Adding, removing or
// moving a block shifts every later number, and the constants in demo_mascot.hpp have to follow.
// All six run in every step, since a skipped call would leave its blocks uncounted.
void Tour::run() {
  opening();
  getting_started();
  events_actions();
  animations();
  easing();
  finish();
}

// Events 0 to 15: the stage, the cast, the interface and the first menu.
void Tour::opening() {
  if (orvik_event()) {
    orvik_perspective_modify_pos(0, 0, 0, 0, 0.8, 0, 1, 0);
    orvik_perspective_shader_start(2, 0);
    // This text 0 is a passing one at the centre of the view. The next event destroys it, so that
    // event 5 can create the lasting text 0 over the textbox.
    orvik_text_create_ext(0, "???", "[speed=0.075]...[/speed]", orig_center, orig_center, W / 2, H / 2, 0,
                          scale_none, 2560, a.font_large, c_white, trans_fade, 0.25, 1);
    orvik_set_halign(0, orvik_type_text, 1);
    // The screen is dark and waits for the player: say how to begin.
    orvik_text_create_ext(mascot_hint_id, "", std::string("[speed=100]") + mascot_hint_text, orig_center,
                          orig_center, W / 2, H * 0.62, 0, scale_none, 2560, a.font_button, c_silver,
                          trans_fade, 1.5, 1);
    orvik_set_halign(mascot_hint_id, orvik_type_text, 1);
  }
  if (orvik_event()) {
    orvik_text_destroy(0, none, 0);
    orvik_text_destroy(mascot_hint_id, trans_fade, 0.25);
    orvik_event_pause(2);
    // The stage is put up with no transition and no duration, so it stands complete at once. Both
    // curtains use one picture under two ids, because the front one sits lower, at 0.66 of the
    // height (1425.6 of 2160), and leaves by itself in event 4.
    orvik_scene_create("stage", a.stage, W / 2, H / 2, 0, 0, 0, none, 0);
    orvik_scene_create("curtain", a.curtain, W / 2, H / 2, -25, 0, 0, none, 0);
    orvik_scene_create("curtain-fg", a.curtain, W / 2, H * 0.66, 1, 0, 1, none, 0);
    orvik_scene_create_ext("overlay", a.overlay, orig_center, orig_center, W / 2, H / 2, 0, scale_stretch, 1,
                           1, none, 0, 0);
    orvik_scene_modify_pos("stage", W / 2, H / 2, 0, 1.25, 0, 0);
    orvik_scene_modify_pos("curtain", W / 2, H / 2, -25, 1.25, 0, 0);
    orvik_scene_modify_pos("curtain-fg", W / 2, H * 0.66, 1, 1.25, 0, 0);
    orvik_scene_modify_pos("overlay", W / 2, H / 2, 0, 1.25, 0, 0);
    orvik_event_pause(0.33);
    orvik_audio_play_sound("light", a.light, 1, 0);
  }
  // No tour event stops the music before the finale's orvik_audio_stop(all, 4), so it plays on
  // under every section.
  if (orvik_event()) orvik_audio_play_music(0, a.music, 0.75, 0, 16, 234.95, 1);
  if (orvik_event()) {
    // The characters come before their attachments and movements, which name them by id. Nuvi is
    // placed 480 from the left and Ysa 480 from the right, at 3360 in a view 3840 wide.
    orvik_char_create_ext(nuvi, a.nuvi_body, a.nuvi_happy, a.nuvi_happy_talk, 0, 0, 480, 128, -2, 804, 620,
                          scale_y, 0, 2.83, none, 0, 0);
    // The value after the position orders the pieces: 1 puts the back hair behind the body, -1 the
    // front hair before it, and -2 Ysa's arm further forward still.
    orvik_attach_create(nuvi, "hair-back", a.nuvi_hair_back, 368, 120, 1, none, 0);
    orvik_attach_create(nuvi, "hair-front", a.nuvi_hair_front, 486, 215, -1, none, 0);
    orvik_char_create_ext(ysa, a.ysa_body, a.ysa_face, a.ysa_face_talk, 0, 0, W - 480, 128, -1, 996, 620,
                          scale_y, 1, 2.97, none, 0, 0);
    orvik_attach_create(ysa, "hair-back", a.ysa_hair_back, 532, 92, 1, none, 0);
    orvik_attach_create(ysa, "hair-front", a.ysa_hair_front, 681, 209, -1, none, 0);
    orvik_attach_create(ysa, "arm", a.ysa_arm, 298, 1146, -2, none, 0);
    // No two of these durations are equal, from 2.63 for Ysa's front hair to 5 for her arm, so
    // breathing, hair and arm drift against each other instead of moving in one beat.
    orvik_char_deform_start(nuvi, def_breathe, 3.12, 1, 0);
    orvik_attach_deform_start(nuvi, "hair-back", def_sweep, 2.94, 1, 1);
    orvik_attach_deform_start(nuvi, "hair-front", def_sweep, 3.57, 1, 0);
    orvik_char_deform_start(ysa, def_breathe, 2.97, 1, 0);
    orvik_attach_deform_start(ysa, "hair-back", def_sweep, 3.31, 1, 0);
    orvik_attach_deform_start(ysa, "hair-front", def_sweep, 2.63, 1, 0);
    orvik_attach_anim_start(ysa, "arm", anim_bob, 5, 1, 0);
  }
  if (orvik_event(2)) {
    orvik_perspective_modify_pos(0, -150, 0, 0, 1.2, 0, 1, 2, 4);
    // Frees the id "curtain-fg", which the finale creates again as the closing curtain.
    orvik_scene_destroy("curtain-fg", trans_slide_down, 3, 25);
    orvik_scene_destroy("overlay", trans_zoom_out, 3, 6);
  }
  if (orvik_event()) {
    // The textbox, text 0, the label, the prompts and the buttons made here stay up through every
    // section. The first menu comes later, in event 15, so no topic jump can reach a section
    // without them.
    orvik_textbox_create(0, a.textbox, W / 2, H - 50, 0, trans_wipe_right, 1, 4);
    orvik_text_create(0, nuvi, "Hi there! I'm Nuvi, and welcome to the guided tour of the Orvik engine!",
                      W / 2 - 1152, H - 540, 0, 2300, a.font_large, c_white, trans_fade, 0.25, 1);
    // The first line of each speaker also sets that speaker's text and label colours, cyan here
    // and magenta in event 7; later lines go through line(), which sets none.
    orvik_text_modify_style(0, c_cyan, c_cyan, c_white, c_white, c_black, c_black, 1, 0);
    orvik_label_create(0, -1, W / 2 - 1152, H - 705, 0, 512, a.font_large_bold, c_white, trans_wipe_right,
                       0.5, 4);
    orvik_label_modify_style(0, c_cyan, c_cyan, c_white, c_white, c_black, c_black, 1, 0);
    orvik_prompt_create("inline", a.prompt_inline, none, none, pos_auto, pos_auto, 0, none, 0);
    orvik_prompt_create("main", a.prompt_main, a.prompt_main_active, a.prompt_main, W / 2 + 1360, H - 150, 0,
                        trans_fade, 1, 20);
    // answer_buttons() compares against these ids, and the save notice is drawn for index 1, so a
    // new order has to be repeated there. At a width of 3840 the loop gives x 530, 740 and 950.
    const char* ids[] = {"btn-log", "btn-save", "btn-load"};
    const char* captions[] = {"BACKLOG", "Q-SAVE", "Q-LOAD"};
    for (int i = 0; i < 3; ++i)
      orvik_button_create(ids[i], captions[i], a.btn, a.btn_hover, a.btn_select, W / 2 - 1390 + 210 * i,
                          H - 180, 0, a.font_button, c_white, trans_wipe_right, 0.5, 4);
    voice_nuvi(1);
  }
  if (orvik_event()) {
    hop(nuvi);
    orvik_text_replace(
        0, -1, "Everything on this stage is drawn, moved and voiced by the engine, one event at a time.", -1,
        -1, 0.25, 1);
    voice_nuvi(2);
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    hop(ysa);
    orvik_text_replace(0, ysa, "And I'm Ysa! I'm here to make sure Nuvi doesn't skip the fun parts.", -1, -1,
                       0.25, 1);
    orvik_text_modify_style(0, c_magenta, c_magenta, c_white, c_white, c_black, c_black, 1, 0);
    orvik_label_modify_style(0, c_magenta, c_magenta, c_white, c_white, c_black, c_black, 1, 0);
    voice_ysa(1);
  }
  if (orvik_event()) {
    line(nuvi, "[speed=1.25]Together, we're your guides![/speed]");
    // A second text lets both lines be read together: it starts at 802, 1735 in a 3840 x 2160
    // view, 34 right of text 0 and 115 below it. The next event has to destroy it, since line()
    // replaces text 0 alone.
    orvik_text_create(1, ysa, "[speed=1.25]Together, we're your guides![/speed]", W / 2 - 1118, H - 425, 0,
                      2300, -2, -2, trans_fade, 0.25, 1);
    orvik_label_modify_style(0, c_silver, c_silver, c_white, c_white, c_black, c_black, 1, 0);
    voice_nuvi(3);
    voice_ysa(2);
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    face_ysa(Face::normal);
    orvik_text_destroy(1, trans_fade, 0.25);
    say_ysa(3, "Two texts at once, and the name label showed both of us. Neat, right?");
    orvik_label_modify_style(0, -2, -2, -2, -2, -2, -2, 1, 0);
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(4, "Click, or press Space, once a line has finished, and we'll go on.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(5,
             "Press A for auto mode, P to pause,[pause=0.25] and V to hide the interface for a clean view.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(4, "The buttons below the text open the backlog, and quick-save or quick-load your place.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_nuvi(6, "Each part of the tour shows one side of the engine,[pause=0.5] and you choose the order.");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(7, "After every part, this menu of topics comes back, so you can see them all.");
  }
  if (orvik_event()) {
    line(nuvi, "So, [font=fnt_caveat_large_italic]where[/font] shall we begin?");
    // One line is spoken in two clips here, and the menu opens in the same event; the later menus
    // have an event of their own after the question.
    voice_nuvi(8);
    voice_nuvi(9);
    menu(false);
  }
}

// Events 16 to 38: bringing the engine into a project, its named values and its manuals.
void Tour::getting_started() {
  // A topic jump aims at this label, so it has to match the topic table. The four topic sections
  // can be entered in any order and more than once, so each has to end with no frame up and both
  // characters in their places.
  if (orvik_event("GETTING_STARTED")) {
    face_nuvi(Face::happy);
    say_nuvi(10, "Getting started! First, let's bring the engine into your own project.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_ysa(5, "Orvik is written in C++20. It builds as a library, on top of a small 2D runtime of its own.");
  }
  if (orvik_event()) {
    frame_in(a.frame_import);
    say_nuvi(11,
             "Your game links that library and includes [font=fnt_caveat_large_italic]one[/font] header: "
             "engine/orvik.hpp.");
  }
  if (orvik_event(0, 1)) {
    // The frame leaves one event early, so that its id is free for the error picture the next
    // event creates.
    frame_out();
    face_ysa(Face::happy);
    say_ysa(
        6, "Then all you have to do is open the build settings and[speed=2] tick the box that says-[/speed]");
  }
  if (orvik_event()) {
    orvik_perspective_anim_start(anim_impact, 0.5, 0, 0);
    // Created directly, not through frame_in(), to drop with a duration of 0.25 instead of 1.66
    // and with the error sound in place of the woosh. The id is still "frame", so the frame_out()
    // three events later removes it.
    orvik_scene_create("frame", a.frame_error, W / 2, -75, -30, 0, 0, trans_slide_down, 0.25, 30);
    orvik_audio_play_sound("error", a.error, 1, 0);
    face_ysa(Face::nervous);
    orvik_char_anim_start(ysa, anim_shake, 0.075, 1, 0);
    orvik_textbox_anim_start(0, anim_impact, 0.33, 0, 0);
    say_ysa(7,
            "[speed=1.5]W-what?! An error?[/speed][pause=0.5] I didn't touch "
            "[font=fnt_caveat_large_italic]anything![/font]");
    orvik_text_anim_start(0, anim_wiggle, 0.25, 0, 0);
    orvik_effect_start(0, ef_scrn_flash, 0.75, 0, 0);
  }
  if (orvik_event()) {
    // Ends the shake begun in the event before. It was started with a 1 where hop() passes 0, and
    // it is the one character animation the tour stops by hand.
    orvik_char_anim_stop(ysa);
    face_nuvi(Face::happy);
    say_nuvi(12, "Relax, Ysa. That error is only a picture in a frame.[pause=0.5] Nothing broke.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_ysa(8, "Phew.[pause=0.5] So there are no build settings to tick?");
  }
  if (orvik_event()) {
    frame_out();
    face_nuvi(Face::normal);
    say_nuvi(13, "None! CMake finds the source files by itself, so one build makes the whole library.");
  }
  if (orvik_event()) {
    frame_in(a.frame_macros);
    say_nuvi(
        14,
        "The engine also names its special values. Open [color=#FF0, #F60]engine/core/tables.hpp[/color] "
        "to meet all and none.");
  }
  if (orvik_event()) {
    face_ysa(Face::nervous);
    sweat_ysa();
    say_ysa(9,
            "All is minus three, none is minus four... That's [font=fnt_caveat_large_italic]a lot[/font] "
            "to remember.");
  }
  if (orvik_event()) {
    frame_out();
    say_nuvi(15,
             "You'll only need the names. All addresses every row of a table, and none leaves a choice out.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_ysa(10, "And where do I read about all of this?");
  }
  if (orvik_event()) {
    face_ysa(Face::nervous);
    hop(ysa);
    say_ysa(11, "[speed=1.5]Wait, is there homework?[/speed] Please say there's no homework!");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    face_ysa(Face::normal);
    say_nuvi(
        16,
        "No homework! The engine comes with its manual [font=fnt_caveat_large_italic]right beside[/font] "
        "the code.");
  }
  if (orvik_event())
    say_nuvi(17,
             "Start with the [color=#FF0, #F60]README[/color]: it tells you how to build, run and test "
             "everything.");
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(18, "Then every header opens with a comment that explains its part of the engine.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_nuvi(19,
             "Shift and D switch on debug mode. Then the back-quote key opens the console, and help lists "
             "its commands.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(12, "And if I'd rather read it all [font=fnt_caveat_large_italic]online[/font]?");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    // The link in this text names user event 0 of the tour object, which opens the fixed address.
    // The same text and clip 20 come again in event 62.
    say_nuvi(20, docs_line);
  }
  if (orvik_event()) say_ysa(13, "The purple words open the page in your browser.[pause=0.5] I'll wait!");
  if (orvik_event()) say_nuvi(21, "And that's all you need to get started!");
  // This section's last picture left in event 26, so question() has none to take out. Question and
  // menu are separate events, so the options appear only once the question has been typed, spoken
  // and continued.
  if (orvik_event()) question(false);
  if (orvik_event()) menu(true);
}

// Events 39 to 66: events, actions, the Step and the demonstration objects.
void Tour::events_actions() {
  if (orvik_event("EVENTS_ACTIONS")) {
    face_ysa(Face::nervous);
    sweat_ysa();
    say_ysa(
        15,
        "Events and actions?[pause=0.5] That sounds like [font=fnt_caveat_large_italic]paperwork[/font].");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(22, "It's simpler than it sounds! A story is a row of numbered events.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_nuvi(23, "Each event holds actions: show a picture, move a character, type a line, play a sound.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(16, "And all the actions of one event start together?");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(24,
             "Yes! And the story moves on only when [font=fnt_caveat_large_italic]every[/font] action of the "
             "event has finished.");
  }
  if (orvik_event())
    say_nuvi(25, "A line is done once it's typed and you've continued, and its voice once the clip is over.");
  if (orvik_event())
    say_nuvi(
        26,
        "The story lives in a script object, with three events of its own: [color=#FF0, #F60]Create[/color], "
        "[color=#FF0, #F60]Step[/color] and [color=#FF0, #F60]Draw[/color].");
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(17, "And the story itself goes in... which one?");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(27,
             "In the [font=fnt_caveat_large_italic]Step![/font] Every frame, the Step walks through all the "
             "event blocks, in order.");
  }
  if (orvik_event()) frame_in(a.frame_script);
  if (orvik_event()) {
    face_ysa(Face::nervous);
    sweat_ysa();
    say_ysa(
        18,
        "[font=fnt_caveat_large_italic]Every[/font] frame? Doesn't that run every action again and again?");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(28, "Only the block of the current event runs its actions. The other blocks are just counted.");
  }
  if (orvik_event()) {
    // The frame is exchanged in place from here on: it came in with event 48, changes in 51, 53
    // and 55, and leaves in 61. A swap plays no woosh and needs the frame to be up.
    frame_swap(a.frame_events);
    face_ysa(Face::normal);
    say_nuvi(29, "Each block starts with orvik_event, which says yes while its event is the current one.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(19, "So the events are numbered in the order their blocks are written!");
  }
  if (orvik_event()) {
    frame_swap(a.frame_actions);
    face_nuvi(Face::happy);
    say_nuvi(30, "Right! Inside each block go the actions, and their names tell you what they do.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(31, "They're grouped by what they act on: scenes, characters, texts, labels, sounds, and more.");
  }
  if (orvik_event()) {
    frame_swap(a.frame_script);
    say_ysa(20, "Like orvik_char_create, orvik_char_modify_pos...[pause=0.5] Oh, there's a pattern!");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(32,
             "Create, destroy, modify and replace. To see them all at work, look in the folder "
             "[color=#FF0, #F60]src/demo[/color].");
  }
  if (orvik_event())
    say_nuvi(33, "That's where the demonstrations live: this tour, and a classic chat between two robots.");
  if (orvik_event()) {
    face_ysa(Face::nervous);
    say_ysa(21, "[speed=1.5]Robots?![/speed] We have [font=fnt_caveat_large_italic]competition?![/font]");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_nuvi(34, "Friendly competition! Start the game with --room rm_demo_classic to meet them.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(35,
             "Reading a demonstration's Step from top to bottom is the quickest way to learn the engine.");
  }
  if (orvik_event()) {
    frame_out();
    say_nuvi(36, "And when you want the details of every action...");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(20, docs_line);
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(22, "I think I'm starting to [font=fnt_caveat_large_italic]like[/font] paperwork!");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(37, "And that's events and actions in a nutshell!");
  }
  if (orvik_event()) question(false);
  if (orvik_event()) menu(true);
}

// Events 67 to 98: the camera, animations, transitions, deformations, effects and the cast.
void Tour::animations() {
  if (orvik_event("ANIMATIONS")) {
    face_nuvi(Face::happy);
    say_nuvi(38, "Animations! [font=fnt_caveat_large_italic]This[/font] is my favourite part.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(23, "Let's start with the camera.[pause=0.5] It's been watching you the whole time.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(
        39,
        "The stage is drawn in layers, and the camera moves each layer by its own share. That's parallax.");
  }
  // Three events in a row carry this label, and while one of them is current follow_mouse() in the
  // tour object sets the camera in each step. A further event with the same label would follow the
  // mouse as well.
  if (orvik_event("event_perspective")) {
    face_nuvi(Face::happy);
    say_nuvi(40, "Go on, move your mouse around and watch the stage shift!");
  }
  // The dots have no voice clip, hence line() and not say_nuvi().
  if (orvik_event("event_perspective")) line(nuvi, "[speed=0.25]...[/speed]");
  if (orvik_event("event_perspective")) line(ysa, "[speed=0.25]...[/speed]");
  if (orvik_event()) {
    // Returns the camera to the position of event 4, with the same duration and ease.
    // follow_mouse() stops with the label, so without this the view would stay where the mouse
    // last left it.
    orvik_perspective_modify_pos(0, -150, 0, 0, 1.2, 0, 1, 2, 4);
    say_nuvi(41, "The background moves least, we move more, and the curtain in front moves most.");
  }
  if (orvik_event()) {
    // Repeats the first seven values of the move in the event before, as the script registered in
    // load() acts on exactly seven arguments.
    orvik_script_execute_ext(a.perspective_script, 0, -150, 0, 0, 1.2, 0, 1);
    face_ysa(Face::normal);
    say_ysa(24,
            "And the camera can zoom, turn and jolt,[pause=0.25] just like everything else on the stage.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(42, "That's because animations are shared: the same ones play on every kind of entity.");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(43, "Scenes, characters, attachments, textboxes, texts, labels, prompts, and the camera too.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(25, "Even the [font=fnt_caveat_large_italic]text?[/font] Wow.");
  }
  if (orvik_event())
    say_nuvi(44, "An animation is a short list of keyframes, and the engine eases from one to the next.");
  if (orvik_event()) {
    say_ysa(26, "Like a hop![pause=0.5] Watch this, here I go...");
    orvik_event_pause(3.33);
    hop(ysa);
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(45, "Exactly! Each keyframe says how far to move, scale, turn, tint or fade.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(46, "The duration is shared out evenly among the keyframes, and it can loop or play backwards.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_ysa(27, "And the way things come and go?");
  }
  if (orvik_event()) {
    frame_in(a.frame_anim);
    say_nuvi(47, "Those are transitions: fades, slides, wipes, zooms and spins, in and out.");
  }
  if (orvik_event()) say_nuvi(48, "Every create and destroy takes one, with its own duration and ease.");
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(28, "And the way our hair sways? Is that an animation too?");
  }
  if (orvik_event()) {
    frame_out();
    face_nuvi(Face::happy);
    say_nuvi(49,
             "That's a deformation: a mesh over the picture, [speed=0.5]bending[/speed] with keyframes of "
             "its own.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_nuvi(
        50,
        "Our breathing is one as well. Look closely: we [font=fnt_caveat_large_italic]never[/font] stop!");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(51,
             "And a screen flash or shake is an effect. Effects act on the whole screen, not on one thing.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(29, "Then one more hop, just for fun!");
    orvik_event_pause(1.33);
    hop(ysa);
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(52, "Now, do you remember how the two of us are built?");
  }
  if (orvik_event()) say_ysa(30, "From lots of pieces! A body, a face, hair, and in my case an arm.");
  if (orvik_event()) {
    face_nuvi(Face::normal);
    face_ysa(Face::normal);
    say_nuvi(53, "Each character has a body, an idle face and a talking face.");
  }
  if (orvik_event())
    say_ysa(31, "The talking face plays while we speak, and the idle face blinks, then rests a while.");
  if (orvik_event()) {
    frame_in(a.frame_nuvi);
    say_nuvi(54, "Hair and arms are attachments, placed on the body, in front of it or behind it.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_nuvi(55, "Each attachment can have an animation and a deformation of its own.");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(56, "And all the pieces are drawn together, so we move as one.");
  }
  if (orvik_event()) question(true);
  if (orvik_event()) menu(true);
}

// Events 99 to 118: motion without and with easing, and the ease modes.
void Tour::easing() {
  if (orvik_event("EASING")) {
    face_nuvi(Face::happy);
    say_nuvi(57, "Easing! It decides how a movement speeds up and slows down.");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    sweat_nuvi();
    say_nuvi(58,
             "Hmm, how do I explain it...[pause=0.75] I know, I'll [font=fnt_caveat_large_italic]show[/font] "
             "you!");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(32, "Nuvi is going for a walk. Everyone, stand back!");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    // The walk takes three moves in events 102, 104 and 105: from 480 to 800 with duration 4 and
    // no easing, on to 1920 with 0.25, and back to 480 with 2. The first covers 320, the second
    // 1120 in a sixteenth of the time, so the contrast is plain to see.
    orvik_char_modify_pos(nuvi, 800, 128, -2, 1, 0, 4, ease_linear);
    say_nuvi(59,
             "First, without easing: I move at one [speed=0.5]constant pace[/speed], from start to finish.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_ysa(33, "That looked a little... [font=fnt_caveat_large_italic]robotic.[/font]");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    face_ysa(Face::nervous);
    orvik_char_modify_pos(nuvi, 1920, 128, -2, 1.1, -2, 0.25, 30);
    say_nuvi(60, "[speed=3]And now with a bounce at the end![/speed]");
    orvik_effect_start(0, ef_scrn_flash, 0.25, 0, 0);
    // Holds back the actions below, so that Ysa hops and cries out when Nuvi's move of the same
    // 0.25 is over.
    orvik_event_pause(0.25);
    hop(ysa);
    // Nuvi's line occupies text 0, so the shout gets text 1 and its clip is started by voice_ysa()
    // alone; say_ysa() would replace Nuvi's words.
    orvik_text_create(1, ysa, "[font=fnt_caveat_large_bold]WHOA![/font]", W / 2 - 1118, H - 425, 0, 2560, -2,
                      -2, trans_fade, 0.25, 1);
    voice_ysa(34);
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    // Ends the walk at x 480, y 128 and z -2, the place Nuvi was created in. The other sections
    // never set it again, so they would find Nuvi wherever this move stopped.
    orvik_char_modify_pos(nuvi, 480, 128, -2, 1, 0, 2, 16);
    // The finale creates a text 1 of its own, so this one has to be gone by then.
    orvik_text_destroy(1, trans_fade, 0.25, 1);
    say_nuvi(61, "And on my way back, I start slowly, speed up, and slow down again. That's easing!");
  }
  if (orvik_event()) say_ysa(35, "So easing is a curve from the start to the end?");
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(62, "Yes: it turns the time that has passed into how far along the movement is.");
  }
  if (orvik_event())
    say_nuvi(63, "Every timed change takes an ease mode, a number that picks the shape of the curve.");
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(36, "How many shapes are there?");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(
        64,
        "Thirty-two! Ten families: sine, quad, cubic, quart, quint, expo, circ, back, elastic and bounce.");
  }
  if (orvik_event()) {
    face_nuvi(Face::normal);
    say_nuvi(
        65,
        "Each family eases in, eases out, or [font=fnt_caveat_large_italic]both[/font]: that makes thirty.");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(66, "Mode zero is linear, like my first walk, and thirty-one is a curve you shape yourself.");
  }
  if (orvik_event()) {
    frame_in(a.frame_easings);
    say_nuvi(67, "Here are a few of them, side by side.");
  }
  if (orvik_event()) say_ysa(37, "The bouncy ones are my favourites!");
  if (orvik_event()) {
    face_nuvi(Face::happy);
    hop(nuvi);
    say_nuvi(68, "Pick the one that fits the feeling of the moment.");
  }
  if (orvik_event()) {
    hop(ysa);
    say_nuvi(69, "A gentle ease for a calm scene,[pause=0.5] a bounce for a surprise!");
  }
  if (orvik_event()) question(true);
  if (orvik_event()) menu(true);
}

// Events 119 to 136: a summary, the backlog, goodbye and the finale.
void Tour::finish() {
  // Unlike the other sections this one ends without a menu. It clears the stage and leaves two
  // buttons, so the interface and the characters can be destroyed for good.
  if (orvik_event("FINISH")) {
    face_ysa(Face::nervous);
    say_ysa(38, "Is that... [font=fnt_caveat_large_italic]the end[/font] of the tour already?");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(70, "Almost! Let's look back at what we've seen.");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(39, "Getting started, events and actions, animations and easing!");
  }
  if (orvik_event()) say_nuvi(71, "And you watched the engine do every bit of it, live on this stage.");
  if (orvik_event()) {
    frame_in(a.frame_backlog);
    face_nuvi(Face::normal);
    say_nuvi(72, "If you missed a line, open the backlog with the button below the text, or press L.");
  }
  if (orvik_event())
    say_ysa(40, "It keeps every line we said, and you can replay our voices there with Space.");
  if (orvik_event()) {
    face_nuvi(Face::happy);
    frame_out();
    say_nuvi(73, "Scroll it with the mouse wheel or the arrow keys, and close it again to come back.");
  }
  if (orvik_event()) {
    face_ysa(Face::normal);
    say_ysa(41, "And Q-SAVE keeps your place, so Q-LOAD can bring you right back to it.");
  }
  if (orvik_event()) {
    face_nuvi(Face::happy);
    say_nuvi(74, "Thank you for taking the tour with us!");
  }
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_ysa(42, "We hope you'll make something [font=fnt_caveat_large_italic]wonderful[/font] with Orvik.");
  }
  if (orvik_event()) say_nuvi(75, "We'll be right here whenever you want to see it all again.");
  if (orvik_event()) say_ysa(43, "Now, let's say goodbye properly...[pause=1]");
  if (orvik_event()) {
    face_ysa(Face::happy);
    say_nuvi(76, "Ready, Ysa? One, two...");
  }
  if (orvik_event(0, 1)) {
    orvik_perspective_modify_pos(0, 0, 0, 0, 1, 0, 1, 3, 4);
    // The front curtain is created again one view height up, at y -2160 in a 2160 view, and then
    // moves down to 0 with a duration of 3 while both characters say goodbye.
    orvik_scene_create_ext("curtain-fg", a.curtain, orig_center, 0, W / 2, -H, 0, scale_x, 0, 1, none, 0, 0);
    orvik_scene_modify_pos("curtain-fg", W / 2, 0, 0, 1.25, 0, 3, 1);
    line(nuvi, "Goodbye, and thank you!");
    orvik_text_create(1, ysa, "Goodbye, and thank you!", W / 2 - 1118, H - 425, 0, 2560, -2, -2, trans_fade,
                      0.25, 1);
    voice_nuvi(77);
    voice_ysa(44);
    orvik_audio_play_sound(1, a.applause, 1, 0.5, 1, 1);
  }
  if (orvik_event(0, 1)) {
    // The fade at -98 lies in front of the stage and the logo at -99 in front of the fade, so the
    // logo stays visible while the rest is covered.
    orvik_scene_create("fade", a.fade, 0, 0, -98, 1, 1, trans_fade, 5);
    orvik_scene_create_ext("logo", a.logo, orig_center, orig_center, W / 2, H / 2, -99, scale_x, 0, 1,
                           trans_fade, 5, 4);
    orvik_scene_modify_pos("logo", W / 2, H / 2, -99, 0.33, 0, 0);
    orvik_textbox_destroy(all, trans_wipe_right, 1, 4);
    orvik_text_destroy(all, trans_wipe_right, 1, 4);
    orvik_label_destroy(all, trans_wipe_right, 0.75, 4);
    orvik_prompt_destroy(all, trans_fade, 0.75, 19);
    // Takes the three textbox buttons away before the last event creates the end buttons; run
    // after them, it would remove those too.
    orvik_button_destroy(all, trans_wipe_right, 0.5, 4);
    orvik_audio_stop(all, 4);
  }
  if (orvik_event(0, 1)) {
    // These go without a transition because the fade from the event before hides them. They are
    // named one by one, as all would take the fade and the logo too.
    orvik_scene_destroy("stage", none, 0);
    orvik_scene_destroy("curtain", none, 0);
    orvik_scene_destroy("curtain-fg", none, 0);
    orvik_char_destroy(all, none, 0);
  }
  // By now all finds just the fade and the logo, which leave together.
  if (orvik_event(2, 1)) orvik_scene_destroy(all, trans_fade, 2);
  // answer_buttons() reacts to these two ids with a restart or the end of the game. No event
  // follows, so the story rests here until one is pressed.
  if (orvik_event(1)) create_end_buttons({"btn-restart", "btn-close", a.font_end}, W, H);
}

}  // namespace

// Gathers the ids once, when the tour object is created, so the events can use them in each step
// without a search. The voice clips are found by name; the other ids come from asset_ids.hpp.
MascotAssets MascotAssets::load() {
  MascotAssets a{};
  a.nuvi_body = assets::sprites::spr_nuvi_body;
  a.nuvi_face = assets::sprites::spr_nuvi_face;
  a.nuvi_face_talk = assets::sprites::spr_nuvi_face_talk;
  a.nuvi_happy = assets::sprites::spr_nuvi_face_happy;
  a.nuvi_happy_talk = assets::sprites::spr_nuvi_face_happy_talk;
  a.nuvi_hair_back = assets::sprites::spr_nuvi_hair_back;
  a.nuvi_hair_front = assets::sprites::spr_nuvi_hair_front;
  a.ysa_body = assets::sprites::spr_ysa_body;
  a.ysa_face = assets::sprites::spr_ysa_face;
  a.ysa_face_talk = assets::sprites::spr_ysa_face_talk;
  a.ysa_happy = assets::sprites::spr_ysa_face_happy;
  a.ysa_happy_talk = assets::sprites::spr_ysa_face_happy_talk;
  a.ysa_nerv = assets::sprites::spr_ysa_face_nerv;
  a.ysa_nerv_talk = assets::sprites::spr_ysa_face_nerv_talk;
  a.ysa_hair_back = assets::sprites::spr_ysa_hair_back;
  a.ysa_hair_front = assets::sprites::spr_ysa_hair_front;
  a.ysa_arm = assets::sprites::spr_ysa_arm;
  a.stage = assets::sprites::spr_scene_stage;
  a.curtain = assets::sprites::spr_scene_curtain;
  a.overlay = assets::sprites::spr_scene_overlay_spot;
  a.fade = assets::sprites::spr_scene_fade;
  a.logo = assets::sprites::spr_orvik_logo_light;
  a.textbox = assets::sprites::spr_textbox_main;
  a.sweat = assets::sprites::spr_emote_sweat;
  a.btn = assets::sprites::spr_btn_textbox;
  a.btn_hover = assets::sprites::spr_btn_textbox_hover;
  a.btn_select = assets::sprites::spr_btn_textbox_select;
  a.option = assets::sprites::spr_option_main;
  a.option_hover = assets::sprites::spr_option_main_hover;
  a.option_select = assets::sprites::spr_option_main_select;
  a.prompt_inline = assets::sprites::spr_prompt_inline;
  a.prompt_main = assets::sprites::spr_prompt_main;
  a.prompt_main_active = assets::sprites::spr_prompt_main_active;
  a.cursor = assets::sprites::spr_cursor_mascot;
  a.cursor_hover = assets::sprites::spr_cursor_mascot_hover;
  // No event shows this sprite; check_texture_pages() measures the texture page it lies on.
  a.probe = assets::sprites::spr_texpage_probe;
  a.frame_import = assets::sprites::spr_frame_import;
  a.frame_error = assets::sprites::spr_frame_error;
  a.frame_macros = assets::sprites::spr_frame_macros;
  a.frame_script = assets::sprites::spr_frame_script;
  a.frame_events = assets::sprites::spr_frame_events;
  a.frame_actions = assets::sprites::spr_frame_actions;
  a.frame_anim = assets::sprites::spr_frame_anim;
  a.frame_nuvi = assets::sprites::spr_frame_nuvi;
  a.frame_easings = assets::sprites::spr_frame_easings;
  a.frame_backlog = assets::sprites::spr_frame_backlog;
  a.font_large = assets::fonts::fnt_caveat_large;
  a.font_large_bold = assets::fonts::fnt_caveat_large_bold;
  a.font_button = assets::fonts::fnt_caveat_bold;
  a.font_end = assets::fonts::fnt_default;
  a.music = assets::sounds::snd_music_jazz;
  a.light = assets::sounds::snd_light;
  a.woosh = assets::sounds::snd_woosh;
  a.error = assets::sounds::snd_error;
  a.applause = assets::sounds::snd_applause;
  a.snd_ui = assets::sounds::snd_interface;
  a.snd_hover = assets::sounds::snd_option_hover;
  a.snd_select = assets::sounds::snd_option_select;
  // The length of each list decides how many clips are looked up. The events use Nuvi's clips up
  // to 77 and Ysa's up to 44, so with the unused entry 0 the lists need at least 78 and 45 places.
  for (int n = 1; n < static_cast<int>(a.nuv.size()); ++n) a.nuv[n] = clip("NUV", n);
  for (int n = 1; n < static_cast<int>(a.ysa.size()); ++n) a.ysa[n] = clip("YSA", n);
  // The camera set by a script, so that a replay passing its event sets it too.
  a.perspective_script = script_register("orvik_perspective_modify_direct", [](ScriptArgs args) {
    // Any other number of arguments sets nothing, which keeps the indexing below within the list
    // but gives the caller no sign of it.
    if (args.size() == 7)
      orvik_perspective_modify_direct(args[0].number(), args[1].number(), args[2].number(), args[3].number(),
                                      args[4].number(), args[5].number(), args[6].number());
    return Value();
  });
  return a;
}

// A new Tour per call costs little, as it holds a reference and two numbers. The caller sets the
// event target before this and resets it afterwards.
void mascot_tour_events(const MascotAssets& a, double W, double H) {
  Tour(a, W, H).run();
}

}  // namespace demo
