// The player input commands: which states refuse them, what each one changes, and when the
// toggles' interface sound plays.
#include <optional>

#include "choices_support.hpp"
#include "engine/core/config.hpp"
#include "engine/core/sequencer.hpp"

namespace {

using namespace orvik;
using platform::Value;

// The commands are called directly, outside the story, and their effect is read from the globals
// and the object's state right after the call. Where a test runs no Step, it checks the command
// alone and not what the sequencer makes of it later.
class InputCommands : public choices_test::Choices {
 protected:
  void SetUp() override {
    Choices::SetUp();
    obj().drawing = false;
  }
  // Runs a command as the script object does from its key handlers.
  template <class F>
  void as_object(F f) {
    // The scope has to stay alive while f runs: the commands take no object argument, so this is
    // what ties them to the state that the tests then read.
    SelfScope scope(&obj());
    f();
  }
};

TEST_F(InputCommands, TogglesResolveTheirModeAgainstTheState) {
  struct Case {
    double before, mode, after;
  };
  // -2 flips; any mode other than the state's own flips too; the same value does nothing.
  for (Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{1, 0, 0}, Case{0, 0, 0}, Case{0, -2, 1}, Case{1, -2, 0},
                 Case{0, 7, 1}, Case{1, 7, 0}, Case{0, -1, 1}}) {
    // Setting the state by hand makes the cases independent of their order. With 0 before and mode
    // 7 the result is 1, and with 1 before and mode 7 it is 0, so an unknown mode flips the state
    // and is not stored as given.
    ov_debug = c.before;
    as_object([&] { orvik_do_debug(c.mode); });
    EXPECT_EQ(ov_debug, c.after) << c.before << " " << c.mode;
  }
}

TEST_F(InputCommands, PauseRefusesContinueAutoAndInterfaceButNotDebugOrResume) {
  ov_pause = 1;
  // The interface starts hidden so that an accepted show command would be visible as a change;
  // starting from 1, a refusal and a success would look the same.
  ov_ui_visible = 0;
  as_object([&] {
    orvik_do_continue();
    orvik_do_auto(1);
    orvik_do_ui_display(1);
    orvik_do_debug(1);
  });
  EXPECT_EQ(ov_ui_visible, 0);
  EXPECT_EQ(ov_text_auto, 0);
  EXPECT_EQ(ov_debug, 1);
  // Resuming has to get through the pause check, since the pause would otherwise block its own
  // end.
  as_object([&] { orvik_do_pause(0); });
  EXPECT_EQ(ov_pause, 0);
}

TEST_F(InputCommands, TheOpenConsoleRefusesEveryCommand) {
  // The modes below all differ from the starting values (pause 0 to 1, interface 1 to 0 and so
  // on), so a command that slipped past the console would leave a trace.
  cmd_visible = 1;
  as_object([&] {
    orvik_do_pause(1);
    orvik_do_debug(1);
    orvik_do_auto(1);
    orvik_do_ui_display(0);
    orvik_do_continue();
  });
  // This flag is a global and not part of the script object, so it is put back before the test
  // ends.
  cmd_visible = 0;
  EXPECT_EQ(ov_pause, 0);
  EXPECT_EQ(ov_debug, 0);
  EXPECT_EQ(ov_text_auto, 0);
  EXPECT_EQ(ov_ui_visible, 1);
  EXPECT_EQ(state().text_continue, 0);
}

TEST_F(InputCommands, WhileTheBacklogIsShownPausingWorksAndResumingIsRefusedSilently) {
  ov_log_visible = 1;
  as_object([&] { orvik_do_pause(1, blip); });
  EXPECT_EQ(ov_pause, 1);
  EXPECT_EQ(playing(blip), 1);
  // The blip from the accepted pause may still be sounding; without this stop, the count after the
  // refused resume could not show that the refusal was silent.
  stop_sounds();
  as_object([&] { orvik_do_pause(0, blip); });
  EXPECT_EQ(ov_pause, 1);
  EXPECT_EQ(playing(blip), 0);
  ov_log_visible = 0;
}

TEST_F(InputCommands, ContinueTakesTheFirstRuleThatApplies) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // reach the object through the parameter and the rest through globals.
    void (*arrange)(ScriptState&);
    double ui_after;
    int pause_after, continue_after;
  };
  const Case cases[] = {
      {"hidden and locked", [](ScriptState&) { ov_ui_visible = 0; }, 1, 1, 0},
      {"hidden, unlocked",
       [](ScriptState& s) {
         // With the lock at 0 the hidden interface does not use up the continue: it goes through
         // at once and the interface stays hidden, where the locked case above shows it and stops
         // there.
         ov_ui_visible = 0;
         ov_ui_lock = 0;
         s.text_pause = 0;
       },
       0, 0, 1},
      {"waiting at a mark", [](ScriptState&) {}, 1, 0, 0},
      {"auto mode", [](ScriptState& s) { ov_text_auto = 1, s.text_pause = 0; }, 1, 0, 0},
      {"no-skip event", [](ScriptState& s) { s.event_noskip = 1, s.text_pause = 0; }, 1, 0, 0},
      {"pointer over a widget", [](ScriptState& s) { s.mouse_hover = 1, s.text_pause = 0; }, 1, 0, 0},
      {"choice under way", [](ScriptState& s) { s.option_pause = 0.5, s.text_pause = 0; }, 1, 0, 0},
      {"button hovered", [](ScriptState& s) { s.button_hover = "b", s.text_pause = 0; }, 1, 0, 0},
      {"nothing in the way", [](ScriptState& s) { s.text_pause = 0; }, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // The object and the globals are both reset, because the cases change both: a lock of 0 or
    // auto mode left over from one row would decide the next.
    restart_object();
    sys_orvik_config();
    ScriptState& s = state();
    // The wait mark is set before arrange runs. It ranks above the later rules, so rows that test
    // those must clear it first; the row that leaves it alone sees it cleared with no continue
    // recorded.
    s.text_pause = 1;
    c.arrange(s);
    int snd = blip;
    as_object([&] { orvik_do_continue(snd); });
    EXPECT_EQ(ov_ui_visible, c.ui_after) << c.what;
    EXPECT_EQ(s.text_pause, c.pause_after) << c.what;
    EXPECT_EQ(s.text_continue, c.continue_after) << c.what;
  }
  EXPECT_EQ(playing(blip), 0);  // a continue never plays its sound
}

TEST_F(InputCommands, AHiddenLockedInterfaceTakesOneContinueToShowAndTheNextToGoOn) {
  as_object([] { orvik_do_ui_display(0); });
  EXPECT_EQ(ov_ui_visible, 0);
  // The one-argument hide leaves the lock at 1, and that is what makes the next continue bring the
  // interface back without advancing the text.
  EXPECT_EQ(ov_ui_lock, 1);
  as_object([] { orvik_do_continue(); });
  EXPECT_EQ(ov_ui_visible, 1);
  EXPECT_EQ(state().text_continue, 0);
  as_object([] { orvik_do_continue(); });
  EXPECT_EQ(state().text_continue, 1);
}

TEST_F(InputCommands, AutoModeTakesItsDelayAndSkipsTheFirstWaitWithoutText) {
  as_object([] { orvik_do_auto(1, 2); });
  EXPECT_EQ(ov_text_auto, 1);
  EXPECT_EQ(ov_text_auto_pause, 2);
  EXPECT_EQ(ov_text_auto_current, 2);  // no text row: the next advance comes at once
  // Switching off clears the delay as well as the mode. The 2 seconds are not remembered, so the
  // toggle back on further down starts with a delay of 0.
  as_object([] { orvik_do_auto(toggle); });
  EXPECT_EQ(ov_text_auto, 0);
  EXPECT_EQ(ov_text_auto_pause, 0);
  EXPECT_EQ(ov_text_auto_current, 0);
  as_object([] { orvik_do_auto(toggle); });
  EXPECT_EQ(ov_text_auto, 1);
  EXPECT_EQ(ov_text_auto_pause, 0);
}

TEST_F(InputCommands, AutoModeIsRefusedDuringANoSkipEvent) {
  state().event_noskip = 1;
  as_object([] { orvik_do_auto(1); });
  EXPECT_EQ(ov_text_auto, 0);
}

TEST_F(InputCommands, InterfaceDisplayReadsItsArgumentsByCount) {
  struct Case {
    int args;
    double second, third;
    double lock_after;
    bool sound;
  };
  for (Case c :
       {Case{1, 0, 0, 1, false}, Case{2, 0, 0, 0, false}, Case{2, 1, 0, 1, false}, Case{2, -1, 0, -1, false},
        Case{2, 2, 0, 1, true}, Case{3, 0, 1, 0, true}, Case{3, 5, 1, 1, true}}) {
    // Restores the visible interface and the lock of 1, so that the hide is a real change in each
    // case and a lock set by the previous one does not carry over.
    sys_orvik_config();
    stop_sounds();
    // A second value of 2 or more in the two-argument form stands for a sound, so the real id of
    // blip is passed in its place: Case{2, 2} plays it and the lock stays 1, while Case{2, 0} sets
    // the lock to 0 in silence.
    double snd = c.args == 2 && c.second >= 2 ? blip : c.third == 1 ? blip : -1;
    as_object([&] {
      if (c.args == 1) orvik_do_ui_display(0);
      if (c.args == 2) orvik_do_ui_display(0, c.second >= 2 ? snd : c.second);
      if (c.args == 3) orvik_do_ui_display(0, c.second, snd);
    });
    EXPECT_EQ(ov_ui_visible, 0);
    EXPECT_EQ(ov_ui_lock, c.lock_after) << c.args << " " << c.second;
    EXPECT_EQ(playing(blip), c.sound ? 1 : 0) << c.args << " " << c.second;
  }
}

TEST_F(InputCommands, AnUnlockedHiddenInterfaceLetsEventsAdvance) {
  // Events 0 and 1 are empty and event 2 holds, so the event number after four Steps tells whether
  // the story was free to advance (2) or stuck at the start (0).
  obj().story = [] {
    if (orvik_event()) {
    }
    if (orvik_event()) {
    }
    if (orvik_event()) stage_test::hold();
  };
  as_object([] { orvik_do_ui_display(0, 0); });
  run(4);
  EXPECT_EQ(event(), 2);
  restart_object();
  // The interface is still hidden from the first part, so it is shown first to make the following
  // hide a change.
  as_object([] { orvik_do_ui_display(1); });
  as_object([] { orvik_do_ui_display(0); });  // keeps the lock of 0
  run(4);
  EXPECT_EQ(event(), 2);
  restart_object();
  as_object([] { orvik_do_ui_display(1); });
  // A lock of 1 given explicitly replaces the 0 kept so far, and the same empty events now stop at
  // event 0.
  as_object([] { orvik_do_ui_display(0, 1); });
  run(4);
  EXPECT_EQ(event(), 0);
}

TEST_F(InputCommands, TheToggleSoundPlaysOnlyOnAChangeAndNeverOverItself) {
  as_object([&] { orvik_do_pause(0, blip); });  // already running: no change
  EXPECT_EQ(playing(blip), 0);
  as_object([&] { orvik_do_pause(1, blip); });
  // Voices are counted here, not sounds, so a second copy of the same blip would read as 2.
  EXPECT_EQ(platform::audio::voices_in_use(), 1);
  as_object([&] { orvik_do_debug(1, blip); });  // still playing: not a second copy
  EXPECT_EQ(platform::audio::voices_in_use(), 1);
  EXPECT_EQ(ov_debug, 1);
  as_object([&] { orvik_do_pause(0, 123456); });  // no such sound: the state still changes
  EXPECT_EQ(ov_pause, 0);
}

}  // namespace
