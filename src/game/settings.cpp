#include "game/settings.hpp"

#include <cmath>
#include <cstdio>

#include "engine/audio/vox_sets.hpp"
#include "platform/ini.hpp"
#include "platform/log.hpp"

namespace game {
namespace {

// The settings as they stood when a file that could not be read (too large, unreadable) was
// passed over for the defaults: until one of them changes, that file is left as it is.
struct Snapshot {
  std::string language, complete;
  double typewriter = 1, chapter = 1;
  bool operator==(const Snapshot&) const = default;
};
bool file_passed_over = false;
Snapshot passed_over_with;

Snapshot current() {
  return Snapshot{LangSelected, gameComplete, orvik::daktiloSounds, debugChapter};
}

}  // namespace

void settings_defaults() {
  fontSelected = 7;
  gameComplete = "no";
  debugChapter = 1;
  thisisnewgame = 0;
  LangSelected = lang_english;
  orvik::daktiloSounds = 1;
}

void scr_ini_load() {
  auto ini = platform::IniFile::open(settings_file);
  // Only the two languages register the story's chapters and label the menu: any other
  // value (a hand edit, a damaged byte) reads as English, and the next save writes it so.
  LangSelected = ini.read_string("SET", "language", lang_english);
  if (LangSelected != lang_english && LangSelected != lang_turkish) {
    platform::log_error(std::string(settings_file) + ": language \"" + LangSelected + "\" is neither \"" +
                        lang_english + "\" nor \"" + lang_turkish + "\"; reading it as \"" + lang_english + "\"");
    LangSelected = lang_english;
  }
  // Only 0 turns the typing sounds off; anything else reads as on, as a damaged value
  // should not silence the game.
  orvik::daktiloSounds = ini.read_real("SET", "typewriter", 1) == 0 ? 0 : 1;
  // A chapter that is not a whole number from 1 to 3 would register no chapter at all and
  // leave the story empty; such a value reads as the first chapter.
  double chapter = ini.read_real("SET", "lastchapter", 1);
  debugChapter = (chapter >= 1 && chapter <= 3 && std::floor(chapter) == chapter) ? chapter : 1;
  gameComplete = ini.read_string("SET", "gamecomplete", "no");
  file_passed_over = ini.file_refused();
  passed_over_with = current();
  ini.close();
}

bool scr_ini_save() {
  if (file_passed_over && current() == passed_over_with) return true;
  file_passed_over = false;
  auto ini = platform::IniFile::open(settings_file);
  char chapter[32];
  std::snprintf(chapter, sizeof chapter, "%g", debugChapter);
  bool ok = ini.write_string("SET", "language", LangSelected);
  ok = ini.write_string("SET", "typewriter", orvik::daktiloSounds == 0 ? "0" : "1") && ok;
  ok = ini.write_string("SET", "lastchapter", chapter) && ok;
  ok = ini.write_string("SET", "gamecomplete", gameComplete) && ok;
  return ini.close() && ok;
}

}  // namespace game
