// Markup and typing: any source typeset as a text or a label row with any of a few odd
// layout numbers, then typed to its end (or for a bounded number of passes).
#include <algorithm>

#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/markup_events.hpp"
#include "engine/text/text_columns.hpp"
#include "engine/text/typeset.hpp"
#include "engine/text/typewriter.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  fuzz::Bytes in(data, size);
  platform::Instance& self = fuzz::fresh_object();
  orvik::SelfScope scope(&self);
  orvik::ScriptState& s = *orvik::self_state();
  s.time_speed = 60;
  s.time_frame = 1.0 / 60;
  s.time_offset = 1;
  const bool label = in.byte() & 1;
  const double halign = in.number(), linebreak = in.byte() * 8.0, lineheight = in.number();
  const double font = in.byte() % 12, speed = in.number();
  const double shadow = in.number(), outline = in.number();
  orvik::ov_pause = 0;
  orvik::ov_text_auto = in.byte() & 1;

  platform::Handle table = label ? s.ds_label : s.ds_text;
  int row = orvik::table_add_row(label ? orvik::TableKind::label : orvik::TableKind::text, table);
  std::string_view source = in.rest();
  orvik::sys_text_init(table, row, source, platform::Value(std::string(source.substr(0, 16))), halign,
                       linebreak, lineheight, font, 0xFFFFFF, 0x00FF00, 0xFFFFFF, 0x0000FF, shadow, outline,
                       speed);
  for (std::size_t pass = 0; pass < std::min<std::size_t>(2 * size + 16, 400); ++pass) {
    orvik::sys_text_perform(table, row);
    if (platform::grid_get(table, orvik::text::tc::text_done, row).number() == 1) break;
  }
  orvik::markup_events_discard();
  return 0;
}
