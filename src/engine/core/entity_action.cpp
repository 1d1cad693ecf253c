/*
 * Runs the create, destroy, modify and replace actions of drawn table rows as work spread over
 * many steps, with one call per step. On the start call an action finds its table, has the
 * sequencer track its target rows and writes a Progress entry for each; later calls find those
 * rows again by hidden identity and advance them. Create and destroy hand their motion to the
 * transition functions, while modify and replace share the timer functions, whose eased fraction
 * drives the cell writes. The walk comes after the pause check, and the action completes once no
 * target is left undone. The direct setter at the end bypasses all of this and writes the cells at
 * once.
 */
#include "engine/core/entity_action.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::grid_cell;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_cell(t, c, r).number();
}

// The type is tested first, so a string id is never read as a number and cannot match `all`.
bool is_all(const Value& id) {
  return id.is_number() && id.number() == all;
}

bool row_exists(Handle t, int r) {
  return platform::grid_exists(t) && r >= 0 && r < platform::grid_height(t);
}

// The progress of one action on one of its rows: its own timer, and whether it is done.
// Keyed by the row's hidden identity (never reused) and the action's number; a start step
// writes the entry afresh, so an entry left by an earlier event is never read.
struct Progress {
  // Remembered so that pruning can tell whether the row still lives, since the key holds the row's
  // identity but not its table.
  Handle table = -1;
  // In seconds; -1 marks an action started with no duration, which entity_timer_step finishes on
  // its first pass.
  double timer = 0;
  bool done = false;
};

struct ProgressKey {
  std::uint64_t row_id;
  int action;
  bool operator==(const ProgressKey&) const = default;
};

// Rows and actions that share a hash still stay apart, because the map compares both key fields; a
// collision costs time, not correctness.
struct ProgressHash {
  std::size_t operator()(const ProgressKey& k) const {
    return std::hash<std::uint64_t>()(k.row_id * 1315423911u + static_cast<std::uint64_t>(k.action));
  }
};

// Inserting into this map leaves pointers to its other entries valid, so a Progress pointer
// survives later starts. Erasing does not, which is why pruning belongs at the start of an action,
// before the call has looked up an entry.
std::unordered_map<ProgressKey, Progress, ProgressHash>& progress_map() {
  static std::unordered_map<ProgressKey, Progress, ProgressHash> map;
  return map;
}

// Entries of rows that have gone are dropped now and then, so the map stays as small as
// the rows that live.
void prune_progress() {
  // Size at which the next sweep runs. It is reset after each sweep to twice the survivors, at
  // least 1024: 1500 live entries give 3000, 300 give 1024. Without the doubling, a map that is
  // large because its rows live would be swept on every action start.
  static std::size_t limit = 1024;
  auto& map = progress_map();
  if (map.size() < limit) return;
  std::erase_if(map, [](const auto& entry) {
    // The table itself may have gone with a room change or a replay.
    return !platform::grid_exists(entry.second.table) ||
           platform::grid_find_row(entry.second.table, entry.first.row_id) < 0;
  });
  limit = std::max<std::size_t>(1024, map.size() * 2);
}

// The n-th target where it stands now: its table, its row and its identity (0 once it has
// gone), found once for all that a step does with it.
struct Target {
  Handle table = -1;
  int row = -1;
  std::uint64_t id = 0;
};

// A tracked row that can no longer be found gives the default Target, so callers may test either
// id 0 or row -1.
Target target(int n) {
  const TrackedRow* tracked = sys_action_tracked(n);
  if (!tracked) return {};
  int row = tracked_row_index(*tracked);
  if (row < 0) return {};
  return {tracked->table, row, tracked->id};
}

// Null means the row has gone or the action never started on it; entity_target_done counts both as
// done.
Progress* progress(const EntityAction& a, const Target& t) {
  if (t.id == 0) return nullptr;
  auto it = progress_map().find({t.id, a.number});
  return it == progress_map().end() ? nullptr : &it->second;
}

Progress* progress(const EntityAction& a, int n) {
  return progress(a, target(n));
}

// Overwrites any entry under the same key, which resets both the timer and the done flag. A target
// that has gone writes nothing and comes back with row -1, so the caller must check the row before
// touching cells.
Target progress_start(const EntityAction& a, int n, double timer) {
  Target t = target(n);
  if (t.id != 0) progress_map()[{t.id, a.number}] = Progress{t.table, timer, false};
  return t;
}

// Without a script object no time passes, so a timer with a duration stands still unless the skip
// flag ends it.
double time_frame() {
  ScriptState* s = self_state();
  return s ? s->time_frame : 0;
}

void sort_table(const EntityAction& a) {
  table_sort(a.kind.kind, a.table());
}

// Capacity of the per-row copy in entity_modify; a larger set of tweened values needs this raised.
constexpr int max_values = 24;

}  // namespace

// ---- tables ----

Handle TableSlot::get() const {
  if (var) return platform::grid_exists(*var) ? *var : -1;
  if (!platform::grid_exists(owner)) return -1;
  int row = platform::grid_find_row(owner, owner_row_id);
  if (row < 0) return -1;
  Value v = grid_get(owner, owner_column, row);
  if (!v.is_number() || !platform::grid_exists(to_index(v.number()))) return -1;
  return to_index(v.number());
}

// Writes where get() reads: the variable if there is one, else the owner's cell. If the owner
// table or its row has gone, the handle is not stored anywhere.
void TableSlot::set(Handle table) const {
  if (var) {
    *var = table;
    return;
  }
  if (!platform::grid_exists(owner)) return;
  int row = platform::grid_find_row(owner, owner_row_id);
  if (row >= 0) grid_set(owner, owner_column, row, table);
}

EntityKind entity_kind(TableKind kind) {
  EntityKind k;
  k.kind = kind;
  ScriptState* s = self_state();
  Handle* var = nullptr;
  switch (kind) {
    case TableKind::scene:
      k.type_code = 1;
      if (s) var = &s->ds_scene;
      break;
    case TableKind::character:
      k.type_code = 2;
      if (s) var = &s->ds_character;
      break;
    case TableKind::emote:
      k.type_code = 4;
      if (s) var = &s->ds_emote;
      break;
    case TableKind::textbox:
      k.type_code = 5;
      if (s) var = &s->ds_textbox;
      break;
    case TableKind::text:
      k.type_code = 6;
      if (s) var = &s->ds_text;
      break;
    case TableKind::label:
      k.type_code = 7;
      if (s) var = &s->ds_label;
      break;
    case TableKind::prompt:
      k.type_code = 8;
      if (s) var = &s->ds_prompt;
      break;
    case TableKind::option:
      k.type_code = 9;
      if (s) var = &s->ds_option;
      break;
    case TableKind::button:
      k.type_code = 13;
      if (s) var = &s->ds_button;
      break;
    // Kinds with no table variable here, attachments among them, keep an empty slot that resolves
    // to -1; entity_kind_attach builds the slot for attachments.
    default:
      k.type_code = -1;
      break;
  }
  k.table.var = var;
  return k;
}

EntityKind entity_kind_attach(int char_row) {
  EntityKind k;
  k.kind = TableKind::attach;
  k.type_code = 3;
  ScriptState* s = self_state();
  // A character row out of range leaves the slot empty, so actions on the result find no table and
  // complete.
  if (s && row_exists(s->ds_character, char_row)) {
    k.table.owner = s->ds_character;
    // The row index is turned into an identity at once, because the index is only good until the
    // character table is next sorted or loses a row.
    k.table.owner_row_id = platform::grid_row_id(s->ds_character, char_row);
    k.table.owner_column = col::character::attach_grid;
  }
  return k;
}

// ---- the gate and the targets ----

EntityAction entity_action_begin(const EntityKind& kind) {
  EntityAction a;
  a.kind = kind;
  a.gate = sys_action_init();
  ScriptState* s = self_state();
  a.number = s ? s->action_id : -1;
  // Done on start calls alone, so the steps in between do not pay for the size check, and before
  // this action writes entries of its own.
  if (a.gate == action_start) prune_progress();
  return a;
}

bool entity_target_name(EntityAction& a, const Value& id) {
  Handle t = a.table();
  int row = platform::grid_exists(t) ? platform::grid_find_in_column(t, col::name, id) : -1;
  if (row < 0) {
    sys_action_term();
    return false;
  }
  // Tracking has to come first: progress_start finds target 0 through the tracked rows and would
  // write nothing without them.
  sys_action_track_row(t, row);
  progress_start(a, 0, 0);
  return true;
}

bool entity_target(EntityAction& a, const Value& id) {
  if (!is_all(id)) return entity_target_name(a, id);
  Handle t = a.table();
  // An empty table is treated like a missing one. With no targets there would be nothing to wait
  // for, so the action completes here.
  if (!platform::grid_exists(t) || platform::grid_height(t) == 0) {
    sys_action_term();
    return false;
  }
  sys_action_track_all(t);
  for (int n = 0; n < sys_action_tracked_count(); ++n) progress_start(a, n, 0);
  return true;
}

// Returns -1 when there is no table; entity_create_finish takes that as its sign to complete the
// action, so a create can pass the row on but must not write columns to it unchecked.
int entity_append_row(const EntityAction& a, const Value& id) {
  Handle t = a.table();
  if (!platform::grid_exists(t)) return -1;
  int row = table_add_row(a.kind.kind, t);
  grid_set(t, col::name, row, id);
  // Scales and factors start at 1 because they are multiplied together when the row is placed; a
  // zero left from the fresh row would shrink it to nothing.
  grid_set(t, col::xscale, row, 1);
  grid_set(t, col::yscale, row, 1);
  for (int c = col::col1; c <= col::col4; ++c) grid_set(t, c, row, 16777215);
  grid_set(t, col::alpha, row, 1);
  // Emotes have no transition, replace, shader, animation or deformation columns.
  if (a.kind.kind == TableKind::emote) return row;
  grid_set(t, col::fade_surf, row, -1);  // the fade surface, or the fade sprite, of a replace
  grid_set(t, col::fade_alpha, row, 1);
  grid_set(t, col::offset_xscale, row, 1);
  grid_set(t, col::offset_yscale, row, 1);
  grid_set(t, col::trans_script, row, -1);
  grid_set(t, col::trans_xscale_cur, row, 1);
  grid_set(t, col::trans_yscale_cur, row, 1);
  grid_set(t, col::trans_alpha_cur, row, 1);
  grid_set(t, col::shader, row, -1);
  grid_set(t, col::anim_script, row, -1);
  grid_set(t, col::anim_xscale_cur, row, 1);
  grid_set(t, col::anim_yscale_cur, row, 1);
  grid_set(t, col::anim_alpha_cur, row, 1);
  grid_set(t, col::def_script, row, -1);
  return row;
}

// Writes the sprite's own origin, so a form with its own origin must set that afterwards, as
// entity_create_finish_ext does. The sizes come from the sprite without any scale applied.
void entity_set_sprite(Handle table, int row, int sprite) {
  namespace gfx = platform::gfx;
  grid_set(table, col::sprite, row, sprite);
  grid_set(table, col::width, row, gfx::sprite_get_width(sprite));
  grid_set(table, col::height, row, gfx::sprite_get_height(sprite));
  grid_set(table, col::xorig, row, gfx::sprite_get_xoffset(sprite));
  grid_set(table, col::yorig, row, gfx::sprite_get_yoffset(sprite));
  grid_set(table, col::frame, row, 0);
  grid_set(table, col::frame_count, row, gfx::sprite_get_number(sprite));
  // A row made while reading is drawn in a moment: its image decodes meanwhile, beside the
  // others of its room. A jump passes rows it never draws.
  if (sys_event_skip() != 1) gfx::sprite_prefetch(sprite);
}

void entity_create_finish_ext(EntityAction& a, int row, double xorig, double yorig, double scaling,
                              double transition, double duration) {
  // Origin and scaling must be on the row before the shared finish, which reads both to work out
  // the drawn position. A missing row skips them and lets the shared finish complete the action.
  if (row >= 0) {
    sys_orig_init(a.table(), row, xorig, yorig);
    sys_scale_init(a.table(), row, dp_width, dp_height, dp_width_init, dp_height_init, scaling);
  }
  entity_create_finish(a, row, transition, duration);
}

void entity_create_finish(EntityAction& a, int row, double transition, double duration) {
  Handle t = a.table();
  if (!row_exists(t, row)) {
    sys_action_term();
    return;
  }
  sys_trans_init(t, row, transition, duration, trans_dir_in);
  // The row's own scale times the display factor. With xscale 2 and offset_xscale 1.5, xs is 3; an
  // x of 400 and an xorig of 50 then give drawn_x = 400 - 50 * 3 = 250, the left edge.
  double xs = num(t, col::xscale, row) * num(t, col::offset_xscale, row);
  double ys = num(t, col::yscale, row) * num(t, col::offset_yscale, row);
  grid_set(t, col::drawn_width, row, num(t, col::width, row));
  grid_set(t, col::drawn_height, row, num(t, col::height, row));
  grid_set(t, col::drawn_x, row, num(t, col::x, row) - num(t, col::xorig, row) * xs);
  grid_set(t, col::drawn_y, row, num(t, col::y, row) - num(t, col::yorig, row) * ys);
  grid_set(t, col::drawn_xscale, row, xs);
  grid_set(t, col::drawn_yscale, row, ys);
  // The row is tracked while its index is still right; the sort below may move it, and from then
  // on it is found by identity.
  sys_action_track_row(t, row);
  progress_start(a, 0, 0);
  sort_table(a);
}

bool entity_hold() {
  return ov_pause == 1;
}

int entity_target_count(const EntityAction&) {
  return sys_action_tracked_count();
}

int entity_target_row(const EntityAction&, int n) {
  return sys_action_row(n);
}

// A target without an entry counts as done, so a row deleted by another action cannot keep this
// one waiting.
bool entity_target_done(const EntityAction& a, int n) {
  Progress* p = progress(a, n);
  return !p || p->done;
}

void entity_target_finish(EntityAction& a, int n) {
  if (Progress* p = progress(a, n)) p->done = true;
}

// One unfinished target is enough to keep the action open. With no targets at all the loop finds
// nothing and the action completes.
void entity_complete_if_done(EntityAction& a) {
  for (int n = 0; n < entity_target_count(a); ++n)
    if (!entity_target_done(a, n)) return;
  sys_action_term();
}

// ---- transitions ----

void entity_create_step(EntityAction& a, double ease) {
  if (!a || entity_hold()) return;
  // The checks below run in order, and performing the transition comes last: once a destroy owns
  // the row, the create must not advance the exit a second time in the same step. A result of 0
  // means the entry has ended.
  if (!entity_target_done(a, 0)) {
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    // A destroy that started its exit on this row has taken the transition over.
    if (row < 0 || num(t, col::trans_exit, row) != trans_dir_in || sys_trans_perform(t, row, ease) == 0)
      entity_target_finish(a, 0);
  }
  entity_complete_if_done(a);
}

void entity_destroy(const EntityKind& kind, const Value& id, double transition, double duration,
                    double ease) {
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    // Starts each exit during set-up, even while paused. If not paused, the same call goes on to
    // the walk, so the exit already advances on the start step.
    for (int n = entity_target_count(a) - 1; n >= 0; --n)
      sys_trans_init(a.table(), entity_target_row(a, n), transition, duration, trans_dir_out);
  }
  if (entity_hold()) return;
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    if (entity_target_done(a, n)) continue;
    // Fetched anew for each row, because deleting the previous one may have replaced the table.
    Handle t = a.table();
    int row = entity_target_row(a, n);
    if (row >= 0 && sys_trans_perform(t, row, ease) != 0) continue;
    // Marked before the deletion, while the entry can still be reached through the living row.
    entity_target_finish(a, n);
    if (row < 0) continue;
    // Only the exit this action started deletes the row.
    if (num(t, col::trans_exit, row) == trans_dir_in) continue;
    // What the cells own is released while the row is still there to name it; after the deletion
    // the handles would be lost.
    table_free_row(kind.kind, t, row);
    // The deletion returns the handle to use from now on, and storing it keeps the variable or
    // owner cell pointing at a live table.
    a.kind.table.set(sys_grid_delete(t, row));
  }
  entity_complete_if_done(a);
}

// ---- timers ----

void entity_timer_start(EntityAction& a, int n, double duration, int timer_column) {
  // A duration of 0 or less starts at -1, so the first timer step finishes whatever the frame
  // time.
  double timer = duration > 0 ? 0 : -1;
  Target t = progress_start(a, n, timer);
  if (t.row >= 0) grid_set(t.table, timer_column, t.row, timer);
}

// Adds one frame and reports where the row stands. With duration 0.5 and frames of 0.2 the timer
// reads 0.2, then 0.4, giving 0.4 and 0.8 before easing; the next sum of 0.6 passes the end, is
// set back to 0.5 and finishes. On every later step running is false, so final values are written
// once.
TimerStep entity_timer_step(EntityAction& a, int n, double duration, double ease, int timer_column) {
  TimerStep step;
  const Target t = target(n);
  Progress* p = progress(a, t);
  if (!p || p->done) return step;
  step.running = true;
  if (p->timer < duration) p->timer = sys_action_skip() == 1 ? duration : p->timer + time_frame();
  // The negative test catches the -1 start when one frame was not enough to lift it to 0. Past
  // this branch the timer is at least 0 and below the duration, so the division never meets a
  // zero.
  if (p->timer < 0 || p->timer >= duration) {
    p->timer = duration;
    p->done = true;
    step.finished = true;
  } else {
    step.t = interp(0, 1, p->timer / duration, ease);
  }
  grid_set(t.table, timer_column, t.row, p->timer);
  return step;
}

// ---- replace ----

void entity_replace_start(EntityAction& a, bool scaling, double duration) {
  Handle t = a.table();
  int row = entity_target_row(a, 0);
  if (row < 0) return;
  platform::GridRow r = platform::grid_row(t, row);
  // The origin cells still hold the outgoing image's values here, as entity_replace_sprite writes
  // size and frames but leaves the origin alone; the fade then begins without a jump.
  r.set(col::xorig_start, r.cell(col::xorig));
  r.set(col::yorig_start, r.cell(col::yorig));
  if (scaling) {
    r.set(col::offset_xscale_start, r.cell(col::offset_xscale));
    r.set(col::offset_yscale_start, r.cell(col::offset_yscale));
  }
  r.set(col::fade_alpha, 0);
  entity_timer_start(a, 0, duration, col::replace_time);
}

ReplaceTargets entity_replace_targets(Handle t, int row, int sprite, bool ext, double xorig, double yorig,
                                      double scaling) {
  namespace gfx = platform::gfx;
  ReplaceTargets to;
  if (!ext) {
    to.xorig = gfx::sprite_get_xoffset(sprite);
    to.yorig = gfx::sprite_get_yoffset(sprite);
    return to;
  }
  double w = num(t, col::width, row), h = num(t, col::height, row);
  to.xorig = orig_value(xorig, w);
  to.yorig = orig_value(yorig, h);
  to.scaling = true;
  // The fallback is the factor recorded at set-up, not the current one, which is moving: easing
  // toward a moving value would change the end point on every step.
  to.xscale = num(t, col::offset_xscale_start, row);
  to.yscale = num(t, col::offset_yscale_start, row);
  if (auto f = scale_factors(scaling, dp_width, dp_height, dp_width_init, dp_height_init, w, h)) {
    to.xscale = f->x;
    to.yscale = f->y;
  }
  return to;
}

TimerStep entity_replace_step(EntityAction& a, const ReplaceTargets& to, double duration, double ease) {
  int row = entity_target_row(a, 0);
  // A row deleted in mid-fade is marked finished and reports an idle step, so callers do not run
  // their end-of-fade work on it.
  if (row < 0) {
    entity_target_finish(a, 0);
    return {};
  }
  Handle t = a.table();
  TimerStep step = entity_timer_step(a, 0, duration, ease, col::replace_time);
  if (!step.finished && !step.running) return step;
  platform::GridRow r = platform::grid_row(t, row);
  // The end values are written directly, because an eased fraction need not land exactly on 1.
  if (step.finished) {
    r.set(col::xorig, to.xorig);
    r.set(col::yorig, to.yorig);
    if (to.scaling) {
      r.set(col::offset_xscale, to.xscale);
      r.set(col::offset_yscale, to.yscale);
    }
    r.set(col::fade_alpha, 1);
  } else {
    r.set(col::xorig, entity_lerp(r.number(col::xorig_start), to.xorig, step.t));
    r.set(col::yorig, entity_lerp(r.number(col::yorig_start), to.yorig, step.t));
    if (to.scaling) {
      r.set(col::offset_xscale, entity_lerp(r.number(col::offset_xscale_start), to.xscale, step.t));
      r.set(col::offset_yscale, entity_lerp(r.number(col::offset_yscale_start), to.yscale, step.t));
    }
    r.set(col::fade_alpha, step.t);
  }
  return step;
}

void entity_replace_sprite(const EntityKind& kind, const Value& id, const SpriteReplace& r,
                           const SpriteReplaceHooks& hooks) {
  namespace gfx = platform::gfx;
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target_name(a, id)) return;
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    // The hook runs while the row still shows the old sprite; after the writes below there would
    // be no outgoing image to fade from.
    if (hooks.set_aside) hooks.set_aside(t, row);
    if (num(t, col::def_surf, row) >= 0) entity_free_surface_cell(t, col::def_surf, row);
    grid_set(t, col::sprite, row, r.sprite);
    grid_set(t, col::width, row, gfx::sprite_get_width(r.sprite));
    grid_set(t, col::height, row, gfx::sprite_get_height(r.sprite));
    grid_set(t, col::frame, row, 0);
    grid_set(t, col::frame_count, row, gfx::sprite_get_number(r.sprite));
    entity_replace_start(a, r.ext, r.duration);
  }
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  // Checked before the targets are worked out, since that reads the row's cells and needs a valid
  // index.
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    TimerStep step = entity_replace_step(
        a, entity_replace_targets(t, row, r.sprite, r.ext, r.xorig, r.yorig, r.scaling), r.duration, r.ease);
    if (step.finished) {
      if (hooks.finished) hooks.finished(t, row);
      if (sys_event_skip() != 1) entity_free_surface_cell(t, col::def_fade_surf, row);
    }
  }
  entity_complete_if_done(a);
}

// A cell holding 0 or less frees nothing and is simply set to -1. Writing -1 after a release keeps
// a later call from freeing the same handle again.
void entity_free_surface_cell(Handle t, int c, int r) {
  int surface = to_index(num(t, c, r));
  if (surface > 0) platform::gfx::surface_free(surface);  // a lost surface too: it still holds its slot
  grid_set(t, c, r, -1);
}

// ---- modify ----

double entity_blend_colour(double start, double target, double t) {
  // The clamp keeps each channel between its two end values, so an overshooting ease cannot carry
  // into the neighbouring byte. From 0 to 16777215 at t 0.5, each byte is 127.5, rounded to 128,
  // and the three sum to 128 + 32768 + 8388608 = 8421504.
  double c = std::clamp(t, 0.0, 1.0);
  auto a = static_cast<long long>(start), b = static_cast<long long>(target);
  double out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    double ca = static_cast<double>((a >> shift) & 0xFF), cb = static_cast<double>((b >> shift) & 0xFF);
    out += std::round(ca + (cb - ca) * c) * static_cast<double>(1 << shift);
  }
  return out;
}

void entity_modify(const EntityKind& kind, const Value& id, const ModifySpec& spec) {
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    Handle t = a.table();
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      int row = entity_target_row(a, n);
      // Start values are recorded per row, so under `all` each row eases from where it stood to
      // the shared target.
      for (const TweenValue& v : spec.values) grid_set(t, v.start_column, row, grid_get(t, v.column, row));
      entity_timer_start(a, n, spec.duration, col::modify_time);
      if (spec.set_z) grid_set(t, col::z, row, spec.z);
    }
    // Sorting waits until the set-up loop is over, as it may move rows; the walk below then asks
    // for each index again.
    if (spec.set_z && !is_all(id)) sort_table(a);
  }
  if (entity_hold()) return;

  std::array<TweenValue, max_values> values{};
  std::size_t count = std::min<std::size_t>(spec.values.size(), max_values);
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    if (row < 0) {
      entity_target_finish(a, n);
      continue;
    }
    Handle t = a.table();
    // Copied afresh for each row because the hook may rewrite targets, and one row's changes must
    // not leak into the next or into the caller's array.
    std::copy_n(spec.values.begin(), count, values.begin());
    if (spec.hooks.each_step) spec.hooks.each_step(spec.hooks.context, t, row, {values.data(), count});
    TimerStep step = entity_timer_step(a, n, spec.duration, spec.ease, col::modify_time);
    if (!step.running) continue;
    if (step.finished) {
      // Uses the copy, so targets the hook has just rewritten are the ones that end up in the
      // cells.
      for (std::size_t i = 0; i < count; ++i) grid_set(t, values[i].column, row, values[i].target);
      for (const FinishValue& f : spec.on_finish) grid_set(t, f.column, row, f.value);
      if (spec.hooks.finished) spec.hooks.finished(spec.hooks.context, t, row);
      continue;
    }
    double c = std::clamp(step.t, 0.0, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
      const TweenValue& v = values[i];
      // Read from the recorded start column rather than the current cell, so each step is computed
      // from scratch and no rounding builds up.
      double start = num(t, v.start_column, row);
      grid_set(t, v.column, row,
               v.colour ? entity_blend_colour(start, v.target, c) : entity_lerp(start, v.target, step.t));
    }
    if (spec.hooks.running) spec.hooks.running(spec.hooks.context, t, row, step.t, c);
  }
  entity_complete_if_done(a);
}

namespace {

// Each entry is column, start column, target and colour flag; these are plain numbers, so an
// overshooting ease carries them past the target and back.
std::array<TweenValue, 5> pos_values(double x, double y, double xscale, double yscale, double rot) {
  return {{{col::x, col::x_start, x, false},
           {col::y, col::y_start, y, false},
           {col::xscale, col::xscale_start, xscale, false},
           {col::yscale, col::yscale_start, yscale, false},
           {col::rot, col::rot_start, rot, false}}};
}

// The four corners are flagged as colours and blend by channel; blending them as single numbers
// would carry between red, green and blue. Alpha is a plain number and may overshoot.
std::array<TweenValue, 5> style_values(double c1, double c2, double c3, double c4, double alpha) {
  return {{{col::col1, col::col1_start, c1, true},
           {col::col2, col::col2_start, c2, true},
           {col::col3, col::col3_start, c3, true},
           {col::col4, col::col4_start, c4, true},
           {col::alpha, col::alpha_start, alpha, false}}};
}

// Written only when the tween finishes, so the animation's base colours keep their old values
// while the corners are still moving.
std::array<FinishValue, 4> base_colours(double c1, double c2, double c3, double c4) {
  return {{{col::anim_base_col1, c1},
           {col::anim_base_col2, c2},
           {col::anim_base_col3, c3},
           {col::anim_base_col4, c4}}};
}

}  // namespace

void entity_modify_pos(const EntityKind& kind, const Value& id, double x, double y, double z, double scale,
                       double rot, double duration, double ease) {
  // One scale serves both axes. The array must be a named local: the spec holds a span onto it,
  // which has to stay valid until entity_modify returns.
  auto values = pos_values(x, y, scale, scale, rot);
  ModifySpec spec;
  spec.values = values;
  spec.set_z = true;
  spec.z = z;
  spec.duration = duration;
  spec.ease = ease;
  entity_modify(kind, id, spec);
}

void entity_modify_style(const EntityKind& kind, const Value& id, double col1, double col2, double col3,
                         double col4, double alpha, double duration, double ease) {
  auto values = style_values(col1, col2, col3, col4, alpha);
  auto finish = base_colours(col1, col2, col3, col4);
  ModifySpec spec;
  spec.values = values;
  spec.on_finish = finish;
  spec.duration = duration;
  spec.ease = ease;
  entity_modify(kind, id, spec);
}

void entity_modify_ext(const EntityKind& kind, const Value& id, double x, double y, double z, double xscale,
                       double yscale, double rot, double col1, double col2, double col3, double col4,
                       double alpha, double duration, double ease) {
  auto pos = pos_values(x, y, xscale, yscale, rot);
  auto style = style_values(col1, col2, col3, col4, alpha);
  std::array<TweenValue, 10> values{};
  std::copy(pos.begin(), pos.end(), values.begin());
  // The style set follows the five position entries, filling slots 5 to 9.
  std::copy(style.begin(), style.end(), values.begin() + 5);
  auto finish = base_colours(col1, col2, col3, col4);
  ModifySpec spec;
  spec.values = values;
  spec.on_finish = finish;
  spec.set_z = true;
  spec.z = z;
  spec.duration = duration;
  spec.ease = ease;
  entity_modify(kind, id, spec);
}

// Changes a single named row or every row within this one call, with no gate, tracking or timer,
// so it does not complete or wait for an action.
void entity_modify_direct(const EntityKind& kind, const Value& id, double x, double y, double z,
                          double xscale, double yscale, double rot) {
  Handle t = kind.table.get();
  if (!platform::grid_exists(t)) return;
  // This range is empty, so an `all` on a table of height 0 sets last to -1 and the loop does not
  // run.
  int first = 0, last = -1;
  if (is_all(id)) {
    last = platform::grid_height(t) - 1;
  } else {
    first = last = platform::grid_find_in_column(t, col::name, id);
    if (first < 0) return;
  }
  bool resort = false;
  for (int row = last; row >= first; --row) {
    // The start cells take the old value before the new one is written; the other way round both
    // would hold the new value.
    grid_set(t, col::x_start, row, grid_get(t, col::x, row));
    grid_set(t, col::y_start, row, grid_get(t, col::y, row));
    grid_set(t, col::xscale_start, row, grid_get(t, col::xscale, row));
    grid_set(t, col::yscale_start, row, grid_get(t, col::yscale, row));
    grid_set(t, col::rot_start, row, grid_get(t, col::rot, row));
    grid_set(t, col::x, row, x);
    grid_set(t, col::y, row, y);
    grid_set(t, col::xscale, row, xscale);
    grid_set(t, col::yscale, row, yscale);
    grid_set(t, col::rot, row, rot);
    if (num(t, col::z, row) != z) {
      grid_set(t, col::z, row, z);
      // Noted here and acted on after the loop, so the sort cannot move rows under the running
      // index. An unchanged z costs no sort.
      resort = !is_all(id);
    }
  }
  if (resort) table_sort(kind.kind, t);
}

}  // namespace orvik
