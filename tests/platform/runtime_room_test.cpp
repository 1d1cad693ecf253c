// Rooms: start content, creation code, changes between frames, added instances and
// persistent instances.
#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "platform/system.hpp"
#include "runtime_support.hpp"

namespace rt_test {
namespace {

using Strings = std::vector<std::string>;

// Goes to the room named by its variable "goto" in its step. With "tap_while_leaving" set,
// a tap of Space, a click, a typed letter, a wheel step and a second finger arrive while
// that frame is still being processed: the player made them while the old room was shown.
struct Traveller : Recorder {
  // Each variable is erased as it is used, so one setting acts in one step only. The request comes
  // first and the input after it, which puts the input between the request and the change of room.
  void step() override {
    Recorder::step();
    if (has_var("goto")) {
      room_goto(room_find(var("goto").text()));
      erase_var("goto");
    }
    if (has_var("tap_while_leaving")) {
      erase_var("tap_while_leaving");
      // These calls go straight to the input functions and not through the harness, because they
      // must land in the middle of a running frame.
      input_key_down(vk::space);
      input_text(" ");
      input_key_up(vk::space);
      input_mouse_down(mb_left);
      input_mouse_up(mb_left);
      input_mouse_wheel(1);
      input_touch_down(1, 10, 10);
    }
  }
};

class Rooms : public RuntimeTest {
 protected:
  // The base SetUp has to run too, since it empties the shared log. Room a is registered directly
  // before room b, and the tests of next and previous rooms count on that order.
  void SetUp() override {
    RuntimeTest::SetUp();
    traveller = register_object<Traveller>("obj_rt_traveller");
    recorder = register_object<Recorder>("obj_rt_recorder");
    RoomDef a = room_make("rm_rt_a", 800, 600);
    a.instances.push_back({traveller, 1, 2, 0, [](Instance& i) {
                             // The event is logged before the tag is set, so room a's entry
                             // carries the instance id. Room b sets the tag first and its entries
                             // read "b1:code" and "b2:code".
                             log_event(i, "code");
                             i.set_var("tag", "t");
                           }});
    room_a = register_room(a);
    RoomDef b = room_make("rm_rt_b", 400, 300);
    for (const char* tag : {"b1", "b2"}) {
      // The tag is captured by value because the creation code runs at every start of the room,
      // long after this loop has ended.
      b.instances.push_back({recorder, 30, 40, 0, [tag](Instance& i) {
                               i.set_var("tag", tag);
                               log_event(i, "code");
                             }});
    }
    b.creation_code = [] { event_log().push_back("room:b_code"); };
    room_b = register_room(b);
  }
  int traveller = -1, recorder = -1, room_a = -1, room_b = -1;
};

TEST_F(Rooms, ChangeHappensAfterEndStepAndBeforeDraw) {
  ASSERT_TRUE(h.start(room_a));
  EXPECT_EQ(room_current(), room_a);
  EXPECT_EQ(room_width(), 800);
  Instance* t = h.find<Traveller>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->x, 1);
  t->set_var("goto", "rm_rt_b");
  // The id is kept because the traveller is destroyed by the change. The two instances of room b
  // are then expected to get the next ids, tid + 1 and tid + 2.
  int tid = t->id();
  event_log().clear();
  h.run(1);
  EXPECT_EQ(room_current(), room_b);
  EXPECT_EQ(room_height(), 300);
  // The old room finishes its whole step before it ends, and a "create" entry shows an id since
  // the tag is not set until the creation code runs.
  Strings want{"t:step_begin", "t:step", "t:step_end", "t:room_end", "t:destroy",
               // create, then the instance's own code, in order; the room's code; room start
               std::to_string(tid + 1) + ":create", "b1:code", std::to_string(tid + 2) + ":create", "b2:code",
               "room:b_code", "b1:room_start", "b2:room_start",
               // The frame draws the new room.
               "b1:draw_begin", "b2:draw_begin"};
  // The check below builds a range from the first want.size() entries, so a shorter log has to
  // stop the test here. Later entries of the frame are left unchecked.
  ASSERT_GE(event_log().size(), want.size());
  EXPECT_EQ(Strings(event_log().begin(), event_log().begin() + static_cast<long>(want.size())), want);
  EXPECT_EQ(h.count<Traveller>(), 0);
  EXPECT_EQ(h.count<Recorder>(), 2);
  EXPECT_EQ(h.find<Recorder>()->x, 30);
}

TEST_F(Rooms, LastRequestOfAFrameWinsAndBadRoomsAreIgnored) {
  ASSERT_TRUE(h.start(room_a));
  log_set_quiet(true);
  room_goto(room_b);
  room_goto(room_count() + 3);  // ignored, the earlier request stands
  log_set_quiet(false);
  EXPECT_TRUE(room_change_pending());
  // Room a is the current room, yet asking for it still counts as a change and replaces the
  // pending request for room b.
  room_goto(room_a);
  h.run(1);
  EXPECT_EQ(room_current(), room_a);
  EXPECT_FALSE(room_change_pending());
  EXPECT_EQ(h.count<Traveller>(), 1) << "the room started again with new instances";
  // The one destroy is the traveller of the first start; the traveller counted above is its
  // successor.
  EXPECT_EQ(count_of("destroy"), 1u);
}

TEST_F(Rooms, AGameRestartStartsFromTheFirstRoomUntilTheRuntimeIsReset) {
  // Room 0 unless another is named, whatever room the game began in.
  EXPECT_EQ(room_first(), 0);
  log_set_quiet(true);
  // Indices run from 0 to room_count() - 1, so the count itself is the first value out of range.
  room_set_first(room_count());  // ignored
  log_set_quiet(false);
  EXPECT_EQ(room_first(), 0);
  // The game starts in room a while the first room is b, so arriving in b shows that the restart
  // follows the setting and not the room the game began in.
  room_set_first(room_b);
  ASSERT_TRUE(h.start(room_a));
  request_game_restart();
  h.run(2);
  EXPECT_EQ(room_current(), room_b);
  EXPECT_EQ(h.count<Recorder>(), 2);
  // A second restart keeps the choice; a reset of the runtime forgets it.
  request_game_restart();
  h.run(2);
  EXPECT_EQ(room_current(), room_b);
  h.reset();
  EXPECT_EQ(room_first(), 0);
}

TEST_F(Rooms, AddedInstancesJoinTheStartContentUntilRestart) {
  ASSERT_TRUE(h.start(room_a));
  // Room b is not running yet; the instance goes into its start content, with position (5, 6).
  room_add_instance(room_b, recorder, 5, 6);
  log_set_quiet(true);
  room_add_instance(room_b, object_count() + 1, 0, 0);  // ignored
  room_add_instance(room_count(), recorder, 0, 0);      // ignored
  log_set_quiet(false);
  room_goto(room_b);
  h.run(1);
  ASSERT_EQ(h.count<Recorder>(), 3);
  // The index is zero-based: 0 and 1 are the room's own recorders, 2 is the added one.
  Instance* added = h.find<Recorder>(2);
  EXPECT_EQ(added->x, 5);
  EXPECT_EQ(added->y, 6);
  // After the room's own instances and before its code.
  auto code = std::find(event_log().begin(), event_log().end(), "room:b_code");
  auto created = std::find(event_log().begin(), event_log().end(), std::to_string(added->id()) + ":create");
  EXPECT_LT(created, code);
  // Every later start of the room has it too.
  room_restart();
  h.run(1);
  EXPECT_EQ(h.count<Recorder>(), 3);
}

TEST_F(Rooms, PersistentInstancesSurviveAndGetRoomStart) {
  ASSERT_TRUE(h.start(room_a));
  // This one belongs to no room definition, and the tag makes its entries easy to tell from those
  // of room b.
  auto* keeper = static_cast<Recorder*>(instance_create(0, 0, 0, recorder));
  keeper->persistent = true;
  keeper->set_var("tag", "keep");
  int id = keeper->id();
  room_goto(room_b);
  // Clearing after the keeper is created leaves only the events of the change itself and of the
  // new room's frame.
  event_log().clear();
  h.run(1);
  EXPECT_TRUE(instance_exists(id));
  EXPECT_EQ(count_of("destroy"), 1u);  // the traveller only
  // The prefix is matched after the colon, so "room:b_code" is not in this list. The keeper hears
  // of the start before the new instances do.
  EXPECT_EQ(log_of("room"),
            (Strings{"t:room_end", "keep:room_end", "keep:room_start", "b1:room_start", "b2:room_start"}));
}

TEST_F(Rooms, NextPreviousAndLookups) {
  ASSERT_TRUE(h.start(room_b));
  EXPECT_EQ(room_find("rm_rt_b"), room_b);
  EXPECT_EQ(room_get_name(room_b), "rm_rt_b");
  EXPECT_EQ(room_find("rm_rt_none"), -1);
  EXPECT_EQ(room_get_name(-1), "");
  // Both ends of the room order answer -1 and do not wrap round.
  EXPECT_EQ(room_next(room_count() - 1), -1);
  EXPECT_EQ(room_previous(0), -1);
  EXPECT_EQ(room_next(room_a), room_a + 1);
  // This part holds only when no room was registered after room b; then there is no next room, and
  // the call must leave no request behind.
  if (room_b == room_count() - 1) {
    log_set_quiet(true);
    room_goto_next();
    log_set_quiet(false);
    EXPECT_FALSE(room_change_pending());
  }
  room_goto_previous();
  h.run(1);
  EXPECT_EQ(room_current(), room_a);
  // An unknown room name makes start report failure.
  EXPECT_FALSE(h.start("rm_rt_none"));
}

TEST_F(Rooms, ARequestMadeWhileARoomStartsWaitsForTheNextFrame) {
  struct Forwarder : Recorder {
    void create() override {
      Recorder::create();
      // The room is looked up by name because a local struct cannot reach the fixture's room_b.
      room_goto(room_find("rm_rt_b"));
    }
  };
  int fwd = register_object<Forwarder>("obj_rt_forwarder");
  RoomDef c = room_make("rm_rt_c", 100, 100);
  c.instances.push_back({fwd, 0, 0, 0, nullptr});
  int room_c = register_room(c);
  ASSERT_TRUE(h.start(room_c));
  // The request was made from create, inside start, and room c is still current here; the next
  // frame carries it out.
  EXPECT_EQ(room_current(), room_c);
  h.run(1);
  EXPECT_EQ(room_current(), room_b);
}

// What the instances of room b got of Space and the left button.
Strings space_and_left_button() {
  Strings out;
  for (const auto& e : event_log()) {
    // Without a colon, find gives npos and npos + 1 is 0, so the whole entry is taken.
    const std::string what = e.substr(e.find(':') + 1);
    // Suffixes catch several events at once: "32" matches key_held32, key_press32 and
    // key_release32, and "pressed1" matches both the instance's and the global mouse event.
    if (what.ends_with("32") || what.ends_with("pressed1") || what.ends_with("released1") ||
        what.ends_with("held1") || what == "tap" || what.starts_with("wheel"))
      out.push_back(e);
  }
  return out;
}

TEST_F(Rooms, AKeyOrButtonStillDownWhenARoomStartsIsNotTheNewRoomsInput) {
  ASSERT_TRUE(h.start(room_a));
  // Both are pressed in room a and stay down through the change, one full frame before the
  // traveller is told to leave.
  h.press_key(vk::space);
  h.press_mouse(mb_left);
  h.run(1);
  h.find<Traveller>()->set_var("goto", "rm_rt_b");
  h.run(1);
  ASSERT_EQ(room_current(), room_b);
  event_log().clear();
  h.run(2);
  EXPECT_EQ(space_and_left_button(), Strings{}) << "held in room a, not in room b";
  EXPECT_FALSE(keyboard_check(vk::space));
  EXPECT_FALSE(mouse_check_button(mb_left));
  // Room b never saw the presses, so it must not see their releases either. Only after them does a
  // new press count.
  h.release_key(vk::space);
  h.release_mouse(mb_left);
  h.run(1);
  EXPECT_EQ(space_and_left_button(), Strings{}) << "the releases of room a's presses";
  h.press_key(vk::space);
  h.press_mouse(mb_left);
  h.run(1);
  // Each event goes to both instances before the next event starts, with held ahead of pressed and
  // keys ahead of the mouse.
  EXPECT_EQ(space_and_left_button(),
            (Strings{"b1:key_held32", "b2:key_held32", "b1:key_press32", "b2:key_press32", "b1:global_held1",
                     "b2:global_held1", "b1:global_pressed1", "b2:global_pressed1"}))
      << "a press made in room b is its own";
}

TEST_F(Rooms, InputMadeWhileTheOldRoomWasShownIsDropped) {
  ASSERT_TRUE(h.start(room_a));
  // Emptied first, so that an empty last character at the end shows the typed space was dropped.
  keyboard_set_lastchar("");
  Traveller* t = h.find<Traveller>();
  t->set_var("goto", "rm_rt_b");
  // The value 1 has no meaning; step only asks whether the variable exists.
  t->set_var("tap_while_leaving", 1);
  h.run(1);
  ASSERT_EQ(room_current(), room_b);
  event_log().clear();
  h.run(2);
  EXPECT_EQ(space_and_left_button(), Strings{});
  EXPECT_EQ(keyboard_lastchar(), "");
  // Finger 1 was put down during the old room and never lifted, and still it does not count as
  // down.
  EXPECT_FALSE(touch_down(1));

  // With press and release inside one frame there is a press and a release event but no
  // key_held32.
  h.press_key(vk::space);
  h.release_key(vk::space);
  h.run(1);
  EXPECT_EQ(space_and_left_button(), (Strings{"b1:key_press32", "b2:key_press32", "b1:key_release32",
                                              "b2:key_release32"}))
      << "a tap made once room b was shown, pressed and released within one frame";
}

TEST_F(Rooms, ViewsComeFromTheRoomDefinition) {
  RoomDef v = room_make("rm_rt_viewed", 3840, 2160);
  v.views_enabled = true;
  v.views[0] = view_make(100, 50, 1920, 1080);
  int room_v = register_room(v);
  ASSERT_TRUE(h.start(room_v));
  EXPECT_TRUE(views_enabled());
  EXPECT_EQ(view_get(0).x, 100);
  EXPECT_EQ(app_surface_width(), 1920);
  // This moves the running view and leaves the definition alone, which is why the second visit
  // below is back at x 100.
  view_set_camera_pos(0, 500, 500);  // changed by code for this visit only
  room_goto(room_a);
  h.run(1);
  EXPECT_FALSE(views_enabled());
  // Room a has no views, so the surface takes the room's width of 800; in the viewed room it took
  // the view's 1920.
  EXPECT_EQ(app_surface_width(), 800);
  room_goto(room_v);
  h.run(1);
  EXPECT_EQ(view_get(0).x, 100);
}

}  // namespace
}  // namespace rt_test
