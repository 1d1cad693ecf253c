#pragma once
// Reading sound files: RIFF WAV (integer PCM of 8 to 32 bits, 32- or 64-bit float) and Ogg
// Vorbis, mono or stereo, any sample rate. Samples are kept as 16-bit integers, interleaved.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::audio::detail {

struct Pcm {
  std::vector<std::int16_t> samples;  // interleaved
  int channels = 1;
  int rate = 44100;
  std::int64_t frames() const {
    return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  }
};

struct PcmInfo {
  int channels = 1;
  int rate = 44100;
  std::int64_t frames = 0;
  // What is wrong with a file that still plays (a data chunk cut short), or "".
  std::string note;
  double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0.0; }
};

// The file's layout without decoding it (for lengths at start-up). On failure `why` says what
// is wrong with the file.
std::optional<PcmInfo> read_sound_info(const std::string& path, std::string& why);
std::optional<Pcm> decode_sound_file(const std::string& path, std::string& why);
// The same for a file already in memory; the format is told by its first bytes.
std::optional<Pcm> decode_sound(std::span<const std::uint8_t> bytes, std::string& why);

}  // namespace platform::audio::detail
