#pragma once
// Signals, WAV files and fixtures shared by the audio tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/log.hpp"

namespace audio_test {

namespace audio = platform::audio;

constexpr int rate = 44100;

// A constant signal: every rendered sample shows the gain applied to it directly.
inline std::vector<float> constant(double seconds, float value, int channels = 1) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)) * channels, value);
}

// A ramp from -1 towards 1: each sample's value tells which frame of the sound it is.
inline std::vector<float> ramp(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) out[i] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(frames);
  return out;
}
// The frame of ramp(frames) that a sample value came from.
inline double ramp_frame(float value, int frames) {
  return (value + 1.0) * frames / 2.0;
}

// The left channel of interleaved stereo.
inline std::vector<float> left(const std::vector<float>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i];
  return out;
}

inline int count_above(const std::vector<float>& samples, float threshold) {
  int n = 0;
  for (float x : samples) n += std::fabs(x) > threshold;
  return n;
}

// Little-endian WAV writer for test files.
struct WavSpec {
  int format = 1;  // 1 integer PCM, 3 float, 0xFFFE extensible (16-bit PCM inside)
  int channels = 1;
  int rate = 44100;
  int bits = 16;
};

inline void put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
inline void put_tag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Encodes samples (-1..1) in the given layout; `extra_chunk` puts an odd-sized chunk before
// the data, as some editors do.
inline std::vector<std::uint8_t> wav_bytes(const std::vector<float>& samples, const WavSpec& spec,
                                           bool extra_chunk = false) {
  std::vector<std::uint8_t> data;
  for (float x : samples) {
    const double c = std::fmax(-1.0, std::fmin(1.0, x));
    if (spec.format == 3 && spec.bits == 32) {
      float f = static_cast<float>(c);
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      put32(data, u);
    } else if (spec.format == 3) {
      std::uint64_t u;
      std::memcpy(&u, &c, 8);
      put32(data, static_cast<std::uint32_t>(u));
      put32(data, static_cast<std::uint32_t>(u >> 32));
    } else if (spec.bits == 8) {
      data.push_back(static_cast<std::uint8_t>(std::lround(c * 127.0) + 128));
    } else {
      const auto v = static_cast<std::int64_t>(std::lround(c * 32767.0)) << (spec.bits - 16);
      for (int k = 0; k < spec.bits / 8; ++k)
        data.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xff));
    }
  }
  std::vector<std::uint8_t> fmt;
  const bool ext = spec.format == 0xFFFE;
  put16(fmt, static_cast<unsigned>(spec.format));
  put16(fmt, static_cast<unsigned>(spec.channels));
  put32(fmt, static_cast<std::uint32_t>(spec.rate));
  put32(fmt, static_cast<std::uint32_t>(spec.rate * spec.channels * spec.bits / 8));
  put16(fmt, static_cast<unsigned>(spec.channels * spec.bits / 8));
  put16(fmt, static_cast<unsigned>(spec.bits));
  if (ext) {
    put16(fmt, 22);
    put16(fmt, static_cast<unsigned>(spec.bits));
    put32(fmt, 0);
    put16(fmt, 1);  // PCM sub-format, then the rest of its GUID
    const std::uint8_t guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guid_tail, guid_tail + 14);
  }
  std::vector<std::uint8_t> body;
  put_tag(body, "WAVE");
  put_tag(body, "fmt ");
  put32(body, static_cast<std::uint32_t>(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  if (extra_chunk) {
    put_tag(body, "LIST");
    put32(body, 3);
    for (std::uint8_t c : {'a', 'b', 'c', '\0'}) body.push_back(c);  // three bytes and the pad byte
  }
  put_tag(body, "data");
  put32(body, static_cast<std::uint32_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  std::vector<std::uint8_t> out;
  put_tag(out, "RIFF");
  put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Every test starts from an empty mixer on the device it names and leaves the module as it
// found it.
class AudioTest : public ::testing::Test {
 protected:
  void open(audio::DeviceKind kind) { opened_ = audio::device_open(kind); }
  void SetUp() override {
    platform::log_reset();
    platform::log_set_quiet(true);
    audio::sounds_clear();
  }
  void TearDown() override {
    audio::device_close();
    audio::sounds_clear();
    audio::audio_set_max_voices(64);
    audio::audio_set_master_gain(1);
    audio::audio_set_muted(false);
    platform::log_set_quiet(false);
  }
  bool opened_ = false;
};

class NoneAudio : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    open(audio::DeviceKind::None);
  }
};

class LoopbackAudio : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    open(audio::DeviceKind::Loopback);
    if (!opened_) GTEST_SKIP() << "the OpenAL loopback device cannot be opened here";
  }
  // Renders `seconds` of output and returns its left channel.
  static std::vector<float> render_left(double seconds) {
    return left(audio::loopback_render(static_cast<int>(std::lround(seconds * rate))));
  }
};

}  // namespace audio_test
