#pragma once
// What the backlog's files share: the calling backlog object and the values of the draw in
// progress (GUI size and the running layout offset), which are readable by name as the
// object's variables `gui_width`, `gui_height` and `log_yoffset`.
#include "engine/core/log_record.hpp"

namespace orvik {

// The calling instance's backlog variables; nullptr when it is no backlog object.
LogObjectState* log_self();

struct LogFrame {
  double gui_width = 0;
  double gui_height = 0;
  double log_yoffset = 0;
};
// The frame values of the calling backlog object (zeros before its first draw).
LogFrame log_frame();
void log_frame_store(const LogFrame& f);

// Frees the image and the line-width list of every record of every entry (heights stay).
void log_free_record_images();

}  // namespace orvik
