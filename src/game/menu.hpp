#pragma once
// The game's front: the splash room, the main menu room "rm_main" with its click zones,
// the typewriter-sound toggle and the development-sketches viewer, and the title screen.
#include <array>
#include <string>

#include "platform/runtime.hpp"

namespace game {

// Room names of the game's shell.
inline const char* const room_splash = "rm_splash";
inline const char* const room_menu = "rm_main";
inline const char* const room_story = "rm_corvellan";
inline const char* const room_title = "rm_title";

// Menu items are numbered 0 Start, 1 Continue, 3 Exit.
inline constexpr int item_start = 0, item_continue = 1, item_exit = 3;

// Goes to a room of the game by name; nothing when it is not registered.
void goto_room(const char* name);
// Every playing sound stops (music, effects, typing sounds).
void stop_all_audio();

// The splash: the picture under a black curtain that opens and closes, counted in draws.
struct ObjCompopen : platform::Instance {
  double BlackOpacity = 1;
  double MasterTimer = 0;
  void create() override;
  void draw() override;
};

struct OMenu : platform::Instance {
  std::array<std::string, 4> menu;
  int selected = 0;
  double spacing = 138;
  std::array<double, 4> extraSpacing{0, 5, 0, -17};
  int selectedCol = 0xFFFFFF;
  int notSelectedCol = 0x808080;
  int upButt = 0, downButt = 0, confirmButt = 0;

  void create() override;
  void step() override;
  void draw() override;
  void draw_gui() override;
  void alarm_event(int index) override;
  void key_press(int key) override;
  void global_mouse_pressed(platform::MouseButton b) override;
  void game_end() override;

 private:
  // The item labels in the language of the settings.
  void set_labels();
};

// An invisible click zone over one menu item.
struct ObjMenuBlackness : platform::Instance {
  int BlackID = 0;
  void create() override;
  void mouse_pressed(platform::MouseButton b) override;
  void draw() override {}
};

struct ObjDaktilo : platform::Instance {
  void create() override;
  void mouse_pressed(platform::MouseButton b) override;
  void draw() override;
};

struct OSketches : platform::Instance {
  double sketchesOpen = 0;
  double imgind = 0;
  void create() override;
  void mouse_pressed(platform::MouseButton b) override;
  void global_mouse_pressed(platform::MouseButton b) override;
  void key_press(int key) override;
  void gesture_double_tap(const platform::Gesture& g) override;
  void draw() override;

 private:
  long long opened_frame_ = -1;
};

// The alternative title screen: three lines of text; a release anywhere starts the story.
struct OMainMenu : platform::Instance {
  void draw() override;
  void global_mouse_released(platform::MouseButton b) override;
};

// The menu decoration: crawls along path0 at 1 pixel per Step and stops at its end.
struct MenuCroach : platform::Instance {
  // Distance travelled along the path, in pixels.
  double path_position = 0;
  void create() override;
  void step() override;
};
// The corners of path0, in room pixels.
struct PathPoint {
  double x, y;
};
extern const PathPoint path0[];
extern const int path0_count;
// The point at a distance along path0 (its end for a distance past it) and the direction
// of travel there, in degrees counter-clockwise from the right.
PathPoint path0_point(double distance, double* direction = nullptr);
double path0_length();

// The menu backdrop.
struct ObjMenuBackdrop : platform::Instance {
  void create() override;
};

// True while the sketches viewer of the menu room is open.
bool sketches_open();

// Registers the splash room, the menu room and the title room (again on every call); returns
// the splash room's index.
int register_menu_rooms();

}  // namespace game
