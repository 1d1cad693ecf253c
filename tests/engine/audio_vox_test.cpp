// Vox set actions on the `none` device: sets made, edited, cross-faded, eased, paused and
// stopped, and what the typewriter's pick then takes of them.
#include <functional>

#include "audio_support.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/motion/easing.hpp"
#include "engine/text/vox.hpp"

namespace {

using namespace orvik;
using namespace audio_test;

// Builds named sets of typing sounds in event 0, changes them in event 1 and reads the outcome in
// two ways: from the cells of the vox table and from vox_pick, which chooses what the typewriter
// would sound. A set owns a list of sounds and, during a replace, a second list of outgoing ones;
// both are checked for being freed. Since event 2 holds, the Steps spent in event 1 are the length
// of the change under test.
class VoxSets : public AudioStage {
 protected:
  // Event 0 makes the sets, event 1 runs `change`, event 2 holds.
  void story(
      std::function<void()> sets, std::function<void()> change = [] {}) {
    // The functions are captured by value because the parameters are gone by the time the story
    // runs.
    obj().story = [sets, change] {
      if (orvik_event()) sets();
      if (orvik_event()) change();
      if (orvik_event()) stage_test::hold();
    };
  }
  VoxPass pick(const Value& speaker) {
    // vox_pick works on the current script object, and the tests call it from outside the story.
    SelfScope scope(&obj());
    return vox_pick(speaker);
  }
};

TEST_F(VoxSets, PlayMakesASetThatTheTypewriterTakes) {
  story([] { orvik_vox_play("", {81, 36, 38}, 0.96, 1.03, 0.5); });
  run(1);
  EXPECT_EQ(event(), 1);  // complete on its first Step
  ASSERT_EQ(rows(vox()), 1);
  EXPECT_EQ(vox_list(""), (std::vector<int>{81, 36, 38}));
  EXPECT_EQ(vox_at("", cv::paused), 0);
  EXPECT_EQ(vox_at("", cv::vol), 0.5);
  EXPECT_EQ(vox_at("", cv::vol_fade), 1);
  EXPECT_EQ(vox_at("", cv::prev_sound_list), -1);
  // Pitch and sound may differ from pick to pick, so the check is repeated and asks only for the
  // pitch range and for membership in the list.
  for (int n = 0; n < 20; ++n) {
    VoxPass p = pick("");
    EXPECT_GE(p.pitch, 0.96);
    EXPECT_LE(p.pitch, 1.03);
    EXPECT_EQ(p.volume * p.fade, 0.5);
    EXPECT_TRUE(p.sound == 81 || p.sound == 36 || p.sound == 38);
    EXPECT_EQ(p.outgoing, -1);
  }
  // With the typewriter sounds off a set is made silent; one sound stands for a list of one.
  restart();
  // Must be set before the set is made, since play decides on the volume then. The fixture's
  // TearDown puts it back to 1.
  daktiloSounds = 0;
  story([] { orvik_vox_play("A", 7, 1, 1, 0.5); });
  run(1);
  EXPECT_EQ(vox_at("A", cv::vol), 0);
  EXPECT_EQ(vox_list("A"), (std::vector<int>{7}));
}

// Two sets may share a name, and a pick takes the first that is not paused. Pausing by name
// reaches only the first one here, so the second becomes audible; resuming gives the first its
// precedence back.
TEST_F(VoxSets, TheFirstActiveSetOfANameIsTheOneHeard) {
  story(
      [] {
        orvik_vox_play("A", 1, 1, 1, 0.2);
        orvik_vox_play("A", 2, 1, 1, 0.9);
      },
      [] { orvik_vox_pause("A"); });
  EXPECT_EQ(pick("A").sound, -1);  // before any set exists
  run(1);
  EXPECT_EQ(pick("A").sound, 1);
  run(1);
  EXPECT_EQ(pick("A").sound, 2);
  EXPECT_EQ(pick("A").volume, 0.9);
  EXPECT_EQ(vox_list("A"), (std::vector<int>{1}));  // paused, its sounds stay
  // The object stands at event 2, so the two empty events only keep the numbering, and the resume
  // is what runs next.
  obj().story = [] {
    if (orvik_event()) {
    }
    if (orvik_event()) {
    }
    if (orvik_event()) orvik_vox_resume(all);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(pick("A").sound, 1);
  EXPECT_EQ(pick("A").volume, 0.2);
}

// A grows to 58, 19, 3, 58, 5, 5. Removing 5 takes one of the two, and removing 58, 19 and 99
// takes the first 58 and the 19, leaving 3, 58, 5. The absent 99 is ignored, and `all` applies the
// removal to B as well.
TEST_F(VoxSets, AddAndRemoveEditTheListsOccurrenceByOccurrence) {
  story(
      [] {
        orvik_vox_play("A", {58, 19, 3, 58}, 1, 1, 1);
        orvik_vox_play("B", {19, 4}, 1, 1, 1);
      },
      [] {
        orvik_vox_add("A", {5, 5});
        orvik_vox_remove("A", 5);
        orvik_vox_remove(all, {58, 19, 99});
      });
  run(2);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(vox_list("A"), (std::vector<int>{3, 58, 5}));
  EXPECT_EQ(vox_list("B"), (std::vector<int>{4}));
}

TEST_F(VoxSets, ReplaceCrossFadesFromTheOutgoingSounds) {
  story([] { orvik_vox_play("A", {1, 2}, 1, 1, 0.8); }, [] { orvik_vox_replace("A", {3}, 2); });
  run(1);
  run(60);  // one second of two
  EXPECT_NEAR(vox_at("A", cv::vol_fade), interp(0, 1, 60 * frame_time / 2, 1), 1e-9);
  EXPECT_NEAR(vox_at("A", cv::vol_fade), 0.5, 0.001);
  EXPECT_EQ(vox_list("A"), (std::vector<int>{3}));
  std::vector<int> outgoing = vox_list("A", cv::prev_sound_list);
  // Sorted because the order of the outgoing sounds is not part of this check.
  std::sort(outgoing.begin(), outgoing.end());
  EXPECT_EQ(outgoing, (std::vector<int>{1, 2}));
  VoxPass p = pick("A");
  EXPECT_EQ(p.sound, 3);
  EXPECT_TRUE(p.outgoing == 1 || p.outgoing == 2);
  // The list handle is kept, because the cell is set to -1 when the fade ends and the freeing
  // could not be checked through it.
  Handle list = static_cast<Handle>(vox_at("A", cv::prev_sound_list));
  EXPECT_EQ(frames_until_advance(100), 60);
  EXPECT_FALSE(platform::list_exists(list));
  EXPECT_EQ(vox_at("A", cv::prev_sound_list), -1);
  EXPECT_EQ(vox_at("A", cv::vol_fade), 1);
  EXPECT_EQ(pick("A").outgoing, -1);
}

// After the first replace 1 is outgoing and 2 is current. The second appends 2 to the outgoing
// list and makes 3 current, so no sound is dropped while a fade is running.
TEST_F(VoxSets, ASecondReplaceSendsTheCurrentSoundsOutAfterTheOthers) {
  story([] { orvik_vox_play("A", {1}, 1, 1, 1); },
        [] {
          orvik_vox_replace("A", {2}, 1);
          orvik_vox_replace("A", {3}, 1);
        });
  run(2);
  EXPECT_EQ(vox_list("A", cv::prev_sound_list), (std::vector<int>{1, 2}));
  EXPECT_EQ(vox_list("A"), (std::vector<int>{3}));
  EXPECT_GT(frames_until_advance(100), 0);
  EXPECT_EQ(vox_at("A", cv::prev_sound_list), -1);
}

// Each set eases from its own values to the shared targets, yet the action is one and the event
// advances once. A duration of zero or less sets the targets on the first Step.
TEST_F(VoxSets, ModifyOfAllEasesEverySetAndCompletesOnce) {
  struct Case {
    double duration;
    int frames;
  };
  for (const Case& c : {Case{0.5, 30}, Case{0, 1}, Case{-1, 1}}) {
    SCOPED_TRACE(c.duration);
    restart();
    story(
        [] {
          orvik_vox_play("A", 1, 1, 1, 0.2);
          orvik_vox_play("B", 2, 0.9, 1.1, 0.6);
        },
        [&] { orvik_vox_modify(all, 0.8, 1.2, 1, c.duration); });
    run(1);
    if (c.duration > 0) {
      run(15);
      // After 15 of 30 Steps t is 0.5: A's lowest pitch is 0.9, B's highest 1.15 and B's volume
      // 0.8.
      double t = interp(0, 1, 15 * frame_time / c.duration, 1);
      EXPECT_NEAR(vox_at("A", cv::pitch_min), 1 - 0.2 * t, 1e-9);
      EXPECT_NEAR(vox_at("B", cv::pitch_max), 1.1 + 0.1 * t, 1e-9);
      EXPECT_NEAR(vox_at("B", cv::vol), 0.6 + 0.4 * t, 1e-9);
      EXPECT_EQ(frames_until_advance(100), c.frames - 15);
    } else {
      EXPECT_EQ(frames_until_advance(100), c.frames);
    }
    for (const char* name : {"A", "B"}) {
      EXPECT_EQ(vox_at(name, cv::pitch_min), 0.8);
      EXPECT_EQ(vox_at(name, cv::pitch_max), 1.2);
      EXPECT_EQ(vox_at(name, cv::vol), 1);
    }
  }
}

TEST_F(VoxSets, StopFadesOutThenFreesTheSet) {
  story(
      [] {
        orvik_vox_play("A", 1, 1, 1, 0.8);
        orvik_vox_play("B", 2, 1, 1, 0.8);
      },
      [] { orvik_vox_stop("A", 1, 0); });
  run(1);
  // Read before the stop ends, since the row that holds the handle is removed with the set.
  Handle list = static_cast<Handle>(vox_at("A", cv::sound_list));
  run(30);
  // Half of the linear one-second fade leaves 0.4 of 0.8.
  EXPECT_NEAR(vox_at("A", cv::vol), 0.8 * (1 - 30 * frame_time), 1e-9);
  EXPECT_EQ(frames_until_advance(100), 30);
  EXPECT_EQ(vox_row("A"), -1);
  EXPECT_FALSE(platform::list_exists(list));
  EXPECT_EQ(vox_at("B", cv::vol), 0.8);
  // Without a fade, stop of all takes every set on its first Step and typing is silent.
  restart();
  story([] { orvik_vox_play("A", 1, 1, 1, 0.8); }, [] { orvik_vox_stop(all); });
  run(2);
  EXPECT_EQ(rows(vox()), 0);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(pick("A").sound, -1);
}

// Vox sets are rebuilt by a replay where looping audio rows are carried over. Events 0 and 1 run
// again, so the removal is applied once more, and the new set takes the volume that daktiloSounds
// allows at that moment.
TEST_F(VoxSets, AReplayMakesTheSetsAgainUnderTheCurrentSetting) {
  story([] { orvik_vox_play("A", {1, 2}, 1, 1, 0.5); }, [] { orvik_vox_remove("A", 1); });
  run(3);
  EXPECT_EQ(vox_list("A"), (std::vector<int>{2}));
  daktiloSounds = 0;
  {
    SelfScope scope(&obj());
    orvik_goto(2);
  }
  run(1);
  ASSERT_EQ(event(), 2);
  EXPECT_EQ(rows(vox()), 1);  // not kept: made once more by the replayed events
  EXPECT_EQ(vox_list("A"), (std::vector<int>{2}));
  EXPECT_EQ(vox_at("A", cv::vol), 0);
}

// Even changes without a duration, which otherwise complete on their first Step, wait for the
// pause to end and then need one Step.
TEST_F(VoxSets, TimedChangesHoldWhileTheEngineIsPaused) {
  const std::vector<std::function<void()>> changes = {
      [] { orvik_vox_replace("A", 2, 0); },
      [] { orvik_vox_modify("A", 1, 1, 1, 0); },
      [] { orvik_vox_stop("A"); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    restart();
    story([] { orvik_vox_play("A", 1, 1, 1, 0.5); }, changes[i]);
    run(1);
    // Set after event 0 has finished, so the change gets its first Step under the pause.
    ov_pause = 1;
    run(20);
    EXPECT_EQ(event(), 1);
    ov_pause = 0;
    EXPECT_EQ(frames_until_advance(5), 1);
  }
}

TEST_F(VoxSets, ANameWithoutASetCompletesAtOnce) {
  const std::vector<std::function<void()>> changes = {
      [] { orvik_vox_add("X", 1); },        [] { orvik_vox_remove(all, 1); },
      [] { orvik_vox_replace("X", 1, 3); }, [] { orvik_vox_modify(all, 1, 1, 1, 3); },
      [] { orvik_vox_pause("X"); },         [] { orvik_vox_resume(all); },
      [] { orvik_vox_stop("X", 3); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    restart();
    // No set is made at all, so `all` matches nothing either. The durations of 3 s are not waited
    // for: two Steps carry the story through both events.
    story([] {}, changes[i]);
    run(2);
    EXPECT_EQ(event(), 2);
  }
}

}  // namespace
