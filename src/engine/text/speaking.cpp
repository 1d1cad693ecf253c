/*
 * Marks a character as talking or silent in the running script's character table. Both overloads
 * end in speech; the one without a speaker value passes a null pointer, which leaves the speaker
 * flag as it was.
 */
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
  platform::GridRow r = platform::grid_row(table, row);
  // The talking flag is written even on a row whose speaker flag is -4; the exemption covers only
  // the speaker flag.
  r.set(source == orvik_type_text ? text::cc::active_text : text::cc::active_audio, state);
  const platform::Value& flag = r.cell(text::cc::speaker_flag);
  if (speaker && !(flag.is_number() && flag.number() == -4)) r.set(text::cc::speaker_flag, *speaker);
}

}  // namespace

void sys_anim_speech(const platform::Value& name, double state, int source) {
  speech(name, state, source, nullptr);
}

void sys_anim_speech(const platform::Value& name, double state, int source, double speaker) {
  speech(name, state, source, &speaker);
}

}  // namespace orvik
