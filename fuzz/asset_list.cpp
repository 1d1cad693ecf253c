// Asset lists: any text read as the sprite, font, shader and sound lists are read at start.
// The lists are loaded from a folder of the save folder; the built lists come back after.
#include <string>

#include "platform/asset_list.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  fuzz::world();
  fuzz::Bytes in(data, size);
  const std::uint8_t which = in.byte() % 4;
  std::string_view text = in.rest();
  static const char* const lists[] = {"sprites.tsv", "fonts.tsv", "shaders.tsv", "sounds.tsv"};
  fuzz::put_file(lists[which], text);
  const std::string path = fuzz::world().save_dir + "/" + lists[which];
  auto rows = platform::read_asset_list(path);
  switch (which) {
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
  return 0;
}
