// Continue prompts on the `none` device: the actions' rows, and the renderer's choice of
// copies, places and states (drawing itself is checked in the render test).
#include "choices_support.hpp"
#include "engine/choices/choices.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/transitions.hpp"

namespace {

using namespace orvik;
using platform::grid_set;
using platform::Handle;
using platform::Value;

// A prompt row is made by running the story, while text rows are written by hand and the prompt
// layer is drawn on request. This order lets a test set typing progress, wait mark and auto mode
// exactly before the renderer picks a state.
class Prompts : public choices_test::Choices {
 protected:
  void SetUp() override {
    Choices::SetUp();
    // The three sprites differ in size, so a width found in the row tells which of them it came
    // from; this one also has an origin of (2, 3), which shows up in the drawn position.
    wait = solid_sprite(20, 30, 0xFFFFFF, 2, 3);
    active = solid_sprite(10, 10, 0x00FF00);
    autos = solid_sprite(12, 12, 0x0000FF);
    // The prompt layer is drawn by hand, so that the text layer leaves the made text rows alone.
    obj().drawing = false;
  }
  void draw_prompts(double view_x = 0) {
    SelfScope scope(&obj());
    // The view position is set before drawing because the renderer adds it to a fixed prompt's
    // place.
    state().room_xoffset = view_x;
    sys_layer_draw_prompt();
  }
  Handle prompts() { return state().ds_prompt; }
  int prompt_row(const Value& id) { return platform::grid_find_in_column(prompts(), col::name, id); }
  double at(const Value& id, int column) { return cell(prompts(), column, prompt_row(id)); }

  // A text row as the text actions leave it: at (x, y), its pen at (px, py), typed up to
  // `index` of `count`.
  int add_text(const Value& speaker, double x, double y, double px, double py, double index, double count) {
    Handle t = state().ds_text;
    int r = table_add_row(TableKind::text, t);
    grid_set(t, col::name, r, "txt");
    grid_set(t, col::text::speaker, r, speaker);
    grid_set(t, col::x, r, x);
    grid_set(t, col::y, r, y);
    // Scales of 1 keep the expected values simple: text at 100 with its pen at 30 puts the prompt
    // at 130.
    grid_set(t, col::xscale, r, 1);
    grid_set(t, col::yscale, r, 1);
    grid_set(t, col::offset_xscale, r, 1);
    grid_set(t, col::offset_yscale, r, 1);
    grid_set(t, col::text::char_x, r, px);
    grid_set(t, col::text::char_y, r, py);
    grid_set(t, col::text::char_index, r, index);
    grid_set(t, col::text::char_count, r, count);
    return r;
  }
  // The position of -1, -1 attaches the prompt to the text's pen, and the origin of 0, 0 makes the
  // drawn place equal the pen's. The trigger is either all or the name of one speaker.
  void following_prompt(const Value& trigger = all) {
    obj().story = [=, this] {
      if (orvik_event())
        orvik_prompt_create_ext("prompt", trigger, wait, active, autos, 0, 0, -1, -1, 0, -4, -4, 0, 0);
      if (orvik_event()) stage_test::hold();
    };
    run(1);
  }
  int wait = -1, active = -1, autos = -1;
};

TEST_F(Prompts, CreateWritesTheWaitSpritesSizeAndSeedsTheGeometry) {
  obj().drawing = false;
  obj().story = [this] {
    if (orvik_event()) orvik_prompt_create("prompt", wait, -4, autos, 100, 200, 0, trans_fade, 1);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(at("prompt", col::width), 20);
  EXPECT_EQ(at("prompt", col::height), 30);
  EXPECT_EQ(at("prompt", col::xorig), 2);
  EXPECT_EQ(at("prompt", col::prompt::trigger), all);
  EXPECT_EQ(at("prompt", col::prompt::prompt_state), prompt_wait);
  EXPECT_EQ(at("prompt", col::prompt::fade_sprite), -1);
  // The create seeds the drawn place before anything is drawn, with the sprite's origin taken off:
  // 100 - 2 and 200 - 3.
  EXPECT_EQ(at("prompt", col::drawn_x), 98);
  EXPECT_EQ(at("prompt", col::drawn_y), 197);
  // The one-second fade takes 60 Steps. After 1 + 58 of them the event still waits, and two more
  // see it through.
  run(58);
  EXPECT_EQ(event(), 0);
  run(2);
  EXPECT_EQ(event(), 1);
}

TEST_F(Prompts, DestroysOfWhatIsNotThereCompleteAtOnce) {
  obj().story = [this] {
    if (orvik_event()) orvik_prompt_create("prompt", wait, -4, autos, -1, -1, 0, -4, 0);
    if (orvik_event()) orvik_prompt_destroy("prompt", trans_fade, 0.1, ease_sine_in);
    if (orvik_event()) orvik_prompt_destroy("prompt", trans_fade, 2, ease_sine_in);
    if (orvik_event()) orvik_prompt_destroy(all, trans_fade, 2);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(event(), 1);
  // The first destroy has a prompt to remove and takes its full 0.1 s, which is six Steps: after
  // five the row is still there, and the sixth removes it.
  run(5);
  EXPECT_EQ(rows(prompts()), 1);
  run(1);
  EXPECT_EQ(rows(prompts()), 0);
  // The other two destroys ask for 2 s each, or 120 Steps, but find nothing to remove. Reaching
  // event 4 within two Steps shows that neither of them waits.
  run(2);
  EXPECT_EQ(event(), 4);
}

TEST_F(Prompts, AFollowingPromptStandsAtThePenOfEachMatchingText) {
  following_prompt();
  add_text("Ada", 100, 50, 30, 40, 5, 5);
  add_text("Bo", 500, 60, 7, 8, 2, 5);
  draw_prompts();
  // Two copies: the geometry and state are the later text's.
  EXPECT_EQ(at("prompt", col::drawn_x), 500 + 7 - 0);
  EXPECT_EQ(at("prompt", col::drawn_y), 60 + 8);
  EXPECT_EQ(at("prompt", col::prompt::prompt_state), prompt_active);
  restart_object();
  // With a speaker as trigger, the later row of the other speaker no longer overwrites the
  // geometry: the place is (100 + 30, 50 + 40), and the state is wait because 5 of 5 characters
  // are typed.
  following_prompt("Ada");
  add_text("Ada", 100, 50, 30, 40, 5, 5);
  add_text("Bo", 500, 60, 7, 8, 2, 5);
  draw_prompts();
  EXPECT_EQ(at("prompt", col::drawn_x), 130);
  EXPECT_EQ(at("prompt", col::drawn_y), 90);
  EXPECT_EQ(at("prompt", col::prompt::prompt_state), prompt_wait);
}

TEST_F(Prompts, TheStateFollowsTypingTheWaitMarkAndAutoMode) {
  struct Case {
    double index, count;
    int text_pause;
    double auto_mode;
    int state;
  };
  for (Case c :
       {Case{2, 5, 0, 0, prompt_active}, Case{5, 5, 0, 0, prompt_wait}, Case{0, 0, 0, 0, prompt_wait},
        Case{2, 5, 1, 0, prompt_wait}, Case{2, 5, 0, 1, prompt_auto}, Case{5, 5, 1, 1, prompt_auto}}) {
    following_prompt();
    add_text("", 0, 0, 0, 0, c.index, c.count);
    state().text_pause = c.text_pause;
    ov_text_auto = c.auto_mode;
    draw_prompts();
    EXPECT_EQ(at("prompt", col::prompt::prompt_state), c.state)
        << c.index << " " << c.text_pause << " " << c.auto_mode;
    // Auto mode is a global that the object's restart is not relied on to reset.
    ov_text_auto = 0;
    restart_object();
  }
}

TEST_F(Prompts, AFixedPromptNeedsATextRowAndFollowsTheFirst) {
  obj().story = [this] {
    if (orvik_event()) orvik_prompt_create("prompt", wait, active, autos, 300, 400, 0, -4, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  draw_prompts(1000);
  EXPECT_EQ(at("prompt", col::drawn_x), 298);  // seeded, never drawn without a text row
  add_text("", 0, 0, 0, 0, 1, 3);
  draw_prompts(1000);
  // The fixed place is 300 - 2 = 298, and the view position of 1000 comes on top. The earlier draw
  // used the same view and left 298, which shows that it did nothing without a text row.
  EXPECT_EQ(at("prompt", col::drawn_x), 1298);  // the view position is added
  EXPECT_EQ(at("prompt", col::prompt::prompt_state), prompt_active);
}

TEST_F(Prompts, AReplaceCrossFadesFromTheSpriteLastShown) {
  obj().story = [this] {
    if (orvik_event())
      orvik_prompt_create_ext("prompt", all, wait, active, autos, 0, 0, -1, -1, 0, -4, -4, 0, 0);
    if (orvik_event()) orvik_prompt_replace("prompt", autos, -4, wait, 1, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  add_text("", 0, 0, 0, 0, 1, 3);  // typing: the active sprite shows
  // The draw has to come before the next Step: it records that the active sprite is showing, and
  // the replace takes the sprite to fade from out of that state. Without it, the prompt would
  // still be in its initial wait state.
  draw_prompts();
  run(1);
  EXPECT_EQ(at("prompt", col::prompt::fade_sprite), active);
  EXPECT_EQ(at("prompt", col::prompt::wait_sprite), autos);
  // The size now comes from the new wait sprite, 12 wide, while the old sprite is still fading
  // out.
  EXPECT_EQ(at("prompt", col::width), 12);
  EXPECT_NEAR(at("prompt", col::fade_alpha), stage_test::frame_time, 1e-9);
  run(60);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("prompt", col::prompt::fade_sprite), -1);
  EXPECT_EQ(at("prompt", col::fade_alpha), 1);
}

TEST_F(Prompts, ModifyPosAttachesOrDetachesFromTheText) {
  obj().story = [this] {
    if (orvik_event())
      orvik_prompt_create_ext("prompt", all, wait, active, autos, 0, 0, -1, -1, 0, -4, -4, 0, 0);
    if (orvik_event()) orvik_prompt_modify_pos("prompt", 300, 200, 0, 2, 0, 1, 0);
    if (orvik_event()) orvik_prompt_modify_pos("prompt", -1, 50, 0, 1, 0, 0.5, 0);
    if (orvik_event()) stage_test::hold();
  };
  add_text("", 100, 100, 10, 20, 3, 3);
  run(1);
  // Drawing once fixes where the attached prompt stands. Its stored position is just -1, so the
  // move has no other starting point.
  draw_prompts();
  run(1);
  // The move starts where the prompt stood at the pen: (110, 120).
  EXPECT_EQ(at("prompt", col::x_start), 110);
  EXPECT_EQ(at("prompt", col::y_start), 120);
  run(29);
  // From 110 to 300 is 190, and 30 Steps of a one-second move cover half of it, which gives 205.
  EXPECT_NEAR(at("prompt", col::x), 110 + 190 * 30 * stage_test::frame_time, 1e-6);
  run(30);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("prompt", col::x), 300);
  EXPECT_EQ(at("prompt", col::xscale), 2);
  run(1);
  // An x of -1 attaches the prompt again, and both coordinates switch at once without sliding
  // there.
  EXPECT_EQ(at("prompt", col::x), -1);  // attached at once
  EXPECT_EQ(at("prompt", col::y), -1);
  run(29);
  EXPECT_EQ(event(), 3);
  // The y of 50 passed to the call is stored once the move ends, after 30 Steps, together with the
  // scale's return from 2 to 1.
  EXPECT_EQ(at("prompt", col::y), 50);
  EXPECT_EQ(at("prompt", col::xscale), 1);
}

TEST_F(Prompts, ModifyStyleLeavesTheRestingColoursForAnimations) {
  obj().story = [this] {
    if (orvik_event()) orvik_prompt_create("prompt", wait, -4, autos, 0, 0, 0, -4, 0);
    if (orvik_event()) orvik_prompt_modify_style("prompt", 255, 255, 65280, 65280, 0.5, 0.2);
    if (orvik_event()) stage_test::hold();
  };
  // The change takes 0.2 s, or 12 Steps; the rest of the 14 cover the event before it and the move
  // on to event 2.
  run(14);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(at("prompt", col::col1), 255);
  EXPECT_EQ(at("prompt", col::col3), 65280);
  // The resting colour is stored beside the current one and has to match it at the end, or an
  // animation based on it would work from the old colour.
  EXPECT_EQ(at("prompt", col::anim_base_col3), 65280);
  EXPECT_EQ(at("prompt", col::alpha), 0.5);
}

TEST_F(Prompts, NothingIsDrawnForAnObjectWithoutACurrentEvent) {
  following_prompt();
  add_text("", 100, 100, 10, 20, 3, 3);
  // Everything else is in place for a draw, which would put the prompt at 100 + 10 = 110, so the
  // missing event is the one reason that nothing moves.
  state().event_current = -1;
  draw_prompts();
  EXPECT_EQ(at("prompt", col::drawn_x), -1);  // as seeded by the create
}

}  // namespace
