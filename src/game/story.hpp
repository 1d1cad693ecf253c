#pragma once
// The story room "rm_corvellan": the story object that builds the stage, runs the chapters
// from the current one on, binds the player's input, pauses, saves and autosaves; the
// save-and-exit arrow; and the chapter-clear object.
#include "platform/runtime.hpp"

namespace game {

// A chapter script: called inside the story object's Step pass, it opens one event block
// per story event.
using ChapterScript = void (*)();

inline constexpr int chapter_first = 1, chapter_last = 3;

// Chapter files fill this registry (chapter 1 to 3) with the number of events each opens,
// which numbers the read marks of the later chapters: a script with a count below 1 is
// refused (false, with a message), as a chapter without events would share its read marks
// with the next one. A chapter registered again replaces the old script; nullptr (any
// count) removes it. The story object checks the count against the events the chapter
// opens when it first passes it, reports a difference and keeps the events it counted.
bool chapter_register(int chapter, ChapterScript script, int events);
ChapterScript chapter_script(int chapter);
// The index, in a story opened at chapter one, of the first event of a room opened at the
// chapter: read marks are kept in that numbering, so each chapter has its own.
int chapter_read_offset(int chapter);
void chapters_clear();

// A chapter's end: sets the next chapter and starts the story room again with it. Sounds
// still playing go on into the next chapter; the story room pauses them with the game and
// stops them when the reader leaves it.
void chapter_handover(int next_chapter);

// The registered script that sets the veil (screenDarkener) of the script object that runs
// it; called through orvik_script_execute_ext so that every fast-forward sets it as well.
int veil_script();

// The interface sound the input commands play.
inline constexpr int snd_interface = 11;

struct ObjMeta : platform::Instance {
  double firstpress_esc = 0;

  void create() override;
  void destroy() override;
  void step() override;
  void alarm_event(int index) override;
  void key_held(int key) override;
  void key_press(int key) override;
  void key_release(int key) override;
  void global_mouse_pressed(platform::MouseButton b) override;
  void global_mouse_released(platform::MouseButton b) override;
  void user_event(int n) override;
  void game_end() override;
  void draw() override {}
  void draw_end() override;
  void draw_gui() override;

 private:
  void toggle_overlay(bool from_arrow);
  void resume_from_overlay();
  void save_and_leave();
  void continue_with_speed_up();
  void pause_check(int next_alarm, int steps);
};

// The arrow of the story's GUI layer: a tap on it saves and opens the pause overlay; while
// the overlay shows, the story object takes the presses (on the arrow: save and leave).
struct ObjArrow : platform::Instance {
  void create() override;
  bool hit_test(double room_x, double room_y, double gui_x, double gui_y) const override;
  void mouse_released(platform::MouseButton b) override;
  void draw() override {}
  void draw_gui() override;
};

struct ObjGameclear : platform::Instance {
  void create() override;
};

// Registers the story room and its objects (again on every call); returns the room's index.
int register_story_room();

}  // namespace game
