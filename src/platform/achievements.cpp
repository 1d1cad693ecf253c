/*
 * Stores each unlock as a key in one ini section, with the std::time value as its text; the
 * presence of the key alone means unlocked. Each call opens the file afresh, so nothing is kept in
 * memory between calls.
 */
#include "platform/achievements.hpp"

#include <ctime>
#include <string>

#include "platform/files.hpp"
#include "platform/ini.hpp"
#include "platform/log.hpp"

namespace platform {
namespace {
constexpr std::string_view kFile = "achievements.ini";
constexpr std::string_view kSection = "achievements";
}  // namespace

bool achievements_ready() {
  return !save_dir().empty();
}

bool achievement_unlock(std::string_view name) {
  if (name.empty()) {
    log_error("achievement_unlock: no name");
    return false;
  }
  IniFile ini = IniFile::open(kFile);
  if (!ini.is_open()) return false;
  if (ini.key_exists(kSection, name)) return true;
  if (!ini.write_string(kSection, name, std::to_string(static_cast<long long>(std::time(nullptr)))))
    return false;
  // Success is logged and returned only once close() has succeeded too.
  if (!ini.close()) return false;
  log_info("achievement unlocked: " + std::string(name));
  return true;
}

bool achievement_unlocked(std::string_view name) {
  if (name.empty()) return false;
  return IniFile::open(kFile).key_exists(kSection, name);
}

}  // namespace platform
