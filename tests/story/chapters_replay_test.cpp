// Replay equals reading over chapters one and two, as chapter three's test checks it for
// the last chapter: every event read to, loaded from a save, jumped back and forward to,
// shows the same stage. Each chapter's end restarts the room, so the check stops before it.
#include "game/replay_property.hpp"
#include "story/chapter_form.hpp"
#include "story_support.hpp"

namespace {

class ChapterReplay : public story_test::StoryRoom {
 protected:
  void check_chapter(int chapter, int end_index) {
    for (int c = chapter; c <= 3; ++c) game::chapter_register(c, chapter_scripts[c], story::chapter_events[c]);
    game::debugChapter = chapter;
    replay_property::check(h(), {.room = platform::room_find(game::room_story), .object = "obj_meta",
                                 .events = end_index});
  }
  static constexpr game::ChapterScript chapter_scripts[] = {nullptr, story::scr_book, story::scr_book_2,
                                                            story::scr_book_3};
};

TEST_F(ChapterReplay, ChapterOneEveryEvent) {
  check_chapter(1, 200);
}

TEST_F(ChapterReplay, ChapterTwoEveryEvent) {
  check_chapter(2, 176);
}

}  // namespace
