// Save files in both forms: the input is the whole file (plain form, or a map form whose
// "data" line it holds), or, when its first byte is odd, the serialised record put into a
// map-form file. It is read as loading reads it; what loads is then typeset with the line
// heights it set.
#include <string>

#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/typeset.hpp"
#include "platform/containers.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  fuzz::Bytes in(data, size);
  const bool record_only = in.byte() & 1;
  std::string body(in.rest());
  if (record_only) {
    for (char& c : body)
      if (c == '\n' || c == '\r') c = ' ';
    body = "[engine]\ndata=" + body + "\n";
  }
  fuzz::empty_save_dir();
  fuzz::put_file("save", body);
  platform::Instance& self = fuzz::fresh_object();
  orvik::SelfScope scope(&self);
  orvik::sys_orvik_config();

  platform::Value record = orvik::orvik_file_load_map(platform::Value("save"));
  if (record.is_number() && platform::map_exists(static_cast<platform::Handle>(record.number()))) {
    platform::Handle m = static_cast<platform::Handle>(record.number());
    // The record again, as a map: what a file gave, a map gives too.
    orvik::orvik_file_load_map(record);
    orvik::ov_lineheight_text = platform::map_find(m, platform::Value("lineheight_text")).number();
    orvik::ov_lineheight_label = platform::map_find(m, platform::Value("lineheight_label")).number();
    orvik::ov_halign_text = platform::map_find(m, platform::Value("halign_text")).number();
    platform::map_destroy(m);
    orvik::ScriptState& s = *orvik::self_state();
    int row = orvik::table_add_row(orvik::TableKind::text, s.ds_text);
    orvik::sys_text_init(s.ds_text, row, "A line\\nand another", platform::Value(""), orvik::ov_halign_text,
                         400, orvik::ov_lineheight_text, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, -4, -4, 25);
    int label = orvik::table_add_row(orvik::TableKind::label, s.ds_label);
    orvik::sys_text_init(s.ds_label, label, "A label", platform::Value("A label"), 0, 400,
                         orvik::ov_lineheight_label, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, -4, -4, 0);
  }
  // Saving after it, in both forms, writes files that read back.
  for (double form : {0.0, 1.0}) {
    if (orvik::orvik_file_save("again", form) != 1) continue;
    platform::Value back = orvik::orvik_file_load_map(platform::Value("again"));
    if (!back.is_number()) __builtin_trap();
    platform::map_destroy(static_cast<platform::Handle>(back.number()));
  }
  return 0;
}
