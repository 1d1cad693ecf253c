#pragma once
// The one shape of every action on a visual entity: scenes, textboxes, texts, labels,
// characters, attachments, prompts, options and buttons all run their create, destroy,
// modify, replace and direct-set operations through the functions below instead of
// writing the pattern again.
//
// The shape, step by step (every action is called once per Step while its event is current):
//   1. Gate: entity_action_begin asks sys_action_init. Nothing to do: return.
//   2. Set-up, on the start step only, also while the engine is paused: a create appends and
//      fills its row (entity_append_row, then the kind's own columns, then
//      entity_create_finish); the other verbs find their targets (entity_target_name for a
//      single name, entity_target for a name or `all`). The targets are the rows that exist
//      at set-up: each is followed by its hidden row identity (the sequencer's row
//      tracking), so a sort or another row's deletion never loses it and a row made later by
//      another action is never swept in. No target: the action completes at once.
//   3. Hold while paused: entity_hold is true while ov_pause is 1; nothing advances.
//   4/5. Walk: the targets are visited from the highest row index at set-up down to the
//      lowest. A row whose change has finished is passed over; a row that has gone (deleted
//      by another action, a clear) counts as finished. The action completes exactly once,
//      on the step in which its last target finishes.
//
// Timers are in seconds and belong to the action (two modifies on one row each keep their
// own timer and each completes once); the row's timer column (`modify_time`,
// `replace_time`) mirrors the action's timer for the queries. A duration of 0 or less
// applies the change on the first unpaused step. Under the action-skip flag every timer
// jumps to its end and every transition ends. Numbers are eased unclamped (back, elastic
// and bounce overshoot); colours are blended channel by channel with the fraction clamped
// to 0..1.
//
// How an entity kind uses it (a text create, for example):
//
//   void orvik_text_create(const Value& id, ..., KeyScript transition, double duration, double ease) {
//     EntityAction a = entity_action_begin(entity_kind(TableKind::text));
//     if (!a) return;
//     if (a.start()) {
//       int row = entity_append_row(a, id);      // zero-filled, -1 owned cells, visual defaults
//       ...write the text's own columns, size, origin (sys_orig_init), sys_scale_init...
//       entity_create_finish(a, row, transition, duration);  // entry, drawn geometry, sort
//     }
//     entity_create_step(a, ease);  // holds while paused, drives the entry, completes
//   }
//
//   void orvik_text_destroy(const Value& id, KeyScript transition, double duration, double ease) {
//     entity_destroy(entity_kind(TableKind::text), id, transition, duration, ease);
//   }
//
// A modify whose kind has extra values (a text's shadow and outline) passes them as more
// TweenValue entries, and per-row work (restyling, a redraw request) through the hooks of
// ModifyHooks. A sprite row's replace is entity_replace_sprite; a replace of another shape
// uses entity_target_name, entity_replace_start and entity_replace_step.
#include <cstdint>
#include <span>

#include "engine/core/tables.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

// Where an entity table is held: a table variable of the calling script object, or a cell
// of another row (a character's attachment table in column `attach_grid`). A deletion that
// takes a table's last row replaces the table; set() stores the new handle back.
struct TableSlot {
  platform::Handle* var = nullptr;
  platform::Handle owner = -1;     // the table holding the cell
  std::uint64_t owner_row_id = 0;  // hidden identity of the row holding the cell
  int owner_column = -1;

  platform::Handle get() const;  // -1 when there is no table
  void set(platform::Handle table) const;
};

struct EntityKind {
  TableKind kind = TableKind::scene;
  int type_code = 1;  // the lookup type code (orvik_type_scene ...)
  TableSlot table;
};

// The kinds held in the calling script object's tables (scene, textbox, text, label,
// prompt, character, emote, button, option). An object without tables gets a kind whose
// table is -1, and every action on it completes at once.
EntityKind entity_kind(TableKind kind);
// The attachments of the character at `char_row` of the calling script object.
EntityKind entity_kind_attach(int char_row);

// One call of an entity action in one Step.
struct EntityAction {
  int gate = 0;     // action_none, action_start or action_perform
  int number = -1;  // the action's number in its event
  EntityKind kind;

  explicit operator bool() const { return gate != 0; }
  bool start() const { return gate == 1; }
  platform::Handle table() const { return kind.table.get(); }
};

// 1. The gate. Every entity action calls this first, in every Step its block runs.
EntityAction entity_action_begin(const EntityKind& kind);

// 2. Set-up helpers (start step only).
// The first row named id; `all` (-3) is looked up as a name like any other. False (and
// the action completed) when there is none.
bool entity_target_name(EntityAction& a, const platform::Value& id);
// A name, or `all`: every row that exists now. False (and completed) when there is none.
bool entity_target(EntityAction& a, const platform::Value& id);
// Appends a row for a create: zero-filled with -1 in every owned cell, then the defaults
// every visual row shares: name, scales 1, rotation 0, white corners, alpha 1; and, except
// for emotes, -1 in column 20 (no fade image), fade_alpha 1, scaling factors 1, transition,
// animation and deformation factors at rest, and -1 in `trans_script`, `shader`,
// `anim_script` and `def_script`.
int entity_append_row(const EntityAction& a, const platform::Value& id);
// Sprite, its size as the drawn part, frame 0 and its frame count, and its own origin.
void entity_set_sprite(platform::Handle table, int row, int sprite);
// Ends a create's set-up: starts the entry transition, seeds the drawn geometry from the
// row's size, position, origin and scales, sorts the table by z and follows the new row
// (by identity, so an earlier row of the same id never takes its place).
void entity_create_finish(EntityAction& a, int row, double transition, double duration);
// The same for the forms with their own origin and scaling, which are set on the row first.
void entity_create_finish_ext(EntityAction& a, int row, double xorig, double yorig, double scaling,
                              double transition, double duration);

// 3. Hold while paused.
bool entity_hold();

// The targets are numbered 0 (lowest row index at set-up) up to count - 1; a walk visits
// them from the last down: for (int n = entity_target_count(a) - 1; n >= 0; --n).
// Number of target rows and the current index of the n-th (-1 once it has gone).
int entity_target_count(const EntityAction& a);
int entity_target_row(const EntityAction& a, int n);
// Whether the action is done with its n-th target (finished or gone).
bool entity_target_done(const EntityAction& a, int n);
void entity_target_finish(EntityAction& a, int n);
// Completes the action once every target is done (call after the walk).
void entity_complete_if_done(EntityAction& a);

// ---- transitions of create and destroy ----
// The per-step part of a create: holds while paused, then drives the entry transition of
// the created row with the ease and completes when it ends (or when the row has gone, or a
// destroy has taken it over with its exit).
void entity_create_step(EntityAction& a, double ease);
// The whole destroy action: targets (a name or `all`), exit transitions, and on the step a
// row's exit ends: the row's surfaces, grids and lists are freed and the row is deleted.
void entity_destroy(const EntityKind& kind, const platform::Value& id, double transition, double duration,
                    double ease);

// ---- timers of modify and replace ----
// Starts the action's timer for its n-th target: 0 when the duration is above 0, else -1;
// the row's timer column mirrors it.
void entity_timer_start(EntityAction& a, int n, double duration, int timer_column);
struct TimerStep {
  bool running = false;   // false: nothing to do for this row on this step
  bool finished = false;  // the row reaches its targets on this step (write them exactly)
  double t = 0;           // eased fraction while running and not finished (unclamped)
};
// Advances the n-th target's timer by one unpaused step (to the end under action skip).
// On finishing the timer holds the duration and the target counts as done.
TimerStep entity_timer_step(EntityAction& a, int n, double duration, double ease, int timer_column);

// ---- replace ----
// The cross-fade a replace runs on its single target (found with entity_target_name):
// the origin (and, for the _ext forms, the scaling factors) ease from where they stood at
// set-up toward the new image's, and `fade_alpha`, the new image's share, runs from 0 to 1.
// Set-up (after the kind has moved its outgoing image aside and written the new image):
// records `xorig_start`, `yorig_start` (and `offset_xscale_start`, `offset_yscale_start`
// when scaling), sets `fade_alpha` to 0 and starts the timer in `replace_time`.
void entity_replace_start(EntityAction& a, bool scaling, double duration);
struct ReplaceTargets {
  double xorig = 0, yorig = 0;
  bool scaling = false;  // also ease `offset_xscale` and `offset_yscale`
  double xscale = 1, yscale = 1;
};
// The targets of a sprite's replace, worked out afresh on every step without touching the
// current values: the new sprite's own origin; for the _ext forms (ext true) the origin by
// the origin rule on the row's new size and the factors of the scaling mode for the new
// sprite and the current display (a mode that matches no rule keeps the old factors).
ReplaceTargets entity_replace_targets(platform::Handle table, int row, int sprite, bool ext, double xorig,
                                      double yorig, double scaling);
// One unpaused step: eases toward the targets (fade_alpha = t, unclamped), or on finishing
// writes them exactly with `fade_alpha` 1. The kind frees its fade image when the result
// says finished.
TimerStep entity_replace_step(EntityAction& a, const ReplaceTargets& targets, double duration, double ease);

// The whole replace of a sprite row (a scene, a textbox): the single target named id takes
// the new sprite, its size and frames, and cross-fades to it. The kind's hooks move the
// outgoing image aside at set-up and let it go when the fade ends; the deformation's
// surfaces are handled here (while a jump runs, the fade surface stays).
struct SpriteReplace {
  int sprite = -1;
  bool ext = false;  // the _ext forms: origin rule and scaling mode
  double xorig = 0, yorig = 0, scaling = 0;
  double duration = 0, ease = 1;
};
struct SpriteReplaceHooks {
  // Set-up, before the row takes the new sprite.
  void (*set_aside)(platform::Handle table, int row) = nullptr;
  // The step the cross-fade ends.
  void (*finished)(platform::Handle table, int row) = nullptr;
};
void entity_replace_sprite(const EntityKind& kind, const platform::Value& id, const SpriteReplace& r,
                           const SpriteReplaceHooks& hooks);

// ---- modify ----
// One value a modify moves: from its start column (recorded at set-up) to the target.
struct TweenValue {
  int column = 0;
  int start_column = 0;
  double target = 0;
  bool colour = false;
};
// A cell written exactly when a row's tween finishes (the resting animation colours).
struct FinishValue {
  int column = 0;
  double value = 0;
};
// Per-row work a kind adds to the shared modify. Each function may be empty.
struct ModifyHooks {
  void* context = nullptr;
  // Every unpaused step, for every target row that still exists (also once its tween has
  // ended), before its timer advances; may rewrite the targets for this row (a text
  // resolving its colours against the speaker's saved style).
  void (*each_step)(void* context, platform::Handle table, int row, std::span<TweenValue> values) = nullptr;
  // While the tween runs, after the values are eased (t unclamped, c clamped to 0..1).
  void (*running)(void* context, platform::Handle table, int row, double t, double c) = nullptr;
  // On the step the row reaches its targets, after they are written.
  void (*finished)(void* context, platform::Handle table, int row) = nullptr;
};
struct ModifySpec {
  std::span<const TweenValue> values;  // up to 24
  std::span<const FinishValue> on_finish;
  bool set_z = false;  // write z at set-up (sorting for a single name, never for `all`)
  double z = 0;
  double duration = 0;
  double ease = 1;
  ModifyHooks hooks;
};
// The whole modify action: set-up records the start columns, z and the timers; every
// unpaused step eases the values, writes them exactly on finishing, and completes.
void entity_modify(const EntityKind& kind, const platform::Value& id, const ModifySpec& spec);

// The usual modify sets of a visual row, for the scene-like kinds.
void entity_modify_pos(const EntityKind& kind, const platform::Value& id, double x, double y, double z,
                       double scale, double rot, double duration, double ease);
void entity_modify_style(const EntityKind& kind, const platform::Value& id, double col1, double col2,
                         double col3, double col4, double alpha, double duration, double ease);
void entity_modify_ext(const EntityKind& kind, const platform::Value& id, double x, double y, double z,
                       double xscale, double yscale, double rot, double col1, double col2, double col3,
                       double col4, double alpha, double duration, double ease);

// The direct setter (not an action; any time, also while paused): records x, y, scales and
// rotation into their start columns, writes the new ones, and a changed z (sorting for a
// single name). Nothing when the table or the row is missing.
void entity_modify_direct(const EntityKind& kind, const platform::Value& id, double x, double y, double z,
                          double xscale, double yscale, double rot);

// Frees the surface held in a cell (a lost one too: it still holds its slot) and writes -1.
void entity_free_surface_cell(platform::Handle table, int column, int row);

// ---- shared math ----
// start + (target - start) x t, unclamped.
inline double entity_lerp(double start, double target, double t) {
  return start + (target - start) * t;
}
// Each of red, green and blue blended with t clamped to 0..1, rounded to a whole byte.
double entity_blend_colour(double start, double target, double t);

}  // namespace orvik
