// Code and script actions, and the script registry they call through.
#include "sequencer_story.hpp"

#include <string>
#include <vector>

#include "engine/core/code_actions.hpp"
#include "engine/core/jumps.hpp"

namespace {

using namespace orvik;
using platform::Value;
using story::count;
using story::Probe;
using story::StoryA;

// Registers a script that writes down its arguments, then checks what reaches it, first through
// the registry alone and then through code and script actions in story blocks. The blocks count in
// locals they capture by reference, and h.run steps the story through its events. The list of
// calls is shared by the whole file, so it is cleared before each test that reads it.
std::vector<std::vector<Value>> calls;

// Registered while the file's globals are set up, before any test runs. It returns its argument
// count, so a call with two arguments gives 2.
const int scr_record = script_register("scr_test_record", [](ScriptArgs args) {
  calls.emplace_back(args.begin(), args.end());
  return Value(static_cast<double>(args.size()));
});

TEST(ScriptRegistry, HandlesByNameAndCalls) {
  // Valid handles start at 1, which leaves 0 and -1 free to mean no script; -1 is also the answer
  // for an unknown name.
  EXPECT_GE(scr_record, 1);
  EXPECT_EQ(script_find("scr_test_record"), scr_record);
  EXPECT_EQ(script_get_name(scr_record), "scr_test_record");
  EXPECT_TRUE(script_exists(scr_record));
  EXPECT_FALSE(script_exists(-1));
  EXPECT_FALSE(script_exists(0));
  EXPECT_EQ(script_find("scr_nowhere"), -1);
  EXPECT_EQ(script_get_name(-4), "");
  calls.clear();
  EXPECT_EQ(script_call(scr_record, {1, "two"}), Value(2));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][1], Value("two"));
  EXPECT_TRUE(script_call(123456, {}).is_undefined());

  // Registering a name again keeps its handle and takes the new function.
  int again = script_register("scr_test_again", [](ScriptArgs) { return Value(1); });
  EXPECT_EQ(script_register("scr_test_again", [](ScriptArgs) { return Value(2); }), again);
  EXPECT_EQ(script_call(again, {}), Value(2));
}

class CodeActionTest : public story::StoryTest {
 protected:
  void SetUp() override {
    story::StoryTest::SetUp();
    calls.clear();
  }
};

TEST_F(CodeActionTest, CodeRunsOnceOnTheStartStepAndTheEventAdvances) {
  int plain = 0, ext = 0;
  Probe hold;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
      if (orvik_code_execute()) plain += 1;
    }
    if (orvik_event(0.5)) {
      if (orvik_code_execute_ext()) ext += 1;
      // The hold keeps this event running for many more steps, so a count of 1 shows that the code
      // is not repeated in them.
      count(hold, 1000);
    }
  };
  StoryA* a = make_a();
  h.run(1);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(a->s().event_current, 1);
  h.run(1);
  EXPECT_EQ(ext, 0);  // not in the event's first Step: the pause holds it
  // The pause of 0.5 s is 30 frames, so 40 more are enough to get past it.
  h.run(40);
  EXPECT_EQ(ext, 1);
  EXPECT_EQ(plain, 1);
}

TEST_F(CodeActionTest, OnlyTheExtendedFormsRunWhileAJumpPasses) {
  int plain = 0, ext = 0;
  Probe hold;
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
      if (orvik_code_execute()) plain += 1;
      if (orvik_code_execute_ext()) ext += 1;
      orvik_script_execute(scr_record, "plain");
      orvik_script_execute_ext(scr_record, "ext", 0);
    }
    if (orvik_event()) {
      orvik_script_execute_ext(scr_record, "ext", 1);
    }
    if (orvik_event()) count(hold, 1000);
  };
  StoryA* a = make_a();
  h.run(3);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(ext, 1);
  // The normal pass makes three calls: the plain one and the extended ones of events 0 and 1.
  ASSERT_EQ(calls.size(), 3u);
  calls.clear();
  {
    SelfScope scope(a);
    orvik_goto(2);  // back to the current event: a replay from event 0
  }
  h.run(1);
  // The replay leaves the plain count at 1 and raises the extended one to 2.
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(ext, 2);
  ASSERT_EQ(calls.size(), 2u);  // every extended script again, in event order
  EXPECT_EQ(calls[0], (std::vector<Value>{"ext", 0}));
  EXPECT_EQ(calls[1], (std::vector<Value>{"ext", 1}));
}

TEST_F(CodeActionTest, ScriptsGetExactlyTheirArguments) {
  StoryA::blocks = [&](StoryA&) {
    if (orvik_event()) {
      orvik_script_execute(scr_record);
      orvik_script_execute(scr_record, 1.5, "b");
      // These 32 arguments, 0 to 31, are the most that get through; the next call has 33 and never
      // reaches the script.
      orvik_script_execute_args(scr_record, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
      orvik_script_execute_args(scr_record,
                                {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32});
      orvik_script_execute(987654, 1);  // no such script: the action still finishes
    }
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  h.run(1);
  // Five actions but three calls: the one with 33 arguments and the one with an unknown handle
  // leave no record.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].empty());
  EXPECT_EQ(calls[1], (std::vector<Value>{1.5, "b"}));
  EXPECT_EQ(calls[2].size(), 32u);
  EXPECT_EQ(a->s().event_current, 1);  // the 33-argument call finished all the same
}

}  // namespace
