#pragma once
// The sound rows chapter one and its Turkish tellings start alike (the rain's volume is each
// telling's own).
#include "asset_ids.hpp"
#include "story/chapter_form.hpp"

namespace story::chapter1_sounds {

inline constexpr Sound alarm_clock{"sfx_alarm_clock", assets::sounds::sfx_alarm_clock, 1, 2, true};
inline constexpr Sound slow_knock{"sfx_slow_knock", assets::sounds::sfx_slow_knock, 1, 0, false};
inline constexpr Sound sheet{"sfx_00_27_carsaf", assets::sounds::sfx_00_27_carsaf, 1, 2, false};
inline constexpr Sound bed_creak{"sfx_01_yatak_gicirtisi", assets::sounds::sfx_01_yatak_gicirtisi, 1, 2,
                                 false};
inline constexpr Sound footsteps{"sfx_ayakpatpat", assets::sounds::sfx_ayakpatpat, 1, 0, false};

}  // namespace story::chapter1_sounds
