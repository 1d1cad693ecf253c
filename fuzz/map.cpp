// The serialised map: any text read into a map; what it wrote reads back the same.
#include <cstdlib>
#include <string>

#include "platform/containers.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::world();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Handle m = platform::map_create();
  if (platform::map_read(m, text)) {
    std::string written = platform::map_write(m);
    platform::Handle again = platform::map_create();
    if (!platform::map_read(again, written) || platform::map_write(again) != written) std::abort();
    platform::map_destroy(again);
  }
  platform::map_destroy(m);
  return 0;
}
