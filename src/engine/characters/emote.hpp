#pragma once
// Emotes: short sprite animations (a sweat drop, a surprise mark) on a perspective plane of
// their own, drawn after the characters. A one-shot emote (loop 0) plays one cycle, goes,
// and holds its event until then; a looping emote (loop 1) lets its event go on at once
// and plays until a destroy removes it. Rows of the script object's `ds_emote`.
//
// An emote whose sprite does not animate (speed 0) counts one second as its cycle, so that
// its one-shot create and a destroy waiting for its cycle still end.
#include "platform/value.hpp"

namespace orvik {

inline constexpr int wait_cycle = 1;

void orvik_emote_create(const platform::Value& id, int sprite, double x, double y, double z, double loop = 0);
void orvik_emote_create_ext(const platform::Value& id, int sprite, double xorig, double yorig, double x,
                            double y, double z, double xscale, double yscale, double rot, double col1,
                            double col2, double col3, double col4, double alpha, double loop = 0);
// wait 1 (wait_cycle): each emote goes at the end of the cycle then playing; otherwise one
// that has ended a cycle since it was made goes at once. Completes when every emote it
// addressed has gone.
void orvik_emote_destroy(const platform::Value& id, double wait);

}  // namespace orvik
