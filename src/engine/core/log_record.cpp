/*
 * Keeps the backlog as a table of story steps, one row per event index, where a row holds its own
 * table of text records and a string of sound names. A record goes straight into the step with its
 * index, or, given index -1, waits in the "log" queue until sys_queue_submit commits it.
 * orvik_log_init has to come first, because adds are dropped while ds_log does not exist or
 * ov_log_max is below 1. Grid cells hold the handles of nested tables, lists and surfaces, so
 * teardown releases those before the grid that names them.
 */
#include "engine/core/log_record.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/numbers.hpp"
#include "engine/core/seq_context.hpp"
#include "platform/audio/audio.hpp"
#include "platform/system.hpp"

namespace orvik {

// Holds -1 while nothing is pending. sys_queue_enqueue creates the grid on demand, and submit or
// destroy puts -1 back.
platform::Handle sys_queue_log = -1;

namespace {

void forget_queues();
// A restart frees every container: pending queues must not keep handles that a new table
// could take over.
[[maybe_unused]] const int restart_hook = platform::on_game_restart([] { forget_queues(); });

namespace lq = col::log_queue;
namespace lt = col::backlog_text;
namespace bl = col::backlog;

constexpr int default_font = 4;
constexpr double white = 16777215;
// Marks "no shadow" or "no outline" in a record; sys_log_get_style writes no tag for a part set to
// it.
constexpr double no_colour = -4;

// Queues other than "log" (nothing in the engine uses them, but the names are open).
std::map<std::string, platform::Handle, std::less<>>& other_queues() {
  // The transparent std::less<> lets find take a string_view without building a string first.
  static std::map<std::string, platform::Handle, std::less<>> queues;
  return queues;
}

// Returns a reference so that callers can store a new handle or -1 directly in the slot. An
// unknown name gets an entry of -1. References into a std::map survive later insertions, but not
// the clear in forget_queues.
platform::Handle& queue_slot(std::string_view name) {
  if (name == "log") return sys_queue_log;
  auto& queues = other_queues();
  auto it = queues.find(name);
  if (it == queues.end()) it = queues.emplace(std::string(name), -1).first;
  return it->second;
}

// Only drops the handles and destroys no grid, so it fits a restart alone; to discard a queue
// during play, use sys_queue_destroy.
void forget_queues() {
  sys_queue_log = -1;
  other_queues().clear();
}

// Both parts matter: orvik_log_clear leaves ov_log_max as it was but sets ds_log to -1, which
// turns recording off until the next init.
bool logging_on() {
  return ov_log_max >= 1 && platform::grid_exists(ds_log);
}

// Frees one step's text records with the surface and line-width list each may own. Both cells
// start at -1 in add_record, so a record that never received either is passed over by the > 0
// tests.
void free_record_table(platform::Handle records) {
  if (!platform::grid_exists(records)) return;
  int h = platform::grid_height(records);
  for (int r = 0; r < h; ++r) {
    int surf = to_index(platform::grid_cell(records, col::surf, r).number());
    if (surf > 0) surface_release(surf);  // a lost surface too: it still holds its slot
    platform::Handle widths = to_index(platform::grid_cell(records, lt::line_widths, r).number());
    if (widths > 0 && platform::list_exists(widths)) platform::list_destroy(widths);
  }
  platform::grid_destroy(records);
}

// Frees the three backlog tables (what orvik_log_clear frees) and sets their globals to -1.
void free_backlog_tables() {
  if (platform::grid_exists(ds_log)) {
    int h = platform::grid_height(ds_log);
    for (int r = 0; r < h; ++r) {
      // The record table's handle lives only in this cell, so it must be freed before ds_log is
      // destroyed below.
      free_record_table(to_index(platform::grid_cell(ds_log, bl::log_text_grid, r).number()));
    }
    platform::grid_destroy(ds_log);
  }
  ds_log = -1;
  if (platform::grid_exists(ds_log_queue)) {
    // Row 0 can be read without a height check because orvik_log_init creates this grid with
    // exactly one row.
    platform::Handle q = to_index(platform::grid_cell(ds_log_queue, col::replay::replay_queue, 0).number());
    if (q > 0 && platform::queue_exists(q)) {
      // The head of the queue is the clip being replayed; its start offset is set back to 0 before
      // the replay instance is stopped.
      if (!platform::queue_empty(q)) {
        // Only the replay's own playback: a story voice of the same clip plays on.
        platform::audio::sound_set_start(to_index(platform::queue_head(q).number()), 0);
        platform::audio::stop(
            to_index(platform::grid_cell(ds_log_queue, col::replay::replay_instance, 0).number()));
      }
      platform::queue_destroy(q);
    }
    platform::grid_destroy(ds_log_queue);
  }
  ds_log_queue = -1;
  if (platform::grid_exists(ds_log_button)) {
    int h = platform::grid_height(ds_log_button);
    for (int r = 0; r < h; ++r) {
      int surf = to_index(platform::grid_cell(ds_log_button, col::surf, r).number());
      if (surf > 0) surface_release(surf);
    }
    platform::grid_destroy(ds_log_button);
  }
  ds_log_button = -1;
}

// Returns the row of the step with this event index, or -1. It searches from the bottom because
// rows are sorted by index and additions mostly concern the latest steps. The caller must have
// checked that ds_log exists.
int find_step(double index) {
  for (int r = platform::grid_height(ds_log) - 1; r >= 0; --r) {
    if (platform::grid_cell(ds_log, bl::log_index, r).number() == index) return r;
  }
  return -1;
}

// The arguments of one orvik_log_add call. The given count is 2, 3 or 12 and decides which fields
// count: below 3 the name is ignored, below 12 the font, colours, alignment and line height are
// replaced by defaults.
struct Record {
  platform::Value index, data, name, font, c1, c2, c3, c4, shadow, outline, align, height;
  int given = 2;  // how many arguments the caller gave
};

// Either queues the record (index -1) or writes it into its step, creating the step if needed.
// Text becomes a new row in the step's record table, while a valid sound adds its name to the
// step's clip string.
void add_record(const Record& rec) {
  if (!logging_on()) return;
  // Index -1 means the step after the newest one. With 7 as the newest index the record is queued
  // for 8, and a second one queued before the submit also gets 8, so both land in the same step.
  // On an empty backlog orvik_log_get_index gives -1 and the record is queued for 0.
  if (rec.index.number() == -1 && rec.index.is_number()) {
    bool has_name = rec.given >= 3;
    bool full = rec.given >= 12;
    platform::Value qindex(orvik_log_get_index(-1) + 1);
    // Defaults are filled in now, so the queued row has all 12 columns and the commit can pass it
    // on as a full 12-argument add. The line height is therefore the one in force when the record
    // was queued.
    sys_queue_enqueue(
        "log", {qindex, rec.data, has_name ? rec.name : platform::Value(""),
                full ? rec.font : platform::Value(default_font), full ? rec.c1 : platform::Value(white),
                full ? rec.c2 : platform::Value(white), full ? rec.c3 : platform::Value(white),
                full ? rec.c4 : platform::Value(white), full ? rec.shadow : platform::Value(no_colour),
                full ? rec.outline : platform::Value(no_colour), full ? rec.align : platform::Value(0),
                full ? rec.height : platform::Value(ov_lineheight_text)});
    return;
  }

  double index = rec.index.number();
  int step = find_step(index);
  if (step < 0) {
    int h = platform::grid_height(ds_log);
    platform::grid_resize(ds_log, bl::width, h + 1);
    platform::grid_set(ds_log, bl::log_index, h, index);
    // The new step starts with a record table of no rows and an empty clip string, so the code
    // below can append to either.
    platform::grid_set(ds_log, bl::log_text_grid, h, platform::grid_create(lt::width, 0));
    platform::grid_set(ds_log, bl::log_clips, h, "");
    platform::grid_sort(ds_log, bl::log_index, true);
    // Sorting may move the new row, so it is looked up again. With steps 3 and 5 present, index 4
    // is appended at row 2 and ends up at row 1.
    step = find_step(index);
  }

  if (rec.data.is_text()) {
    platform::Handle records = to_index(platform::grid_cell(ds_log, bl::log_text_grid, step).number());
    if (!platform::grid_exists(records)) {
      records = platform::grid_create(lt::width, 0);
      platform::grid_set(ds_log, bl::log_text_grid, step, records);
    }
    int r = platform::grid_height(records);
    platform::grid_resize(records, lt::width, r + 1);
    bool full = rec.given >= 12;
    std::string raw = rec.data.text();
    if (rec.given >= 3) {
      platform::grid_set(records, lt::speaker, r, rec.name);
      // The speaker's name, wrapped in its style tags, becomes the first line of the raw text. The
      // plain name is kept in its own cell, where apply_style_update looks for it.
      raw = sys_log_get_style(rec.name) + std::string(log_line_break) + raw;
    } else {
      platform::grid_set(records, lt::speaker, r, "");
    }
    platform::grid_set(records, col::height, r, 0);
    platform::grid_set(records, lt::char_y_start, r, 0);
    platform::grid_set(records, col::col1, r, full ? rec.c1 : platform::Value(white));
    platform::grid_set(records, col::col2, r, full ? rec.c2 : platform::Value(white));
    platform::grid_set(records, col::col3, r, full ? rec.c3 : platform::Value(white));
    platform::grid_set(records, col::col4, r, full ? rec.c4 : platform::Value(white));
    platform::grid_set(records, col::alpha, r, 1);
    // No surface yet; free_record_table releases only values above 0.
    platform::grid_set(records, col::surf, r, -1);
    platform::grid_set(records, lt::font, r, full ? rec.font : platform::Value(default_font));
    platform::grid_set(records, lt::shadow, r, full ? rec.shadow : platform::Value(no_colour));
    platform::grid_set(records, lt::outline, r, full ? rec.outline : platform::Value(no_colour));
    platform::grid_set(records, lt::text_wrapped, r, 0);
    platform::grid_set(records, lt::text_raw, r, raw);
    platform::grid_set(records, lt::halign, r, full ? rec.align : platform::Value(0));
    platform::grid_set(records, lt::lineheight, r, full ? rec.height : platform::Value(ov_lineheight_text));
    // No width list yet, and -1 keeps free_record_table from treating the cell as a list handle.
    platform::grid_set(records, lt::line_widths, r, -1);
  } else if (rec.data.is_number() && rec.data.number() != -4 && sound_valid(to_index(rec.data.number()))) {
    // Names are joined with a trailing separator: after "door" and "bell" the cell reads
    // "door|bell|". The sound's name is stored, not its index.
    std::string clips = platform::grid_get(ds_log, bl::log_clips, step).text();
    clips += sound_name(to_index(rec.data.number()));
    clips += "|";
    platform::grid_set(ds_log, bl::log_clips, step, clips);
  }

  // Row 0 has the lowest index, so the oldest step goes first. One removal is enough per call,
  // since a call adds at most one step. With a maximum of 50, adding the 51st step drops the
  // first. The record table has to be freed before its row disappears.
  if (platform::grid_height(ds_log) > ov_log_max) {
    free_record_table(to_index(platform::grid_cell(ds_log, bl::log_text_grid, 0).number()));
    platform::grid_delete_row(ds_log, 0);
  }
}

// Handles a queued row whose data is -4: it gives a new look to the last text this speaker has in
// the step, and adds nothing. Colours, shadow, outline, alignment and line height are replaced,
// while the font and the raw text stay as recorded.
void apply_style_update(platform::Handle queue, int row) {
  // A narrower queue lacks the style columns read below.
  if (!platform::grid_exists(ds_log) || platform::grid_width(queue) < lq::width) return;
  int step = find_step(platform::grid_cell(queue, lq::qindex, row).number());
  if (step < 0) return;
  platform::Handle records = to_index(platform::grid_cell(ds_log, bl::log_text_grid, step).number());
  if (!platform::grid_exists(records)) return;
  platform::Value name = platform::grid_get(queue, lq::qname, row);
  // Searching upwards finds the speaker's latest record first; the return after the update leaves
  // earlier ones unchanged.
  for (int r = platform::grid_height(records) - 1; r >= 0; --r) {
    if (platform::grid_get(records, lt::speaker, r) != name) continue;
    platform::grid_set(records, col::col1, r, platform::grid_get(queue, lq::qcol1, row));
    platform::grid_set(records, col::col2, r, platform::grid_get(queue, lq::qcol2, row));
    platform::grid_set(records, col::col3, r, platform::grid_get(queue, lq::qcol3, row));
    platform::grid_set(records, col::col4, r, platform::grid_get(queue, lq::qcol4, row));
    platform::grid_set(records, lt::shadow, r, platform::grid_get(queue, lq::qshadow, row));
    platform::grid_set(records, lt::outline, r, platform::grid_get(queue, lq::qoutline, row));
    platform::grid_set(records, lt::halign, r, platform::grid_get(queue, lq::qalign, row));
    platform::grid_set(records, lt::lineheight, r, platform::grid_get(queue, lq::qheight, row));
    return;
  }
}

}  // namespace

// ---- the backlog object ----

namespace {

// Every variable of a backlog object, readable and writable by name.
struct FieldRef {
  // Describes one variable by name and by a single non-null member pointer out of four, chosen by
  // the member's type and by which of the two state types declares it. get_var and set_var act on
  // whichever pointer is set.
  std::string_view name;
  double LogObjectState::*number = nullptr;
  platform::Value LogObjectState::*value = nullptr;
  int EngineObjectState::*flag = nullptr;
  double EngineObjectState::*engine = nullptr;
};

// The position of the initializer selects the pointer: second for a double of LogObjectState,
// third for a Value, fourth for an int flag, fifth for a double of EngineObjectState. Leading
// nullptrs must be kept when a row is added.
constexpr FieldRef log_object_fields[] = {
    {"button_count", &LogObjectState::button_count},
    {"button_hover", nullptr, &LogObjectState::button_hover},
    {"button_active", nullptr, &LogObjectState::button_active},
    {"button_result", nullptr, &LogObjectState::button_result},
    {"mouse_hover", nullptr, nullptr, &EngineObjectState::mouse_hover},
    {"mouse_hover_enable", nullptr, nullptr, &EngineObjectState::mouse_hover_enable},
    {"mouse_hover_check", nullptr, nullptr, &EngineObjectState::mouse_hover_check},
    {"mouse_xprevious", nullptr, nullptr, nullptr, &EngineObjectState::mouse_xprevious},
    {"mouse_yprevious", nullptr, nullptr, nullptr, &EngineObjectState::mouse_yprevious},
    {"time_frame", nullptr, nullptr, nullptr, &EngineObjectState::time_frame},
    {"time_speed", nullptr, nullptr, nullptr, &EngineObjectState::time_speed},
    {"time_target", nullptr, nullptr, nullptr, &EngineObjectState::time_target},
    {"time_offset", nullptr, nullptr, nullptr, &EngineObjectState::time_offset},
    {"log_current", &LogObjectState::log_current},
    {"log_count", &LogObjectState::log_count},
    {"log_event", &LogObjectState::log_event},
    {"log_y", &LogObjectState::log_y},
    {"log_ycurrent", &LogObjectState::log_ycurrent},
    {"log_touch_active", &LogObjectState::log_touch_active},
    {"log_touch_friction", &LogObjectState::log_touch_friction},
    {"log_touch_momentum", &LogObjectState::log_touch_momentum},
    {"log_touch_yoffset", &LogObjectState::log_touch_yoffset},
};

const FieldRef* find_field(std::string_view name) {
  for (const FieldRef& f : log_object_fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace

// log_touch is a pair and has no single value; the display uses the typed field.
bool LogObjectState::get_var(std::string_view name, platform::Value& out) const {
  // An unknown name returns false and leaves out untouched.
  const FieldRef* f = find_field(name);
  if (!f) return false;
  if (f->number) out = this->*(f->number);
  if (f->value) out = this->*(f->value);
  if (f->flag) out = this->*(f->flag);
  if (f->engine) out = this->*(f->engine);
  return true;
}

bool LogObjectState::set_var(std::string_view name, const platform::Value& v) {
  const FieldRef* f = find_field(name);
  if (!f) return false;
  if (f->number) this->*(f->number) = v.number();
  if (f->value) this->*(f->value) = v;
  // Flags are ints, so the number goes through to_index first.
  if (f->flag) this->*(f->flag) = to_index(v.number());
  if (f->engine) this->*(f->engine) = v.number();
  return true;
}

bool LogObjectState::has_var(std::string_view name) const {
  // Includes log_touch, which get_var and set_var refuse, so a true result does not promise that
  // the variable can be read by name.
  return name == "log_touch" || find_field(name);
}

LogObjectState* log_object_state(platform::Instance& inst) {
  platform::InstanceData* d = inst.data.get();
  // The kind tag is tested before the cast, because an instance's data may be another kind of
  // engine state. Null means no data or a different kind.
  return d && d->kind == engine_kind_log ? static_cast<LogObjectState*>(d) : nullptr;
}

// Sets up the calling instance as the backlog object and builds empty tables. It can be called
// again: the old tables are freed first, and existing backlog state on the caller is replaced by a
// new one.
void orvik_log_init(double max_steps) {
  ov_log_max = max_steps;
  if (platform::Instance* me = self()) {
    if (!me->data || log_object_state(*me)) {
      auto st = std::make_unique<LogObjectState>();
      st->time_frame = frame_time_seconds();
      st->time_speed = game_speed();
      st->time_target = st->time_speed > 0 ? 1.0 / st->time_speed : 0;
      // The ratio of the real frame time to the intended one. At a speed of 60 the target is 1/60
      // s, so a frame of 1/30 s gives 2 and a touch friction of 1. A speed of 0 gives a target of
      // 0, and the offset falls back to 1 instead of dividing by it.
      st->time_offset = st->time_target > 0 ? st->time_frame / st->time_target : 1;
      st->log_touch_friction = 0.5 * st->time_offset;
      st->mouse_xprevious = gui_mouse_x();
      st->mouse_yprevious = gui_mouse_y();
      me->data = std::move(st);
    } else {
      // An instance that already holds other engine state keeps it; the backlog variables
      // go into its variable map.
      const LogObjectState defaults;
      for (const FieldRef& f : log_object_fields) {
        platform::Value v;
        // Only variables declared in LogObjectState are copied; the timing and mouse ones belong
        // to EngineObjectState and are left out.
        if ((f.number || f.value) && defaults.get_var(f.name, v)) me->set_var(f.name, v);
      }
    }
  }
  // Must come before the new tables are created, since the globals are the only way to reach the
  // old ones and are overwritten below.
  free_backlog_tables();
  // A new backlog object starts hidden, even when the last one was left with its view
  // shown; the story's pause was the view's.
  if (ov_log_visible == 1) ov_pause = 0;
  ov_log_visible = 0;
  ov_log_alpha = 0;
  ds_log = platform::grid_create(bl::width, 0);
  ds_log_button = table_create(TableKind::log_button);
  // A single row describes the voice replay, and -1 in its three cells means that nothing is being
  // replayed.
  ds_log_queue = platform::grid_create(col::replay::width, 1);
  platform::grid_set(ds_log_queue, col::replay::replay_row, 0, -1);
  platform::grid_set(ds_log_queue, col::replay::replay_queue, 0, -1);
  platform::grid_set(ds_log_queue, col::replay::replay_instance, 0, -1);
}

// ---- recording ----

void orvik_log_add(const platform::Value& index, const platform::Value& data) {
  Record r;
  r.index = index;
  r.data = data;
  r.given = 2;
  add_record(r);
}

void orvik_log_add(const platform::Value& index, const platform::Value& data,
                   const platform::Value& speaker) {
  Record r;
  r.index = index;
  r.data = data;
  r.name = speaker;
  r.given = 3;
  add_record(r);
}

void orvik_log_add(const platform::Value& index, const platform::Value& data, const platform::Value& speaker,
                   const platform::Value& font, const platform::Value& col1, const platform::Value& col2,
                   const platform::Value& col3, const platform::Value& col4, const platform::Value& shadow,
                   const platform::Value& outline, const platform::Value& halign,
                   const platform::Value& lineheight) {
  add_record({index, data, speaker, font, col1, col2, col3, col4, shadow, outline, halign, lineheight, 12});
}

void orvik_log_clear() {
  orvik_log_clear(0);
}

// Frees the backlog and hides its view, ending the pause if the view was shown. Later adds are
// ignored until orvik_log_init runs again. With destroy 1 the calling instance is destroyed as
// well.
void orvik_log_clear(double destroy) {
  free_backlog_tables();
  if (ov_log_visible == 1) ov_pause = 0;
  ov_log_alpha = 0;
  ov_log_visible = 0;
  if (destroy == 1) {
    if (platform::Instance* me = self()) platform::instance_destroy(me);
  }
}

int orvik_log_count() {
  return platform::grid_exists(ds_log) ? platform::grid_height(ds_log) : 0;
}

// Turns a position in the backlog into an event index: 0 is the oldest step, a negative n the
// newest, and a position past the end is clamped. With steps 4, 5 and 9, n = 1 gives 5, while both
// -1 and 10 give 9. Without any step the result is -1.
int orvik_log_get_index(double n) {
  if (!platform::grid_exists(ds_log)) return -1;
  int h = platform::grid_height(ds_log);
  if (h == 0) return -1;
  int row = n >= 0 ? std::min(to_index(n), h - 1) : h - 1;
  return to_index(platform::grid_cell(ds_log, bl::log_index, row).number());
}

// Builds the speaker's name with markup from the style map, whose keys are "ds_label_", the name
// and a suffix. Opening tags are appended and closing tags prepended, so they nest: a font and a
// colour give [font][color]name[/color][/font]. A name without style entries comes back unchanged.
std::string sys_log_get_style(const platform::Value& name) {
  if (!platform::map_exists(ds_style)) ds_style = platform::map_create();
  std::string base = "ds_label_" + name.to_string();
  auto key = [&](const char* suffix) { return platform::Value(base + suffix); };
  std::string open, close;
  if (platform::map_has(ds_style, key("_font"))) {
    open += "[font=" + font_name(to_index(platform::map_find(ds_style, key("_font")).number())) + "]";
    close = "[/font]" + close;
  }
  // The other colours count only when _c1 exists, and a missing one repeats the one before it.
  // With _c1 = A and _c3 = B the tag holds A,A,B,B.
  if (platform::map_has(ds_style, key("_c1"))) {
    std::string c1 = make_color_rgb_to_hex(platform::map_find(ds_style, key("_c1")));
    std::string c2 = platform::map_has(ds_style, key("_c2"))
                         ? make_color_rgb_to_hex(platform::map_find(ds_style, key("_c2")))
                         : c1;
    std::string c3 = platform::map_has(ds_style, key("_c3"))
                         ? make_color_rgb_to_hex(platform::map_find(ds_style, key("_c3")))
                         : c2;
    std::string c4 = platform::map_has(ds_style, key("_c4"))
                         ? make_color_rgb_to_hex(platform::map_find(ds_style, key("_c4")))
                         : c3;
    open += "[color=" + c1 + "," + c2 + "," + c3 + "," + c4 + "]";
    close = "[/color]" + close;
  }
  for (const char* part : {"shadow", "outline"}) {
    platform::Value k = key((std::string("_") + part).c_str());
    if (!platform::map_has(ds_style, k)) continue;
    platform::Value c = platform::map_find(ds_style, k);
    if (c.is_number() && c.number() == no_colour) continue;
    open += std::string("[") + part + "=" + make_color_rgb_to_hex(c) + "]";
    close = std::string("[/") + part + "]" + close;
  }
  return open + name.to_string() + close;
}

// ---- named queues ----

void sys_queue_enqueue(std::string_view name, std::initializer_list<platform::Value> values) {
  // Held by reference, so a grid created below is stored in the slot itself.
  platform::Handle& table = queue_slot(name);
  int n = std::max<int>(1, static_cast<int>(values.size()));
  if (!platform::grid_exists(table)) table = platform::grid_create(n, 0);
  // The grid widens to its longest row and never shrinks, so a short row cannot cut off columns of
  // earlier ones.
  int w = std::max(platform::grid_width(table), n);
  int r = platform::grid_height(table);
  platform::grid_resize(table, w, r + 1);
  int x = 0;
  for (const platform::Value& v : values) platform::grid_set(table, x++, r, v);
}

// Commits the queued rows in order and destroys the queue. Order matters: a text row for step 8
// creates that step, so a style row queued after it finds the record to change. While logging is
// off the rows are discarded.
void sys_queue_submit(std::string_view name) {
  platform::Handle& slot = queue_slot(name);
  if (!platform::grid_exists(slot)) {
    slot = -1;
    return;
  }
  // Taken out first: a commit may not re-enter this queue.
  platform::Handle table = slot;
  slot = -1;
  int h = platform::grid_height(table);
  int w = platform::grid_width(table);
  for (int r = 0; r < h; ++r) {
    // Columns beyond the queue's width read as an empty Value, so narrow rows can still be passed
    // on.
    auto cell = [&](int c) { return c < w ? platform::grid_get(table, c, r) : platform::Value(); };
    platform::Value data = cell(lq::qdata);
    if (data.is_number() && data.number() == -4) {
      apply_style_update(table, r);
      continue;
    }
    orvik_log_add(cell(lq::qindex), data, cell(lq::qname), cell(lq::qfont), cell(lq::qcol1), cell(lq::qcol2),
                  cell(lq::qcol3), cell(lq::qcol4), cell(lq::qshadow), cell(lq::qoutline), cell(lq::qalign),
                  cell(lq::qheight));
  }
  platform::grid_destroy(table);
}

// Discards pending rows without committing them.
void sys_queue_destroy(std::string_view name) {
  platform::Handle& slot = queue_slot(name);
  if (platform::grid_exists(slot)) platform::grid_destroy(slot);
  slot = -1;
}

int sys_queue_empty(std::string_view name) {
  platform::Handle table = queue_slot(name);
  // A queue that was never created, or was already submitted, counts as empty.
  return !platform::grid_exists(table) || platform::grid_height(table) == 0 ? 1 : 0;
}

}  // namespace orvik
