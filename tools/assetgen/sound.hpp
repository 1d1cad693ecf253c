#pragma once
// Synthesis of the placeholder sounds and the WAV writer.
#include <string>
#include <vector>

#include "common.hpp"

namespace assetgen {

constexpr int kSampleRate = 44100;

// Fills `out` with exactly round(length x 44100) mono samples in [-1, 1].
bool synthesise(const SoundSpec& spec, std::vector<float>& out, std::string& error);
// 16-bit PCM, mono, 44100 Hz.
bool write_wav(const std::string& path, const std::vector<float>& samples, std::string& error);
bool known_sound_kind(const std::string& kind);

}  // namespace assetgen
