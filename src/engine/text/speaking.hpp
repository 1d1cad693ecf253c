#pragma once
// The speaking state of characters: talking in a text, talking in a voice clip, and being the
// current speaker. Speaker names of texts and voice ids are character ids; a name that
// matches no character (narration "", no speaker " ", all voices -3) changes nothing.
#include "engine/core/lookups.hpp"
#include "platform/value.hpp"

namespace orvik {

// The first character whose id equals `name` gets `state` in its text flag (source
// orvik_type_text) or voice flag (any other source).
void sys_anim_speech(const platform::Value& name, double state, int source);
// As above, and its speaker flag becomes `speaker` unless it holds -4 (exempt).
void sys_anim_speech(const platform::Value& name, double state, int source, double speaker);

}  // namespace orvik
