// Save files in both forms: the input is the whole file (plain form, or a map form whose
// "data" line it holds), or, when its first byte is odd, the serialised record put into a
// map-form file. It is read as loading reads it; what loads is then typeset with the line
// heights it set, and saved again (with the first byte's second bit, under a file-size
// limit that the saves cannot fit).
#include <optional>
#include <string>

#include <sys/resource.h>

#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/typeset.hpp"
#include "platform/containers.hpp"
#include "platform/files.hpp"
#include "platform/ini.hpp"
#include "support.hpp"

namespace {

// Every save holds its room and its event: a record that loads came from a text with both.
bool holds_room_and_event(std::string_view body, bool record_only) {
  if (record_only || body.find("data=") != std::string_view::npos) return true;
  platform::IniFile ini = platform::IniFile::parse(body);
  return ini.key_exists("engine", "room") && ini.key_exists("engine", "event");
}

// What a save writes is its own section alone: no header but the first.
bool only_its_section(const std::string& text) {
  return text.starts_with("[engine]") && text.find("\n[") == std::string::npos;
}

// A file-size limit under what a save writes: the save fails as any failed write does.
class SizeLimit {
 public:
  explicit SizeLimit(bool on) : on_(on) {
    if (!on_) return;
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tight = saved_;
    tight.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~SizeLimit() {
    if (on_) setrlimit(RLIMIT_FSIZE, &saved_);
  }
  SizeLimit(const SizeLimit&) = delete;
  SizeLimit& operator=(const SizeLimit&) = delete;

 private:
  bool on_;
  rlimit saved_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  fuzz::Bytes in(data, size);
  const std::uint8_t mode = in.byte();
  const bool record_only = mode & 1;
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
  if (record.is_number() && !holds_room_and_event(body, record_only)) __builtin_trap();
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
  // Saving after it, in both forms, writes files that read back and hold nothing else, also
  // over the input's own file; under a file-size limit the saves fail and the file stays.
  const bool limited = mode & 2;
  for (const char* file : {"again", "save"}) {
    for (double form : {0.0, 1.0}) {
      int saved = 0;
      {
        SizeLimit limit(limited);
        saved = orvik::orvik_file_save(file, form);
      }
      if (limited && saved == 1) __builtin_trap();
      if (saved != 1) continue;
      platform::Value back = orvik::orvik_file_load_map(platform::Value(file));
      if (!back.is_number()) __builtin_trap();
      platform::map_destroy(static_cast<platform::Handle>(back.number()));
      std::optional<std::string> text = platform::read_text_file(file);
      if (!text || !only_its_section(*text)) __builtin_trap();
    }
  }
  return 0;
}
