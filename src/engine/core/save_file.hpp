#pragma once
// Save files: the reading position and the story state in an INI file of the save folder,
// section "engine". The map form (the default) holds one key, "data", with the whole save
// record serialised to text; the plain form holds one key per value. Loading goes to the
// saved room and lets the saved object jump to the saved event, replaying the events
// before it. A game that numbers its events per chapter sets ov_save_chapter; the record
// then keeps the chapter beside the event index (key "chapter"), and a load hands it back.
//
// File names are confined to the save folder: a name that could reach outside it is refused
// (nothing is written or read).
#include <string_view>

#include "platform/value.hpp"

namespace orvik {

// Writes the save record of the calling script object (or else the first script object).
// encrypt 0 selects the plain form. 1 only when the file was written; a failed write leaves
// the old file as it was.
int orvik_file_save(std::string_view file);
int orvik_file_save(std::string_view file, double encrypt);

// The save record as a new map (the caller frees it); no value without a script object.
platform::Value orvik_file_save_map();

// Restores the state saved in the file and goes to the saved room. 0, with nothing changed,
// when the file is missing or does not hold a save that can be restored.
int orvik_file_load(std::string_view file);

// Restores only the three story-state maps, from a file (a text) or a save-record map (a
// number); returns the record (a new map when read from a file). No value, with nothing
// changed, when the file or map is missing or does not hold a valid record.
platform::Value orvik_file_load_map(const platform::Value& file_or_map);

// Deletes the file; 1 when it was deleted.
int orvik_file_delete(std::string_view file);

// The language rule of loaded flags: a number stays a number, a text without letters
// becomes a number ("-1" gives -1), any other text stays text.
platform::Value sys_lang_from_save(const platform::Value& saved);

}  // namespace orvik
