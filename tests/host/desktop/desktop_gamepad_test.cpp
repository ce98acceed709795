// Gamepads through SDL's game controller layer, tried with SDL's virtual joystick: plugged in
// and pulled out while running, the stick and the d-pad as the pointer's direction, A and B as
// the mouse's buttons, Start as Esc.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <functional>

#include "host/desktop/gamepad.h"

namespace {

// Each test drives one virtual pad: press and push set its state, and pump carries the resulting
// SDL events to pads_, where the test reads buttons, direction and count.
class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps SDL from installing its own SIGINT and SIGTERM handlers in the test process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    pads_ = std::make_unique<Gamepads>();
  }
  void TearDown() override {
    // The pads are destroyed while SDL's controller subsystem is still up. The device is detached
    // only if one is attached, which index_ tells by not being negative.
    pads_.reset();
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // A pad plugged in, as SDL sees a controller it knows.
  void plugIn() {
    // The pad gets as many axes and buttons as SDL's controller enums have, so press and push can
    // use the enum values directly as joystick indices.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    ASSERT_TRUE(pump([&] { return pads_->count() == 1; })) << "the pad was not taken";
    // This finds the joystick only if it is already open; otherwise the test opens it itself, as
    // the virtual setters need an open handle.
    stick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
    if (stick_ == nullptr) stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr);
  }

  // Hands SDL's events to the pads until the state is reached; what they made of them is
  // gathered in changes_.
  bool pump(const std::function<bool()>& reached) {
    // Up to 500 rounds with a 2 ms wait after each, so a state that is never reached costs at
    // least a second before the result is false.
    for (int round = 0; round < 500; ++round) {
      SDL_PumpEvents();
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {
        Gamepads::Change change = pads_->take(event);
        escapes_ += change.escape ? 1 : 0;
        buttonChanges_ += change.buttons ? 1 : 0;
      }
      if (reached()) return true;
      SDL_Delay(2);
    }
    return reached();
  }

  // Only sets the virtual pad's state; pads_ learns of it from the events that the next pump
  // delivers. The same goes for push.
  void press(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0);
  }
  void push(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(stick_, axis, value);
  }

  std::unique_ptr<Gamepads> pads_;
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
  // Both counters add up over every pump, so a test that counts per case must set them to zero
  // first.
  int escapes_ = 0, buttonChanges_ = 0;
};

TEST_F(GamepadTest, AIsTheLeftButtonBTheRightAndStartIsEsc) {
  plugIn();
  // A failed ASSERT inside plugIn returns only from plugIn, so the test has to stop itself before
  // it uses a null stick_.
  if (HasFatalFailure()) return;
  struct Case {
    SDL_GameControllerButton button;
    uint16_t buttons;
    int escapes;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 1, 0},
      {SDL_CONTROLLER_BUTTON_B, 2, 0},
      {SDL_CONTROLLER_BUTTON_START, 0, 1},
      {SDL_CONTROLLER_BUTTON_X, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    escapes_ = buttonChanges_ = 0;
    press(c.button, true);
    // The result is not checked here, since the lines below compare each value and show which one
    // is wrong.
    pump([&] { return pads_->buttons() == c.buttons && escapes_ == c.escapes; });
    EXPECT_EQ(pads_->buttons(), c.buttons);
    EXPECT_EQ(escapes_, c.escapes);
    // Read before the release, which is a button change too: A or B has made exactly one change by
    // now, Start and X none.
    EXPECT_EQ(buttonChanges_, c.buttons != 0 ? 1 : 0);
    press(c.button, false);
    pump([&] { return pads_->buttons() == 0; });
    EXPECT_EQ(pads_->buttons(), 0);
    EXPECT_EQ(escapes_, c.escapes) << "letting go is no second Esc";
  }
  // Both at once, as both mouse buttons.
  press(SDL_CONTROLLER_BUTTON_A, true);
  // The buttons are bits, so A and B held together give 1 + 2 = 3.
  press(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(pump([&] { return pads_->buttons() == 3; }));
}

TEST_F(GamepadTest, TheStickBeyondItsDeadZoneAndTheDPadGiveTheDirection) {
  plugIn();
  if (HasFatalFailure()) return;
  push(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  ASSERT_TRUE(pump([&] { return pads_->direction().x == 1; }));
  EXPECT_EQ(pads_->direction().y, 0);
  push(SDL_CONTROLLER_AXIS_LEFTY, -20000);
  ASSERT_TRUE(pump([&] { return pads_->direction().y < 0; }));
  EXPECT_GT(pads_->direction().y, -1) << "half a push is not a full one";
  // A stick a little off the middle is let go.
  push(SDL_CONTROLLER_AXIS_LEFTX, Gamepads::DeadZone - 100);
  // Both axes must come back inside the dead zone, because either one beyond it would keep the
  // direction from being still.
  push(SDL_CONTROLLER_AXIS_LEFTY, -(Gamepads::DeadZone - 100));
  ASSERT_TRUE(pump([&] { return pads_->direction().still(); }));
  // The right stick is not the pointer's.
  push(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  // A condition that is never true makes pump run all its rounds, which gives a wrong reaction to
  // the right stick time to show.
  pump([] { return false; });
  EXPECT_TRUE(pads_->direction().still());
  struct Case {
    SDL_GameControllerButton button;
    double x, y;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, -1},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    press(c.button, true);
    EXPECT_TRUE(pump([&] { return pads_->direction().x == c.x && pads_->direction().y == c.y; }));
    press(c.button, false);
    // Waits for the release to arrive, so that the next case starts from no direction.
    EXPECT_TRUE(pump([&] { return pads_->direction().still(); }));
    EXPECT_EQ(pads_->buttons(), 0) << "the d-pad is no button";
  }
}

TEST_F(GamepadTest, APadPulledOutLetsGoOfItsButtonsAndOneComesBackWhenPluggedIn) {
  plugIn();
  if (HasFatalFailure()) return;
  press(SDL_CONTROLLER_BUTTON_A, true);
  push(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  ASSERT_TRUE(pump([&] { return pads_->buttons() == 1 && pads_->direction().x == -1; }));
  ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0);
  // Marks the pad as gone, so that TearDown does not detach it a second time if the test ends
  // before plugIn sets a new index.
  index_ = -1;
  EXPECT_TRUE(pump([&] { return pads_->count() == 0; }));
  EXPECT_EQ(pads_->buttons(), 0);
  EXPECT_TRUE(pads_->direction().still());
  plugIn();
  if (HasFatalFailure()) return;
  press(SDL_CONTROLLER_BUTTON_B, true);
  // Exactly 2, not 3: the A held on the pad that was pulled out has not carried over to the new
  // one.
  EXPECT_TRUE(pump([&] { return pads_->buttons() == 2; }));
}
}  // namespace
#endif
