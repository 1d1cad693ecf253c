// Line editing, history walking, key repeat, parsing and dispatch of the console.
#include <algorithm>
#include <vector>

#include "console_support.hpp"

namespace {

using namespace orvik;
using console_test::Console;
namespace vk = platform::vk;

struct Seen {
  bool called = false;
  CommandArgs args;
};
Seen seen;

platform::Value probe(const CommandArgs& args) {
  seen.called = true;
  seen.args = args;
  return platform::Value(1);
}
platform::Value silent(const CommandArgs&) {
  return platform::Value();
}

class ConsoleLine : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    seen = {};
    open();
    sys_cmd_add("probe", probe);
  }
};

TEST(ConsoleParse, SplitsNameAndArguments) {
  struct Case {
    std::string line, name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"probe", "probe", {}},
      {"probe()", "probe", {}},
      {"probe(a)", "probe", {"a"}},
      {"probe(a, b)", "probe", {"a", "b"}},
      {"probe(a,  b)", "probe", {"a", " b"}},
      {"probe(a,b,)", "probe", {"a", "b", ""}},
      {"probe(a^,b)", "probe", {"a,b"}},
      {"probe(a^, b)", "probe", {"a, b"}},
      {"probe(a\\cb)", "probe", {"a,b"}},
      {"probe('a', \"b\")", "probe", {"a", "b"}},
      {"probe(do'n\"t)", "probe", {"dont"}},
      {"probe(other(x), y)", "probe", {"other(x"}},
      {"probe (a)", "probe ", {"a"}},
      {" probe", " probe", {}},
      {"probe(a", "probe(a", {}},
      {"probe)a(", "probe)a", {}},
      {"", "", {}},
      {"probe(,)", "probe", {"", ""}},
      {"probe(^,^,, ,)", "probe", {",,", "", ""}},
      {"probe(a, , b)", "probe", {"a", "", "b"}},
      {"probe(a^,, ^, b)", "probe", {"a,", ", b"}},
  };
  for (const Case& c : cases) {
    CommandLine got = sys_cmd_parse(c.line);
    EXPECT_EQ(got.name, c.name) << c.line;
    EXPECT_EQ(got.args, c.args) << c.line;
  }
}

TEST_F(ConsoleLine, TypedLinesReachTheCommandAsTheirArguments) {
  EXPECT_EQ(enter("probe(one, two)"), "Command executed successfully");
  EXPECT_EQ(seen.args, (CommandArgs{"one", "two"}));
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_input_index, 1);
  ASSERT_EQ(history_size(), 1);
  EXPECT_EQ(history(0), "probe(one, two)");
}

TEST_F(ConsoleLine, RepliesOfTheDispatch) {
  sys_cmd_add("broken", nullptr);
  sys_cmd_add("silent", silent);
  struct Case {
    std::string line, reply;
  };
  const Case cases[] = {
      {"nothing", "Error: Unrecognized command"},
      {"probe (x)", "Error: Unrecognized command"},
      {" probe", "Error: Unrecognized command"},
      {"probe(x", "Error: Unrecognized command"},
      {"Probe", "Error: Unrecognized command"},
      {"", "Error: Unrecognized command"},
      {"broken", "Internal command error: Unrecognized function or script"},
      {"silent()", "Command executed successfully"},
      {"probe(1)", "Command executed successfully"},
      {"orvik_version(whatever)", "Orvik version 1.0.8, build 020620"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_line(c.line), c.reply) << c.line;
}

// No command needs a line of a million characters, and one took seconds to run and to draw:
// typing stops at the limit and says so, and a longer line set another way is neither run
// nor kept in the history.
TEST_F(ConsoleLine, ALineStopsAtItsLimitAndSaysSo) {
  cmd_input = std::string(cmd_line_max - 1, 'x');
  cmd_input_index = static_cast<double>(cmd_line_max);
  type("y");
  EXPECT_EQ(cmd_input.size(), cmd_line_max);
  EXPECT_TRUE(cmd_input_result.empty());
  type("z");
  EXPECT_EQ(cmd_input.size(), cmd_line_max) << "typed past the limit";
  EXPECT_EQ(cmd_input.back(), 'y');
  EXPECT_NE(cmd_input_result.find("at most 1000 characters"), std::string::npos) << cmd_input_result;
  tap(vk::letter_a, "\xc3\xa7");  // a character of two bytes is refused as well
  EXPECT_EQ(cmd_input.size(), cmd_line_max);

  const int kept = history_size();
  EXPECT_NE(run_line("probe(" + std::string(1000000, 'a') + ")").find("at most"), std::string::npos);
  EXPECT_FALSE(seen.called);
  EXPECT_TRUE(cmd_input.empty());
  EXPECT_EQ(history_size(), kept);
  // At the limit a line still runs.
  run_line("probe(" + std::string(cmd_line_max - 7, 'a') + ")");
  ASSERT_TRUE(seen.called);
  EXPECT_EQ(seen.args.at(0).size(), cmd_line_max - 7);
}

TEST_F(ConsoleLine, MoreThanThirtyTwoArgumentsArriveAsNone) {
  std::string args32 = "probe(0";
  for (int i = 1; i < 32; ++i) args32 += "," + std::to_string(i);
  run_line(args32 + ")");
  EXPECT_EQ(seen.args.size(), 32u);
  EXPECT_EQ(seen.args.back(), "31");
  seen = {};
  run_line(args32 + ",32)");
  EXPECT_TRUE(seen.called);
  EXPECT_TRUE(seen.args.empty());
}

TEST_F(ConsoleLine, HistoryKeepsTheThirtyTwoNewestAndSkipsEmptyLinesAndExit) {
  run_line("");
  EXPECT_EQ(history_size(), 0);
  for (int i = 0; i < 33; ++i) run_line("line" + std::to_string(i));
  ASSERT_EQ(history_size(), 32);
  EXPECT_EQ(history(0), "line32");
  EXPECT_EQ(history(31), "line1");
  run_line("line32");  // duplicates are kept
  EXPECT_EQ(history(1), "line32");
  EXPECT_EQ(run_line("exit"), "Command executed successfully");
  EXPECT_EQ(cmd_visible, 0);
  EXPECT_EQ(history(0), "line32");
  EXPECT_EQ(history_size(), 32);
}

TEST_F(ConsoleLine, ExitClosesWithOrWithoutParenthesesAndArguments) {
  for (const char* line : {"exit", "exit()", "exit(1, 2)"}) {
    open();
    run_line(line);
    EXPECT_EQ(cmd_visible, 0) << line;
  }
}

// Records the key releases that reach the instances, as a story's release handlers get them.
struct ReleaseProbe : platform::Instance {
  static inline std::vector<int> released;
  void key_release(int key) override { released.push_back(key); }
};
const int obj_release_probe = platform::register_object<ReleaseProbe>("obj_console_release_probe");

TEST_F(ConsoleLine, TheEnterThatRunsExitDoesNotReachTheStoryOnItsRelease) {
  platform::instance_create(0, 0, 0, obj_release_probe);
  auto enters = [] {
    return std::count(ReleaseProbe::released.begin(), ReleaseProbe::released.end(), vk::enter);
  };
  ReleaseProbe::released.clear();
  EXPECT_EQ(enter("exit"), "Command executed successfully");
  EXPECT_EQ(cmd_visible, 0);
  EXPECT_EQ(enters(), 0);
  // The next Enter is the story's again.
  tap(vk::enter);
  EXPECT_EQ(enters(), 1);
}

TEST_F(ConsoleLine, CaretKeysEditWhereTheCaretStands) {
  type("bcd");
  EXPECT_EQ(cmd_input_index, 4);
  tap(vk::home);
  type("a");
  EXPECT_EQ(cmd_input, "abcd");
  EXPECT_EQ(cmd_input_index, 2);
  tap(vk::end);
  EXPECT_EQ(cmd_input_index, 5);
  tap(vk::right);  // clamped at the end
  EXPECT_EQ(cmd_input_index, 5);
  tap(vk::delete_key);  // nothing after the caret
  EXPECT_EQ(cmd_input, "abcd");
  tap(vk::left);
  tap(vk::left);
  tap(vk::backspace);
  EXPECT_EQ(cmd_input, "acd");
  EXPECT_EQ(cmd_input_index, 2);
  tap(vk::delete_key);
  EXPECT_EQ(cmd_input, "ad");
  tap(vk::home);
  tap(vk::left);  // clamped at the start
  EXPECT_EQ(cmd_input_index, 1);
  tap(vk::backspace);  // nothing before the caret
  EXPECT_EQ(cmd_input, "ad");
  type("#");
  EXPECT_EQ(cmd_input, "ad");
  type("\xc3\xa7");  // a two-byte letter is one character
  EXPECT_EQ(cmd_input,
            "\xc3\xa7"
            "ad");
  EXPECT_EQ(cmd_input_index, 2);
}

TEST_F(ConsoleLine, AnyHandledKeyClearsTheReply) {
  enter("probe");
  EXPECT_EQ(cmd_input_result, "Command executed successfully");
  cmd_refresh = 0;
  tap(vk::f1);  // no action and no character
  EXPECT_EQ(cmd_input_result, "");
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_refresh, 1);
}

TEST_F(ConsoleLine, UpAndDownWalkTheHistory) {
  tap(vk::up);  // no history yet
  EXPECT_EQ(cmd_input, "");
  for (const char* line : {"first", "second", "third"}) run_line(line);
  tap(vk::up);
  EXPECT_EQ(cmd_input, "third");
  EXPECT_EQ(cmd_input_index, 6);
  tap(vk::up);
  tap(vk::up);
  EXPECT_EQ(cmd_input, "first");
  tap(vk::backspace);  // an edit keeps the position: the oldest stays
  tap(vk::up);
  EXPECT_EQ(cmd_input, "firs");
  tap(vk::down);
  EXPECT_EQ(cmd_input, "second");
  tap(vk::down);
  tap(vk::down);
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_current, 0);
  tap(vk::down);
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(history(2), "first");  // recalled lines are copies
  // Typing makes an edited line the live one; Up recalls the newest again.
  tap(vk::up);
  tap(vk::up);
  type("!");
  EXPECT_EQ(cmd_input, "second!");
  EXPECT_EQ(cmd_current, 0);
  tap(vk::up);
  EXPECT_EQ(cmd_input, "third");
}

TEST_F(ConsoleLine, AHeldKeyActsAtOnceThenAfterTheDelayThenEveryThirdFrame) {
  cmd_input = "abcdefghijklmnopqrstuvwxyz";
  cmd_input_index = 27;
  const auto removed = [&] { return 26 - static_cast<int>(cmd_input.size()); };
  h.press_key(vk::backspace);
  h.run(1);
  EXPECT_EQ(removed(), 1);
  h.run(18);  // frame 19: 0.317 s held
  EXPECT_EQ(removed(), 1);
  h.run(1);  // frame 20 reaches 0.33 s
  EXPECT_EQ(removed(), 2);
  h.run(2);
  EXPECT_EQ(removed(), 2);
  h.run(1);
  EXPECT_EQ(removed(), 3);
  h.run(3);
  EXPECT_EQ(removed(), 4);
  // Releasing restarts the delay.
  h.release_key(vk::backspace);
  h.run(1);
  EXPECT_EQ(cmd_input_time, 0);
  h.press_key(vk::backspace);
  h.run(1);
  EXPECT_EQ(removed(), 5);
  h.run(10);
  EXPECT_EQ(removed(), 5);
  h.release_key(vk::backspace);
  h.run(1);
}

TEST_F(ConsoleLine, TheClosedConsoleHandlesNothing) {
  tap(vk::escape);
  cmd_input_result = "kept";
  cmd_input_time = 0.1;
  type("ab");
  tap(vk::enter);
  EXPECT_EQ(cmd_input, "");
  EXPECT_EQ(cmd_input_result, "kept");
  EXPECT_EQ(cmd_input_time, 0.1);
  EXPECT_EQ(history_size(), 0);
}

TEST_F(ConsoleLine, AHandledKeyIsHiddenFromLaterReaders) {
  h.press_key(vk::letter_a);
  h.type("a");
  bool seen_after = true;
  story::StoryA::blocks = [&](story::StoryA&) { seen_after = platform::keyboard_check_pressed(vk::anykey); };
  h.run(1);
  EXPECT_FALSE(seen_after);
  EXPECT_EQ(cmd_input, "a");
  story::StoryA::blocks = nullptr;
  h.release_key(vk::letter_a);
  h.run(1);
}

// A slow frame gathers several keystrokes: each key pressed and released, with its character,
// before the frame begins. Every character reaches the line in the order typed.
TEST_F(ConsoleLine, KeystrokesGatheredInOneFrameAllReachTheLine) {
  struct Case {
    std::vector<std::pair<int, const char*>> strokes;
    const char* line;
    double caret;
  };
  const Case cases[] = {
      {{{vk::letter_a + 7, "h"}, {vk::letter_a + 4, "e"}}, "he", 3},
      {{{vk::letter_a + 15, "p"}, {vk::letter_a, "a"}, {vk::letter_a + 19, "t"}}, "pat", 4},
      {{{vk::letter_a + 2, "\xc3\xa7"}, {vk::letter_a + 23, "x"}}, "\xc3\xa7x", 3},
      {{{vk::letter_a, "#"}, {vk::letter_a + 1, "b"}}, "b", 2},
  };
  for (const Case& c : cases) {
    cmd_input.clear();
    cmd_input_index = 1;
    for (const auto& [key, text] : c.strokes) {
      h.press_key(key);
      h.type(text);
      h.release_key(key);
    }
    h.run(1);
    h.run(1);
    EXPECT_EQ(cmd_input, c.line);
    EXPECT_EQ(cmd_input_index, c.caret) << c.line;
  }
}

// The frame's last key acts after what the frame typed before it, and Esc closes the console
// whatever key the frame pressed after it.
TEST_F(ConsoleLine, TheLastKeyOfASlowFrameActsAfterItsCharactersAndEscWins) {
  type("pro");
  for (const char* c : {"b", "e"}) {
    h.press_key(vk::letter_a);
    h.type(c);
    h.release_key(vk::letter_a);
  }
  h.press_key(vk::enter);
  h.release_key(vk::enter);
  h.run(1);
  h.run(1);
  EXPECT_TRUE(seen.called) << "the line ran as \"probe\"";
  EXPECT_EQ(cmd_input, "");

  h.press_key(vk::escape);
  h.release_key(vk::escape);
  h.press_key(vk::letter_a + 3);
  h.type("D");
  h.release_key(vk::letter_a + 3);
  h.run(1);
  h.run(1);
  EXPECT_EQ(cmd_visible, 0);
}


}  // namespace
