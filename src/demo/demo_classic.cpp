/*
 * Plays a two-robot conversation as one object that walks through its whole list of events in
 * every step. step() reads the end buttons and the view size, then calls events() between the
 * engine's set-target and reset-target calls; the mouse and key handlers only ask the engine to
 * continue, select or toggle. Events share their stage elements by name: the first one creates
 * "txt", "names", "tb", "prompt" and Tolk, and later ones alter or destroy them under the same
 * names. Handlers that call the engine open a SelfScope first, so that the calls act on this
 * object.
 */
#include "demo/demo_classic.hpp"

#include <string>

#include "asset_ids.hpp"
#include "demo/demo_support.hpp"
#include "demo/log_objects.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace demo {
namespace {

using namespace orvik;
using platform::Value;

constexpr double c_orange = rgb(255, 160, 64);
constexpr double c_blue = rgb(0, 0, 255);
constexpr double c_red = rgb(255, 0, 0);

// Each name is both the character's id and the speaker given to say(), so a line finds its robot
// only while the two uses share one string.
const char* const tolk = "Robo Tolk";
const char* const vembo = "Robo Vembo";

// The typing speed as a script, so that a replay of the first event sets it again.
int set_speed_script() {
  // One argument is taken as the speed alone, which is how the first event calls it with 25; with
  // two, the first is handed on as it stands and the second is the speed. Without arguments
  // nothing is set.
  return script_register("orvik_set_speed", [](ScriptArgs args) {
    if (args.size() == 1) orvik_set_speed(args[0].number());
    if (args.size() >= 2) orvik_set_speed(args[0], args[1].number());
    return Value();
  });
}

// Holds the assets that are passed to the engine as ids. Fonts that only occur inside text tags,
// such as fnt_caveat_italic, are named there as strings and have no field here.
struct Assets {
  int scene, body, idle, talk, annoyed, annoyed_talk, scared, textbox;
  int emote_annoyed, emote_surprise, option, option_hover, option_select;
  int prompt_wait, prompt_auto, cursor, cursor_hand;
  int font_text, font_label, font_button;
  int vox, voice1, voice1_jp, voice2, voice2_jp, voice3, voice3_jp;
  int snd_hover, snd_select, snd_ui;

  static Assets load() {
    // Zeroed first, so a field added to the struct but forgotten below reads as 0 and not as
    // garbage.
    Assets a{};
    a.scene = assets::sprites::spr_scene_classic;
    a.body = assets::sprites::spr_robot_body;
    a.idle = assets::sprites::spr_robot_idle;
    a.talk = assets::sprites::spr_robot_talk;
    a.annoyed = assets::sprites::spr_robot_annoyed;
    a.annoyed_talk = assets::sprites::spr_robot_annoyed_talk;
    a.scared = assets::sprites::spr_robot_scared;
    a.textbox = assets::sprites::spr_textbox;
    a.emote_annoyed = assets::sprites::spr_emote_annoyed;
    a.emote_surprise = assets::sprites::spr_emote_surprise;
    a.option = assets::sprites::spr_option_default;
    a.option_hover = assets::sprites::spr_option_light_hover;
    a.option_select = assets::sprites::spr_option_select;
    a.prompt_wait = assets::sprites::spr_prompt_wait;
    a.prompt_auto = assets::sprites::spr_prompt_auto;
    a.cursor = assets::sprites::spr_cursor_classic;
    a.cursor_hand = assets::sprites::spr_cursor_classic_hand;
    a.font_text = assets::fonts::fnt_console;
    a.font_label = assets::fonts::fnt_caveat_bold;
    a.font_button = assets::fonts::fnt_default;
    a.vox = assets::sounds::snd_vox;
    a.voice1 = assets::sounds::va_classic1;
    a.voice1_jp = assets::sounds::va_classic1_jp;
    a.voice2 = assets::sounds::va_classic2;
    a.voice2_jp = assets::sounds::va_classic2_jp;
    a.voice3 = assets::sounds::va_classic3;
    a.voice3_jp = assets::sounds::va_classic3_jp;
    a.snd_hover = assets::sounds::snd_option_hover;
    a.snd_select = assets::sounds::snd_option_select;
    a.snd_ui = assets::sounds::snd_interface;
    return a;
  }
};

struct ObjDemoClassic : platform::Instance {
  Assets a{};
  int speed_script = -1;
  // The view's size, read again in every step before the events use it; these values match the
  // size of rm_demo_classic and hold until the first step.
  double W = 1920, H = 1080;

  void create() override {
    SelfScope scope(this);
    a = Assets::load();
    speed_script = set_speed_script();
    orvik_object_init();
    orvik_set_scale(0);
    orvik_set_cursor(a.cursor, a.cursor_hand);
    // Kept as a variable of the object and read back by log_key(), so the lines that name the
    // backlog key must not be built before this is set.
    set_var("str_log_btn", Value(classic_log_key(platform::os_kind())));
    orvik_set_lang("en-US");
  }

  // A restart destroys the object: its rows' surfaces go with it.
  void destroy() override {
    SelfScope scope(this);
    orvik_object_clear();
  }

  void step() override {
    SelfScope scope(this);
    // These ids exist only once the last event has made the end buttons, and must stay the same
    // strings as are given to create_end_buttons().
    Value button = orvik_get_button();
    if (button == Value("restart")) platform::request_game_restart();
    if (button == Value("close")) platform::request_game_end();
    if (platform::keyboard_check_in_frame(platform::vk::shift) &&
        platform::keyboard_check_pressed(platform::vk::letter('D')))
      orvik_do_debug(toggle);
    // Read before events(), since the events place things by W and H: the text's x of 0.15 * W is
    // 288 in a view 1920 wide.
    platform::View v = platform::view_get(0);
    W = v.w;
    H = v.h;
    orvik_event_set_target();
    events();
    orvik_event_reset_target();
  }

  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    // Drawn from the view's corner, so the stage stays in place on screen if the view is moved
    // within the room.
    orvik_object_draw(v.x, v.y, 1);
  }

  // The word link of the conversation.
  void user_event(int n) override {
    // Number 0 is the ev_user0 that the link tag in the conversation names; other user events are
    // ignored. No SelfScope is opened, as only platform calls follow.
    if (n != 0) return;
    bool fullscreen = platform::gfx::window_fullscreen();
    // Full screen is left before the dialog is asked for and taken up again afterwards, but only
    // if it was on, so a windowed game stays windowed.
    if (fullscreen) platform::gfx::window_set_fullscreen(false);
    platform::show_message_async("Orvik", classic_link_text);
    if (fullscreen) platform::gfx::window_set_fullscreen(true);
  }

  void global_mouse_released(platform::MouseButton b) override {
    if (b != platform::MouseButton::Left) return;
    SelfScope scope(this);
    orvik_do_continue(a.snd_ui);
  }

  // Space reads on while Enter takes the highlighted option, so the two cannot stand in for each
  // other at the choice. The L key that the lines mention is not handled by this object.
  void key_release(int key) override {
    SelfScope scope(this);
    namespace vk = platform::vk;
    if (key == vk::space) orvik_do_continue(a.snd_ui);
    if (key == vk::enter) orvik_do_option_select();
    if (key == vk::up) orvik_do_option_nav(-1);
    if (key == vk::down) orvik_do_option_nav(1);
    if (key == vk::letter('A')) orvik_do_auto(toggle, 2.0, a.snd_ui);
    if (key == vk::letter('P')) orvik_do_pause(toggle, a.snd_ui);
    if (key == vk::letter('V')) orvik_do_ui_display(toggle);
  }

  // ---- pieces of the events ----
  std::string log_key() const { return var("str_log_btn").text(); }

  // Rewrites the one text element "txt", so it works only between the first event and the one that
  // destroys that text. Passing keep as the speaker leaves the last one in place: such a line
  // belongs to whoever spoke before it, and putting another robot's line in between would change
  // its speaker.
  void say(const Value& speaker, const std::string& line, double fade = 0.5) {
    orvik_text_replace("txt", speaker, line, keep, keep, fade);
  }
  // The first line of an answer, reached by the jump from the choice: it replaces the question
  // at once, so that the question does not linger under it while the answer starts to type.
  // Reached by reading on (the lukewarm answer's path), it cross-fades as every line does.
  void say_after_choice(const Value& speaker, const std::string& line, const char* answer) {
    // After "no" is picked, result_no compares "no" with "no" and fades in 0, and result_yes,
    // reached later by reading on, compares "no" with "yes" and takes 0.5. After "yes", result_yes
    // matches and takes 0. The answer passed in must therefore equal the option's id.
    say(speaker, line, orvik_get_option(Value(0), 0) == Value(answer) ? 0 : 0.5);
  }
  void face(const char* who, int idle, int talk) {
    // The 222 and 100 are the same as in the calls that create the robots, so a new face lands
    // where the old one was; change them together.
    orvik_char_replace(who, a.body, idle, talk, 222, 100, 0, 0);
  }
  void face_idle(const char* who) { face(who, a.idle, a.talk); }
  void face_annoyed(const char* who) { face(who, a.annoyed, a.annoyed_talk); }
  // There is no talking version of this face, so one sprite serves both states.
  void face_scared(const char* who) { face(who, a.scared, a.scared); }
  void voice(const char* who, int en, int jp) {
    // Both clips are handed over under the same speaker, each tagged with its language; "en-US" is
    // also the language that create() sets.
    orvik_audio_play_voice(who, en, 1, 0, Value("en-US"));
    orvik_audio_play_voice(who, jp, 1, 0, Value("ja"));
  }
  void flash() { orvik_effect_start("flash", ef_scrn_flash, 0.33, 0, 0); }
  // A surprise mark over the robot's head.
  void surprise(double x, const char* who) {
    // The robots stand with their feet at H, so H minus the height is the top of the figure, and
    // 48 more moves the mark down onto the head. With H at 1080 and a figure 900 high, y is 1080 -
    // 900 + 48 = 228. The character has to exist already, since its height is asked for here.
    orvik_emote_create_ext("emote", a.emote_surprise, orig_center, orig_center, x,
                           H - orvik_get_height(who, orvik_type_char) + 48, -1, 1, 1, 0, c_white, c_white,
                           c_white, c_white, 1);
  }
  // Both answers share sprites, font and hover style through this helper and differ only in id,
  // caption, offsets, depth and the length of the slide.
  void option(const char* id, const char* caption, double dx, double dy, double z, double duration) {
    orvik_option_create_transformed(id, caption, a.option, a.option_hover, a.option_select, dx, dy, z,
                                    a.font_label, c_white, 0, 0, 1.1, c_black, 0, 0, 1.2, c_yellow, 0.25,
                                    trans_slide_right, duration, 27);
  }

  // Events are numbered from 0 by the order of their orvik_event calls, so no return or condition
  // may skip one of them. Adding or removing an event shifts all that follow: the choice is the
  // 23rd call and so number 22, and the classic_event_ constants in the header have to move with
  // it. Elements and faces last from one event to the next until another call changes them.
  void events() {
    // ---- the stage and the greeting ----
    if (orvik_event(0, 1)) {
      orvik_scene_create_ext("bg", a.scene, orig_center, orig_center, W / 2, H / 2, 0, scale_fill, 0, 0,
                             trans_fade, 0.5, 1);
      orvik_char_create_ext(tolk, a.body, a.idle, a.talk, 0, orig_end, 0, H, -2, 222, 100, scale_y_rel, 0, 3,
                            trans_slide_right, 0.5, 1);
      orvik_textbox_create("tb", a.textbox, 0, H, 0, trans_wipe_up, 0.75);
      // In a 1920 x 1080 view the text starts at 288, 920 and is 1344 wide; the name label below
      // sits 50 higher and a little further left.
      orvik_text_create(
          "txt", tolk,
          "Oh! Hello there.[pause=0.33] I am Robo Tolk, and this is[pause=0.5] the Orvik[pause=0.4] "
          "engine's[pause=0.66] very own...",
          0.15 * W, H - 160, 0, 0.7 * W, a.font_text, c_white, trans_wipe_up, 0.75);
      orvik_label_create("names", -1, 0.13 * W, H - 210, 0, 0.5 * W, a.font_label, c_orange, trans_wipe_up,
                         0.8);
      orvik_prompt_create("prompt", a.prompt_wait, none, a.prompt_auto, pos_auto, pos_auto, 0, trans_fade, 1);
      // Vembo's breathing is given 3.53 against 3.35 here, so the two robots drift apart and do
      // not move as one.
      orvik_char_deform_start(tolk, def_breathe, 3.35, 1, 0);
      orvik_text_modify_style("txt", c_white, c_white, c_silver, c_silver, c_black, c_black, 1, 0);
      orvik_label_modify_style("names", c_yellow, c_yellow, c_orange, c_orange, c_black, c_black, 1, 0);
      orvik_script_execute_ext(speed_script, 25);
      orvik_event_pause(0.15);
      voice(tolk, a.voice1, a.voice1_jp);
    }
    if (orvik_event()) {
      // Vembo stands before his line starts, so that the line makes him the speaker.
      orvik_char_create_ext(vembo, a.body, a.idle, a.talk, 0, orig_end, W, H, -1, 222, 100, scale_y_rel, 1,
                            3.25, trans_slide_left, 0.5, 1);
      orvik_char_deform_start(vembo, def_breathe, 3.53, 1, 0);
      say(vembo,
          "[speed=1.5]Wait, wait, wait![/speed][pause=0.4] You can't start "
          "[font=fnt_caveat_italic]without[/font] me![pause=0.3] I'm Robo Vembo!");
      // The names get their colours in two places only: yellow and orange in the first event, with
      // Tolk as the speaker, and cyan and blue here, after the line has made Vembo the speaker.
      orvik_label_modify_style("names", c_cyan, c_cyan, c_blue, c_blue, c_black, c_black, 1, 0);
      voice(vembo, a.voice2, a.voice2_jp);
    }
    if (orvik_event()) {
      say(tolk, "Fine. Now that we both have our typing sounds switched on, let's try that again.");
      // The typing sounds start only after both recorded greetings, and for both robots at once,
      // so Vembo must have been created by now. They run until the vox stop near the end.
      orvik_vox_play(tolk, a.vox, 0.75, 1.75, 1);
      orvik_vox_play(vembo, a.vox, 0.75, 1.75, 1);
    }
    if (orvik_event())
      say(vembo, "Hello, player! We're two robots made of sprites, and we live on a text box.");
    if (orvik_event()) say(tolk, "Technically the text box lives under us. We're standing on it.");
    if (orvik_event()) {
      say(keep, "And you interrupted my [color=#FF0000]very important[/color] greeting.");
      face_annoyed(tolk);
    }
    if (orvik_event()) {
      // Called directly because say() has no parameter for the line width; the 0.7 * W repeats the
      // width the text was created with, and 0.5 is the fade say() uses by default.
      orvik_text_replace_ext("txt", vembo,
                             "Sorry, sorry. Please go on.[pause=0.5] I'll be quiet.[pause=0.5] "
                             "[font=fnt_caveat_italic]Mostly.[/font]",
                             0, 0, scale_none, 0.7 * W, keep, keep, 0.5, 1);
      face_idle(tolk);
    }
    if (orvik_event())
      say(tolk, "Every line you read is one event. Click, or press Space, and the story goes on.");
    if (orvik_event())
      say(vembo,
          "And the words type themselves, letter by letter, at [speed=0.25]any speed[/speed] you like.");
    if (orvik_event())
      say(keep,
          "They can [font=fnt_caveat_italic]lean[/font] a little, or stop for a moment[pause=0.6] for "
          "effect.");
    if (orvik_event()) {
      say(tolk, "You said you'd be [color=#FF0000]quiet[/color].");
      face_annoyed(tolk);
    }
    if (orvik_event()) say(keep, "Mostly quiet is still quiet, Vembo. That's how words work.");
    if (orvik_event()) {
      say(keep, "Ahem![pause=0.33] ATTENTION, PLEASE!");
      // Tolk has been annoyed since he asked for quiet two events ago and gets his idle face back
      // here, while Vembo stays scared until he speaks of his circuits.
      face_scared(vembo);
      face_idle(tolk);
      flash();
      orvik_perspective_anim_start(anim_impact, 0.33, 0, 0);
      // The pause has the same 0.33 as the flash and the camera jolt above it and stands before
      // the quake; keep the three lengths equal when changing one.
      orvik_event_pause(0.33);
      orvik_char_anim_start(tolk, anim_quake, 0.25, 0, 0);
    }
    if (orvik_event()) say(vembo, "Aaah! Was that [font=fnt_caveat_italic]really[/font] necessary?");
    if (orvik_event()) {
      say(keep, "My circuits are still [speed=0.25]shaking...[/speed]");
      face_idle(vembo);
    }
    if (orvik_event())
      say(tolk, "A screen flash, a camera jolt and a little quake. Every one of them is a story action.");
    if (orvik_event())
      say(vembo, "Speaking of stories: missed a line? There's a [color=#FFFF00]backlog[/color] for that.");
    if (orvik_event()) say(keep, "It keeps every line we said, and every voice clip too.");
    if (orvik_event()) say(tolk, "So you can read us again, and [color=#00FFFF]replay[/color] our voices.");
    if (orvik_event()) say(vembo, "Press the " + log_key() + " to open it whenever you like.");
    if (orvik_event()) say(tolk, "Press the " + log_key() + " again to close it, and come back to us.");
    if (orvik_event()) say(keep, "Now, a question for you, player: shall we show you a few more tricks?");

    // ---- the choice ----
    if (orvik_event("choice")) {
      // The options are added only when this call returns true. The second gets offsets of 50 and
      // 125 and a slide of 1.25 against 0.75, so it settles after the first.
      if (orvik_option(0, W / 2, H / 4, 0.5, 0.5, a.snd_hover, a.snd_select)) {
        option("yes", "Yes! Show me everything!", 0, 0, -1, 0.75);
        option("no", "I suppose so...", 50, 125, -2, 1.25);
      }
      // Only the two ids start a jump; any other value leaves the story at the choice. A new
      // option needs its own comparison here and a label to go to.
      Value pick = orvik_get_option();
      if (pick == Value("yes")) orvik_goto("result_yes", *this, 0);
      if (pick == Value("no")) orvik_goto("result_no", *this, 0);
    }

    // ---- the lukewarm answer ----
    if (orvik_event("result_no")) {
      // This branch has no jump at its end: it runs on through two more events into result_yes, so
      // the "no" answer shows three events that the "yes" answer passes over.
      say_after_choice(tolk, "[font=fnt_caveat_italic]Hmph. \"I suppose so,\" it says. Charming.[/font]",
                       "no");
      face_annoyed(tolk);
      orvik_emote_create_ext("emote", a.emote_annoyed, 0, 0, 450, 48, -1, 1, 1, 0, c_white, c_white, c_white,
                             c_white, 1);
    }
    if (orvik_event()) say(vembo, "Don't mind him. He rehearsed this demo for weeks.");
    if (orvik_event()) {
      say(tolk, "I did not! Well... a few days, maybe. Let's go on.");
      // Brings Tolk back to the idle face he had at the choice, so that both paths reach
      // result_yes with the same stage.
      face_idle(tolk);
      orvik_char_anim_start(tolk, anim_wobble, 0.25, 0, 0);
    }

    // ---- both answers meet here ----
    if (orvik_event("result_yes")) {
      say_after_choice(tolk,
                       "Then let's paint some words. This one is [color=#FF8080]pink[/color], this one "
                       "[color=#80FF80]green[/color].",
                       "yes");
    }
    if (orvik_event())
      say(vembo,
          "Mine is [color=#8080FF]blue[/color]! And this one is [color=#FFFF00, #FF6000]warm on top, hot "
          "below[/color].");
    if (orvik_event())
      say(tolk, "Four corners, four colours: [color=#FF0000, #FFFF00, #00FF00, #00FFFF]a gradient[/color].");
    if (orvik_event())
      say(vembo,
          "Show-off. Words can also be [font=fnt_caveat_bold]bold[/font] or "
          "[font=fnt_caveat_italic]italic[/font].");
    if (orvik_event())
      say(tolk,
          "Every tag opens with a bracket and closes again, just [font=fnt_caveat_bold]like this[/font].");
    if (orvik_event())
      say(vembo, "And if you forget to close one, the [color=#FF4040]robot police[/color] come for you.");
    if (orvik_event()) say(tolk, "There are no robot police, Vembo.");
    if (orvik_event()) {
      say(vembo, "Then who is [color=#FF0000]standing behind you[/color]?");
      face_scared(vembo);
    }
    if (orvik_event()) {
      say(tolk,
          "That's the background, Vembo. Our [font=fnt_caveat_italic]workshop[/font]. It's been there all "
          "along.");
      face_idle(vembo);
    }
    if (orvik_event())
      say(vembo, "Right. I knew that. I was only testing my [color=#00FFFF]scared face[/color].");
    // The link's value names the event to raise, and ev_user0 arrives in user_event() as 0;
    // changing the number in the tag means changing the test there.
    if (orvik_event())
      say(tolk,
          "Words can be links, too. Try clicking on "
          "[color=#FFAA00][link=ev_other, ev_user0]zenzizenzizenzic[/link][/color].");
    if (orvik_event()) say(vembo, "What does that even mean?");
    if (orvik_event()) say(tolk, "Click it and find out. A click on a link never moves the story on.");
    if (orvik_event()) say(vembo, "Clever. Say, did you notice our faces move when we talk?");
    if (orvik_event())
      say(tolk, "That's the [color=#FF0000]speaking state[/color]. Whoever talks gets the talking face.");
    if (orvik_event())
      say(vembo, "And whoever keeps quiet is shaded a little, so you always know who speaks.");
    if (orvik_event()) say(tolk, "Our idle faces blink by themselves, with a short rest in between.");
    if (orvik_event()) say(vembo, "And we both breathe. Slowly. In... and out... Very relaxing.");
    if (orvik_event())
      say(tolk, "Our bodies are laid on a mesh, and the mesh bends gently every few seconds.");
    if (orvik_event()) say(vembo, "A mesh? I'm a robot, not a fishing net!");
    if (orvik_event()) say(tolk, "You're a robot drawn on a fishing net. Accept it.");
    if (orvik_event()) {
      say(vembo, "I refuse. I'm filing a complaint with the engine.");
      face_annoyed(vembo);
    }
    if (orvik_event()) {
      say(tolk, "A COMPLAINT?! Then I'll file one about YOU!");
      face_scared(vembo);
      surprise(450, tolk);
      // This quake goes on over the next events until orvik_char_anim_stop is called when Tolk
      // finds Vembo gone.
      orvik_char_anim_start(tolk, anim_quake, 0.15, 1, 0);
      // Tolk grows to 1.1 and sinks by 32, with red in two of the colours. The change stays until
      // the event after Vembo's exit sets scale, height and colours back.
      orvik_char_modify_ext(tolk, 0, H + 32, -1, 1.1, 1.1, 0, c_red, c_red, c_white, c_white, 1, 0.5, 28);
    }
    if (orvik_event()) say(vembo, "Easy, easy! You're shaking the whole stage!");
    if (orvik_event()) say(tolk, "[speed=0.25]I... am... perfectly... calm.[/speed]");
    if (orvik_event()) {
      // Vembo stands at the right edge, so his mark mirrors Tolk's 450: in a view 1920 wide it is
      // at 1470. He shrinks to 0.9 where Tolk grew, and is never set back, as he leaves the stage
      // first.
      surprise(W - 450, vembo);
      orvik_char_modify_ext(vembo, W, H + 32, -1, 0.9, 0.9, 0, c_cyan, c_cyan, c_white, c_white, 1, 0.5, 28);
    }
    if (orvik_event(0.5, 1)) {
      say(vembo, "[speed=2]Nope! I'm out of here![/speed]");
      flash();
    }
    // Vembo is gone from here on, so no later event may give him a line, a face or an animation.
    if (orvik_event(0.5, 1)) orvik_char_destroy(vembo, trans_slide_left, 0.5);
    if (orvik_event()) {
      say(tolk, "[speed=2]Wait, come back![/speed] ...Oh. He's gone.");
      // Undoes the angry look, with scale 1, white and feet at H again, and moves Tolk from 0 to
      // 256 now that he has the stage to himself.
      orvik_char_modify_ext(tolk, 256, H, -1, 1, 1, 0, c_white, c_white, c_white, c_white, 1, 1, 30);
      orvik_char_anim_stop(tolk);
    }

    // ---- Tolk alone ----
    if (orvik_event()) {
      say(keep, "Well. That was rude.");
      face_annoyed(tolk);
    }
    if (orvik_event()) say(keep, "He always does this when a demo gets exciting.");
    if (orvik_event()) {
      say(keep, "Fine. It's just you and me now, player.");
      face_idle(tolk);
      // The horizontal scale of -1 mirrors Tolk, so he turns round as he moves to 1024. The -1
      // before it is his depth, not a scale.
      orvik_char_modify_ext(tolk, 1024, H, -1, -1, 1, 0, c_white, c_white, c_white, c_white, 1, 0.5, 1);
    }
    if (orvik_event())
      say(keep,
          "Hello there. I'm Robo Tolk, and this is the Orvik engine's very own demo. There, I said it!");
    if (orvik_event()) say(keep, "Thank you for reading with us. I hope you liked the show.");
    if (orvik_event()) say(keep, "Before you go, just one more thing...");
    // An event without a line: it silences the typing sounds of both robots before the next event
    // plays the recorded goodbye.
    if (orvik_event()) orvik_vox_stop(all, 0);
    if (orvik_event(0, 1)) {
      say(keep, "[font=fnt_caveat_bold]Goodbye, and happy writing![/font]");
      voice(tolk, a.voice3, a.voice3_jp);
    }

    // ---- the ending ----
    if (orvik_event()) {
      // The background sprite serves as a curtain: painted black in all four corners and set to
      // alpha 0 at once, it is there but invisible until the next event fades it in.
      orvik_scene_create("fade", a.scene, 0, 0, -1, 1, 1, none, 0);
      orvik_scene_modify_style("fade", c_black, c_black, c_black, c_black, 0, 0);
    }
    if (orvik_event(1, 1)) {
      // The curtain takes 5 to reach full alpha while the text, names, box and prompt leave in 1,
      // so they are gone well before the stage is black. No say() can follow, since "txt" is
      // destroyed here.
      orvik_scene_modify_style("fade", c_black, c_black, c_black, c_black, 1, 5, 1);
      orvik_textbox_destroy("tb", trans_wipe_up, 1);
      orvik_text_destroy("txt", trans_wipe_up, 1);
      orvik_label_destroy("names", trans_wipe_up, 1);
      orvik_prompt_destroy("prompt", trans_fade, 1);
    }
    if (orvik_event()) {
      // Everything is removed without a transition. The all covers the curtain as well as the
      // background, so neither is left behind the end buttons.
      orvik_char_destroy(all, none, 0);
      orvik_scene_destroy(all, none, 0);
    }
    // Waits for the stage to be cleared by the event before; the two strings are the ids that
    // step() compares with the pressed button.
    if (orvik_event(1)) create_end_buttons({"restart", "close", a.font_button}, W, H);
  }
};

}  // namespace

std::string classic_log_key(platform::OsKind os) {
  // The result is put into "Press the ... to open it" and "Press the ... again", so it has to read
  // well after "the" and carry no article of its own.
  if (os == platform::OsKind::android || os == platform::OsKind::ios) return "back button";
  return "L key";
}

int register_demo_classic_object() {
  return platform::register_object<ObjDemoClassic>("obj_demo_classic");
}

int register_demo_classic_room() {
  // Registers both objects itself, so a caller needs no other call before this one. They are
  // arguments of one call, so C++ does not fix which of the two is registered first.
  return register_demo_room("rm_demo_classic", 1920, 1080, register_log_classic_object(),
                            register_demo_classic_object());
}

}  // namespace demo
