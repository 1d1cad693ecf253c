#include "game/chapters.hpp"

#include "game/story.hpp"
#include "story/chapter_form.hpp"

namespace game {

// Each chapter file adds its line here. Registering from this one function, called by the
// executable, keeps every chapter linked in.
void register_story_chapters() {
  chapter_register(1, story::scr_book, story::chapter_events[1]);
  chapter_register(2, story::scr_book_2, story::chapter_events[2]);
  chapter_register(3, story::scr_book_3, story::chapter_events[3]);
}

}  // namespace game
