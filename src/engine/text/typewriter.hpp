#pragma once
// The typewriter: one pass per draw types the row's wrapped text onto its surface at the
// row's speed in characters per second (tags and line-break pairs count as characters),
// independent of the frame rate, applying the markup as it meets each tag. Labels type whole
// in one pass and show no markup.
//
// Redraw point (`char_redraw`): when above 0, the pass first types positions 1 up to it again
// at once, re-applying fonts, colours, shadows, outlines and links but not pauses, events or
// typing sounds.
#include "platform/containers.hpp"

namespace orvik {

// One typing pass for the row of the script object's text table or label table. The row's
// surface must exist. [event] tags met are queued for sys_text_events_perform.
void sys_text_perform(platform::Handle table, int row);

}  // namespace orvik
