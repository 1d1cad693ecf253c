#pragma once
// Typing sounds: each typing pass takes its candidates from the speaker's vox set; the first
// glyph of the pass that is not a space counts one typing frame, and every fourth counted
// frame plays the sound. A [color] tag of one of the roles' colours forces that role's voice
// until the next tag. The counter and the forced voice live on the script object.
#include "platform/value.hpp"

namespace orvik {

struct VoxPass {
  int sound = -1;     // candidate of the current set
  int outgoing = -1;  // candidate of the set being replaced
  double pitch = 1;
  double volume = 0;
  double fade = 1;  // share of the current set during a replace

  void drop() { sound = outgoing = -1; }
};

// The candidates of one pass for the speaker: from the first vox row of that name that is not
// paused; none without such a row.
VoxPass vox_pick(const platform::Value& speaker);
// The per-glyph step: uses the candidates at most once.
void vox_glyph(VoxPass& pass);

// At every tag of a text row.
void vox_forced_clear();
// At a [color] tag, with its first colour.
void vox_forced_choose(int colour);

}  // namespace orvik
