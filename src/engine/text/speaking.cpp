#include "engine/text/speaking.hpp"

#include "engine/text/script_access.hpp"
#include "engine/text/text_columns.hpp"
#include "platform/containers.hpp"

namespace orvik {
namespace {

void speech(const platform::Value& name, double state, int source, const double* speaker) {
  platform::Handle table = text::script_ds_character();
  if (!platform::grid_exists(table)) return;
  int row = platform::grid_find_in_column(table, text::cc::name, name);
  if (row < 0) return;
  platform::grid_set(table, source == orvik_type_text ? text::cc::active_text : text::cc::active_audio, row,
                     state);
  if (speaker && platform::grid_get(table, text::cc::speaker_flag, row) != platform::Value(-4))
    platform::grid_set(table, text::cc::speaker_flag, row, *speaker);
}

}  // namespace

void sys_anim_speech(const platform::Value& name, double state, int source) {
  speech(name, state, source, nullptr);
}

void sys_anim_speech(const platform::Value& name, double state, int source, double speaker) {
  speech(name, state, source, &speaker);
}

}  // namespace orvik
