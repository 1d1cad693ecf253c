#pragma once
// The story's chapters, put into the story driver's chapter registry. The executable calls
// this once at start; the game shell itself knows no chapter.
namespace story {

// Registers chapters one to three with the number of events each opens.
void register_chapters();

}  // namespace story
