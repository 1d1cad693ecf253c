#pragma once
// The event sequencer of a script object: which event runs, when its actions start, when it
// is complete and when the next one begins; event pauses, no-skip events, auto mode, read
// marks, labels, and the execution of jumps (forward in skip mode, backward by clearing the
// object and replaying from event 0, or straight to the target without performing).
//
// A script object's Step is laid out as:
//
//   void step() override {
//     orvik_event_set_target();
//     if (orvik_event("intro")) { ...actions... }
//     if (orvik_event(2.0)) { ...actions... }      // waits 2 s before its actions start
//     if (orvik_event(0, 1)) { ...actions... }     // no-skip: advances by itself
//     orvik_event_reset_target();
//   }
//
// Every function here acts on the calling script object and does nothing (returns 0, "" or
// -1) when called from an instance that is not one.
#include <initializer_list>
#include <string>

#include "engine/core/actions.hpp"
#include "platform/value.hpp"

namespace orvik {

// Switches every draw event off while held; the last holder to let go switches them back
// on. A script object holds it from a jump request until the jump arrives, and lets go
// when it is cleared or destroyed with the request still pending.
class DrawHold {
 public:
  DrawHold() = default;
  DrawHold(const DrawHold&) = delete;
  DrawHold& operator=(const DrawHold&) = delete;
  ~DrawHold() { release(); }
  void acquire();
  void release();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};
// Number of holders now (tests).
int draw_hold_count();

// The sequencer's own bookkeeping in a script object, beside the documented variables.
struct SequencerData {
  ActionSlots slots;             // completion of the current event's actions
  DrawHold drawing;              // drawing is off from a jump request until its arrival
  bool refresh_pending = false;  // a rebuild was requested and has not run yet
  int read_offset = 0;           // added to an event's index in its read-mark key,
  int read_offset_from = 0;      // from this index on
};

struct ScriptState;
// Called when a script object is cleared: a jump request it still holds gives drawing back.
void sys_sequencer_cleared(ScriptState& s);

// ---- the Step pass ----
void orvik_event_set_target();
// Any number of arguments in any order: the first text is the event's label, the first
// number the pause in seconds before its actions start (negative: wait for a continue),
// every later number the no-skip flag (the last one counts).
bool orvik_event_args(std::initializer_list<platform::Value> args);
template <class... A>
bool orvik_event(const A&... args) {
  return orvik_event_args({platform::Value(args)...});
}
void orvik_event_reset_target();

// An event block that no fast-forward passes: a jump, a skip to the first unread event or a
// load aimed beyond it arrives at it, so its actions run as in reading (a chapter's end,
// whose code must take effect). Arguments as for orvik_event.
bool orvik_event_halt_args(std::initializer_list<platform::Value> args);
template <class... A>
bool orvik_event_halt(const A&... args) {
  return orvik_event_halt_args({platform::Value(args)...});
}

// ---- the blocking pause action ----
// Holds the actions after it in its event for that many seconds of unpaused time.
void orvik_event_pause(double seconds);

// ---- queries ----
int orvik_event_count();
// Index of the first event carrying the label; the current event without one, or when no
// event carries it.
int orvik_event_get_index();
int orvik_event_get_index(const platform::Value& label);
// The label of an event (by default the current one); "" while the object holds no labels.
std::string orvik_event_get_label();
std::string orvik_event_get_label(double index);
// 1 when the event (by default the current one) has its read mark.
int orvik_event_get_read();
int orvik_event_get_read(double index);

// The read-map key of an event of an object type: object name, "_", the index.
std::string sys_read_key(const std::string& object_name, int index);

// Shifts the calling object's read marks: event i (from index `from` on) is marked under
// the key of index i + offset, so objects whose events start at different points of one
// story (a story room opened at a later chapter) share one numbering. Set it in every Step
// before orvik_event_set_target; a replay makes a fresh object state.
void orvik_event_set_read_offset(int offset, int from = 0);

}  // namespace orvik
