#pragma once
// The story's prose, kept apart from the staging code: one UTF-8 text resource per chapter
// (assets/story/<chapter>.txt in the build). Each text opens with a line "@ N" (narration)
// or "@ N Speaker" and runs to the next "@" line; a paragraph is one line, paragraphs are
// separated by one empty line, which becomes the engine's paragraph break "\n\n". Lines
// starting with "#" before the first "@" line are the file's header.
#include <map>
#include <string>
#include <string_view>

namespace story {

struct ProseLine {
  std::string speaker;  // "" narration, else the character id
  std::string text;     // markup as the engine reads it
};

// Chapter event number (the chapter's own numbering, from 0) to its text.
using ProseTable = std::map<int, ProseLine>;

// Reads a prose source; `name` only labels the messages. Lines that break the format are
// reported and skipped, never fatal.
ProseTable prose_parse(std::string_view source, std::string_view name);

// The table of a chapter ("chapter1"), read from the asset folder on first use and kept.
// A missing or unreadable file is reported once and gives an empty table.
const ProseTable& prose(std::string_view chapter);

// The text of one event, or an empty line (reported once) when the table has none.
const ProseLine& prose_line(std::string_view chapter, int event);

// Puts a table in place of the chapter's file (tests); prose_forget() drops every table,
// so the files are read again.
void prose_use(std::string_view chapter, ProseTable table);
void prose_forget();

}  // namespace story
