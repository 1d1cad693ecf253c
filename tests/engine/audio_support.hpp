#pragma once
// The stage of the audio and vox tests: the stage's script object on the `none` audio device
// (clocks, positions, pauses and fades behave as on a real one), with test sounds made from
// samples and a few readers of the audio and vox rows.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/vox_sets.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/tables.hpp"
#include "platform/audio/audio.hpp"
#include "stage_support.hpp"

namespace audio_test {

namespace au = platform::audio;
namespace ca = orvik::col::audio;
namespace cv = orvik::col::vox;
using platform::Handle;
using platform::Value;
using stage_test::frame_time;

// A sound of constant samples, made once per name and kept for the other tests.
inline int test_sound(const std::string& name, double seconds, float value = 0.5f, int rate = 1000) {
  int found = au::sound_find(name);
  if (found >= 0) return found;
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate), value);
  return au::sound_add_from_pcm(name, samples, 1, rate);
}

class AudioStage : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    obj().drawing = false;
    orvik::daktiloSounds = 1;
    clip1 = test_sound("audio_test_clip_1s", 1);
    clip_half = test_sound("audio_test_clip_05s", 0.5);
    long30 = test_sound("audio_test_long_30s", 30);
    long240 = test_sound("audio_test_long_240s", 240);
  }
  void TearDown() override {
    orvik::daktiloSounds = 1;
    Stage::TearDown();
  }

  Handle audio() { return state().ds_audio; }
  Handle vox() { return state().ds_vox; }
  int row_of(const Value& id) {
    return platform::grid_exists(audio()) ? platform::grid_find_in_column(audio(), orvik::col::name, id) : -1;
  }
  // A cell of the first row of the id; NaN when there is none, so that no check passes by accident.
  double at(const Value& id, int column) {
    int r = row_of(id);
    return r < 0 ? std::nan("") : cell(audio(), column, r);
  }
  int inst(const Value& id) { return static_cast<int>(at(id, ca::sound_inst)); }
  int vox_row(const Value& name) {
    return platform::grid_exists(vox()) ? platform::grid_find_in_column(vox(), orvik::col::name, name) : -1;
  }
  double vox_at(const Value& name, int column) {
    int r = vox_row(name);
    return r < 0 ? std::nan("") : cell(vox(), column, r);
  }
  // The sounds of a vox list cell, in list order.
  std::vector<int> vox_list(const Value& name, int column = cv::sound_list) {
    std::vector<int> out;
    Handle list = static_cast<Handle>(vox_at(name, column));
    if (!platform::list_exists(list)) return out;
    for (int i = 0; i < platform::list_size(list); ++i)
      out.push_back(static_cast<int>(platform::list_get(list, i).number()));
    return out;
  }
  int event() { return state().event_current; }
  // A fresh script object for the next case of a table, its event's action slots included.
  void restart() {
    restart_object();
    state().seq.slots.reset();
  }
  // Runs until the event leaves `from` or `limit` frames have run; the frames run.
  int frames_until_advance(int limit) {
    int from = event();
    for (int n = 1; n <= limit; ++n) {
      run(1);
      if (event() != from) return n;
    }
    return -1;
  }

  int clip1 = -1, clip_half = -1, long30 = -1, long240 = -1;
};

}  // namespace audio_test
