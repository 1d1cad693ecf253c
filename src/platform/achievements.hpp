#pragma once
// The game's achievements service: unlocked achievements are kept, with the time of their
// unlock, in "achievements.ini" in the save folder (section "achievements").
#include <string_view>

namespace platform {

// The service can keep achievements (there is a save folder).
bool achievements_ready();
// Unlocks the achievement; unlocking it again keeps its first time. False when it could
// not be recorded (bad name, no save folder, failed write).
bool achievement_unlock(std::string_view name);
bool achievement_unlocked(std::string_view name);

}  // namespace platform
