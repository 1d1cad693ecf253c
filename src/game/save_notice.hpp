#pragma once
// The player is told when the game could not be saved (a read-only or full save folder, a
// file in place of it), or when the save could not be read on Continue: a short line at the
// top of the screen for a few seconds, over whatever room is showing. Nothing stops or
// waits for it.
#include "platform/runtime.hpp"

namespace game {

inline constexpr int save_notice_frames = 180;  // three seconds at 60 frames a second

enum class SaveNotice { not_saved, not_read };

// The line in the language of the settings.
const char* save_notice_text(SaveNotice kind = SaveNotice::not_saved);

// Shows the notice when `saved` is false (and restarts it when it is already showing);
// returns `saved`.
bool report_save(bool saved);
// Shows that the save could not be read (and was kept aside).
void report_unreadable_save();

// The notice while it shows; persistent, so a room change keeps it.
struct ObjSaveNotice : platform::Instance {
  int frames_left = save_notice_frames;
  SaveNotice kind = SaveNotice::not_saved;

  void create() override;
  void step() override;
  void draw_gui() override;
};

}  // namespace game
