// The speaking state of characters.
#include <gtest/gtest.h>

#include "engine/text/speaking.hpp"
#include "text_fixture.hpp"

namespace {

using orvik::sys_anim_speech;
using text_test::TextWorld;
namespace cc = text_test::cc;

TEST_F(TextWorld, SpeechFlagsFollowTheCalls) {
  add_character("A");
  add_character("B", -4);
  add_character("A");  // a duplicate id: never touched
  add_character(7);

  sys_anim_speech("A", 1, orvik::orvik_type_text, 1);
  EXPECT_EQ(character(0, cc::active_text), 1);
  EXPECT_EQ(character(0, cc::speaker_flag), 1);
  EXPECT_EQ(character(2, cc::active_text), 0);
  EXPECT_EQ(character(2, cc::speaker_flag), 0);

  // Voices set their own flag; the text flag stays.
  sys_anim_speech("A", 1, 10);
  sys_anim_speech("A", 0, orvik::orvik_type_text);
  EXPECT_EQ(character(0, cc::active_audio), 1);
  EXPECT_EQ(character(0, cc::active_text), 0);
  EXPECT_EQ(character(0, cc::speaker_flag), 1);  // no speaker argument: unchanged

  // An exempt character keeps its speaker flag; its talking flags still change.
  sys_anim_speech("B", 1, orvik::orvik_type_text, 1);
  EXPECT_EQ(character(1, cc::speaker_flag), -4);
  EXPECT_EQ(character(1, cc::active_text), 1);

  // A replace from A to narration leaves nobody as the speaker.
  sys_anim_speech("A", 0, orvik::orvik_type_text, 0);
  sys_anim_speech("", 1, orvik::orvik_type_text, 1);
  EXPECT_EQ(character(0, cc::speaker_flag), 0);

  // Names match by value and kind: the text "7" is not the id 7; all voices (-3) match nobody.
  sys_anim_speech("7", 1, 10);
  EXPECT_EQ(character(3, cc::active_audio), 0);
  sys_anim_speech(7, 1, 10);
  EXPECT_EQ(character(3, cc::active_audio), 1);
  sys_anim_speech(-3, 0, 10);
  EXPECT_EQ(character(3, cc::active_audio), 1);
}

TEST_F(TextWorld, PausesStopTheTalkingFace) {
  add_character("A");
  set_speaker("A");
  typeset("ab[pause=-1]cdefghijklmnopqrstuvwxyzabc", 600);
  sys_anim_speech("A", 1, orvik::orvik_type_text, 1);  // what the text action does
  pass();
  EXPECT_EQ(character(0, cc::active_text), 1);
  pass();
  EXPECT_EQ(character(0, cc::active_text), 0);
  set_text_pause(false);
  pass();
  EXPECT_EQ(character(0, cc::active_text), 1);
  pass(5);
  EXPECT_EQ(character(0, cc::active_text), 0);
}

}  // namespace
