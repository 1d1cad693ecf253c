// Sound files: any bytes decoded as a file of the sound folder would be, and its layout read
// as start-up reads it.
#include <span>
#include <string>

#include "platform/audio/decode.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace audio = platform::audio::detail;
  std::string why;
  auto pcm = audio::decode_sound(std::span<const std::uint8_t>(data, size), why);
  fuzz::put_file("sound", std::string_view(reinterpret_cast<const char*>(data), size));
  auto info = audio::read_sound_info(fuzz::world().save_dir + "/sound", why);
  (void)pcm;
  (void)info;
  return 0;
}
