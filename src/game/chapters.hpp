#pragma once
// The game's chapter scripts, put into the story driver's chapter registry at start.
namespace game {

// Registers every chapter script the game has (chapter_register, story.hpp).
void register_story_chapters();

}  // namespace game
