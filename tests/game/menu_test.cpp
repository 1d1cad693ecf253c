/*
 * Drives the splash, title and menu rooms frame by frame and checks what keys, clicks and the
 * settings file do to them. A test that needs settings writes options.ini before it starts a room,
 * because the menu takes them in as it is created. Input then has to be followed by at least one
 * frame before its effect can be read from the current room, the room's objects or the global
 * entry flags. Those flags are globals, not members of the menu, so some tests preset or clear
 * them by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell_support.hpp"

namespace {

namespace au = platform::audio;
namespace vk = platform::vk;
using shell_test::Shell;

using Splash = Shell;

TEST_F(Splash, CurtainOpensAndClosesByDrawsThenTheMenuOpens) {
  ASSERT_TRUE(start(game::room_splash));
  auto* s = h().find<game::ObjCompopen>();
  ASSERT_NE(s, nullptr);
  // Opacity after the given draw.
  struct Case {
    int draw;
    double opacity;
  };
  // The curtain holds at 1 through draw 9, then loses 0.02 a draw: draw 58 gives 1 - 49 * 0.02 =
  // 0.02. It rises again after draw 90, and draw 144 gives 54 * 0.02 = 1.08, so the value is not
  // capped at 1.
  const Case cases[] = {{9, 1}, {10, 0.98}, {58, 0.02}, {59, 0}, {90, 0}, {91, 0.02}, {144, 1.08}};
  int done = 0;
  for (const Case& c : cases) {
    // The draws in the table count from the start of the room, so only the difference to the
    // previous case is run.
    run(c.draw - done);
    done = c.draw;
    SCOPED_TRACE(c.draw);
    EXPECT_NEAR(s->BlackOpacity, c.opacity, 1e-9);
    EXPECT_EQ(pending_room(), "");
  }
  run(1);  // the 145th draw asks for the menu
  // The request and the change are a frame apart: here the menu is only pending, and the next
  // frame enters it.
  EXPECT_EQ(pending_room(), game::room_menu);
  run(1);
  EXPECT_EQ(room(), game::room_menu);
  EXPECT_NE(h().find<game::OMenu>(), nullptr);
}

class Menu : public Shell {
 protected:
  // Looks the menu up on each call, so no pointer is kept across a room change; valid only while a
  // menu exists.
  game::OMenu& menu() { return *h().find<game::OMenu>(); }
  bool hover_playing() { return au::sound_is_playing(au::sound_find("snd_hover")); }
  void click_room(double x, double y) {
    // Press and release fall in separate frames, so actions bound to either one get a frame in
    // which to see it.
    h().move_mouse_room(x, y);
    h().press_mouse();
    run(1);
    h().release_mouse();
    run(1);
  }
  // Clicks far enough apart in time that two of them make no double tap.
  void click_alone(double x, double y) {
    click_room(x, y);
    run(60);
  }
};

TEST_F(Menu, CreateReadsTheSettingsAndClearsTheEntryFlags) {
  write_file("options.ini", "[SET]\nlanguage=Dil: Türkçe\ntypewriter=0\nlastchapter=2\ngamecomplete=no\n");
  // The globals are preset to values other than those expected below, so the checks pass only if
  // the start really writes them.
  orvik::ov_pause = 1;
  game::LoadGameNow = 1;
  game::fontSelected = 0;
  ASSERT_TRUE(start(game::room_menu));
  EXPECT_EQ(orvik::ov_pause, 0);
  EXPECT_EQ(game::LoadGameNow, 0);
  EXPECT_EQ(game::thisisnewgame, 0);
  EXPECT_EQ(game::fontSelected, 7);
  EXPECT_EQ(game::debugChapter, 2);
  EXPECT_EQ(orvik::daktiloSounds, 0);
  EXPECT_TRUE(au::sound_is_playing(au::sound_find("msc_clairdelune")));
  run(1);
  EXPECT_EQ(menu().menu[0], "Yeni Oyun");
  EXPECT_EQ(menu().menu[3], "Çıkış Yap");
}

TEST_F(Menu, LabelsFollowTheLanguageAndAnUnknownOneReadsAsEnglish) {
  struct Case {
    const char* lang;
    const char* start;
  };
  const Case cases[] = {{"Language: English", "Start"}, {"Dil: Türkçe", "Yeni Oyun"}, {"Other", "Start"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    write_file("options.ini", std::string("[SET]\nlanguage=") + c.lang + "\n");
    platform::log_set_quiet(true);
    ASSERT_TRUE(start(game::room_menu));
    platform::log_set_quiet(false);
    run(1);
    EXPECT_EQ(menu().menu[0], c.start);
    h().reset();
  }
}

// A room change takes effect after the Step pass, so the menu's first frame is drawn before
// its first Step: the labels it shows then are the chosen language's too.
TEST_F(Menu, TheFirstFrameDrawnShowsTheChosenLanguage) {
  struct Case {
    const char* lang;
    const char* start;
  };
  const Case cases[] = {{"Language: English", "Start"}, {"Dil: Türkçe", "Yeni Oyun"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    write_file("options.ini", std::string("[SET]\nlanguage=") + c.lang + "\n");
    ASSERT_TRUE(start(game::room_splash));
    run(1);
    game::goto_room(game::room_menu);
    run(1);  // the menu is made and drawn
    ASSERT_EQ(room(), game::room_menu);
    EXPECT_EQ(menu().menu[0], c.start);
    EXPECT_EQ(menu().menu[3], std::string(c.start) == "Start" ? "Exit" : "Çıkış Yap");
    h().reset();
  }
}

TEST_F(Menu, UpAndDownMoveTheHighlightBetweenTheEndsAndAlwaysSound) {
  struct Case {
    int from;
    bool up, down;
    int to;
  };
  // The highlight stops at both ends instead of wrapping, and up and down pressed together cancel
  // out.
  const Case cases[] = {
      {game::item_start, false, true, game::item_continue},
      {game::item_continue, false, true, game::item_exit},
      {game::item_exit, false, true, game::item_exit},
      {game::item_exit, true, false, game::item_continue},
      {game::item_continue, true, false, game::item_start},
      {game::item_start, true, false, game::item_start},
      {game::item_continue, true, true, game::item_continue},
  };
  ASSERT_TRUE(start(game::room_menu));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " up " << c.up << " down " << c.down);
    // Silences the sound of the previous case, so a playing hover sound can only come from this
    // press.
    au::stop_all();
    menu().selected = c.from;
    if (c.up) h().press_key(vk::up);
    if (c.down) h().press_key(vk::down);
    run(1);
    EXPECT_EQ(menu().selected, c.to);
    EXPECT_TRUE(hover_playing());
    h().release_key(vk::up);
    h().release_key(vk::down);
    // A frame with both keys up lets the next case's press count as a new one.
    run(1);
  }
}

TEST_F(Menu, StartByKeyboardBeginsChapterOneAtOnce) {
  // A last chapter other than 1 shows that Start resets the chapter and does not merely keep the
  // stored one.
  write_file("options.ini", "[SET]\nlastchapter=3\n");
  ASSERT_TRUE(start(game::room_menu));
  EXPECT_EQ(game::debugChapter, 3);
  h().press_key(vk::enter);
  run(1);
  EXPECT_EQ(room(), game::room_story);
  EXPECT_EQ(game::debugChapter, 1);
  EXPECT_EQ(game::thisisnewgame, 0);
  EXPECT_EQ(game::LoadGameNow, 0);
}

TEST_F(Menu, ContinueByKeyboardWaitsTenStepsAndASecondPressWaitsAgain) {
  ASSERT_TRUE(start(game::room_menu));
  menu().selected = game::item_continue;
  tap_key(vk::space);  // pressed in the first of these two frames
  EXPECT_EQ(game::LoadGameNow, 1);
  run(4);
  EXPECT_EQ(room(), game::room_menu);
  tap_key(vk::space);  // the wait starts again
  // The second press falls in frame 7, so the story is due in frame 17. Had the first press, in
  // frame 1, kept its count, the room would have changed in frame 11, before the check after frame
  // 16.
  run(8);
  EXPECT_EQ(room(), game::room_menu);
  run(1);
  EXPECT_EQ(room(), game::room_story);
}

TEST_F(Menu, ExitEndsTheGame) {
  ASSERT_TRUE(start(game::room_menu));
  menu().selected = game::item_exit;
  h().press_key(vk::space);
  run(2);
  EXPECT_FALSE(h().running());
}

TEST_F(Menu, KeysForFontAndNewGame) {
  ASSERT_TRUE(start(game::room_menu));
  tap_key('F');
  EXPECT_EQ(game::fontSelected, 0);
  tap_key('F');
  EXPECT_EQ(game::fontSelected, 7);
  // Function key codes are consecutive, so this is F11.
  tap_key(vk::f1 + 10);
  EXPECT_EQ(game::thisisnewgame, 1);
}

// U starts chapter three for those who test the story; a player's stray U does nothing, so
// no autosave of chapter three replaces the player's save.
TEST_F(Menu, TheChapterThreeKeyWorksOnlyInDebugMode) {
  write_file("options.ini", "[SET]\nlastchapter=1\n");
  for (double debug : {0.0, 1.0}) {
    SCOPED_TRACE(debug);
    ASSERT_TRUE(start(game::room_menu));
    orvik::ov_debug = debug;
    h().press_key('U');
    // Press and release both arrive before the next frame, and the key must still register.
    h().release_key('U');
    run(2);
    EXPECT_EQ(room(), debug == 1 ? game::room_story : game::room_menu);
    EXPECT_EQ(game::debugChapter, debug == 1 ? 3 : 1);
    h().reset();
  }
}

TEST_F(Menu, ClickZonesStartAndContinue) {
  struct Case {
    double y;
    double newgame, load;
  };
  // Unlike Start by keyboard, which leaves both flags at 0, a click on the Start zone sets both;
  // the Continue zone sets only the load flag.
  const Case cases[] = {{560, 1, 1}, {700, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    ASSERT_TRUE(start(game::room_menu));
    h().move_mouse_room(960, c.y);
    h().press_mouse();
    run(1);
    EXPECT_EQ(room(), game::room_story);
    EXPECT_EQ(game::thisisnewgame, c.newgame);
    EXPECT_EQ(game::LoadGameNow, c.load);
    h().release_mouse();
    h().reset();
    // Keeps the flag set by the click at 560 from reaching the case at 700, which expects 0.
    game::thisisnewgame = 0;
  }
}

TEST_F(Menu, ClickOutsideEveryZoneDoesNothing) {
  ASSERT_TRUE(start(game::room_menu));
  // The height is that of the Start zone, so it is the horizontal limit that rejects this click.
  click_room(300, 560);
  EXPECT_EQ(room(), game::room_menu);
}

TEST_F(Menu, TypewriterToggleFlipsAndWritesTheFileAtOnce) {
  ASSERT_TRUE(start(game::room_menu));
  click_room(140, 960);
  EXPECT_EQ(orvik::daktiloSounds, 0);
  EXPECT_NE(read_file("options.ini").find("typewriter=0"), std::string::npos);
  click_room(140, 960);
  EXPECT_EQ(orvik::daktiloSounds, 1);
  EXPECT_NE(read_file("options.ini").find("typewriter=1"), std::string::npos);
}

TEST_F(Menu, SketchesStayHiddenUntilTheGameIsComplete) {
  ASSERT_TRUE(start(game::room_menu));
  auto* s = h().find<game::OSketches>();
  EXPECT_FALSE(s->visible);
  // The same spot opens the viewer once the game is complete.
  click_room(1780, 960);
  EXPECT_EQ(s->sketchesOpen, 0);
}

TEST_F(Menu, SketchesViewerPagesClosesAndBlocksTheMenu) {
  write_file("options.ini", "[SET]\ngamecomplete=yes\n");
  ASSERT_TRUE(start(game::room_menu));
  auto* s = h().find<game::OSketches>();
  ASSERT_TRUE(s->visible);
  click_alone(1780, 960);
  EXPECT_EQ(s->sketchesOpen, 1);
  EXPECT_EQ(s->imgind, 0);  // the opening press does not page
  click_alone(100, 100);
  click_alone(100, 100);
  EXPECT_EQ(s->imgind, 2);

  // The menu still moves, but neither confirms nor reacts to its zones.
  tap_key(vk::down);
  EXPECT_EQ(menu().selected, game::item_continue);
  tap_key(vk::space);
  // Confirming Continue sets this flag at once, as the keyboard test shows, so there is no need to
  // wait out the ten Steps.
  EXPECT_EQ(game::LoadGameNow, 0);
  // This point lies in the Continue zone, but with the viewer open the click only pages, from
  // sketch 2 to 3.
  click_alone(960, 700);
  EXPECT_EQ(room(), game::room_menu);
  EXPECT_EQ(s->imgind, 3);

  tap_key(vk::escape);  // closes and keeps the sketch
  EXPECT_EQ(s->sketchesOpen, 0);
  EXPECT_EQ(s->imgind, 3);
  click_alone(1780, 960);
  click_alone(100, 100);
  EXPECT_EQ(s->imgind, 4);
  click_alone(100, 100);  // past the fifth: closed, back at the first
  EXPECT_EQ(s->sketchesOpen, 0);
  EXPECT_EQ(s->imgind, 0);
}

TEST_F(Menu, ADoubleTapClosesTheSketchesViewer) {
  write_file("options.ini", "[SET]\ngamecomplete=yes\n");
  ASSERT_TRUE(start(game::room_menu));
  auto* s = h().find<game::OSketches>();
  // The pause after the opening click keeps it from pairing with the first of the two quick taps.
  click_alone(1780, 960);
  ASSERT_EQ(s->sketchesOpen, 1);
  click_room(100, 100);
  click_room(100, 100);
  EXPECT_EQ(s->sketchesOpen, 0);
}

}  // namespace

namespace {

TEST_F(Menu, TitleScreenStartsTheStoryOnARelease) {
  ASSERT_TRUE(start(game::room_title));
  h().move_mouse_room(500, 500);
  h().press_mouse();
  run(1);
  // The press alone must leave the title standing; only the release moves on.
  EXPECT_EQ(room(), game::room_title);
  h().release_mouse();
  run(1);
  EXPECT_EQ(room(), game::room_story);
}

TEST_F(Menu, DecorationCrawlsOnePixelPerStepAndStopsAtThePathEnd) {
  ASSERT_TRUE(start(game::room_menu));
  auto* c = h().find<game::MenuCroach>();
  ASSERT_NE(c, nullptr);
  const double x0 = c->x, y0 = c->y;
  run(10);
  // The straight distance equals the steps taken only because these ten pixels lie on a straight
  // stretch of the path.
  EXPECT_NEAR(std::hypot(c->x - x0, c->y - y0), 10, 1e-6);
  // Runs past the full length, so the check below shows that the crawler rests on the last point
  // and neither overshoots nor starts over.
  run(static_cast<int>(game::path0_length()) + 20);
  const game::PathPoint end = game::path0[game::path0_count - 1];
  EXPECT_NEAR(c->x, end.x, 1e-6);
  EXPECT_NEAR(c->y, end.y, 1e-6);
  // Through a corner the distance is measured along the path, not straight across.
  game::PathPoint corner =
      game::path0_point(std::hypot(game::path0[1].x - game::path0[0].x, game::path0[1].y - game::path0[0].y));
  // The distance asked for is exactly the length of the first segment, so the result must be the
  // path's second point.
  EXPECT_NEAR(corner.x, game::path0[1].x, 1e-6);
  EXPECT_NEAR(corner.y, game::path0[1].y, 1e-6);
}

}  // namespace
