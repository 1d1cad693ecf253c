// INI files and the settings file: any text parsed, read, changed and written; a rewrite
// keeps every key it did not change, and the settings file loads and saves from any text
// with a language the story knows.
#include <cstdlib>
#include <string>

#include "game/settings.hpp"
#include "platform/ini.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  fuzz::world();
  fuzz::Bytes in(data, size);
  const std::uint8_t mode = in.byte();
  std::string text(in.rest());

  platform::IniFile ini = platform::IniFile::parse(text);
  std::string once = ini.text();
  platform::IniFile reread = platform::IniFile::parse(once);
  // Written unchanged, the file reads back as it was read.
  if (reread.text() != once) std::abort();
  ini.write_string("SET", "language", text.substr(0, mode % 16));
  ini.write_real("SET", "n", in.number());
  ini.key_delete("", text.substr(0, mode % 5));
  (void)ini.text();

  // The settings file: loaded from the text, saved, loaded again.
  fuzz::empty_save_dir();
  fuzz::put_file(game::settings_file, text);
  game::settings_defaults();
  game::scr_ini_load();
  // Whatever the file says, the story has a language that registers its chapters.
  auto known = [] { return game::LangSelected == game::lang_english || game::LangSelected == game::lang_turkish; };
  if (!known()) std::abort();
  game::scr_ini_save();
  game::scr_ini_load();
  if (!known()) std::abort();
  return 0;
}
