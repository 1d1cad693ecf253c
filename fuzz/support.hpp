#pragma once
// The world every fuzz target runs in: a headless game on the `none` devices (or drawing
// offscreen) with the built assets, a save folder of its own (emptied between inputs by the targets that write), and
// one script object that the engine's calls act as. Log output is silenced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/harness.hpp"
#include "platform/runtime/instance.hpp"

namespace fuzz {

struct World {
  platform::Instance* object = nullptr;  // the script object
  std::string save_dir;
};

// Made on the first call.
World& world();
// Before the first call: the world draws offscreen (a GL context), so that the image readers
// are reached; the none device otherwise. Without a context it stays on the none device.
void use_offscreen_device();
platform::Harness& harness();
// The script object, cleared and initialised again: its tables empty.
platform::Instance& fresh_object();
// Every file of the save folder removed.
void empty_save_dir();
// Writes bytes into a file of the save folder as they stand.
void put_file(std::string_view name, std::string_view bytes);

// Reads small numbers off the front of an input; past its end every read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // One of a few interesting doubles, picked by the next byte.
  double number();
  std::string_view rest() const {
    return {reinterpret_cast<const char*>(data_) + pos_, size_ - pos_};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz
