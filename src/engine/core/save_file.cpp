#include "engine/core/save_file.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/jumps.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/seq_context.hpp"
#include "platform/files.hpp"
#include "platform/ini.hpp"
#include "platform/log.hpp"

namespace orvik {

namespace {

constexpr std::string_view section = "engine";

// A map that this scope destroys unless it is released.
class TempMap {
 public:
  TempMap() : handle_(platform::map_create()) {}
  explicit TempMap(platform::Handle h) : handle_(h) {}
  TempMap(const TempMap&) = delete;
  TempMap& operator=(const TempMap&) = delete;
  ~TempMap() {
    if (handle_ > 0 && platform::map_exists(handle_)) platform::map_destroy(handle_);
  }
  platform::Handle get() const { return handle_; }
  platform::Handle release() {
    platform::Handle h = handle_;
    handle_ = -1;
    return h;
  }

 private:
  platform::Handle handle_;
};

std::string map_text(platform::Handle map) {
  return platform::map_exists(map) ? platform::map_write(map) : "0";
}

// The script object whose state is saved: the caller when it is one, else the first one.
platform::Instance* saved_object() {
  platform::Instance* me = self();
  if (me && script_state(*me)) return me;
  std::vector<platform::Instance*> all = script_objects();
  return all.empty() ? nullptr : all.front();
}

// The save record; `plain` writes the object by name.
platform::Handle build_record(platform::Instance& inst, bool plain) {
  ScriptState& s = *script_state(inst);
  platform::Handle m = platform::map_create();
  auto put = [&](const char* key, platform::Value v) {
    platform::map_replace(m, platform::Value(key), std::move(v));
  };
  put("room", current_room());
  if (plain) {
    put("object", platform::object_get_name(inst.object_index()));
  } else {
    put("object", inst.object_index());
  }
  put("x", inst.x);
  put("y", inst.y);
  put("event", s.event_current);
  put("halign_text", ov_halign_text);
  put("halign_label", ov_halign_label);
  put("lineheight_text", ov_lineheight_text);
  put("lineheight_label", ov_lineheight_label);
  put("lang_text", ov_lang_text);
  put("lang_audio", ov_lang_audio);
  put("auto_type", ov_text_auto_pause_indefinite);
  if (ov_save_chapter != -1) put("chapter", ov_save_chapter);
  put("options", map_text(ds_option_result));
  put("read", map_text(ds_read));
  put("style", map_text(ds_style));
  return m;
}

// A record read from a file or given as a map, checked before anything is restored.
struct Record {
  double room = 0;
  int object = -1;
  double x = 0, y = 0;
  double event = 0;
  double halign_text = 0, halign_label = 0;
  double lineheight_text = 1.5, lineheight_label = 1.5;
  platform::Value lang_text = "-1", lang_audio = "-1";
  double auto_type = 0;
  double chapter = -1;  // -1: the save names no chapter (written before it kept one)
  std::string options = "0", read = "0", style = "0";
  // The three maps as the check parsed them ("0" gives none), so a load reads each once.
  struct Parsed {
    std::optional<TempMap> options, read, style;
  };
  std::shared_ptr<Parsed> parsed = std::make_shared<Parsed>();
};

// The keys read as numbers that a load applies, with where each goes in the record.
std::array<std::pair<const char*, double*>, 8> number_keys(Record& r) {
  return {{{"room", &r.room},
           {"event", &r.event},
           {"halign_text", &r.halign_text},
           {"halign_label", &r.halign_label},
           {"lineheight_text", &r.lineheight_text},
           {"lineheight_label", &r.lineheight_label},
           {"auto_type", &r.auto_type},
           {"chapter", &r.chapter}}};
}

bool parse_story_map(const std::string& text, std::optional<TempMap>& into) {
  if (text == "0") return true;
  into.emplace();
  return platform::map_read(into->get(), text);
}

// Defaults of a key that the record lacks, as a plain file's are.
Record defaults() {
  Record r;
  r.room = current_room();
  if (platform::Instance* me = self()) {
    r.object = me->object_index();
    r.x = me->x;
    r.y = me->y;
  }
  return r;
}

// Why the record cannot be restored, or "" when it can.
std::string finish_check(const Record& r) {
  Record::Parsed& p = *r.parsed;
  if (!room_exists_now(to_index(r.room))) return "its room does not exist";
  if (!platform::object_exists(r.object)) return "its object does not exist";
  if (!parse_story_map(r.options, p.options)) return "its option results do not read as a map";
  if (!parse_story_map(r.read, p.read)) return "its read marks do not read as a map";
  if (!parse_story_map(r.style, p.style)) return "its styles do not read as a map";
  return {};
}

// Every save holds the room and the event: a file without them (one cut after its first
// lines) would land the reader at event 0 of wherever they stand.
constexpr const char* required_keys[] = {"room", "event"};

std::optional<Record> record_from_map(platform::Handle m, std::string& why) {
  Record r = defaults();
  for (const char* key : required_keys) {
    if (!platform::map_has(m, platform::Value(key))) {
      why = std::string("it has no ") + key;
      return std::nullopt;
    }
  }
  // A number key that is present must hold a finite number: NaN would pass every range
  // check and land the load on event 0 or make texts 1 px high.
  auto num = [&](const char* key, double& out) {
    platform::Value v = platform::map_find(m, platform::Value(key));
    if (v.is_number() && std::isfinite(v.number())) out = v.number();
    return v.is_undefined() || (v.is_number() && std::isfinite(v.number()));
  };
  auto text = [&](const char* key, std::string& out) {
    platform::Value v = platform::map_find(m, platform::Value(key));
    if (v.is_text()) out = v.text();
    return v.is_undefined() || v.is_text();
  };
  double object = r.object;
  platform::Value ov = platform::map_find(m, platform::Value("object"));
  if (ov.is_text()) {
    object = platform::object_find(ov.text());
  } else if (ov.is_number()) {
    object = ov.number();
  }
  r.object = to_index(object);
  bool numbers_ok = true;
  for (auto [key, out] : number_keys(r)) {
    numbers_ok = num(key, *out) && numbers_ok;
  }
  num("x", r.x);
  num("y", r.y);
  for (auto [key, out] : {std::pair{"lang_text", &r.lang_text}, std::pair{"lang_audio", &r.lang_audio}}) {
    platform::Value v = platform::map_find(m, platform::Value(key));
    if (!v.is_undefined()) *out = v;
  }
  bool maps_ok = text("options", r.options) && text("read", r.read) && text("style", r.style);
  if (!numbers_ok) why = "a number in it is no finite number";
  if (numbers_ok && !maps_ok) why = "a map in it is not a text";
  if (why.empty()) why = finish_check(r);
  if (!why.empty()) return std::nullopt;
  return r;
}

std::optional<Record> record_from_plain(const platform::IniFile& ini, std::string& why) {
  Record r = defaults();
  for (const char* key : required_keys) {
    if (!ini.key_exists(section, key)) {
      why = std::string("it has no ") + key;
      return std::nullopt;
    }
  }
  // A number key that is present must read as a finite number, or the file is refused
  // instead of falling back: the event decides where the load goes, and a NaN line height
  // or alignment would be taken as it is.
  auto finite = [&](const char* key, double& out) {
    double v = 0;
    if (!platform::text_to_number(ini.read_string(section, key, ""), v) || !std::isfinite(v)) return false;
    out = v;
    return true;
  };
  auto strict = [&](const char* key, double& out) {
    return !ini.key_exists(section, key) || finite(key, out);
  };
  bool numbers_ok = true;
  for (auto [key, out] : number_keys(r)) {
    numbers_ok = strict(key, *out) && numbers_ok;
  }
  if (!numbers_ok) {
    why = "a number in it is no finite number";
    return std::nullopt;
  }
  std::string object = ini.read_string(section, "object", platform::object_get_name(r.object));
  r.object = platform::object_find(object);
  // Not applied by a load: a bad position keeps the default.
  finite("x", r.x);
  finite("y", r.y);
  r.lang_text = ini.read_string(section, "lang_text", "-1");
  r.lang_audio = ini.read_string(section, "lang_audio", "-1");
  r.options = ini.read_string(section, "options", "0");
  r.read = ini.read_string(section, "read", "0");
  r.style = ini.read_string(section, "style", "0");
  why = finish_check(r);
  if (!why.empty()) return std::nullopt;
  return r;
}

std::optional<Record> read_record(const platform::IniFile& ini, std::string& why) {
  // Without its section the file is no save (an empty or cut file, the settings file): a
  // load of it would restart the caller's story at event 0 with defaults.
  if (!ini.is_open() || ini.file_refused()) {
    why = "it cannot be read";
    return std::nullopt;
  }
  if (!ini.section_exists(section)) {
    why = "it has no section [engine]";
    return std::nullopt;
  }
  if (ini.key_exists(section, "data")) {
    TempMap m;
    if (!platform::map_read(m.get(), ini.read_string(section, "data", ""))) {
      why = "its record does not read as a map";
      return std::nullopt;
    }
    return record_from_map(m.get(), why);
  }
  return record_from_plain(ini, why);
}

// Reads a save file of either form; nullopt when it is missing or not a valid save (logged
// with the reason).
std::optional<Record> read_file(std::string_view file) {
  if (!platform::file_exists(file)) return std::nullopt;
  std::string why;
  std::optional<Record> r = read_record(platform::IniFile::open(file), why);
  if (!r) platform::log_error("save file \"" + std::string(file) + "\" refused: " + why);
  return r;
}

void restore_map(int& global, const std::string& text, std::optional<TempMap>& parsed) {
  if (text == "0") return;
  if (!platform::map_exists(global)) global = platform::map_create();
  if (parsed)
    platform::map_swap(global, parsed->get());
  else
    platform::map_read(global, text);
}

void restore_story_maps(const Record& r) {
  restore_map(ds_option_result, r.options, r.parsed->options);
  restore_map(ds_style, r.style, r.parsed->style);
  restore_map(ds_read, r.read, r.parsed->read);
}

// The record as a map, for orvik_file_load_map.
platform::Handle record_to_map(const Record& r) {
  platform::Handle m = platform::map_create();
  auto put = [&](const char* key, platform::Value v) {
    platform::map_replace(m, platform::Value(key), std::move(v));
  };
  put("room", r.room);
  put("object", r.object);
  put("x", r.x);
  put("y", r.y);
  put("event", r.event);
  put("halign_text", r.halign_text);
  put("halign_label", r.halign_label);
  put("lineheight_text", r.lineheight_text);
  put("lineheight_label", r.lineheight_label);
  put("lang_text", r.lang_text);
  put("lang_audio", r.lang_audio);
  put("auto_type", r.auto_type);
  if (r.chapter != -1) put("chapter", r.chapter);
  put("options", r.options);
  put("read", r.read);
  put("style", r.style);
  return m;
}

}  // namespace

platform::Value sys_lang_from_save(const platform::Value& saved) {
  if (!saved.is_text()) return saved;
  for (unsigned char c : saved.text()) {
    if (std::isalpha(c) || c >= 0x80) return saved;
  }
  double n = 0;
  if (platform::text_to_number(saved.text(), n)) return platform::Value(n);
  return saved;
}

int orvik_file_save(std::string_view file) {
  return orvik_file_save(file, 1);
}

int orvik_file_save(std::string_view file, double encrypt) {
  platform::Instance* inst = saved_object();
  if (!inst) return 0;
  bool plain = encrypt == 0;
  // Written new: what else the file held is not the game's and goes (a file that grew with
  // junk would otherwise be read and written whole at every save).
  platform::IniFile ini = platform::IniFile::replace(file);
  if (!ini.is_open()) return 0;
  TempMap record(build_record(*inst, plain));
  if (!plain) {
    ini.write_string(section, "data", platform::map_write(record.get()));
  } else {
    platform::Handle m = record.get();
    for (const platform::Value& key : platform::map_keys(m)) {
      platform::Value v = platform::map_find(m, key);
      const std::string& k = key.text();
      bool as_text = k == "object" || k == "lang_text" || k == "lang_audio" || k == "options" ||
                     k == "read" || k == "style";
      if (as_text) {
        ini.write_string(section, k, v.is_text() ? v.text() : v.to_string());
      } else {
        ini.write_real(section, k, v.number());
      }
    }
  }
  return ini.close() && platform::file_exists(file) ? 1 : 0;
}

platform::Value orvik_file_save_map() {
  platform::Instance* inst = saved_object();
  if (!inst) return platform::Value();
  return platform::Value(build_record(*inst, false));
}

int orvik_file_load(std::string_view file) {
  std::optional<Record> r = read_file(file);
  if (!r) return 0;
  ov_halign_text = r->halign_text;
  ov_halign_label = r->halign_label;
  ov_lineheight_text = r->lineheight_text;
  ov_lineheight_label = r->lineheight_label;
  ov_text_auto_pause_indefinite = r->auto_type;
  ov_save_chapter = r->chapter;
  restore_map(ds_option_result, r->options, r->parsed->options);
  restore_map(ds_style, r->style, r->parsed->style);
  ov_lang_text = sys_lang_from_save(r->lang_text);
  ov_lang_audio = sys_lang_from_save(r->lang_audio);
  restore_map(ds_read, r->read, r->parsed->read);
  platform::Instance* me = self();
  orvik_room_goto(to_index(r->room), platform::Value(r->event), r->object);
  if (me && me->alive()) release_and_clear(*me, true);
  return 1;
}

platform::Value orvik_file_load_map(const platform::Value& file_or_map) {
  if (file_or_map.is_text()) {
    std::optional<Record> r = read_file(file_or_map.text());
    if (!r) return platform::Value();
    restore_story_maps(*r);
    return platform::Value(record_to_map(*r));
  }
  platform::Handle m = to_index(file_or_map.number());
  if (!file_or_map.is_number() || !platform::map_exists(m)) return platform::Value();
  std::string why;
  std::optional<Record> r = record_from_map(m, why);
  if (!r) return platform::Value();
  restore_story_maps(*r);
  return file_or_map;
}

int orvik_file_delete(std::string_view file) {
  if (!platform::file_exists(file)) return 0;
  return platform::file_delete(file) ? 1 : 0;
}

}  // namespace orvik
