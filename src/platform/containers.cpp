/*
 * Keeps grids, maps, lists and queues behind integer handles, with one pool of objects for each
 * kind. Most operations turn the handle into a pointer through the pool's get, which logs a handle
 * that names nothing, and then give a neutral result such as 0, -1, false or an empty value; the
 * exists functions ask find, which is silent. Sorting of grids and lists shares one total order
 * over values. Maps can also be written to a line of text and read back. The pools and counters
 * are plain shared state without a lock, and references into a container last only until it is
 * changed or destroyed.
 */
#include "platform/containers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "platform/log.hpp"
#include "platform/random.hpp"

namespace platform {
namespace {

// ---- handle pools -------------------------------------------------------------------

// Handles are indices into `slots`; slot 0 is never used, and a destroyed handle is not
// given out again until containers_reset, so a stale handle fails loudly instead of
// silently naming a newer container.
template <class T>
class Pool {
 public:
  // Being constexpr, this allows the constinit pools below. Only the pointer is kept, so the text
  // must outlive the pool, as a literal does.
  constexpr explicit Pool(const char* kind) : kind_(kind) {}

  // The first call also makes the empty slot 0, so the first handle is 1. Returns -1 when no
  // handle is left.
  Handle create() {
    if (slots_.empty()) slots_.resize(1);
    // The new handle equals the present size, so INT32_MAX is the last one given out.
    if (slots_.size() > static_cast<std::size_t>(INT32_MAX)) {
      log_error(std::string(kind_) + "_create: no handles left");
      return -1;
    }
    slots_.push_back(std::make_unique<T>());
    ++live_;
    return static_cast<Handle>(slots_.size() - 1);
  }

  // Gives nullptr for zero, negative and too large handles, and also for a destroyed one, whose
  // slot stays in place but holds nothing.
  T* find(Handle h) const {
    if (h <= 0 || static_cast<std::size_t>(h) >= slots_.size()) [[unlikely]]
      return nullptr;
    return slots_[static_cast<std::size_t>(h)].get();
  }

  // The container, or nullptr with a logged error naming the operation.
  T* get(Handle h, const char* op) const {
    T* item = find(h);
    if (!item) [[unlikely]]
      missing(h, op);
    return item;
  }

  void destroy(Handle h, const char* op) {
    // Destroying a handle twice ends here with a logged error, so live_ is not lowered a second
    // time.
    if (!get(h, op)) return;
    slots_[static_cast<std::size_t>(h)].reset();
    --live_;
  }

  // Numbering starts again at 1, so a handle kept from before may then name a new container.
  void reset() {
    slots_.clear();
    live_ = 0;
  }

  int live() const { return live_; }

 private:
  // Kept out of line, so that building the message does not weigh on the frequent path through
  // get.
  [[gnu::cold, gnu::noinline]] void missing(Handle h, const char* op) const {
    log_error(std::string(op) + ": " + kind_ + " " + std::to_string(h) + " does not exist");
  }

  const char* kind_;
  std::vector<std::unique_ptr<T>> slots_;  // slot 0 is never used
  int live_ = 0;
};

// A total order over values for sorting: no value, then numbers (NaN after every other
// number), then texts by bytes. Value's own operator< is not a strict weak order with NaN.
int compare_values(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
  if (a.is_number()) {
    double x = a.number(), y = b.number();
    bool nx = std::isnan(x), ny = std::isnan(y);
    // Two NaNs count as equal, which gives the sort the consistent order it requires. Ascending,
    // 3, NaN, 1 becomes 1, 3, NaN; descending it becomes NaN, 3, 1.
    if (nx || ny) return nx == ny ? 0 : (nx ? 1 : -1);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.is_text()) {
    int c = a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Two empty values are equal.
  return 0;
}

// Stable ordering of [0, n) by keys; descending keeps ties in their original order too.
std::vector<std::size_t> stable_order(const std::vector<const Value*>& keys, bool ascending) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    int c = compare_values(*keys[i], *keys[j]);
    // Descending turns the comparison round instead of reversing the result, which would also
    // reverse ties. It must stay strict: with >= equal keys would each come before the other.
    return ascending ? c < 0 : c > 0;
  });
  return order;
}

// ---- grids ------------------------------------------------------------------------------

struct Grid {
  // cells holds width * height values and row_ids one id for each row, so a function that changes
  // the size has to bring all four members into step.
  int width = 0;
  int height = 0;
  std::vector<Value> cells;  // row-major
  // An id moves with its row when the grid is sorted or a row is deleted, so a remembered row can
  // be found again.
  std::vector<std::uint64_t> row_ids;

  // Does not check bounds; callers do. In a grid 5 wide, cell (2, 3) is element 17. y is widened
  // before the product, so the product is not formed in int.
  Value& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Starts at 1, which leaves 0 to mean no row in grid_row_id and grid_find_row.
std::uint64_t next_row_id = 1;  // survives containers_reset: identities are never reused

// Constant-initialised: no guard on the hot path, and alive before any other static.
constinit Pool<Grid> grid_pool("grid");
Pool<Grid>& grids() {
  return grid_pool;
}

std::string cell_text(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string outside_text(const char* op, Handle h, const Grid& g, int x, int y) {
  return std::string(op) + ": cell " + cell_text(x, y) + " is outside grid " + std::to_string(h) + " (" +
         std::to_string(g.width) + "x" + std::to_string(g.height) + ")";
}

// ---- maps ---------------------------------------------------------------------------------

// Text keys can be looked up by a string_view, without a value made for them.
struct KeyHash {
  using is_transparent = void;
  // A text must hash alike as a view and as a Value, or lookups by view would miss. The Value form
  // below therefore passes its text on to this one.
  std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t) ^ 0x5bd1e995u; }
  std::size_t operator()(const Value& v) const {
    if (v.is_number()) {
      double n = v.number();
      if (n == 0) n = 0;  // -0 and 0 are one key
      // Equal numbers have equal bits once the two zeros are made one, so hashing the bits agrees
      // with comparing the values.
      return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(n));
    }
    return (*this)(std::string_view(v.text()));
  }
};

struct KeyEqual {
  using is_transparent = void;
  bool operator()(const Value& a, const Value& b) const { return a == b; }
  // The text test comes first, so the view "1" does not match the number 1. The same comparison
  // exists with its arguments the other way round, so the table may call it in either order.
  bool operator()(const Value& a, std::string_view b) const { return a.is_text() && a.text() == b; }
  bool operator()(std::string_view a, const Value& b) const { return b.is_text() && b.text() == a; }
};

std::uint64_t map_stamps = 0;  // survives containers_reset, so a stamp is never given twice

struct Map {
  using Entries = std::list<std::pair<Value, Value>>;
  // A list, because its iterators stay valid while other entries are added or removed, and the
  // index stores such iterators.
  Entries entries;  // insertion order
  // Holds exactly one iterator for each entry, under a second copy of the key. Every change has to
  // touch both containers.
  std::unordered_map<Value, Entries::iterator, KeyHash, KeyEqual> index;
  std::uint64_t stamp = ++map_stamps;  // new at every change (see map_stamp)

  Map() = default;
  // A copied index would hold iterators into the list of the original map.
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // An absent key gives entries.end(), so callers compare with that and not with the end of the
  // index.
  template <class Key>
  Entries::iterator find(const Key& key) {
    auto it = index.find(key);
    return it == index.end() ? entries.end() : it->second;
  }
  void touch() { stamp = ++map_stamps; }
  // The key must not be in the map yet. For a key already present the index would keep its old
  // iterator, and the list would gain an entry that no lookup finds.
  void add(const Value& key, Value v) {
    entries.emplace_back(key, std::move(v));
    index.emplace(key, std::prev(entries.end()));
    touch();
  }
  void clear() {
    index.clear();
    entries.clear();
    touch();
  }
  // Iterators move with the entries they point at, so each index stays right.
  void swap(Map& other) {
    // Only the end iterator would not move along, and the index never stores that one.
    entries.swap(other.entries);
    index.swap(other.index);
    // Both contents have changed, so each map needs a new stamp.
    touch();
    other.touch();
  }
};

constinit Pool<Map> map_pool("map");
Pool<Map>& maps() {
  return map_pool;
}

bool valid_key(const Value& key, const char* op) {
  // NaN is refused because it is not equal to itself, so an entry under it could not be found
  // again. Functions that only look up or delete do not call this.
  if (key.is_text() || (key.is_number() && !std::isnan(key.number()))) return true;
  log_error(std::string(op) + ": a map key must be a text or a number, not " +
            (key.is_undefined() ? "no value" : "NaN"));
  return false;
}

// Byte form of a map: version byte, entry count, then key and value of each entry. A
// value is a tag byte (0 no value, 1 number, 2 text) and its payload: the number's 8 bytes
// of IEEE bits, or a 32-bit length and the text's bytes. Integers are little-endian.
// The text form is the bytes in upper-case hexadecimal: one line, no character that an
// INI value or a key=value line could mistake.
constexpr std::uint8_t kMapFormat = 1;
// These numbers are part of the written form: changing one alters the meaning of texts already
// written, and kMapFormat would have to change with it.
enum Tag : std::uint8_t { kUndefined = 0, kNumber = 1, kText = 2 };

void put_u32(std::string& out, std::uint32_t v) {
  // Shifting makes the result independent of the machine's byte order: 258 is written as 02 01 00
  // 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_value(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Undefined:
      out.push_back(static_cast<char>(kUndefined));
      break;
    case Value::Kind::Number: {
      out.push_back(static_cast<char>(kNumber));
      // The raw bits carry each number exactly, where decimal text could round it. The number 1 is
      // written as 00 00 00 00 00 00 F0 3F.
      std::uint64_t bits = std::bit_cast<std::uint64_t>(v.number());
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
      break;
    }
    case Value::Kind::Text:
      out.push_back(static_cast<char>(kText));
      put_u32(out, static_cast<std::uint32_t>(v.text().size()));
      out += v.text();
      break;
  }
}

// Walks through the bytes once. Each reading function checks what is left before it moves on, so
// the position never passes the end and left() cannot wrap. It holds only a view, so the bytes
// must outlive it. After a false result the position may stand within a value, and reading should
// stop.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool done() const { return pos_ == bytes_.size(); }
  std::size_t left() const { return bytes_.size() - pos_; }

  bool u8(std::uint8_t& v) {
    if (left() < 1) return false;
    v = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    // Each char goes through uint8_t first; a negative char widened directly would set all the
    // higher bits.
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_++])) << (8 * i);
    return true;
  }
  bool value(Value& v) {
    std::uint8_t tag = 0;
    if (!u8(tag)) return false;
    switch (tag) {
      case kUndefined:
        v = Value();
        return true;
      case kNumber: {
        if (left() < 8) return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
          bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_++])) << (8 * i);
        v = Value(std::bit_cast<double>(bits));
        return true;
      }
      case kText: {
        std::uint32_t size = 0;
        // The length is compared with the bytes that remain before any text is built, so a length
        // larger than the input fails without a large allocation.
        if (!u32(size) || left() < size) return false;
        v = Value(std::string(bytes_.substr(pos_, size)));
        pos_ += size;
        return true;
      }
      // The size of an unknown payload cannot be told, so there is no way to skip it and go on.
      default:
        return false;
    }
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Gives -1 for any other character. Lower case is accepted too, although map_write produces upper
// case only.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "0A" becomes the single byte 10. An odd length or a foreign character gives false, and bytes may
// then hold a partial result that the caller must not use.
bool from_hex(std::string_view text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// Only the ends are trimmed; a blank between digits still makes from_hex fail.
std::string_view trim_blanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// ---- lists and queues ---------------------------------------------------------------------

struct List {
  std::vector<Value> items;
};

struct Queue {
  // A deque, since values leave at the front, where a vector would have to shift all the others.
  std::deque<Value> items;
};

constinit Pool<List> list_pool("list");
Pool<List>& lists() {
  return list_pool;
}

constinit Pool<Queue> queue_pool("queue");
Pool<Queue>& queues() {
  return queue_pool;
}

std::string position_text(const char* op, Handle h, int pos, std::size_t size) {
  return std::string(op) + ": position " + std::to_string(pos) + " is outside list " + std::to_string(h) +
         " (size " + std::to_string(size) + ")";
}

}  // namespace

// ---- grids --------------------------------------------------------------------------------

Handle grid_create(int width, int height) {
  // A negative side is made 0 and a usable handle still comes back, while grid_resize refuses such
  // a size. A request for -3x4 gives four rows without cells.
  if (width < 0 || height < 0) {
    log_error("grid_create: negative size " + std::to_string(width) + "x" + std::to_string(height) +
              ", made empty instead");
    width = std::max(width, 0);
    height = std::max(height, 0);
  }
  Handle h = grids().create();
  // When no handle was left, h is -1 and find gives nullptr; the error has been logged by then and
  // -1 is passed on.
  if (Grid* g = grids().find(h)) {
    g->width = width;
    g->height = height;
    // New cells hold the number 0, which differs from the empty value that reading outside the
    // grid gives.
    g->cells.assign(static_cast<std::size_t>(width) * height, Value(0));
    g->row_ids.resize(static_cast<std::size_t>(height));
    for (auto& id : g->row_ids) id = next_row_id++;
  }
  return h;
}

void grid_destroy(Handle grid) {
  grids().destroy(grid, "grid_destroy");
}

bool grid_exists(Handle grid) {
  return grids().find(grid) != nullptr;
}

int grid_width(Handle grid) {
  Grid* g = grids().get(grid, "grid_width");
  return g ? g->width : 0;
}

int grid_height(Handle grid) {
  Grid* g = grids().get(grid, "grid_height");
  return g ? g->height : 0;
}

// The reference points into the grid's cells, so it must not be kept across a resize, sort, row
// deletion or destruction. Errors carry the name grid_get, which is a wrapper around this.
const Value& grid_cell(Handle grid, int x, int y) {
  // Static, so that the reference returned on failure outlives the call.
  static const Value none;
  Grid* g = grids().get(grid, "grid_get");
  if (!g) return none;
  if (!g->inside(x, y)) [[unlikely]] {
    log_error(outside_text("grid_get", grid, *g, x, y));
    return none;
  }
  return g->at(x, y);
}

Value grid_get(Handle grid, int x, int y) {
  return grid_cell(grid, x, y);
}

GridRow grid_row(Handle grid, int y) {
  Grid* g = grids().get(grid, "grid_row");
  if (!g) return {};
  if (y < 0 || y >= g->height) [[unlikely]] {
    log_error(outside_text("grid_row", grid, *g, 0, y));
    return {};
  }
  // The row keeps a direct pointer to its first cell and the width of this moment, so it must be
  // fetched again after the grid is resized, sorted, loses a row or is destroyed.
  return GridRow(grid, y, g->cells.data() + static_cast<std::size_t>(y) * g->width, g->width);
}

const Value& GridRow::outside(const char* op, int x) const {
  static const Value none;
  // A row that grid_row did not find has been logged already.
  if (!cells_) return none;
  // The grid is looked up afresh only for its size in the message; if it has been destroyed since,
  // nothing is logged.
  if (Grid* g = grids().find(grid_)) log_error(outside_text(op, grid_, *g, x, y_));
  return none;
}

namespace {

// The cell grid_set writes, or nullptr (logged).
Value* settable_cell(Handle grid, int x, int y) {
  Grid* g = grids().get(grid, "grid_set");
  if (!g) return nullptr;
  if (!g->inside(x, y)) [[unlikely]] {
    log_error(outside_text("grid_set", grid, *g, x, y));
    return nullptr;
  }
  return &g->at(x, y);
}

}  // namespace

void grid_set(Handle grid, int x, int y, Value v) {
  if (Value* cell = settable_cell(grid, x, y)) *cell = std::move(v);
}

void grid_set(Handle grid, int x, int y, double v) {
  // This form and the text form change the cell in place, without a Value being built first.
  if (Value* cell = settable_cell(grid, x, y)) cell->set_number(v);
}

void grid_set_text(Handle grid, int x, int y, std::string_view v) {
  if (Value* cell = settable_cell(grid, x, y)) cell->set_text(v);
}

void grid_resize(Handle grid, int width, int height) {
  Grid* g = grids().get(grid, "grid_resize");
  if (!g) return;
  if (width < 0 || height < 0) {
    log_error("grid_resize: negative size " + std::to_string(width) + "x" + std::to_string(height) +
              " for grid " + std::to_string(grid));
    return;
  }
  // With the size unchanged there is nothing to move and no id to give out.
  if (width == g->width && height == g->height) return;
  if (width == g->width) {
    // Same rows: cells are contiguous, so growing or shrinking is one step.
    g->cells.resize(static_cast<std::size_t>(width) * height, Value(0));
  } else {
    // Another width shifts the place of each cell below the first row, so the kept part moves to a
    // new vector: going from 3 to 5 wide, cell (1, 2) moves from element 7 to 11.
    std::vector<Value> cells(static_cast<std::size_t>(width) * height, Value(0));
    int keep_w = std::min(width, g->width), keep_h = std::min(height, g->height);
    for (int y = 0; y < keep_h; ++y)
      for (int x = 0; x < keep_w; ++x)
        cells[static_cast<std::size_t>(y) * width + x] = std::move(g->at(x, y));
    g->cells = std::move(cells);
  }
  std::size_t old_h = g->row_ids.size();
  g->row_ids.resize(static_cast<std::size_t>(height));
  // Rows that remain keep their ids. A row cut off and added again later gets a new id, so an old
  // id does not find it.
  for (std::size_t y = old_h; y < g->row_ids.size(); ++y) g->row_ids[y] = next_row_id++;
  // Stored last, because at() above still needs the old width to find the old cells.
  g->width = width;
  g->height = height;
}

void grid_clear(Handle grid, const Value& v) {
  Grid* g = grids().get(grid, "grid_clear");
  if (!g) return;
  std::fill(g->cells.begin(), g->cells.end(), v);
}

void grid_copy_region(Handle dst, Handle src, int x1, int y1, int x2, int y2, int x, int y) {
  Grid* s = grids().get(src, "grid_copy_region");
  Grid* d = grids().get(dst, "grid_copy_region");
  if (!s || !d) return;
  // The corners may come in any order, and both belong to the rectangle.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Cells of the rectangle outside src have nothing to copy; the others keep their offset.
  int sx1 = std::max(x1, 0), sy1 = std::max(y1, 0);
  // The last column and row are inclusive, hence the - 1.
  int sx2 = std::min(x2, s->width - 1), sy2 = std::min(y2, s->height - 1);
  if (sx1 > sx2 || sy1 > sy2) return;
  // Through a temporary, so that an overlapping copy within one grid reads every source
  // cell before any of them is overwritten.
  const int w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
  std::vector<Value> block;
  block.reserve(static_cast<std::size_t>(w) * h);
  for (int row = sy1; row <= sy2; ++row)
    for (int col = sx1; col <= sx2; ++col) block.push_back(s->at(col, row));
  // The target moves by as much as was clipped on the left and top: with x1 = -2 and x = 10,
  // copying starts at source column 0 and target column 12.
  const long long ox = static_cast<long long>(x) + (sx1 - x1), oy = static_cast<long long>(y) + (sy1 - y1);
  for (int row = 0; row < h; ++row) {
    long long ty = oy + row;
    // Target cells outside dst are skipped one by one, without an error.
    if (ty < 0 || ty >= d->height) continue;
    for (int col = 0; col < w; ++col) {
      long long tx = ox + col;
      if (tx < 0 || tx >= d->width) continue;
      d->at(static_cast<int>(tx), static_cast<int>(ty)) =
          std::move(block[static_cast<std::size_t>(row) * w + col]);
    }
  }
}

void grid_sort(Handle grid, int column, bool ascending) {
  Grid* g = grids().get(grid, "grid_sort");
  if (!g) return;
  if (column < 0 || column >= g->width) {
    log_error("grid_sort: column " + std::to_string(column) + " is outside grid " + std::to_string(grid) +
              " (width " + std::to_string(g->width) + ")");
    return;
  }
  // The keys are pointers into the grid's cells, so the order has to be worked out before any row
  // is moved.
  std::vector<const Value*> keys(static_cast<std::size_t>(g->height));
  for (int y = 0; y < g->height; ++y) keys[static_cast<std::size_t>(y)] = &g->at(column, y);
  std::vector<std::size_t> order = stable_order(keys, ascending);
  std::vector<Value> cells;
  cells.reserve(g->cells.size());
  std::vector<std::uint64_t> ids;
  ids.reserve(g->row_ids.size());
  // Each old row number occurs once in the order, so no row is moved from twice. Its id goes with
  // it, and grid_find_row keeps finding the same row after sorting.
  for (std::size_t from : order) {
    auto row = g->cells.begin() + static_cast<std::ptrdiff_t>(from * g->width);
    std::move(row, row + g->width, std::back_inserter(cells));
    ids.push_back(g->row_ids[from]);
  }
  g->cells = std::move(cells);
  g->row_ids = std::move(ids);
}

void grid_delete_row(Handle grid, int y) {
  Grid* g = grids().get(grid, "grid_delete_row");
  if (!g) return;
  if (y < 0 || y >= g->height) {
    log_error("grid_delete_row: row " + std::to_string(y) + " is outside grid " + std::to_string(grid) +
              " (height " + std::to_string(g->height) + ")");
    return;
  }
  // In a grid 4 wide, row 2 starts at element 8. Rows below move up by one together with their
  // ids.
  auto first = g->cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * g->width);
  g->cells.erase(first, first + g->width);
  g->row_ids.erase(g->row_ids.begin() + y);
  --g->height;
}

// A row outside the grid gives 0 without an error; only a missing grid is logged.
std::uint64_t grid_row_id(Handle grid, int y) {
  Grid* g = grids().get(grid, "grid_row_id");
  if (!g || y < 0 || y >= g->height) return 0;
  return g->row_ids[static_cast<std::size_t>(y)];
}

// Gives the row's present position, found by a search from the top, or -1 once the row has been
// deleted or cut off.
int grid_find_row(Handle grid, std::uint64_t row_id) {
  Grid* g = grids().get(grid, "grid_find_row");
  if (!g || row_id == 0) return -1;
  auto it = std::find(g->row_ids.begin(), g->row_ids.end(), row_id);
  return it == g->row_ids.end() ? -1 : static_cast<int>(it - g->row_ids.begin());
}

// Gives the first match from the top. -1 stands for no match as well as for a bad column or grid,
// and only the latter two are logged.
int grid_find_in_column(Handle grid, int column, const Value& v) {
  Grid* g = grids().get(grid, "grid_find_in_column");
  if (!g) return -1;
  if (column < 0 || column >= g->width) {
    log_error("grid_find_in_column: column " + std::to_string(column) + " is outside grid " +
              std::to_string(grid) + " (width " + std::to_string(g->width) + ")");
    return -1;
  }
  for (int y = 0; y < g->height; ++y)
    if (g->at(column, y) == v) return y;
  return -1;
}

int grid_count() {
  return grids().live();
}

// ---- maps ---------------------------------------------------------------------------------

Handle map_create() {
  return maps().create();
}

void map_destroy(Handle map) {
  maps().destroy(map, "map_destroy");
}

bool map_exists(Handle map) {
  return maps().find(map) != nullptr;
}

bool map_add(Handle map, const Value& key, Value v) {
  Map* m = maps().get(map, "map_add");
  if (!m || !valid_key(key, "map_add")) return false;
  // A key already present keeps its value, and the false result comes without an error;
  // map_replace is the call that overwrites.
  if (m->find(key) != m->entries.end()) return false;
  m->add(key, std::move(v));
  return true;
}

void map_replace(Handle map, const Value& key, Value v) {
  Map* m = maps().get(map, "map_replace");
  if (!m || !valid_key(key, "map_replace")) return;
  auto it = m->find(key);
  if (it != m->entries.end()) {
    // The entry keeps its place in the insertion order. The stamp changes even if the new value
    // equals the old one.
    it->second = std::move(v);
    m->touch();
  } else {
    m->add(key, std::move(v));
  }
}

// Looks a text key up without making a Value for it. The reference survives the adding of other
// entries, but not the deletion of its own, nor clearing, reading into or destroying the map. An
// absent key looks the same as a stored empty value; map_has tells them apart.
const Value& map_cell(Handle map, std::string_view key) {
  static const Value none;
  Map* m = maps().get(map, "map_find");
  if (!m) return none;
  auto it = m->find(key);
  return it == m->entries.end() ? none : it->second;
}

void map_set_number(Handle map, std::string_view key, double v) {
  Map* m = maps().get(map, "map_replace");
  if (!m) return;
  auto it = m->find(key);
  if (it != m->entries.end()) {
    it->second.set_number(v);
    m->touch();
  } else {
    // A key value is built only for a new entry. A text is always a valid key, so valid_key is not
    // asked.
    m->add(Value(key), v);
  }
}

// Stamps start at 1, so 0 means that the map does not exist, and this is not logged. An unchanged
// stamp tells a caller that what it worked out from the map still holds.
std::uint64_t map_stamp(Handle map) {
  const Map* m = maps().find(map);
  return m ? m->stamp : 0;
}

bool map_has(Handle map, const Value& key) {
  Map* m = maps().get(map, "map_has");
  return m && m->find(key) != m->entries.end();
}

// Returns a copy, which later changes to the map do not affect.
Value map_find(Handle map, const Value& key) {
  Map* m = maps().get(map, "map_find");
  if (!m) return Value();
  auto it = m->find(key);
  return it == m->entries.end() ? Value() : it->second;
}

void map_delete(Handle map, const Value& key) {
  Map* m = maps().get(map, "map_delete");
  if (!m) return;
  // Searches the index directly, because its own iterator is needed for the erase below. An absent
  // key returns before touch, so the stamp stays.
  auto it = m->index.find(key);
  if (it == m->index.end()) return;
  // The list entry goes first, while the index still holds the iterator to it.
  m->entries.erase(it->second);
  m->index.erase(it);
  m->touch();
}

void map_clear(Handle map) {
  if (Map* m = maps().get(map, "map_clear")) m->clear();
}

int map_size(Handle map) {
  Map* m = maps().get(map, "map_size");
  return m ? static_cast<int>(m->entries.size()) : 0;
}

// The keys are copies in insertion order, so the map may be changed while a caller walks through
// them.
std::vector<Value> map_keys(Handle map) {
  std::vector<Value> keys;
  if (Map* m = maps().get(map, "map_keys")) {
    keys.reserve(m->entries.size());
    for (const auto& entry : m->entries) keys.push_back(entry.first);
  }
  return keys;
}

std::string map_write(Handle map) {
  Map* m = maps().get(map, "map_write");
  if (!m) return std::string();
  std::string bytes;
  // An empty map gives 0100000000. In a larger one a text key "a" appears as 020100000061: its
  // tag, its length of 1 and its byte. A missing map gives an empty text, which map_read refuses.
  bytes.push_back(static_cast<char>(kMapFormat));
  put_u32(bytes, static_cast<std::uint32_t>(m->entries.size()));
  for (const auto& [key, value] : m->entries) {
    put_value(bytes, key);
    put_value(bytes, value);
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  // Taken as unsigned, so that the shift gives 0 to 15; a negative char would index before the
  // digits.
  for (unsigned char b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

// On false the map keeps its content and its stamp. A text that does not parse is not logged; only
// a missing map is.
bool map_read(Handle map, std::string_view text) {
  Map* m = maps().get(map, "map_read");
  if (!m) return false;
  std::string bytes;
  if (!from_hex(trim_blanks(text), bytes)) return false;
  Reader in(bytes);
  std::uint8_t format = 0;
  std::uint32_t count = 0;
  if (!in.u8(format) || format != kMapFormat || !in.u32(count)) return false;
  // Each entry takes at least two tag bytes, so a count beyond that is a lie.
  if (count > in.left() / 2) return false;
  // Read into a map of its own, whose index finds a repeated key; it takes the place of the
  // old content only when the whole text has parsed.
  Map fresh;
  // The test above limits this reservation to half of the bytes that were really given.
  fresh.index.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Value key, value;
    if (!in.value(key) || !in.value(value)) return false;
    // The same rule as in valid_key, but without its log message.
    if (key.is_undefined() || (key.is_number() && std::isnan(key.number()))) return false;
    // Map::add relies on the key being new, so a repeated one makes the whole text fail.
    if (fresh.index.contains(key)) return false;
    fresh.add(key, std::move(value));
  }
  // Bytes left after the last entry mean that count and content disagree.
  if (!in.done()) return false;
  // The map gets a new stamp here, and its old entries are destroyed with fresh on return.
  m->swap(fresh);
  return true;
}

void map_swap(Handle a, Handle b) {
  Map* x = maps().get(a, "map_swap");
  Map* y = maps().get(b, "map_swap");
  // Both handles have been looked up by now, so each missing one is logged. Swapping a map with
  // itself leaves its stamp alone.
  if (x && y && x != y) x->swap(*y);
}

int map_count() {
  return maps().live();
}

// ---- lists --------------------------------------------------------------------------------

Handle list_create() {
  return lists().create();
}

void list_destroy(Handle list) {
  lists().destroy(list, "list_destroy");
}

bool list_exists(Handle list) {
  return lists().find(list) != nullptr;
}

void list_add(Handle list, Value v) {
  if (List* l = lists().get(list, "list_add")) l->items.push_back(std::move(v));
}

void list_insert(Handle list, int pos, Value v) {
  List* l = lists().get(list, "list_insert");
  if (!l) return;
  // A position equal to the size is allowed and appends.
  if (pos < 0 || static_cast<std::size_t>(pos) > l->items.size()) {
    log_error(position_text("list_insert", list, pos, l->items.size()));
    return;
  }
  l->items.insert(l->items.begin() + pos, std::move(v));
}

// In a list of 2 values, setting position 5 makes the size 6, with 0 at positions 2 to 4. Only a
// negative position is an error.
void list_set(Handle list, int pos, Value v) {
  List* l = lists().get(list, "list_set");
  if (!l) return;
  if (pos < 0) {
    log_error(position_text("list_set", list, pos, l->items.size()));
    return;
  }
  // Setting past the end grows the list, the positions in between holding 0.
  if (static_cast<std::size_t>(pos) >= l->items.size())
    l->items.resize(static_cast<std::size_t>(pos) + 1, Value(0));
  l->items[static_cast<std::size_t>(pos)] = std::move(v);
}

Value list_get(Handle list, int pos) {
  List* l = lists().get(list, "list_get");
  if (!l) return Value();
  if (pos < 0 || static_cast<std::size_t>(pos) >= l->items.size()) {
    log_error(position_text("list_get", list, pos, l->items.size()));
    return Value();
  }
  return l->items[static_cast<std::size_t>(pos)];
}

void list_delete(Handle list, int pos) {
  List* l = lists().get(list, "list_delete");
  if (!l) return;
  if (pos < 0 || static_cast<std::size_t>(pos) >= l->items.size()) {
    log_error(position_text("list_delete", list, pos, l->items.size()));
    return;
  }
  // Later values move down by one, so a loop that deletes as it goes should run from the end.
  l->items.erase(l->items.begin() + pos);
}

int list_find(Handle list, const Value& v) {
  List* l = lists().get(list, "list_find");
  if (!l) return -1;
  auto it = std::find(l->items.begin(), l->items.end(), v);
  return it == l->items.end() ? -1 : static_cast<int>(it - l->items.begin());
}

int list_size(Handle list) {
  List* l = lists().get(list, "list_size");
  return l ? static_cast<int>(l->items.size()) : 0;
}

void list_clear(Handle list) {
  if (List* l = lists().get(list, "list_clear")) l->items.clear();
}

void list_shuffle(Handle list) {
  if (List* l = lists().get(list, "list_shuffle")) random_shuffle(l->items);
}

void list_sort(Handle list, bool ascending) {
  List* l = lists().get(list, "list_sort");
  if (!l) return;
  std::stable_sort(l->items.begin(), l->items.end(), [ascending](const Value& a, const Value& b) {
    // The same order as grid_sort, with ties left in place both ways. The values are sorted
    // directly, since no other data has to move with them.
    int c = compare_values(a, b);
    return ascending ? c < 0 : c > 0;
  });
}

int list_count() {
  return lists().live();
}

// ---- queues -------------------------------------------------------------------------------

Handle queue_create() {
  return queues().create();
}

void queue_destroy(Handle queue) {
  queues().destroy(queue, "queue_destroy");
}

bool queue_exists(Handle queue) {
  return queues().find(queue) != nullptr;
}

void queue_enqueue(Handle queue, Value v) {
  if (Queue* q = queues().get(queue, "queue_enqueue")) q->items.push_back(std::move(v));
}

Value queue_dequeue(Handle queue) {
  Queue* q = queues().get(queue, "queue_dequeue");
  // An empty queue gives an empty value without an error. A stored empty value looks the same, so
  // queue_empty is the way to tell.
  if (!q || q->items.empty()) return Value();
  // Moved out first, because pop_front destroys the element.
  Value v = std::move(q->items.front());
  q->items.pop_front();
  return v;
}

Value queue_head(Handle queue) {
  Queue* q = queues().get(queue, "queue_head");
  if (!q || q->items.empty()) return Value();
  // A copy; the value stays in the queue.
  return q->items.front();
}

int queue_size(Handle queue) {
  Queue* q = queues().get(queue, "queue_size");
  return q ? static_cast<int>(q->items.size()) : 0;
}

bool queue_empty(Handle queue) {
  Queue* q = queues().get(queue, "queue_empty");
  // A missing queue counts as empty, so a loop that runs until the queue is empty ends.
  return !q || q->items.empty();
}

void queue_clear(Handle queue) {
  if (Queue* q = queues().get(queue, "queue_clear")) q->items.clear();
}

int queue_count() {
  return queues().live();
}

// ---- all ----------------------------------------------------------------------------------

void containers_reset() {
  // All handles given out so far must be dropped, since each pool numbers from 1 again.
  // next_row_id and map_stamps are deliberately not reset with the pools.
  grids().reset();
  maps().reset();
  lists().reset();
  queues().reset();
}

}  // namespace platform
