// Asset lists: any text read as the sprite, font, shader and sound lists are read at start.
// The lists are loaded from a folder of the save folder; the built lists come back after.
//
// Built a second time as fuzz_asset_images (ORVIK_FUZZ_IMAGES), drawing offscreen: the input
// is then a sprite list and the bytes of an image, put under the name of every sprite it
// lists (or a folder in its place), and the first sprites are drawn, so that what a list
// makes the game allocate and what the image readers make of any bytes are both reached.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/asset_list.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "support.hpp"

namespace {

[[maybe_unused]] void load_list(fuzz::Bytes& in) {
  const std::uint8_t which = in.byte();
  std::string_view text = in.rest();
  static const char* const lists[] = {"sprites.tsv", "fonts.tsv", "shaders.tsv", "sounds.tsv"};
  const char* list = lists[which % 4];
  const std::string path = fuzz::world().save_dir + "/" + list;
  fuzz::empty_save_dir();
  // Now and then a folder where the list should be.
  std::error_code ec;
  if (which & 0x80)
    std::filesystem::create_directories(path, ec);
  else
    fuzz::put_file(list, text);
  auto rows = platform::read_asset_list(path);
  switch (which % 4) {
    case 0: platform::gfx::sprites_load_list(path); break;
    case 1: platform::gfx::fonts_load_list(path); break;
    case 2: platform::gfx::shaders_load_list(path); break;
    default: {
      std::string root = platform::asset_root();
      platform::set_asset_root(fuzz::world().save_dir);
      platform::audio::sounds_load();
      platform::set_asset_root(root);
    }
  }
  (void)rows;
}

// flags, the list's length (two bytes, little-endian), the list, the image.
[[maybe_unused]] void draw_images(fuzz::Bytes& in) {
  namespace gfx = platform::gfx;
  const std::uint8_t flags = in.byte();
  std::size_t list_size = in.byte();
  list_size |= static_cast<std::size_t>(in.byte()) << 8;
  std::string_view rest = in.rest();
  std::string_view list = rest.substr(0, std::min(list_size, rest.size()));
  std::string_view image = rest.substr(list.size());

  // On the disk, not in memory: what a folder reads as (its size, its seek) is the disk's.
  // Made for each input and removed after it.
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvik-fuzz-images-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir / "sprites", ec);
  auto put = [&](const std::string& name, std::string_view bytes) {
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  put("sprites.tsv", list);
  const std::string path = (dir / "sprites.tsv").string();
  auto rows = platform::read_asset_list(path);
  if (!rows) {
    std::filesystem::remove_all(dir, ec);
    return;
  }
  int made = 0;
  for (const platform::AssetRow& row : *rows) {
    const std::string& name = row.get("name");
    if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos || made == 8) continue;
    const std::string file = "sprites/" + name + ".png";
    // A name listed twice may find its folder or file already there.
    if ((flags >> (made % 8)) & 1)
      std::filesystem::create_directories(dir / file, ec);
    else
      put(file, image);
    ++made;
  }
  gfx::sprites_load_list(path);
  // The first few sprites the list kept, in the order of its rows; some decoded ahead.
  int drawn = 0;
  for (const platform::AssetRow& row : *rows) {
    const int sprite = gfx::sprite_find(row.get("name"));
    if (sprite < 0 || drawn == 3) continue;
    if (flags & 0x80) gfx::sprite_prefetch(sprite);
    const int frames = gfx::sprite_get_number(sprite);
    (void)gfx::sprite_get_texture(sprite, 0);
    (void)gfx::sprite_get_texture(sprite, frames - 1);
    ++drawn;
  }
  gfx::sprites_clear();
  std::filesystem::remove_all(dir, ec);
}

}  // namespace

#if defined(ORVIK_FUZZ_IMAGES)
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::use_offscreen_device();
  fuzz::world();
  return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::world();
  fuzz::Bytes in(data, size);
#if defined(ORVIK_FUZZ_IMAGES)
  if (size > 65536) return 0;
  draw_images(in);
#else
  if (size > 8192) return 0;
  load_list(in);
#endif
  return 0;
}
