/*
 * Turns WAV and Ogg Vorbis data into interleaved 16-bit samples, or reads just the channels, rate
 * and length without decoding. The first four bytes choose the format. Both WAV paths share one
 * header parser, which reads through a callback and so works on memory and on an open file alike;
 * Ogg goes through stb_vorbis. A refused input returns nullopt with the reason in `why`.
 */
#include "platform/audio/decode.hpp"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/files.hpp"

namespace platform::audio::detail {
namespace {

constexpr int max_rate = 384000;

// Reads `n` bytes at `offset`; false when the source is shorter.
using ReadAt = std::function<bool(std::uint64_t offset, void* dst, std::size_t n)>;

std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Built byte by byte, so the host's byte order and alignment do not matter. The casts come before
// the shifts because a high byte of 128 or more shifted by 24 would overflow an int.
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

enum class SampleKind { Int, Float };

struct WavLayout {
  SampleKind kind = SampleKind::Int;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::uint64_t data_offset = 0;
  std::uint64_t data_bytes = 0;
  std::string note;
  int frame_bytes() const { return channels * (bits / 8); }
  // Division drops an incomplete last frame: 10 bytes of 16-bit stereo are 2 frames of 4 bytes.
  // Valid only on a layout parse_wav has accepted, as the default one would divide by zero.
  std::int64_t frames() const { return static_cast<std::int64_t>(data_bytes / frame_bytes()); }
};

// Walks the chunks up to the first data chunk, skipping unknown ones, and checks the format only
// afterwards. On success channels, rate and bits lie in the ranges that frames() and
// convert_sample rely on.
std::optional<WavLayout> parse_wav(const ReadAt& read, std::uint64_t size, std::string& why) {
  std::uint8_t head[12];
  if (!read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return std::nullopt;
  }
  WavLayout w;
  bool have_fmt = false, have_data = false;
  int format = 0;
  std::uint64_t at = 12;
  while (at + 8 <= size && !have_data) {
    std::uint8_t chunk[8];
    if (!read(at, chunk, 8)) break;
    const std::uint64_t len = le32(chunk + 4);
    const std::uint64_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::uint8_t f[40] = {};
      // Reads at most the 40 bytes used here; the 16 basic ones are required.
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(len, sizeof f));
      if (len < 16 || !read(body, f, want)) {
        why = "broken fmt chunk";
        return std::nullopt;
      }
      format = le16(f);
      w.channels = le16(f + 2);
      // Capped so that a huge rate cannot turn negative in the cast; the max_rate check below then
      // refuses it.
      w.rate = static_cast<int>(std::min<std::uint32_t>(le32(f + 4), 0x7fffffff));
      w.bits = le16(f + 14);
      if (format == 0xFFFE && len >= 40) format = le16(f + 24);  // the sub-format's tag
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_fmt) {
        why = "data chunk before the fmt chunk";
        return std::nullopt;
      }
      w.data_offset = body;
      // A truncated file (or a streaming header with an unknown size) keeps what is there.
      const std::uint64_t held = size > body ? size - body : 0;
      // In a 1000-byte file whose data starts at 44, a claimed 2000 bytes become 956, with a note.
      // The length 0xFFFFFFFF is cut in the same way but without a note.
      w.data_bytes = std::min<std::uint64_t>(len, held);
      if (len > held && len != 0xFFFFFFFFu)
        w.note = "its data chunk claims " + std::to_string(len) + " bytes, the file holds " + std::to_string(held) +
                 "; what is there plays";
      have_data = true;
    }
    // Chunks are padded to an even length: one at 36 with 5 bytes of content is followed by the
    // next at 36 + 8 + 5 + 1 = 50.
    at = body + len + (len & 1);
  }
  if (!have_fmt || !have_data) {
    why = have_fmt ? "no data chunk" : "no fmt chunk";
    return std::nullopt;
  }
  if (format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)) {
    w.kind = SampleKind::Int;
  } else if (format == 3 && (w.bits == 32 || w.bits == 64)) {
    w.kind = SampleKind::Float;
  } else {
    why = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(w.bits) + " bits";
    return std::nullopt;
  }
  if (w.channels < 1 || w.channels > 2) {
    why = "unsupported channel count " + std::to_string(w.channels) + " (mono or stereo only)";
    return std::nullopt;
  }
  if (w.rate < 1 || w.rate > max_rate) {
    why = "unsupported sample rate " + std::to_string(w.rate);
    return std::nullopt;
  }
  return w;
}

std::int16_t from_float(double x) {
  // Only NaN differs from itself. It would pass through the clamp and leave lround without a
  // defined result, so it becomes silence.
  if (!(x == x)) return 0;
  x = std::clamp(x, -1.0, 1.0);
  // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
  // 16384.
  return static_cast<std::int16_t>(std::lround(x * 32767.0));
}

std::int16_t convert_sample(const std::uint8_t* p, const WavLayout& w) {
  if (w.kind == SampleKind::Float) {
    if (w.bits == 32) {
      float f;
      const std::uint32_t u = le32(p);
      // The bits are copied rather than the pointer cast, which would break the aliasing and
      // alignment rules.
      std::memcpy(&f, &u, 4);
      return from_float(f);
    }
    const std::uint64_t u = le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return from_float(d);
  }
  switch (w.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(le16(p));
    case 24:
      return static_cast<std::int16_t>(le16(p + 1));  // the two high bytes
    default:
      // Only 32 bits remain here, as parse_wav lets no other integer width through; the two high
      // bytes are kept.
      return static_cast<std::int16_t>(le16(p + 2));
  }
}

std::optional<Pcm> decode_wav(std::span<const std::uint8_t> bytes, std::string& why) {
  ReadAt read = [&](std::uint64_t off, void* dst, std::size_t n) {
    // Compared by subtraction, since off + n could wrap around.
    if (off > bytes.size() || bytes.size() - off < n) return false;
    std::memcpy(dst, bytes.data() + off, n);
    return true;
  };
  auto w = parse_wav(read, bytes.size(), why);
  if (!w) return std::nullopt;
  Pcm pcm;
  pcm.channels = w->channels;
  pcm.rate = w->rate;
  const std::int64_t frames = w->frames();
  // Sized from whole frames, which never exceed data_bytes, so the loop below stays inside the
  // input.
  pcm.samples.resize(static_cast<std::size_t>(frames * w->channels));
  const int step = w->bits / 8;
  const std::uint8_t* p = bytes.data() + w->data_offset;
  for (std::size_t i = 0; i < pcm.samples.size(); ++i, p += step) pcm.samples[i] = convert_sample(p, *w);
  return pcm;
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// Shared by the header read and the full decode, so both refuse the same streams.
std::optional<PcmInfo> vorbis_info(stb_vorbis* v, std::string& why) {
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.channels > 2) {
    why = "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)";
    return std::nullopt;
  }
  if (info.sample_rate < 1 || info.sample_rate > static_cast<unsigned>(max_rate)) {
    why = "unsupported sample rate " + std::to_string(info.sample_rate);
    return std::nullopt;
  }
  PcmInfo out;
  out.channels = info.channels;
  out.rate = static_cast<int>(info.sample_rate);
  out.frames = stb_vorbis_stream_length_in_samples(v);
  return out;
}

std::optional<Pcm> decode_ogg(std::span<const std::uint8_t> bytes, std::string& why) {
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > 0x7fffffff) {
    why = "file too large";
    return std::nullopt;
  }
  int error = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> v(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!v) {
    why = "not a readable Ogg Vorbis stream (error " + std::to_string(error) + ")";
    return std::nullopt;
  }
  auto info = vorbis_info(v.get(), why);
  if (!info) return std::nullopt;
  Pcm pcm;
  pcm.channels = info->channels;
  pcm.rate = info->rate;
  // The length is only a hint for the reservation; the loop below decides how many samples there
  // are.
  pcm.samples.reserve(static_cast<std::size_t>(std::max<std::int64_t>(info->frames, 0) * info->channels));
  std::int16_t block[4096];
  const int per_call = static_cast<int>(std::size(block));
  for (;;) {
    // The size is passed in shorts but the result counts frames per channel: a full stereo block
    // is 2048 frames, hence the multiplication when appending.
    const int frames = stb_vorbis_get_samples_short_interleaved(v.get(), pcm.channels, block, per_call);
    if (frames <= 0) break;
    pcm.samples.insert(pcm.samples.end(), block, block + frames * pcm.channels);
  }
  // A stream that itself reports no frames is accepted as an empty sound; only one that promises
  // audio and yields none is refused.
  if (pcm.samples.empty() && info->frames > 0) {
    why = "Ogg Vorbis stream holds no decodable audio";
    return std::nullopt;
  }
  return pcm;
}

bool starts_with(std::span<const std::uint8_t> bytes, const char* magic) {
  const std::size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Leaves the position at the end of the file, so the caller must seek back before reading.
std::optional<std::uint64_t> file_size(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
  const long n = std::ftell(f);
  if (n < 0) return std::nullopt;
  return static_cast<std::uint64_t>(n);
}

}  // namespace

std::optional<PcmInfo> read_sound_info(const std::string& path, std::string& why) {
  // A folder opens and seeks like a file, and gives a size of 2^63.
  if (!checked_file_size(path, max_sound_file_bytes, why)) return std::nullopt;
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    why = "cannot open the file";
    return std::nullopt;
  }
  auto size = file_size(f.get());
  std::uint8_t magic[4] = {};
  if (!size || std::fseek(f.get(), 0, SEEK_SET) != 0 || std::fread(magic, 1, 4, f.get()) != 4) {
    why = "cannot read the file";
    return std::nullopt;
  }
  const std::span<const std::uint8_t> head(magic, 4);
  if (starts_with(head, "RIFF")) {
    ReadAt read = [&](std::uint64_t off, void* dst, std::size_t n) {
      // Each read seeks first, as the parser jumps between chunks. The offset limit keeps the cast
      // valid where long has 32 bits.
      return off <= 0x7fffffff && std::fseek(f.get(), static_cast<long>(off), SEEK_SET) == 0 &&
             std::fread(dst, 1, n, f.get()) == n;
    };
    auto w = parse_wav(read, *size, why);
    if (!w) return std::nullopt;
    return PcmInfo{w->channels, w->rate, w->frames(), w->note};
  }
  if (starts_with(head, "OggS")) {
    // stb_vorbis opens the path itself, so this handle is closed first.
    f.reset();
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> v(stb_vorbis_open_filename(path.c_str(), &error, nullptr));
    if (!v) {
      why = "not a readable Ogg Vorbis stream (error " + std::to_string(error) + ")";
      return std::nullopt;
    }
    return vorbis_info(v.get(), why);
  }
  why = "neither a WAV nor an Ogg Vorbis file";
  return std::nullopt;
}

// Input shorter than four bytes matches neither mark and is refused like an unknown format.
std::optional<Pcm> decode_sound(std::span<const std::uint8_t> bytes, std::string& why) {
  if (starts_with(bytes, "RIFF")) return decode_wav(bytes, why);
  if (starts_with(bytes, "OggS")) return decode_ogg(bytes, why);
  why = "neither a WAV nor an Ogg Vorbis file";
  return std::nullopt;
}

std::optional<Pcm> decode_sound_file(const std::string& path, std::string& why) {
  auto bytes = read_file_checked(path, max_sound_file_bytes, why);
  if (!bytes) return std::nullopt;
  return decode_sound(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), why);
}

}  // namespace platform::audio::detail
