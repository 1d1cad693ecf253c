#pragma once
// Rows for the motion drivers' tests: a table of one kind with rows in the state a create
// leaves them, and a fixed clock.
#include <gtest/gtest.h>

#include "engine/core/columns.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/motion_clock.hpp"
#include "platform/containers.hpp"

namespace motion_test {

using platform::Handle;

// A row as a visual create leaves it: scales 1, white corners, alpha 1, nothing running.
inline int add_visual_row(orvik::TableKind kind, Handle t, const platform::Value& name, double width = 200,
                          double height = 100) {
  namespace col = orvik::col;
  int row = orvik::table_add_row(kind, t);
  platform::grid_set(t, col::name, row, name);
  platform::grid_set(t, col::width, row, width);
  platform::grid_set(t, col::height, row, height);
  for (int c : {col::xscale, col::yscale, col::offset_xscale, col::offset_yscale, col::alpha,
                col::anim_xscale_cur, col::anim_yscale_cur, col::anim_alpha_cur})
    platform::grid_set(t, c, row, 1);
  for (int c : {col::col1, col::col2, col::col3, col::col4, col::anim_base_col1, col::anim_base_col2,
                col::anim_base_col3, col::anim_base_col4})
    platform::grid_set(t, c, row, 16777215);
  for (int c : {col::anim_script, col::def_script, col::shader, col::trans_script})
    platform::grid_set(t, c, row, -1);
  return row;
}

inline double at(Handle t, int column, int row) {
  return platform::grid_get(t, column, row).number();
}

inline orvik::MotionClock clock(double time_frame, bool paused = false, bool fast_forward = false) {
  orvik::MotionClock c;
  c.time_frame = time_frame;
  c.paused = paused;
  c.fast_forward = fast_forward;
  return c;
}

// A table that goes with the test.
struct Table {
  orvik::TableKind kind;
  Handle handle;
  explicit Table(orvik::TableKind k)
      : kind(k), handle(orvik::table_create(k, k == orvik::TableKind::perspective ? 1 : 0)) {}
  ~Table() {
    if (platform::grid_exists(handle)) platform::grid_destroy(handle);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
};

}  // namespace motion_test
