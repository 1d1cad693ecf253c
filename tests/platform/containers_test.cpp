/*
 * Tests the grids, maps, lists and queues that the platform layer hands out as integer handles,
 * along with the text form in which maps are saved. The containers live in global state, so the
 * fixture resets them around each test, and handle numbers start again from 1. Helpers build a
 * grid from nested vectors and read it back cell by cell, so that whole contents can be compared
 * at once. Misuse is expected to log an error and give a harmless result, which is why many tests
 * compare log_error_count before and after a call. Region copies are checked against a simple
 * model worked out beside the real call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "platform/containers.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"

using namespace platform;

namespace {

// Resets on both sides: before, so that handles can be expected to start at 1, and after, so that
// nothing is left for other tests. Errors still count while the log is quiet, and many tests here
// provoke them.
class Containers : public ::testing::Test {
 protected:
  void SetUp() override {
    containers_reset();
    log_reset();
    log_set_quiet(true);
  }
  void TearDown() override {
    containers_reset();
    log_set_quiet(false);
  }
};

// Same kind and, for numbers, the same bit pattern (tells -0 from 0 and keeps NaN).
::testing::AssertionResult Identical(const Value& a, const Value& b) {
  // Compared first, because the steps below choose between number and text from `a` alone.
  if (a.kind() != b.kind()) return ::testing::AssertionFailure() << "kinds differ";
  if (a.is_number()) {
    double x = a.number(), y = b.number();
    // Compares bytes, since == would call 0 and -0 equal and a NaN different from itself.
    if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << x << " vs " << y;
  } else if (a.text() != b.text()) {
    return ::testing::AssertionFailure() << "\"" << a.text() << "\" vs \"" << b.text() << "\"";
  }
  return ::testing::AssertionSuccess();
}

// Takes the width from the first row, so no row may be shorter than that one. No rows at all give
// a 0 by 0 grid. Note the order: rows are indexed [y][x], while the grid calls take x first.
Handle grid_of(const std::vector<std::vector<Value>>& rows) {
  int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
  Handle g = grid_create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      grid_set(g, x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  return g;
}

// Reads one column from top to bottom; the sort and deletion tests use it to see where rows went.
std::vector<Value> column(Handle g, int x) {
  std::vector<Value> out;
  for (int y = 0; y < grid_height(g); ++y) out.push_back(grid_get(g, x, y));
  return out;
}

// Returns the contents as [y][x], the shape that grid_of takes, so expected grids can be written
// the same way.
std::vector<std::vector<Value>> cells(Handle g) {
  std::vector<std::vector<Value>> out(static_cast<std::size_t>(grid_height(g)));
  for (int y = 0; y < grid_height(g); ++y)
    for (int x = 0; x < grid_width(g); ++x) out[static_cast<std::size_t>(y)].push_back(grid_get(g, x, y));
  return out;
}

// ---- handles --------------------------------------------------------------------------------

TEST_F(Containers, HandlesStartAtOnePerKindAndAreNotReused) {
  // The four kinds count separately, so the same number names a different container in each.
  EXPECT_EQ(grid_create(1, 1), 1);
  EXPECT_EQ(map_create(), 1);
  EXPECT_EQ(list_create(), 1);
  EXPECT_EQ(queue_create(), 1);
  Handle second = grid_create(1, 1);
  EXPECT_EQ(second, 2);
  grid_destroy(1);
  Handle third = grid_create(1, 1);
  EXPECT_NE(third, 1) << "a stale handle must not name a newer grid";
  EXPECT_FALSE(grid_exists(1));
  EXPECT_TRUE(grid_exists(third));
  EXPECT_FALSE(grid_exists(0));
  EXPECT_FALSE(grid_exists(-1));
  // Three grids were made and one destroyed.
  EXPECT_EQ(grid_count(), 2);

  containers_reset();
  EXPECT_EQ(grid_count() + map_count() + list_count() + queue_count(), 0);
  EXPECT_FALSE(grid_exists(second));
  EXPECT_FALSE(map_exists(1));
  // After a reset the numbers do start again at 1, so a handle must not be kept across one: it may
  // name a different container afterwards.
  EXPECT_EQ(grid_create(2, 2), 1);
  // Asking whether a handle exists is not an error, even for 0, -1 or a destroyed one.
  EXPECT_EQ(log_error_count(), 0);
}

TEST_F(Containers, DestroyedOrUnknownHandlesAreLoggedErrors) {
  Handle g = grid_create(2, 2), m = map_create(), l = list_create(), q = queue_create();
  grid_destroy(g);
  map_destroy(m);
  list_destroy(l);
  queue_destroy(q);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Each call must log one error and return the neutral value of its type: 0, -1, false, empty or
  // undefined. The other arguments are valid, so the handle alone is at fault: the region copy
  // gets a fresh destination, and map_read gets the text of an empty map.
  const Case cases[] = {
      {"grid_destroy again", [&] { grid_destroy(g); }},
      {"grid_width", [&] { EXPECT_EQ(grid_width(g), 0); }},
      {"grid_height", [&] { EXPECT_EQ(grid_height(g), 0); }},
      {"grid_get", [&] { EXPECT_TRUE(grid_get(g, 0, 0).is_undefined()); }},
      {"grid_set", [&] { grid_set(g, 0, 0, 1); }},
      {"grid_resize", [&] { grid_resize(g, 3, 3); }},
      {"grid_clear", [&] { grid_clear(g, 1); }},
      {"grid_copy_region src", [&] { grid_copy_region(grid_create(1, 1), g, 0, 0, 0, 0, 0, 0); }},
      {"grid_sort", [&] { grid_sort(g, 0, true); }},
      {"grid_delete_row", [&] { grid_delete_row(g, 0); }},
      {"grid_row_id", [&] { EXPECT_EQ(grid_row_id(g, 0), 0u); }},
      {"grid_find_row", [&] { EXPECT_EQ(grid_find_row(g, 1), -1); }},
      {"grid_find_in_column", [&] { EXPECT_EQ(grid_find_in_column(g, 0, 0), -1); }},
      {"unknown grid", [&] { grid_set(12345, 0, 0, 1); }},
      {"map_add", [&] { EXPECT_FALSE(map_add(m, "k", 1)); }},
      {"map_replace", [&] { map_replace(m, "k", 1); }},
      {"map_has", [&] { EXPECT_FALSE(map_has(m, "k")); }},
      {"map_find", [&] { EXPECT_TRUE(map_find(m, "k").is_undefined()); }},
      {"map_delete", [&] { map_delete(m, "k"); }},
      {"map_size", [&] { EXPECT_EQ(map_size(m), 0); }},
      {"map_keys", [&] { EXPECT_TRUE(map_keys(m).empty()); }},
      {"map_write", [&] { EXPECT_EQ(map_write(m), ""); }},
      {"map_read", [&] { EXPECT_FALSE(map_read(m, "0100000000")); }},
      {"list_add", [&] { list_add(l, 1); }},
      {"list_get", [&] { EXPECT_TRUE(list_get(l, 0).is_undefined()); }},
      {"list_size", [&] { EXPECT_EQ(list_size(l), 0); }},
      {"list_shuffle", [&] { list_shuffle(l); }},
      {"queue_enqueue", [&] { queue_enqueue(q, 1); }},
      {"queue_dequeue", [&] { EXPECT_TRUE(queue_dequeue(q).is_undefined()); }},
      {"queue_empty", [&] { EXPECT_TRUE(queue_empty(q)); }},
  };
  for (const auto& c : cases) {
    int before = log_error_count();
    c.call();
    EXPECT_EQ(log_error_count(), before + 1) << c.name;
  }
  // The region copy case made new grids after g was destroyed, and none of them may have brought
  // its number back.
  EXPECT_FALSE(grid_exists(g));
}

TEST_F(Containers, OutOfRangeCellsAndRowsAreLoggedAndChangeNothing) {
  Handle g = grid_of({{1, 2}, {3, 4}});
  // One step past each side of the 2 by 2 grid, and past the far corner. Index 2 is the first that
  // is too large.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {2, 2}};
  for (auto [x, y] : outside) {
    int before = log_error_count();
    EXPECT_TRUE(grid_get(g, x, y).is_undefined());
    grid_set(g, x, y, 99);
    EXPECT_EQ(log_error_count(), before + 2) << x << "," << y;
  }
  // Row 2 and column 2 are just past the end, and a negative width is no size. The cells must be
  // as before after all three.
  grid_delete_row(g, 2);
  grid_sort(g, 2, true);
  grid_resize(g, -1, 1);
  EXPECT_EQ(cells(g), (std::vector<std::vector<Value>>{{1, 2}, {3, 4}}));
}

TEST_F(Containers, RowAccessAndInPlaceWritesCheckAsCellAccessDoes) {
  Handle g = grid_of({{1, "a"}, {3, 4}});
  // In-place writes turn a text cell into a number and back without the old content showing.
  grid_set(g, 1, 0, 7.5);
  EXPECT_TRUE(Identical(grid_get(g, 1, 0), Value(7.5)));
  grid_set_text(g, 1, 0, "b");
  EXPECT_TRUE(Identical(grid_get(g, 1, 0), Value("b")));

  // Gives access to one row without naming the grid and y again. It tests as true only when the
  // grid and the row exist.
  GridRow r = grid_row(g, 1);
  ASSERT_TRUE(r);
  r.set(0, 5);
  r.set_text(1, "c");
  r.set(1, Value(-0.0));
  EXPECT_TRUE(Identical(r.cell(0), Value(5)));
  EXPECT_TRUE(Identical(grid_get(g, 1, 1), Value(-0.0)));

  for (int x : {-1, 2}) {
    // Three calls through the row and two through the grid, each logging once: the row checks x as
    // strictly as the grid does.
    int before = log_error_count();
    EXPECT_TRUE(r.cell(x).is_undefined());
    r.set(x, 9);
    r.set_text(x, "z");
    grid_set(g, x, 0, 9.0);
    grid_set_text(g, x, 0, "z");
    EXPECT_EQ(log_error_count(), before + 5) << x;
  }
  for (int y : {-1, 2}) {
    int before = log_error_count();
    // A row that does not exist gives an empty GridRow. The failed lookup is the only error;
    // writes through it do nothing and reads give undefined, so a caller's loop over the cells
    // does not flood the log.
    GridRow none = grid_row(g, y);
    EXPECT_FALSE(none);
    none.set(0, 9);  // logged once, by grid_row
    EXPECT_TRUE(none.cell(0).is_undefined());
    EXPECT_EQ(log_error_count(), before + 1) << y;
  }
  // Adding 100 to a fresh handle gives a number that was not handed out.
  EXPECT_FALSE(grid_row(grid_create(2, 2) + 100, 0));
  EXPECT_EQ(cells(g), (std::vector<std::vector<Value>>{{1, "b"}, {5, -0.0}}));
}

// ---- grids ----------------------------------------------------------------------------------

TEST_F(Containers, NewCellsAreTheNumberZero) {
  Handle g = grid_create(3, 2);
  // Identical also checks the kind, so an undefined cell or an empty text would not pass for 0.
  for (const auto& row : cells(g))
    for (const auto& v : row) EXPECT_TRUE(Identical(v, Value(0)));
  Handle empty = grid_create(5, 0);
  EXPECT_EQ(grid_width(empty), 5) << "a table with no rows keeps its columns";
  EXPECT_EQ(grid_height(empty), 0);
}

TEST_F(Containers, ResizeKeepsCellsInsideAndZeroFillsNewOnes) {
  struct Case {
    int w, h;
  };
  // Width changes, height changes (the contiguous path) and both.
  for (auto c : {Case{3, 3}, Case{2, 4}, Case{4, 2}, Case{1, 1}, Case{2, 1}, Case{0, 0}, Case{1, 3}}) {
    Handle g = grid_of({{"a", "b"}, {"c", "d"}});
    grid_resize(g, c.w, c.h);
    // Asserted rather than expected, since the loops below rely on the size to stay inside the
    // grid.
    ASSERT_EQ(grid_width(g), c.w);
    ASSERT_EQ(grid_height(g), c.h);
    const char* old[2][2] = {{"a", "b"}, {"c", "d"}};
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // A cell survives only if it lies inside both the old 2 by 2 and the new size. Resizing to
        // 1 by 3 keeps "a" and "c" and adds a 0 below them.
        Value expect = (x < 2 && y < 2) ? Value(old[y][x]) : Value(0);
        EXPECT_TRUE(Identical(grid_get(g, x, y), expect)) << c.w << "x" << c.h << " at " << x << "," << y;
      }
  }
}

TEST_F(Containers, ShrinkThenGrowDoesNotBringBackOldCells) {
  Handle g = grid_of({{1, 2}, {3, 4}});
  // Only the 1 at the top left survives. The 2, 3 and 4 must come back as 0 when the grid grows,
  // even if the storage behind them was not freed.
  grid_resize(g, 1, 1);
  grid_resize(g, 2, 2);
  EXPECT_EQ(cells(g), (std::vector<std::vector<Value>>{{1, 0}, {0, 0}}));
  grid_resize(g, 2, 1);
  grid_resize(g, 2, 3);
  EXPECT_EQ(cells(g), (std::vector<std::vector<Value>>{{1, 0}, {0, 0}, {0, 0}}));
}

TEST_F(Containers, ClearSetsEveryCell) {
  Handle g = grid_of({{1, "x"}, {3, 4}});
  grid_clear(g, "-");
  EXPECT_EQ(cells(g), (std::vector<std::vector<Value>>{{"-", "-"}, {"-", "-"}}));
}

TEST_F(Containers, SortIsStableInBothDirections) {
  // Column 0 is the key, column 1 the original row: ties must keep that order.
  Handle g = grid_of({{2, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 4}, {2, 5}});
  // Key 1 is in rows 1 and 4, key 2 in rows 0, 2 and 5, and key 3 in row 3, which gives 1, 4, 0,
  // 2, 5, 3.
  grid_sort(g, 0, true);
  EXPECT_EQ(column(g, 1), (std::vector<Value>{1, 4, 0, 2, 5, 3}));
  // Only the keys turn round, not the ties. Reading the ascending result backwards would give 3,
  // 5, 2, 0, 4, 1 instead.
  grid_sort(g, 0, false);
  EXPECT_EQ(column(g, 1), (std::vector<Value>{3, 0, 2, 5, 1, 4}));
  // Sorting an already sorted table again changes nothing.
  grid_sort(g, 0, false);
  EXPECT_EQ(column(g, 1), (std::vector<Value>{3, 0, 2, 5, 1, 4}));
}

TEST_F(Containers, SortPutsNumbersBeforeTextsAndTextsByBytes) {
  Handle g = grid_of({{"b"}, {10}, {"B"}, {-1.5}, {"é"}, {"a"}, {2}, {""}, {"z"}});
  // Numbers go by value, then texts by their bytes: the empty text, capitals before small letters,
  // and "é" after "z" because its UTF-8 form starts with 0xC3. No language's alphabet is used.
  grid_sort(g, 0, true);
  EXPECT_EQ(column(g, 0), (std::vector<Value>{-1.5, 2, 10, "", "B", "a", "b", "z", "é"}));
  // With no equal keys here, descending is the exact reverse, which also puts texts before
  // numbers.
  grid_sort(g, 0, false);
  EXPECT_EQ(column(g, 0), (std::vector<Value>{"é", "z", "b", "a", "B", "", 10, 2, -1.5}));
}

TEST_F(Containers, SortSurvivesNaN) {
  // A NaN is neither below nor above any number, so a plain < would give the sort an inconsistent
  // order. It needs a fixed place: after the other numbers and before the texts.
  Handle g = grid_of({{std::nan("")}, {1}, {std::nan("")}, {-1}, {"t"}});
  grid_sort(g, 0, true);
  std::vector<Value> col = column(g, 0);
  EXPECT_EQ(col[0], Value(-1));
  EXPECT_EQ(col[1], Value(1));
  EXPECT_TRUE(std::isnan(col[2].number()) && std::isnan(col[3].number()));
  EXPECT_EQ(col[4], Value("t"));
}

TEST_F(Containers, RowIdentitiesFollowSortsAndDeletions) {
  Handle g = grid_of({{30, "a"}, {10, "b"}, {20, "c"}});
  // An identity belongs to the row and not to its position. It is how a caller can find a row
  // again after the table has been reordered.
  std::uint64_t a = grid_row_id(g, 0), b = grid_row_id(g, 1), c = grid_row_id(g, 2);
  EXPECT_NE(a, 0u);
  EXPECT_EQ((std::set<std::uint64_t>{a, b, c}).size(), 3u);

  grid_sort(g, 0, true);  // b c a
  EXPECT_EQ(grid_find_row(g, b), 0);
  EXPECT_EQ(grid_find_row(g, c), 1);
  EXPECT_EQ(grid_find_row(g, a), 2);
  EXPECT_EQ(grid_get(g, 1, grid_find_row(g, a)), Value("a"));

  grid_delete_row(g, 0);  // c a
  // The order was b, c, a, so deleting row 0 removed b. Its identity now finds nothing, and the
  // two rows below moved up by one.
  EXPECT_EQ(grid_find_row(g, b), -1);
  EXPECT_EQ(grid_find_row(g, c), 0);
  EXPECT_EQ(grid_find_row(g, a), 1);

  // Grows the grid from two rows to three. The new row must not take over the identity of the
  // deleted b.
  grid_resize(g, 2, 3);
  std::uint64_t added = grid_row_id(g, 2);
  EXPECT_NE(added, 0u);
  EXPECT_NE(added, a);
  EXPECT_NE(added, b) << "an identity is never given again";
  EXPECT_NE(added, c);
  // 0 means no row: it is returned for a row outside the grid, and searching for it finds nothing.
  EXPECT_EQ(grid_row_id(g, 3), 0u);
  EXPECT_EQ(grid_find_row(g, 0), -1);
}

TEST_F(Containers, RowIdentitiesAreUniqueAcrossGridsAndResets) {
  std::set<std::uint64_t> seen;
  // The set refuses a value it already holds, so any identity seen twice, in whatever grid, fails
  // the check.
  auto take = [&](Handle g) {
    for (int y = 0; y < grid_height(g); ++y) EXPECT_TRUE(seen.insert(grid_row_id(g, y)).second);
  };
  Handle g1 = grid_create(1, 3), g2 = grid_create(4, 2);
  take(g1);
  take(g2);
  EXPECT_EQ(grid_find_row(g2, grid_row_id(g1, 0)), -1);
  // Dropping every row and growing again makes new rows, and these must get new identities
  // although the grid is the same.
  grid_resize(g1, 1, 0);
  grid_resize(g1, 1, 2);
  take(g1);
  // Handles start again after a reset, but identities do not, so one kept from before cannot match
  // a new row by chance.
  containers_reset();
  take(grid_create(1, 3));
}

TEST_F(Containers, RegionCopyDoesNotCopyRowIdentities) {
  Handle src = grid_of({{1}, {2}});
  Handle dst = grid_create(1, 2);
  std::uint64_t before = grid_row_id(dst, 0);
  // Copies both cells of the one-column source. Contents move over, while the rows of the
  // destination remain the rows they were.
  grid_copy_region(dst, src, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(column(dst, 0), (std::vector<Value>{1, 2}));
  EXPECT_EQ(grid_row_id(dst, 0), before);
  EXPECT_NE(grid_row_id(dst, 0), grid_row_id(src, 0));
}

TEST_F(Containers, DeleteRowMovesTheRowsBelowUp) {
  struct Case {
    int row;
    std::vector<Value> left;
  };
  // Deletes the first, the middle and the last row in turn, each time from a fresh grid. The last
  // has nothing below it to move.
  for (const auto& c : {Case{0, {"r1", "r2"}}, Case{1, {"r0", "r2"}}, Case{2, {"r0", "r1"}}}) {
    Handle g = grid_of({{"r0", 0}, {"r1", 1}, {"r2", 2}});
    grid_delete_row(g, c.row);
    EXPECT_EQ(column(g, 0), c.left) << "deleting row " << c.row;
    EXPECT_EQ(grid_width(g), 2);
  }
  // Deleting the only row leaves a grid of 7 by 0 and is not an error; the columns stay for rows
  // added later.
  Handle one = grid_create(7, 1);
  grid_delete_row(one, 0);
  EXPECT_EQ(grid_height(one), 0);
  EXPECT_EQ(grid_width(one), 7);
  EXPECT_EQ(log_error_count(), 0);
}

// A 5x5 grid whose cells name their position, copied with the obviously correct method:
// every source cell read before anything is written.
struct CopyCase {
  int x1, y1, x2, y2, x, y;
};

// Works out the expected cells in plain vectors, runs grid_copy_region with the same numbers and
// compares. The first four numbers are two opposite corners of the source rectangle, both
// included, and the last two are where its top left goes.
void expect_copy_like_snapshot(const CopyCase& c, bool same_grid) {
  auto label = [](int x, int y) { return Value(std::to_string(x) + ":" + std::to_string(y)); };
  Handle src = grid_create(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) grid_set(src, x, y, label(x, y));
  // The separate destination is narrower and taller than the 5 by 5 source, so clipping against
  // the wrong grid's size would show.
  Handle dst = same_grid ? src : grid_create(4, 6);
  // Taken before the copy, so cells that the copy must leave alone are compared as well.
  std::vector<std::vector<Value>> expect = cells(dst);
  // The corners may come in either order, so they are sorted here.
  const int lx = std::min(c.x1, c.x2), hx = std::max(c.x1, c.x2);
  const int ly = std::min(c.y1, c.y2), hy = std::max(c.y1, c.y2);
  for (int sy = ly; sy <= hy; ++sy)
    for (int sx = lx; sx <= hx; ++sx) {
      if (sx < 0 || sy < 0 || sx >= 5 || sy >= 5) continue;
      // Offsets count from the rectangle's corner even when that corner lies outside the source.
      // For (-2,-2)-(1,1) to (0,0), source cell 0,0 lands at 2,2 and not at 0,0.
      int tx = c.x + sx - lx, ty = c.y + sy - ly;
      if (tx < 0 || ty < 0 || tx >= grid_width(dst) || ty >= grid_height(dst)) continue;
      // Uses the label of the source position instead of reading the grid, so overlap cannot
      // disturb the expected result.
      expect[static_cast<std::size_t>(ty)][static_cast<std::size_t>(tx)] = label(sx, sy);
    }
  grid_copy_region(dst, src, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
  EXPECT_EQ(cells(dst), expect) << (same_grid ? "same grid " : "two grids ") << "(" << c.x1 << "," << c.y1
                                << ")-(" << c.x2 << "," << c.y2 << ") to (" << c.x << "," << c.y << ")";
}

TEST_F(Containers, RegionCopyOverlappingWithinOneGrid) {
  // Source and target share cells here, so the order of copying matters. Moving rows down by one
  // from the top would write row 0 over row 1 before row 1 was read, and row 0 would end up
  // everywhere below.
  const CopyCase cases[] = {
      {0, 1, 4, 4, 0, 0},  // rows up by one: the row deletion of the entity tables
      {0, 0, 4, 3, 0, 1},  // rows down by one
      {1, 1, 3, 3, 2, 2},  // down and right
      {1, 1, 3, 3, 0, 0},  // up and left
      {0, 0, 2, 0, 1, 0},  // right within one row
      {2, 0, 4, 0, 1, 0},  // left within one row
      {0, 0, 4, 4, 0, 0},  // onto itself
  };
  for (const auto& c : cases) expect_copy_like_snapshot(c, true);
  EXPECT_EQ(log_error_count(), 0);
}

TEST_F(Containers, RegionCopyClipsAtBothGrids) {
  // For the first case and the 4 by 6 destination, only source columns 0 and 1 and rows 0 to 2
  // fit, landing in columns 2 and 3 and rows 3 to 5. The rest is dropped.
  const CopyCase cases[] = {
      {0, 0, 4, 4, 2, 3},    // spills past dst's right and bottom
      {0, 0, 4, 4, -2, -1},  // starts above and left of dst
      {3, 3, 1, 1, 0, 0},    // corners given the other way round
      {-2, -2, 1, 1, 0, 0},  // rectangle starts outside src: the cells keep their offsets
      {3, 3, 9, 9, 0, 0},    // rectangle ends outside src
      {7, 7, 9, 9, 0, 0},    // nothing of src inside
      {0, 0, 0, 0, 9, 9},    // lands wholly outside dst
  };
  for (const auto& c : cases) {
    // Run against both destination sizes, 4 by 6 and the 5 by 5 source itself, so the same numbers
    // clip at different edges.
    expect_copy_like_snapshot(c, false);
    expect_copy_like_snapshot(c, true);
  }
}

TEST_F(Containers, FindInColumnTellsTextFromNumber) {
  Handle g = grid_of({{"1", 0}, {1, 0}, {"x", 0}, {1, 0}});
  // Number 1 stands in rows 1 and 3, and the first match from the top is returned. Row 0 holds the
  // text "1" and is passed over.
  EXPECT_EQ(grid_find_in_column(g, 0, 1), 1);
  EXPECT_EQ(grid_find_in_column(g, 0, "1"), 0);
  EXPECT_EQ(grid_find_in_column(g, 0, "y"), -1);
  EXPECT_EQ(grid_find_in_column(g, 1, 0), 0);
}

// ---- maps -----------------------------------------------------------------------------------

TEST_F(Containers, MapKeepsInsertionOrderAndKeyKinds) {
  Handle m = map_create();
  EXPECT_TRUE(map_add(m, "b", 1));
  EXPECT_TRUE(map_add(m, 1, "number one"));
  EXPECT_TRUE(map_add(m, "1", "text one"));
  EXPECT_TRUE(map_add(m, "a", 2));
  // Refusing a key that is already there is an ordinary result: it returns false and is not
  // logged, as the error count at the end shows.
  EXPECT_FALSE(map_add(m, "b", 99)) << "add never replaces";
  EXPECT_EQ(map_find(m, "b"), Value(1));
  map_replace(m, "b", 3);  // keeps its place
  map_replace(m, "c", 4);  // new: at the end
  EXPECT_EQ(map_keys(m), (std::vector<Value>{"b", 1, "1", "a", "c"}));
  EXPECT_EQ(map_find(m, 1), Value("number one"));
  EXPECT_EQ(map_find(m, "1"), Value("text one"));
  // Deleting gives up the key's place, so adding it again puts it last, unlike replacing, which
  // left it first.
  map_delete(m, "b");
  map_add(m, "b", 5);
  EXPECT_EQ(map_keys(m), (std::vector<Value>{1, "1", "a", "c", "b"}));
  EXPECT_EQ(map_size(m), 5);
  EXPECT_TRUE(map_find(m, "zz").is_undefined());
  EXPECT_FALSE(map_has(m, "zz"));
  // Deleting a key that is not there does nothing and is no error.
  map_delete(m, "zz");
  map_clear(m);
  EXPECT_EQ(map_size(m), 0);
  EXPECT_EQ(log_error_count(), 0);
}

TEST_F(Containers, MapTextKeyAccessMatchesValueKeysAndEveryChangeGivesANewStamp) {
  Handle m = map_create();
  Handle other = map_create();
  // Even two empty maps differ, so a stamp tells which map it came from as well as which state.
  EXPECT_NE(map_stamp(m), map_stamp(other));
  map_replace(m, "a", 1);
  map_set_number(m, "b", 2);  // a new key goes last, as map_replace puts it
  map_set_number(m, "a", 3);  // an existing one keeps its place
  EXPECT_EQ(map_keys(m), (std::vector<Value>{"a", "b"}));
  EXPECT_TRUE(Identical(map_find(m, "a"), Value(3)));
  EXPECT_TRUE(Identical(map_cell(m, "b"), Value(2)));
  EXPECT_TRUE(map_cell(m, "c").is_undefined());
  map_replace(m, 5, "five");
  EXPECT_TRUE(map_cell(m, "5").is_undefined());  // a text key never finds a number key

  // Kept for the "read" case below, which needs a valid text to load.
  const std::string text = map_write(m);
  // These run in order on one map, so each must still find something to change: "b" is there to be
  // deleted, and the read fills the map again before the clear.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"add", [&] { map_add(m, "new", 1); }},
      {"replace", [&] { map_replace(m, "a", 4); }},
      {"set number", [&] { map_set_number(m, "a", 5); }},
      {"set number, new key", [&] { map_set_number(m, "newer", 5); }},
      {"delete", [&] { map_delete(m, "b"); }},
      {"read", [&] { map_read(m, text); }},
      {"clear", [&] { map_clear(m); }},
  };
  for (const auto& [name, change] : changes) {
    std::uint64_t before = map_stamp(m);
    change();
    EXPECT_NE(map_stamp(m), before) << name;
  }
  // A swap exchanges the contents, each map keeping its handle, and changes both.
  map_replace(m, "mine", 1);
  map_replace(other, "theirs", 2);
  // Taken just before the swap. `other` is not touched again afterwards, so a new stamp there can
  // only come from the swap.
  std::uint64_t mine = map_stamp(m), theirs = map_stamp(other);
  map_swap(m, other);
  EXPECT_EQ(map_keys(m), (std::vector<Value>{"theirs"}));
  EXPECT_EQ(map_keys(other), (std::vector<Value>{"mine"}));
  EXPECT_TRUE(Identical(map_cell(m, "theirs"), Value(2)));
  map_delete(m, "theirs");  // the index moved with the entries
  EXPECT_EQ(map_size(m), 0);
  EXPECT_NE(map_stamp(m), mine);
  EXPECT_NE(map_stamp(other), theirs);
  // Reads leave it.
  std::uint64_t now = map_stamp(m);
  map_find(m, "a");
  map_cell(m, "a");
  map_write(m);
  map_keys(m);
  EXPECT_EQ(map_stamp(m), now);
  // A map made after a reset under the same handle is not taken for the old one.
  containers_reset();
  // No map has this handle after the reset, and 0 is the stamp for that.
  EXPECT_EQ(map_stamp(m), 0u);
  EXPECT_EQ(map_create(), m);
  // The handle is the same number as before, so a cache that remembers only handles would be
  // fooled; the stamp is what tells the two maps apart.
  EXPECT_NE(map_stamp(m), now);
}

TEST_F(Containers, MapZeroAndMinusZeroAreOneKeyAndBadKeysAreRefused) {
  Handle m = map_create();
  map_replace(m, 0.0, "zero");
  // 0 and -0 compare equal but differ in their bits, so a key looked up by bit pattern alone would
  // be stored twice.
  EXPECT_FALSE(map_add(m, -0.0, "minus zero"));
  EXPECT_EQ(map_find(m, -0.0), Value("zero"));
  EXPECT_FALSE(map_add(m, Value(), 1));
  EXPECT_FALSE(map_add(m, std::nan(""), 1));
  map_replace(m, Value(), 1);
  // Two adds and one replace with an undefined or NaN key. The refused -0 is a key already present
  // and is not counted.
  EXPECT_EQ(log_error_count(), 3);
  EXPECT_EQ(map_size(m), 1);
}

// Lists key and value pairs in the map's own order, so that comparing two lists also compares the
// order.
std::vector<std::pair<Value, Value>> entries(Handle m) {
  std::vector<std::pair<Value, Value>> out;
  for (const auto& k : map_keys(m)) out.emplace_back(k, map_find(m, k));
  return out;
}

void expect_same_entries(Handle a, Handle b) {
  auto ea = entries(a), eb = entries(b);
  // The loop indexes both vectors by the size of the first, so unequal sizes must stop here. The
  // assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(ea.size(), eb.size());
  for (std::size_t i = 0; i < ea.size(); ++i) {
    EXPECT_TRUE(Identical(ea[i].first, eb[i].first)) << "key " << i;
    EXPECT_TRUE(Identical(ea[i].second, eb[i].second)) << "value " << i;
  }
}

// Accepts only digits and the capitals A to F, so the text holds no spaces, quotes or line breaks
// that a settings file might treat specially. An empty string passes too.
bool printable_one_line(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

TEST_F(Containers, MapSerialisationRoundTripsKeysValuesAndKinds) {
  // Chosen to break a form that goes through decimal text or C strings: the smallest positive
  // double, infinity, NaN, -0, line breaks and a zero byte inside a text. That last one gives its
  // length, 10, because a plain literal would end at the zero. An undefined value is allowed here,
  // though not as a key.
  const Value values[] = {0.1,
                          -0.0,
                          0.0,
                          1e300,
                          -1e300,
                          5e-324,
                          1.0 / 3.0,
                          std::numeric_limits<double>::infinity(),
                          std::nan(""),
                          -1,
                          1,
                          "1",
                          "",
                          "tab\there",
                          "line\nbreak\r\n",
                          "key=value; #comment [section]",
                          "'Velduram' Görsel Roman Uyarlaması",
                          std::string("nul\0inside", 10),
                          Value()};
  Handle m = map_create();
  int i = 0;
  for (const auto& v : values) {
    map_replace(m, i, v);                                 // number keys
    map_replace(m, "k" + std::to_string(i) + "\t\n", v);  // text keys
    ++i;
  }
  map_replace(m, "", "empty key");
  map_replace(m, -0.5, "fraction key");
  std::string text = map_write(m);
  EXPECT_TRUE(printable_one_line(text));

  Handle back = map_create();
  // Reading replaces the contents instead of adding to them; this entry would make the sizes
  // differ if it stayed.
  map_replace(back, "stale", 1);
  ASSERT_TRUE(map_read(back, text));
  expect_same_entries(m, back);
  // The same text again means that order, kinds and bit patterns all came through.
  EXPECT_EQ(map_write(back), text);
}

// The bytes that saves already on disk hold: version, count, then tagged keys and values.
TEST_F(Containers, MapSerialisationKeepsTheWrittenForm) {
  // Bytes are written as two hex digits, with the lowest byte first: 02000000 is a count of 2, and
  // 000000000000F03F is the double 1.0, 0x3FF0000000000000. A text is its tag, a four-byte length
  // and its bytes.
  const std::string written = "01" "02000000"
                              "02" "01000000" "61"                // "a"
                              "01" "000000000000F03F"             // 1
                              "01" "0000000000000040"             // 2
                              "02" "01000000" "62";               // "b"
  Handle m = map_create();
  // Checked in both directions against a fixed text. A round trip alone would still pass if reader
  // and writer changed together, and old saves would then no longer load.
  ASSERT_TRUE(map_read(m, written));
  EXPECT_EQ(map_keys(m), (std::vector<Value>{"a", 2}));
  EXPECT_TRUE(Identical(map_find(m, "a"), Value(1)));
  EXPECT_TRUE(Identical(map_find(m, 2), Value("b")));
  EXPECT_EQ(map_write(m), written);
}

TEST_F(Containers, MapSerialisationNestsMapsInsideTexts) {
  // The save record: maps written to texts, held by another map, written again.
  Handle read = map_create();
  for (int e = 0; e < 50; ++e) map_replace(read, "scr_book_1:" + std::to_string(e), 1);
  Handle options = map_create();
  map_replace(options, 0, "yes");
  map_replace(options, "block", "no");
  Handle record = map_create();
  map_replace(record, "room", 3);
  map_replace(record, "lang_text", "en-US");
  map_replace(record, "lang_audio", -1);
  // The inner map goes in as an ordinary text. Its hex digits are encoded once more in the outer
  // text, so each level of nesting about doubles the length.
  map_replace(record, "read", map_write(read));
  map_replace(record, "options", map_write(options));
  map_replace(record, "style", "0");
  std::string outer = map_write(record);
  ASSERT_TRUE(printable_one_line(outer));

  Handle record2 = map_create();
  ASSERT_TRUE(map_read(record2, outer));
  // Compares kinds as well, so the style "0" must come back as a text and the room 3 as a number.
  expect_same_entries(record, record2);
  EXPECT_EQ(map_find(record2, "read").text(), map_write(read));
  EXPECT_TRUE(Identical(map_find(record2, "lang_audio"), Value(-1)));
  Handle read2 = map_create(), options2 = map_create();
  // Reading the outer map does not open the inner ones; they are still texts, and each needs a
  // map_read of its own.
  ASSERT_TRUE(map_read(read2, map_find(record2, "read").text()));
  ASSERT_TRUE(map_read(options2, map_find(record2, "options").text()));
  expect_same_entries(read, read2);
  expect_same_entries(options, options2);
}

TEST_F(Containers, EmptyMapSerialisesToSomethingOtherThanZero) {
  Handle m = map_create();
  std::string text = map_write(m);
  EXPECT_NE(text, "0");
  EXPECT_FALSE(text.empty());
  // Gives the map something to lose: reading the text of an empty map must empty it and still
  // count as a success.
  map_replace(m, "x", 1);
  ASSERT_TRUE(map_read(m, text));
  EXPECT_EQ(map_size(m), 0);
}

TEST_F(Containers, MalformedSerialisationIsRefusedAndChangesNothing) {
  Handle src = map_create();
  map_replace(src, "k", "v");
  map_replace(src, 2, 2.5);
  const std::string good = map_write(src);
  // 01 | count | tag 2, len 1, "a" | tag 1, 8 bytes.
  const std::string one_entry =
      "0101000000"
      "0201000000"
      "61"
      "01"
      "000000000000F03F";
  // The accepted base of several bad texts below. If it were refused itself, their refusal would
  // prove nothing.
  ASSERT_TRUE(map_read(map_create(), one_entry));

  std::vector<std::string> bad = {
      "",
      "0",
      "zz",
      "010",
      "0100000000 junk",
      "GG00000000",
      "0200000000",  // unknown format
      "0101000000"
      "0201000000"
      "61",              // value missing
      one_entry + "00",  // bytes left over
      "0102000000"
      "0201000000"
      "61"
      "0100000000000000F03F",  // count too large
      "0101000000"
      "0701000000"
      "61"
      "01"
      "000000000000F03F",  // unknown tag
      "0101000000"
      "0205000000"
      "61"
      "01"
      "000000000000F03F",  // text longer than the data
      "0101000000"
      "00"
      "01"
      "000000000000F03F",  // no value as a key
      "0101000000"
      "01"
      "000000000000F87F"
      "00",  // NaN as a key
      "0102000000"
      "0201000000"
      "61"
      "00"
      "0201000000"
      "61"
      "00",          // the same key twice
      "01FFFFFFFF",  // a huge count and no data
  };
  // Adds the good text cut off after each whole byte. Steps of two digits keep the hex valid, so
  // the refusal has to come from the missing data.
  for (std::size_t cut = 2; cut < good.size(); cut += 2) bad.push_back(good.substr(0, cut));

  Handle m = map_create();
  map_replace(m, "keep", "me");
  map_replace(m, 7, 8);
  const std::string before = map_write(m);
  for (const auto& text : bad) {
    EXPECT_FALSE(map_read(m, text)) << "\"" << text << "\"";
    // Compares the whole written form, so a reader that filled the map as it went and then gave up
    // half way would be caught.
    EXPECT_EQ(map_write(m), before) << "changed by \"" << text << "\"";
  }
}

// ---- lists and queues -------------------------------------------------------------------------

TEST_F(Containers, ListOperations) {
  Handle l = list_create();
  list_add(l, "a");
  list_add(l, 2);
  list_insert(l, 0, "first");
  // The list holds three items here, so 3 is the place after the last one: inserting there
  // appends.
  list_insert(l, 3, "last");
  EXPECT_EQ(list_size(l), 4);
  EXPECT_EQ(list_get(l, 0), Value("first"));
  EXPECT_EQ(list_get(l, 3), Value("last"));
  EXPECT_EQ(list_find(l, 2), 2);
  EXPECT_EQ(list_find(l, "2"), -1);
  list_delete(l, 0);
  EXPECT_EQ(list_get(l, 0), Value("a"));
  // The list has three items left, so setting index 5 makes it six long, and indexes 3 and 4 are
  // filled with the number 0.
  list_set(l, 5, "far");  // grows, the gap holding 0
  EXPECT_EQ(list_size(l), 6);
  EXPECT_TRUE(Identical(list_get(l, 3), Value(0)));
  EXPECT_TRUE(Identical(list_get(l, 4), Value(0)));
  EXPECT_EQ(list_get(l, 5), Value("far"));
  EXPECT_EQ(log_error_count(), 0);

  // With six items, 6 would still be a valid place to insert and 7 is not. Together with the read
  // of index 6 below this makes five errors, and the list keeps its size.
  list_insert(l, 7, 1);
  list_insert(l, -1, 1);
  list_delete(l, 6);
  list_set(l, -1, 1);
  EXPECT_TRUE(list_get(l, 6).is_undefined());
  EXPECT_EQ(log_error_count(), 5);
  EXPECT_EQ(list_size(l), 6);
  list_clear(l);
  EXPECT_EQ(list_size(l), 0);
}

TEST_F(Containers, ListSortIsStableAndOrdersKinds) {
  Handle l = list_create();
  for (const Value& v : {Value("b"), Value(3), Value("a"), Value(-1), Value(3.0), Value("")}) list_add(l, v);
  // Uses the order of grid_sort: numbers by value, then texts with the empty one first. Descending
  // turns the kinds round too.
  list_sort(l, true);
  std::vector<Value> got;
  for (int i = 0; i < list_size(l); ++i) got.push_back(list_get(l, i));
  EXPECT_EQ(got, (std::vector<Value>{-1, 3, 3, "", "a", "b"}));
  list_sort(l, false);
  got.clear();
  for (int i = 0; i < list_size(l); ++i) got.push_back(list_get(l, i));
  EXPECT_EQ(got, (std::vector<Value>{"b", "a", "", 3, 3, -1}));
}

TEST_F(Containers, ListShuffleFollowsTheSeed) {
  // Seeds the shared generator again on each call and shuffles a new list of 0 to 19, so the
  // result depends on the seed alone.
  auto shuffled = [](std::uint64_t seed) {
    random_seed(seed);
    Handle l = list_create();
    for (int i = 0; i < 20; ++i) list_add(l, i);
    list_shuffle(l);
    std::vector<Value> out;
    for (int i = 0; i < list_size(l); ++i) out.push_back(list_get(l, i));
    list_destroy(l);
    return out;
  };
  std::vector<Value> a = shuffled(42);
  EXPECT_EQ(a, shuffled(42));
  std::vector<Value> sorted = a;
  // Sorting must give back 0 to 19, which shows that the shuffle neither lost nor doubled an item.
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], Value(i));
}

TEST_F(Containers, QueueIsFirstInFirstOut) {
  Handle q = queue_create();
  EXPECT_TRUE(queue_empty(q));
  // Taking from an empty queue gives undefined without an error, as the final count shows. Only a
  // bad handle is logged.
  EXPECT_TRUE(queue_dequeue(q).is_undefined());
  EXPECT_TRUE(queue_head(q).is_undefined());
  queue_enqueue(q, "one");
  queue_enqueue(q, 2);
  queue_enqueue(q, "three");
  EXPECT_EQ(queue_size(q), 3);
  // Looking at the head leaves it in place, so the dequeue that follows returns the same value.
  EXPECT_EQ(queue_head(q), Value("one"));
  EXPECT_EQ(queue_dequeue(q), Value("one"));
  EXPECT_EQ(queue_dequeue(q), Value(2));
  // "three" is still waiting at this point, so the clear has something to remove.
  queue_clear(q);
  EXPECT_TRUE(queue_empty(q));
  EXPECT_EQ(log_error_count(), 0);
}

}  // namespace
