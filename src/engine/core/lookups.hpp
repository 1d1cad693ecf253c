#pragma once
// Finding entities by id and entity type code, and reading what their rows hold.
//
// All queries search the calling instance's tables (an instance that is not a script
// object holds none); only the backlog buttons live in a global table. Rows are matched by
// their key column (the id in column 0, the speaker in column 1 for code 14), first match
// from row 0, a text never equalling a number. Attachments (code 3) also take their parent
// character's id, -1 for any character. Buttons (code 13) are searched in the backlog
// buttons first and the script object's buttons second.
//
// The index, struct, geometry and prop queries share a one-entry cache (ds_ptype, ds_pdata,
// ds_pyindex, ds_pxindex): a repeated lookup of the same entity answers from the cached row
// without a search. Every row deletion and every clear empties it. orvik_exists and
// orvik_count never use it.
#include <optional>

#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

struct ScriptState;

inline constexpr int orvik_type_perspective = 0;
inline constexpr int orvik_type_scene = 1;
inline constexpr int orvik_type_char = 2;
inline constexpr int orvik_type_attach = 3;
inline constexpr int orvik_type_emote = 4;
inline constexpr int orvik_type_textbox = 5;
inline constexpr int orvik_type_text = 6;
inline constexpr int orvik_type_label = 7;
inline constexpr int orvik_type_prompt = 8;
inline constexpr int orvik_type_option = 9;
inline constexpr int orvik_type_audio = 10;
inline constexpr int orvik_type_vox = 11;
inline constexpr int orvik_type_effect = 12;
inline constexpr int orvik_type_button = 13;
inline constexpr int orvik_type_speaker = 14;

// Where an entity was found: its table and row, and for an attachment the row of its
// character in ds_character (-1 otherwise).
struct EntityRef {
  platform::Handle table = -1;
  int row = -1;
  int char_row = -1;
};

// The lookup behind the cached queries, for a given script state (nullptr: an instance
// without tables). Consults and fills the cache; codes 0 to 14.
std::optional<EntityRef> sys_lookup(const ScriptState* s, const platform::Value& id, int type,
                                    const platform::Value& parent = -1);
// The same on the calling instance.
std::optional<EntityRef> sys_lookup(const platform::Value& id, int type, const platform::Value& parent = -1);

// Row index of the entity, or no value.
platform::Value orvik_get_index(const platform::Value& id, int type, const platform::Value& parent = -1);
// The table that holds the entity (codes 0 to 13), or no value.
platform::Value orvik_get_struct(const platform::Value& id, int type, const platform::Value& parent = -1);
// 1 when a row matches; with the id -3 (all), when the table has any row.
int orvik_exists(const platform::Value& id, int type, const platform::Value& parent = -1);
// Rows of the table of that type; attachments of the first character with that id, or of
// all characters for -1.
int orvik_count(int type, const platform::Value& parent = -1);

// Geometry of the last draw (codes 0 to 9 and 13); an attachment's is combined with its
// character's. Absent entities give 0, or 1 for the scales.
double orvik_get_x(const platform::Value& id, int type, const platform::Value& parent = -1);
double orvik_get_y(const platform::Value& id, int type, const platform::Value& parent = -1);
double orvik_get_width(const platform::Value& id, int type, const platform::Value& parent = -1);
double orvik_get_height(const platform::Value& id, int type, const platform::Value& parent = -1);
double orvik_get_xscale(const platform::Value& id, int type, const platform::Value& parent = -1);
double orvik_get_yscale(const platform::Value& id, int type, const platform::Value& parent = -1);
double orvik_get_rot(const platform::Value& id, int type, const platform::Value& parent = -1);

// Any column of the entity's row (codes 0 to 9 and 13). No value when the entity does not
// exist or the column lies outside its table; 0 for another code. The column is always the
// last argument; the parent comes before it only in the four-argument form.
platform::Value orvik_get_prop(const platform::Value& id, int type, int column);
platform::Value orvik_get_prop(const platform::Value& id, int type, const platform::Value& parent,
                               int column);
// Writes a column of the entity's row; nothing when the entity does not exist or the
// column lies outside its table.
void orvik_set_prop(const platform::Value& id, int type, int column, const platform::Value& value);
void orvik_set_prop(const platform::Value& id, int type, const platform::Value& parent, int column,
                    const platform::Value& value);

}  // namespace orvik
