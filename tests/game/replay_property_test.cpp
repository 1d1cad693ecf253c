// Replay equals reading over whole stories: every event of the classic demonstration,
// read to and loaded from a save, shows the same stage. A chapter is checked by one more
// line with its room and object.
#include "replay_property.hpp"

#include "demo_support.hpp"

#include <memory>

#include "demo/demo_classic.hpp"
#include "engine/core/config.hpp"
#include "platform/system.hpp"
#include "platform/temp_save_dir.hpp"

namespace {

class ReplayProperty : public ::testing::Test {
 protected:
  void SetUp() override { harness_ = demo_test::make_harness(); }
  void TearDown() override { harness_.reset(); }
  platform::Harness& h() { return *harness_; }

  TempSaveDir dir;
  std::unique_ptr<platform::Harness> harness_;
};

TEST_F(ReplayProperty, ClassicDemonstration) {
  // "no" reads the sulk as well; "yes" jumps over it, and its later saves replay the
  // events it passed unread.
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    replay_property::check(h(), {.room = demo::register_demo_classic_room(),
                                 .object = "obj_demo_classic",
                                 .events = demo::classic_event_count,
                                 .choices = {{demo::classic_event_choice, platform::Value(answer)}}});
    h().reset();
  }
}

}  // namespace
