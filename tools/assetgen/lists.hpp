#pragma once
// Reading and checking the three asset lists.
#include <string>
#include <vector>

#include "common.hpp"

namespace assetgen {

struct SpriteEntry {
  SpriteSpec spec;
  std::string raw;  // the list line, the basis of the up-to-date check
};

struct SoundEntry {
  SoundSpec spec;
  std::string raw;
};

struct FontEntry {
  int index = 0;
  std::string name, file;
  double size = 0;
};

struct Lists {
  std::vector<SpriteEntry> sprites;
  std::vector<SoundEntry> sounds;
  std::vector<FontEntry> fonts;
};

// Reads sprites.tsv, sounds.tsv and fonts.tsv from `dir`. Every problem found is
// appended to `errors` as "file:line: message"; the lists are usable only when none is.
Lists read_lists(const std::string& dir, std::vector<std::string>& errors);

// Names become file names: letters, digits, '_', '-' and '.', not starting with '.'.
bool safe_file_name(const std::string& name);

}  // namespace assetgen
