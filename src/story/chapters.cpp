#include "story/chapters.hpp"

#include "game/story.hpp"
#include "story/chapter_form.hpp"

namespace story {

// Each chapter file adds its line here. Registering from this one function, called by the
// executable, keeps every chapter linked in.
void register_chapters() {
  game::chapter_register(1, scr_book, chapter_events[1]);
  game::chapter_register(2, scr_book_2, chapter_events[2]);
  game::chapter_register(3, scr_book_3, chapter_events[3]);
}

}  // namespace story
