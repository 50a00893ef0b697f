// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/input.h"

#include <gtest/gtest.h>

#include "ui_rig.h"

namespace qav::test {
namespace {

// With consume 0 a held button makes each call return after one step: the press, then one tick per
// call. A fifth call finds the script empty, and the wait throws ScriptEnded instead of hanging.
TEST(PollInput, ReportingFormWithAHeldButtonTakesOneStepPerCall) {
  UiRig rig;
  rig.front->Mouse(10, 5, 1).Ticks(3);
  EXPECT_EQ(PollInput(rig.qav, 0), 0);  // the press
  EXPECT_EQ(rig.qav.mouse.pressTime, 0u);
  for (uint32_t tick = 1; tick <= 3; ++tick) {
    EXPECT_EQ(PollInput(rig.qav, 0), 0);
    EXPECT_EQ(rig.machine.clock.Ticks(), tick);
  }
  EXPECT_EQ(rig.front->StepsLeft(), 0u);
  EXPECT_THROW(PollInput(rig.qav, 0), ScriptEnded);
}

// With consume 1 a single call runs through all four steps, the press, two ticks and the release,
// and returns 0 as for any left click.
TEST(PollInput, ConsumingFormWaitsThroughAHeldButtonForItsRelease) {
  UiRig rig;
  rig.front->Mouse(10, 5, 1).Ticks(2).Mouse(10, 5, 0);
  EXPECT_EQ(PollInput(rig.qav, 1), 0);  // a left click
  EXPECT_EQ(rig.front->StepsLeft(), 0u);
  EXPECT_EQ(rig.machine.clock.Ticks(), 2u);
  EXPECT_EQ(rig.qav.mouse.previousButtons, rig.qav.mouse.buttons);  // the click is used up
}

// The result 1 depends on the form. Reporting, it says that a key is there to be read; consuming,
// it says that the user cancelled with Esc or the right button, and other keys and left clicks
// give 0.
TEST(PollInput, ResultsOfBothForms) {
  struct Case {
    const char* name;
    std::function<void(HeadlessFrontEnd&)> script;
    int16_t consume;
    int16_t result;
  };
  const Case cases[] = {
      {"key, reporting", [](HeadlessFrontEnd& f) { f.Key('x'); }, 0, 1},
      {"key, consuming", [](HeadlessFrontEnd& f) { f.Key('x'); }, 1, 0},
      {"Esc, consuming", [](HeadlessFrontEnd& f) { f.Key(key::Esc); }, 1, 1},
      {"extended key, consuming", [](HeadlessFrontEnd& f) { f.Extended(scan::F1); }, 1, 0},
      {"left click, consuming", [](HeadlessFrontEnd& f) { f.Click(3, 3); }, 1, 0},
      {"right click, consuming", [](HeadlessFrontEnd& f) { f.RightClick(3, 3); }, 1, 1},
      {"right click, reporting", [](HeadlessFrontEnd& f) { f.RightClick(3, 3); }, 0, 0},
      {"moves then a key, consuming",
       [](HeadlessFrontEnd& f) { f.Mouse(4, 4, 0).Mouse(5, 5, 0).Key('q'); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    c.script(*rig.front);
    EXPECT_EQ(PollInput(rig.qav, c.consume), c.result);
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
    EXPECT_FALSE(rig.machine.mouse.PointerVisible());  // hidden again before drawing
  }
}

TEST(PollInput, KeysTypedBeforeTheWaitAreDiscarded) {
  UiRig rig;
  // Had this Esc survived, the consuming form would return 1; the 0 below shows that the later 'k'
  // ended the wait.
  rig.machine.keyboard.PushKey(key::Esc);
  rig.machine.keyboard.PushExtended(scan::Up);
  rig.front->Key('k');
  EXPECT_EQ(PollInput(rig.qav, 1), 0);
  EXPECT_FALSE(rig.machine.keyboard.KbHit());
}

TEST(PollInput, WhatTheWaitIsForDecidesWhichKeysCount) {
  struct Case {
    const char* name;
    WaitFor what;
    const char* typed_before;
    const char* pasted_before;
    const char* pasted_during;  // then typed_during, in the same delivery
    const char* typed_during;
    const char* typed_later;  // a further wait's key; empty for none
    std::string left;         // the keys waiting when PollInput returns
  };
  const Case cases[] = {
      {"a command: nothing from before, no paste ever", WaitFor::Command, "ab", "cd", "zw", "k", "", "k"},
      {"a paste alone is no key: the wait goes on", WaitFor::Command, "", "", "zw", "", "q", "q"},
      {"a line's first wait takes the paste that comes", WaitFor::LineStart, "ab", "cd", "my", "k", "", "myk"},
      {"a line's later waits keep what has come", WaitFor::LineText, "ab", "cd", "", "", "", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    Keyboard& keyboard = rig.machine.keyboard;
    for (const char* k = c.typed_before; *k != 0; ++k) keyboard.PushKey(static_cast<uint8_t>(*k));
    keyboard.PushPasted(c.pasted_before);
    // A case that delivers nothing queues no step. The LineText wait returns at once on the keys
    // already there, so a queued step would be left over and fail the StepsLeft check.
    if (*c.pasted_during != 0 || *c.typed_during != 0)
      rig.front->Call([&c](Machine& m) {
        m.keyboard.PushPasted(c.pasted_during);
        for (const char* k = c.typed_during; *k != 0; ++k) m.keyboard.PushKey(static_cast<uint8_t>(*k));
      });
    if (*c.typed_later != 0) rig.front->Key(static_cast<uint8_t>(*c.typed_later));
    // The reporting form leaves the keys in the buffer, so the drain below can compare exactly
    // which were kept. In the first case "ab", "cd" and the pasted "zw" are gone and only "k" is
    // left.
    EXPECT_EQ(PollInput(rig.qav, 0, c.what), 1);
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
    std::string left;
    while (keyboard.KbHit()) left += static_cast<char>(keyboard.GetCh());
    EXPECT_EQ(left, c.left);
  }
}

TEST(MouseLayer, HandlerTracksButtonsAndStampsLeftPresses) {
  UiRig rig;
  rig.machine.clock.Set(40);
  // The arguments after the event are the mask of buttons now down, 1 for left and 2 for right,
  // then the position in units of an eighth of a character cell.
  MouseEventHandler(rig.qav, mouse_event::LeftPressed, 1, 80, 96);
  EXPECT_EQ(rig.qav.mouse.pressTime, 40u);
  EXPECT_EQ(rig.qav.mouse.previousButtons, 1);  // marked as a press
  rig.machine.clock.Set(45);
  MouseEventHandler(rig.qav, mouse_event::RightPressed, 3, 80, 96);
  EXPECT_EQ(rig.qav.mouse.pressTime, 40u);  // the left button was already down
  EXPECT_EQ(rig.qav.mouse.previousButtons, 1);
  // Mask 2 means that the right button is still held, so only leftUp is set in the reading. The
  // position 88, 104 divided by 8 gives column 11 and row 13, counted from 0.
  MouseEventHandler(rig.qav, mouse_event::LeftReleased, 2, 88, 104);
  const MouseReading r = MouseRead(rig.qav);
  EXPECT_EQ(r.eventSeen, 1);
  EXPECT_EQ(r.column, 11);
  EXPECT_EQ(r.row, 13);
  EXPECT_EQ(r.leftUp, 1);
  EXPECT_EQ(r.rightUp, 0);
  EXPECT_TRUE(LeftClickEnded(rig.qav));
  // Reading takes the event: a second MouseRead without a new one reports nothing seen, so a
  // caller must keep the first reading.
  EXPECT_EQ(MouseRead(rig.qav).eventSeen, 0);
}

TEST(MouseLayer, WithoutADriverStartFailsAndTheStateNeverChanges) {
  Session session(FarHeap::kDefaultCapacity, {}, /*has_pointer=*/false);
  session.machine.SetVideoMode(VideoMode::Text80x50);
  EXPECT_EQ(MouseStart(session.qav), -1);
  // The click's steps still pass through the script, but without a pointer they leave no trace,
  // and the key is what ends the wait.
  session.front->Click(5, 5).Key('a');
  EXPECT_EQ(PollInput(session.qav, 1), 0);
  EXPECT_EQ(session.qav.mouse.eventSeen, 0);
  EXPECT_EQ(session.qav.mouse.buttons, 0);
}

TEST(MouseLayer, StopSilencesTheHandler) {
  UiRig rig;
  MouseStop(rig.qav);
  rig.front->Click(5, 5).Key('a');
  // The click neither ends the wait nor moves the stored position, so the answer 1 comes from the
  // key.
  EXPECT_EQ(PollInput(rig.qav, 0), 1);
  EXPECT_EQ(rig.qav.mouse.mouseX, 0);
}

}  // namespace
}  // namespace qav::test
