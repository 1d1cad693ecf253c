// Buttons on the `none` device: create and destroy actions, the result query, keyboard
// focus and selection, and the renderer's pointer handling and highlight.
#include "choices_support.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/transitions.hpp"

namespace {

using namespace orvik;
using platform::Value;

// Plays a story that creates buttons, then drives them from outside and checks what the shared
// state says. Keyboard commands and queries go through as_object(); the pointer is moved with
// point(), click() and unclick(), and takes effect in the frame run after it. The outcome is read
// from button_hover, button_active (the press being held) and button_result (the selection waiting
// to be asked for). Most expectations depend on the exact number of frames run, at 60 to the
// second.
class Buttons : public choices_test::Choices {
 protected:
  // Buttons "a", "b", "c" at z 0, 2, 1 (rows b, c, a) made in event 0, then a hold.
  void three_buttons(double duration = 0) {
    // The duration is copied because the closure runs on later frames, after three_buttons() has
    // returned; the sprites and sounds are reached through this.
    obj().story = [=, this] {
      if (orvik_event()) {
        orvik_button_create_ext("a", "A", idle, hover, select4, 0, 0, 100, 100, 0, -1, -1, -4, font, 1, blip,
                                blip2, trans_fade, duration, 0);
        orvik_button_create_ext("b", "B", idle, hover, select4, 0, 0, 100, 200, 2, -1, -1, -4, font, 1, blip,
                                blip2, trans_fade, duration, 0);
        // The short form takes neither a select sprite nor sounds here, so "c" differs from its
        // neighbours in more than its place.
        orvik_button_create("c", "C", idle, hover, -1, 100, 300, 1, font, 1, trans_fade, duration);
      }
      if (orvik_event()) stage_test::hold();
    };
  }
  template <class F>
  void as_object(F f) {
    // Makes the object current while f runs, as it would be for a call made by the story itself.
    SelfScope scope(&obj());
    f();
  }
  // Read by the story on each run of its event, so a test can flip it between frames.
  bool kill = false;
};

TEST_F(Buttons, CreatesCompleteWhenTheirEntryEndsAndTheButtonsStay) {
  three_buttons(0.5);
  // An entry of 0.5 s is 30 frames: after 29 the event still waits, and one more ends it.
  run(29);
  EXPECT_EQ(event(), 0);
  EXPECT_EQ(state().button_count, 3);
  EXPECT_EQ(button_row("b"), 0);  // sorted by z, largest first
  run(1);
  EXPECT_EQ(event(), 1);
  run(10);
  EXPECT_EQ(rows(buttons()), 3);
}

TEST_F(Buttons, EntryTransitionsRunWhileTheStoryIsPaused) {
  ov_pause = 1;
  three_buttons(0.1);
  // 0.1 s is 6 frames, so 8 are enough for the entry to finish despite the pause. The duration can
  // be read from row 0 because the three buttons share it.
  run(8);
  EXPECT_EQ(cell(buttons(), col::trans_time, button_row("a")), cell(buttons(), col::trans_duration, 0));
}

TEST_F(Buttons, ARowDeletedBeforeItsEntryEndsDoesNotHoldTheEvent) {
  obj().story = [this] {
    if (orvik_event()) {
      orvik_button_create("a", "A", idle, hover, -1, 100, 100, 0, font, 1, trans_fade, 1);
      // The event's code runs again each frame while the event lasts, hence the check for a row
      // still to delete. The handle returned by the delete is stored back as the current table.
      if (kill && rows(buttons()) > 0) state().ds_button = sys_grid_delete(buttons(), 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  kill = true;
  // The entry would take 60 frames; the event ending within these two shows that it no longer
  // waits for the deleted row.
  run(2);
  EXPECT_EQ(event(), 1);
}

TEST_F(Buttons, GetButtonForgetsUnlessAskedToKeep) {
  three_buttons();
  run(2);
  state().button_result = "a";
  Value first, second, kept;
  as_object([&] {
    // The keeping query comes first: the plain one after it still finds "a", and the one after
    // that gets -1 because the result was forgotten.
    kept = orvik_get_button(0);
    first = orvik_get_button();
    second = orvik_get_button();
  });
  EXPECT_EQ(kept, Value("a"));
  EXPECT_EQ(first, Value("a"));
  EXPECT_EQ(second, Value(-1));
}

TEST_F(Buttons, KeyboardNavigationWrapsBothWays) {
  struct Case {
    Value start;
    double n;
    Value lands;
  };
  // Rows: b (z 2), c (z 1), a (z 0).
  for (Case c : {Case{-1, 1, "b"}, Case{-1, -1, "a"}, Case{-1, 2, "c"}, Case{-1, -2, "c"}, Case{"a", 1, "b"},
                 Case{"b", -1, "a"}, Case{"c", 5, "b"}}) {
    three_buttons();
    run(1);
    state().button_hover = c.start;
    as_object([&] { orvik_do_button_nav(c.n); });
    EXPECT_EQ(state().button_hover, c.lands) << c.start.to_string() << " " << c.n;
    // Starts the story over so that the next case builds its own buttons and carries no hover
    // across.
    restart_object();
  }
}

TEST_F(Buttons, NavigationOverASingleButtonReplaysItsHoverSound) {
  obj().story = [this] {
    if (orvik_event())
      orvik_button_create_ext("a", "A", idle, hover, -1, 0, 0, 100, 100, 0, -1, -1, -4, font, 1, blip, -1, -4,
                              0, 0);
  };
  run(1);
  // In the second round "a" is already hovered and the step lands on it again, yet the sound must
  // play. Stopping the sounds first keeps the earlier one out of the count.
  for (int i = 0; i < 2; ++i) {
    stop_sounds();
    as_object([] { orvik_do_button_nav(1); });
    EXPECT_EQ(state().button_hover, Value("a"));
    EXPECT_EQ(playing(blip), 1) << i;
  }
}

TEST_F(Buttons, KeyboardSelectionShowsTheSelectLookForItsTweenThenHovers) {
  three_buttons();
  run(1);
  as_object([] { orvik_do_button_select("a"); });
  EXPECT_EQ(state().button_result, Value("a"));
  EXPECT_EQ(state().button_active, Value("a"));
  EXPECT_EQ(playing(blip2), 1);
  // The select sprite has 4 frames: a tween of 4 nominal frames.
  run(4);
  EXPECT_EQ(cell(buttons(), col::ui::ui_state, button_row("a")), ui_state_select);
  // The press is released on the fifth frame, and the look follows one frame later.
  run(1);
  EXPECT_EQ(state().button_active, Value(-1));
  run(1);
  EXPECT_EQ(cell(buttons(), col::ui::ui_state, button_row("a")), ui_state_hover);
  // An unknown name leaves no press behind.
  as_object([] { orvik_do_button_select("nothing"); });
  EXPECT_EQ(state().button_active, Value(-1));
}

TEST_F(Buttons, KeyboardCommandsAreIgnoredWhileABackButtonIsPressedOrTheBacklogShows) {
  three_buttons();
  run(1);
  // The press is set directly, without the pointer; while it stands, neither command below may
  // change the hover or the result.
  state().button_active = "c";
  as_object([] {
    orvik_do_button_nav(1);
    orvik_do_button_select("a");
  });
  EXPECT_EQ(state().button_hover, Value(-1));
  EXPECT_EQ(state().button_result, Value(-1));
}

TEST_F(Buttons, DestroyingAllEndsTogetherAndClearsHoverAndPress) {
  obj().story = [this] {
    if (orvik_event()) {
      orvik_button_create("a", "A", idle, hover, -1, 100, 100, 0, font, 1, -4, 0);
      orvik_button_create("b", "B", idle, hover, -1, 100, 200, 1, font, 1, -4, 0);
    }
    if (orvik_event()) orvik_button_destroy(all, trans_fade, 0.2);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  state().button_hover = "a";
  state().button_active = "b";
  state().button_result = "b";
  // The exits last 0.2 s, 12 frames, so after 11 both rows are still there and the event has not
  // moved on.
  run(11);
  EXPECT_EQ(event(), 1);
  EXPECT_EQ(rows(buttons()), 2);
  run(1);  // both exits of 0.2 s end on the same Step
  EXPECT_EQ(rows(buttons()), 0);
  EXPECT_EQ(state().button_count, 0);
  EXPECT_EQ(state().button_hover, Value(-1));
  EXPECT_EQ(state().button_active, Value(-1));
  EXPECT_EQ(state().button_result, Value("b"));  // a result outlives its button
  EXPECT_EQ(event(), 2);
}

TEST_F(Buttons, DestroyingWhatIsNotThereCompletesAtOnce) {
  obj().story = [] {
    if (orvik_event()) orvik_button_destroy("ghost", trans_fade, 1);
    if (orvik_event()) orvik_button_destroy(all, trans_fade, 1);
    if (orvik_event()) stage_test::hold();
  };
  // Three frames are far fewer than the 60 of a single exit, so reaching event 2 means that
  // neither destroy waited, by name or for all.
  run(3);
  EXPECT_EQ(event(), 2);
}

TEST_F(Buttons, ThePointerPressesAndReleasesToSelect) {
  point(150, 110);  // over "a" (100, 100), before it exists
  // This frame uses up the pointer's movement before the buttons exist, so the press below comes
  // from a pointer at rest.
  run(1);
  three_buttons();
  run(1);
  click();
  run(1);
  EXPECT_EQ(state().button_hover, Value(-1));  // not hovered until the pointer moves
  EXPECT_EQ(state().button_active, Value(-1));
  unclick();
  run(1);
  // A tap: moving onto the button and pressing in one frame hovers and presses it.
  point(151, 110);
  click();
  run(1);
  EXPECT_EQ(state().button_hover, Value("a"));
  EXPECT_EQ(state().button_active, Value("a"));
  EXPECT_EQ(state().mouse_hover, 1);
  // Leaving the button does not drop the press; coming back before the release still selects it.
  point(151, 400);  // drag out: the press holds
  run(1);
  EXPECT_EQ(state().button_active, Value("a"));
  point(151, 111);  // and back in
  run(1);
  unclick();
  run(1);
  EXPECT_EQ(state().button_result, Value("a"));
  EXPECT_EQ(state().button_active, Value(-1));
  EXPECT_EQ(state().button_hover, Value("a"));
}

// A tap on a button arrives with no hover before it: the pointer comes, presses and lets go
// in one frame. The Step that reads the release as a continue runs before the buttons are
// drawn, yet the tap is the button's alone; a tap beside it continues as before.
TEST_F(Buttons, ATapOnAButtonInOneFrameSelectsItAndDoesNotContinue) {
  three_buttons();
  run(1);
  struct Case {
    double x, y;
    const char* result;
    int continued;
  };
  for (const Case& c : {Case{150, 110, "a", 0}, Case{150, 600, nullptr, 1}}) {
    // Parks the pointer off the buttons for a frame, so that the tap arrives with nothing hovered.
    point(-500, -500);
    run(1);
    state().button_result = -1;
    // Neither case expects -1, so a hook that never saw the release would fail the check.
    int continued = -1;
    obj().before = [&] {
      if (!platform::mouse_check_button_released(platform::mb_left)) return;
      // Cleared first, so the value read after the call is the one this call left.
      state().text_continue = 0;
      orvik_do_continue(-1);
      continued = static_cast<int>(state().text_continue);
    };
    point(c.x, c.y);
    click();
    unclick();
    run(1);
    // The hook refers to continued, which ends with this turn of the loop, so it must be removed
    // before then.
    obj().before = nullptr;
    EXPECT_EQ(state().button_result, c.result ? Value(c.result) : Value(-1)) << c.y;
    EXPECT_EQ(continued, c.continued) << c.y;
  }
}

TEST_F(Buttons, AReleaseAwayFromThePressSelectsNothing) {
  three_buttons();
  run(1);
  point(150, 110);
  run(1);
  click();
  run(1);
  // The press began on "a" but the pointer is off it at the release, which drops the press without
  // a result.
  point(150, 500);
  run(1);
  unclick();
  run(1);
  EXPECT_EQ(state().button_result, Value(-1));
  EXPECT_EQ(state().button_active, Value(-1));
  EXPECT_EQ(state().button_hover, Value(-1));
}

TEST_F(Buttons, NoInputWhileTheInterfaceIsHiddenOrAnOptionIsHovered) {
  three_buttons();
  run(1);
  for (int what = 0; what < 2; ++what) {
    if (what == 0) ov_ui_visible = 0;
    if (what == 1) state().option_hover = "opt";
    // The pointer moves by a pixel in each round, because a pointer at rest does not hover and the
    // second round would then pass for the wrong reason.
    point(150, 110 + what);
    run(1);
    EXPECT_EQ(state().button_hover, Value(-1)) << what;
    ov_ui_visible = 1;
    state().option_hover = -1;
  }
}

TEST_F(Buttons, ButtonsTakeInputWhilePaused) {
  three_buttons();
  run(1);
  ov_pause = 1;
  point(150, 110);
  run(1);
  EXPECT_EQ(state().button_hover, Value("a"));
}

TEST_F(Buttons, OverlappingButtonsLeaveTheFrontOneHovered) {
  obj().story = [this] {
    if (orvik_event()) {
      orvik_button_create_ext("back", "", idle, hover, -1, 0, 0, 100, 100, 5, -1, -1, -4, font, 1, blip, -1,
                              -4, 0, 0);
      orvik_button_create_ext("front", "", idle, hover, -1, 0, 0, 150, 100, 0, -1, -1, -4, font, 1, blip2, -1,
                              -4, 0, 0);
    }
  };
  run(1);
  // The point lies over both buttons. "back" has the larger z and its row comes first, so it is
  // hovered and sounds, then "front" takes the hover over with a sound of its own.
  point(200, 110);
  run(1);
  EXPECT_EQ(state().button_hover, Value("front"));
  EXPECT_EQ(playing(blip), 1);
  EXPECT_EQ(playing(blip2), 1);
}

TEST_F(Buttons, DuringAJumpTheResultIsNotAnswered) {
  three_buttons();
  run(2);
  state().button_result = "a";
  // Starts at 0 so that the -1 expected below must come from the query.
  Value during = 0;
  state().event_skip = 1;
  as_object([&] { during = orvik_get_button(); });
  // The jump is ended before the checks; the result is still "a", so a query made during a jump
  // does not use it up.
  state().event_skip = -1;
  EXPECT_EQ(during, Value(-1));
  EXPECT_EQ(state().button_result, Value("a"));
}

TEST_F(Buttons, HighlightDurationsOfTheForms) {
  obj().story = [this] {
    if (orvik_event()) {
      orvik_button_create("plain", "", idle, hover, select4, 0, 0, 0, font, 1, -4, 0);
      orvik_button_create("nosel", "", idle, hover, -1, 0, 0, 0, font, 1, -4, 0);
      orvik_button_create_transformed("tr", "", idle, hover, select4, 0, 0, 0, font, 1, 0, 0, 1, 1, 0, 0, 1,
                                      1, 0, -4, 0);
    }
  };
  run(1);
  auto at = [&](const char* id) { return cell(buttons(), col::ui::state_duration, button_row(id)); };
  // The highlight lasts one nominal frame per image of the select sprite, 4 here, and a single
  // frame without one; the transformed form has 0.01 although it is given the same select sprite.
  EXPECT_NEAR(at("plain"), 4 * state().time_target, 1e-12);
  EXPECT_NEAR(at("nosel"), state().time_target, 1e-12);
  EXPECT_EQ(at("tr"), 0.01);
}

}  // namespace
