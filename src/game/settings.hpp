#pragma once
// The game's settings globals and the settings file "options.ini" (section "SET").
//
// The menu, the story object and the chapters hand state to each other through these
// globals only. The typewriter-sound setting is the engine global orvik::daktiloSounds,
// which the vox sets read.
#include <string>

namespace game {

inline const char* const lang_english = "Language: English";
inline const char* const lang_turkish = "Dil: Türkçe";
inline const char* const settings_file = "options.ini";

inline std::string LangSelected = lang_english;
inline double debugChapter = 1;
inline std::string gameComplete = "no";
inline double fontSelected = 7;
inline double thisisnewgame = 0;
inline double LoadGameNow = 0;
inline double achievements_api = 1;
inline double showTutoScene = 0;

// The defaults the menu gives the settings globals before it reads the file.
void settings_defaults();

// Reads the four keys of "SET"; a missing file or key keeps the default of that key.
void scr_ini_load();
// Writes the four keys (temporary file renamed over the old one); false when the write
// failed, which the callers do not show the player.
bool scr_ini_save();

}  // namespace game
