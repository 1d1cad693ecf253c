#pragma once
// The sound rows chapter one and its Turkish tellings start alike (the rain's volume is each
// telling's own).
#include "story/chapter_form.hpp"

namespace story::chapter1_sounds {

inline constexpr Sound alarm_clock{"sfx_alarm_clock", 39, 1, 2, true};
inline constexpr Sound slow_knock{"sfx_slow_knock", 0, 1, 0, false};
inline constexpr Sound sheet{"sfx_00_27_carsaf", 43, 1, 2, false};
inline constexpr Sound bed_creak{"sfx_01_yatak_gicirtisi", 6, 1, 2, false};
inline constexpr Sound footsteps{"sfx_ayakpatpat", 40, 1, 0, false};

}  // namespace story::chapter1_sounds
