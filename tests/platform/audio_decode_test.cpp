// The WAV and Ogg Vorbis readers.
#include "audio_support.hpp"
#include "platform/audio/decode.hpp"

// The expected figures in the two Ogg tests belong to this clip: one channel, 22050 Hz, about 4410
// frames. Replacing the bytes means changing those figures too.
extern const std::uint8_t audio_ogg_tone[];
extern const std::size_t audio_ogg_tone_size;

using namespace audio_test;
using platform::audio::detail::decode_sound;
using platform::audio::detail::Pcm;

namespace {

// Holds silence, both signs and both ends of the range, so a sign or scaling mistake in a reader
// shows up. The even count matters as well: the truncation test reads the same six values as three
// stereo frames.
const std::vector<float> probe = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};

std::optional<Pcm> decode(const std::vector<std::uint8_t>& bytes, std::string& why) {
  return decode_sound(bytes, why);
}

}  // namespace

TEST(AudioDecode, WavLayoutsAllGiveTheSameSamples) {
  struct Case {
    const char* what;
    WavSpec spec;
    bool extra_chunk;
    // An 8-bit step is 256 of the 16-bit ones, so 300 allows just over one step of rounding. The
    // other layouts must land within one.
    int tolerance;  // in 16-bit steps
  };
  for (const auto& c :
       {Case{"16-bit", {1, 1, 44100, 16}, false, 1}, Case{"8-bit", {1, 1, 44100, 8}, false, 300},
        Case{"24-bit", {1, 1, 48000, 24}, false, 1}, Case{"32-bit", {1, 1, 22050, 32}, false, 1},
        Case{"float", {3, 1, 44100, 32}, false, 1}, Case{"double", {3, 1, 44100, 64}, false, 1},
        Case{"extensible", {0xFFFE, 1, 44100, 16}, false, 1},
        Case{"odd chunk before data", {1, 1, 44100, 16}, true, 1}}) {
    std::string why;
    auto pcm = decode(wav_bytes(probe, c.spec, c.extra_chunk), why);
    ASSERT_TRUE(pcm) << c.what << ": " << why;
    EXPECT_EQ(pcm->channels, 1) << c.what;
    EXPECT_EQ(pcm->rate, c.spec.rate) << c.what;
    // A fatal check, because the loop below indexes the decoded samples by the probe's length.
    ASSERT_EQ(pcm->frames(), static_cast<std::int64_t>(probe.size())) << c.what;
    for (std::size_t i = 0; i < probe.size(); ++i) {
      // The allowance of 1 covers either full-scale convention: -1.0 is expected at -32767 and may
      // come out as -32768.
      EXPECT_NEAR(pcm->samples[i], probe[i] * 32767.0, c.tolerance) << c.what << " sample " << i;
    }
  }
}

TEST(AudioDecode, StereoStaysInterleaved) {
  std::string why;
  auto pcm = decode(wav_bytes({0.5f, -0.5f, 0.25f, -0.25f}, {1, 2, 44100, 16}), why);
  ASSERT_TRUE(pcm) << why;
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_EQ(pcm->frames(), 2);
  // Left and right have opposite signs in both frames, so swapped or separated channels would fail
  // the comparison.
  EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{16384, -16384, 8192, -8192}));
}

TEST(AudioDecode, TruncatedDataKeepsTheWholeFramesThatAreThere) {
  auto bytes = wav_bytes(probe, {1, 2, 44100, 16});  // three stereo frames
  // Six 16-bit samples take 12 bytes, 4 to a frame. Nine remain, which is two whole frames and one
  // stray byte, while the header still announces the full length.
  bytes.resize(bytes.size() - 3);                    // cut into the last frame
  std::string why;
  auto pcm = decode(bytes, why);
  ASSERT_TRUE(pcm) << why;
  EXPECT_EQ(pcm->frames(), 2);
}

TEST(AudioDecode, BrokenFilesAreRefusedWithAReason) {
  auto with_format = [](int format, int bits) {
    auto b = wav_bytes(probe, {1, 1, 44100, 16});
    // In a plain 44-byte WAV header the format code is at offset 20 and the bits per sample at 34,
    // both little-endian. Writing the low byte is enough for values under 256.
    b[20] = static_cast<std::uint8_t>(format);
    b[34] = static_cast<std::uint8_t>(bits);
    return b;
  };
  auto with_rate = [](std::uint32_t r) {
    auto b = wav_bytes(probe, {1, 1, 44100, 16});
    // The sample rate occupies offsets 24 to 27, low byte first.
    for (int k = 0; k < 4; ++k) b[24 + k] = static_cast<std::uint8_t>(r >> (8 * k));
    return b;
  };
  auto without = [](const char* tag) {
    auto b = wav_bytes(probe, {1, 1, 44100, 16});
    // Starts after the 12 bytes of RIFF, size and WAVE. Only the tag is overwritten, so the chunk
    // keeps its size and a reader can step over it as an unknown one.
    for (std::size_t i = 12; i + 4 <= b.size(); ++i) {
      if (std::memcmp(&b[i], tag, 4) == 0) {
        std::memcpy(&b[i], "junk", 4);
        break;
      }
    }
    return b;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "neither"},
      {"text", {'n', 'o', 'p', 'e', '!'}, "neither"},
      {"RIFF of another kind", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE"},
      {"ADPCM", with_format(2, 4), "unsupported sample format"},
      {"12-bit", with_format(1, 12), "unsupported sample format"},
      {"three channels", wav_bytes(constant(0.01, 0.1f, 3), {1, 3, 44100, 16}), "channel count"},
      {"rate 0", with_rate(0), "sample rate"},
      {"no fmt", without("fmt "), "fmt chunk"},
      {"no data", without("data"), "no data"},
      {"Ogg page without Vorbis",
       {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4},
       "Ogg Vorbis"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(decode(c.bytes, why)) << c.what;
    // Matches a fragment of the message, so its wording may change around that fragment.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(AudioDecode, OggVorbisDecodesToTheEncodedTone) {
  std::string why;
  auto pcm = decode_sound(std::span<const std::uint8_t>(audio_ogg_tone, audio_ogg_tone_size), why);
  ASSERT_TRUE(pcm) << why;
  EXPECT_EQ(pcm->channels, 1);
  EXPECT_EQ(pcm->rate, 22050);
  EXPECT_NEAR(pcm->frames(), 4410, 2);
  // 441 Hz for 0.2 s: about 176 zero crossings, and a level near the encoded one.
  int crossings = 0, peak = 0;
  for (std::size_t i = 1; i < pcm->samples.size(); ++i) {
    // Counts a change between negative and non-negative, so a sample of exactly zero belongs to
    // the positive side and is not counted twice.
    crossings += (pcm->samples[i - 1] < 0) != (pcm->samples[i] < 0);
    peak = std::max(peak, std::abs(static_cast<int>(pcm->samples[i])));
  }
  EXPECT_NEAR(crossings, 176, 8);
  EXPECT_NEAR(peak, 16000, 3000);
}

TEST(AudioDecode, TruncatedOggIsRefusedOrShortButNeverACrash) {
  for (std::size_t keep :
       {std::size_t{30}, std::size_t{200}, audio_ogg_tone_size / 2, audio_ogg_tone_size - 10}) {
    std::string why;
    auto pcm = decode_sound(std::span<const std::uint8_t>(audio_ogg_tone, keep), why);
    // Both outcomes pass; a clip that does decode must not be longer than the whole tone.
    if (pcm) {
      EXPECT_LE(pcm->frames(), 4410) << keep;
    }
  }
}
