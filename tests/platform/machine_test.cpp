// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/machine.h"

#include <gtest/gtest.h>

#include "testing/headless_front_end.h"

namespace qav {
namespace {

// The machine owns the front end and the console. The raw pointers are taken before the moves and
// are valid only while the machine lives.
struct Rig {
  Rig() {
    auto f = std::make_unique<HeadlessFrontEnd>();
    front = f.get();
    auto c = std::make_unique<BufferConsole>("y");
    console = c.get();
    machine = std::make_unique<Machine>(std::move(f), std::move(c));
  }
  HeadlessFrontEnd* front;
  BufferConsole* console;
  std::unique_ptr<Machine> machine;
};

TEST(Machine, ConsoleOutputGoesToTheHostUntilAVideoModeIsSelected) {
  Rig rig;
  rig.machine->Printf("Checking %s...", "heretic.wad");
  EXPECT_EQ(rig.console->output, "Checking heretic.wad...");
  EXPECT_EQ(rig.machine->ReadKeyNoEcho(), 'y');
  // The console was given the single key "y", which the first read used up; -1 reports the end of
  // input.
  EXPECT_EQ(rig.machine->ReadKeyNoEcho(), -1);
  EXPECT_FALSE(rig.front->Opened());
  rig.machine->SetVideoMode(VideoMode::Text80x25);
  EXPECT_TRUE(rig.front->Opened());
  rig.machine->Print("Bye!");
  EXPECT_EQ(rig.machine->vga.Text().RowText(1).substr(0, 4), "Bye!");
  EXPECT_EQ(rig.console->output, "Checking heretic.wad...");
}

TEST(Machine, ScriptedKeysArriveWithDosExtendedKeyBytes) {
  Rig rig;
  rig.machine->SetVideoMode(VideoMode::Text80x50);
  rig.front->Key('a').Extended(scan::F2);
  EXPECT_EQ(rig.machine->ReadKeyNoEcho(), 'a');
  // An extended key takes two reads, a zero and then its scan code. Two scripted keys therefore
  // give three bytes, and the fourth read ends the script.
  EXPECT_EQ(rig.machine->ReadKeyNoEcho(), 0);
  EXPECT_EQ(rig.machine->ReadKeyNoEcho(), scan::F2);
  EXPECT_THROW(rig.machine->ReadKeyNoEcho(), ScriptEnded);
}

TEST(Machine, MouseEventsReachTheHandlerBetweenSteps) {
  Rig rig;
  rig.machine->SetVideoMode(VideoMode::Text80x50);
  ASSERT_EQ(rig.machine->mouse.Reset(), 0xFFFF);
  std::vector<uint16_t> events;
  rig.machine->mouse.SwapHandler(0x7F, [&](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dy) {
    events.insert(events.end(), {ax, bx, cx, dy});
  });
  rig.front->Click(3, 4);
  rig.machine->Idle();
  rig.machine->Idle();
  // Press and release arrive as separate calls of ax, bx, cx, dy. Cell 3, 4 becomes 24, 32 at
  // eight units a cell; 0x03 is movement plus left press, 0x04 left release.
  EXPECT_EQ(events, (std::vector<uint16_t>{0x03, 1, 24, 32, 0x04, 0, 24, 32}));
}

// The wheel reaches only a program that asked for the driver's wheel
// extension (AX = 11h) and has bit 7 in its event mask: BH the signed
// steps, BL the buttons held; a reset turns it off again.
TEST(Machine, TheWheelReachesAProgramThatAskedForIt) {
  Rig rig;
  rig.machine->SetVideoMode(VideoMode::Text80x50);
  MouseDriver& mouse = rig.machine->mouse;
  ASSERT_EQ(mouse.Reset(), 0xFFFF);
  std::vector<uint16_t> events;
  auto handler = [&](uint16_t ax, uint16_t bx, uint16_t, uint16_t) { events.insert(events.end(), {ax, bx}); };
  mouse.SwapHandler(0xFF, handler);
  rig.front->Wheel(3, 4, 1);  // not asked for yet: only the move
  rig.machine->Idle();
  rig.machine->Idle();
  EXPECT_EQ(events, (std::vector<uint16_t>{0x01, 0}));
  events.clear();

  uint16_t cx = 0;
  EXPECT_EQ(mouse.CheckWheel(cx), kWheelApiSignature);
  EXPECT_EQ(cx, 1);
  rig.front->Mouse(3, 4, 1).Wheel(3, 4, -2).Wheel(3, 4, 1);
  for (int i = 0; i < 5; ++i) rig.machine->Idle();  // one scripted step each
  // The press, then up 2 (BH 0xFE) and down 1 with the left button held.
  EXPECT_EQ(events, (std::vector<uint16_t>{0x02, 1, 0x80, 0xFE01, 0x80, 0x0101}));
  events.clear();

  mouse.SwapHandler(0x7F, handler);  // a mask without bit 7
  rig.front->Wheel(3, 4, 1);
  rig.machine->Idle();
  rig.machine->Idle();
  EXPECT_TRUE(events.empty());

  mouse.Reset();  // the pointer goes to the middle: its way back is a move
  mouse.SwapHandler(0xFF, handler);
  rig.front->Wheel(3, 4, 1);
  rig.machine->Idle();
  rig.machine->Idle();
  EXPECT_EQ(events, (std::vector<uint16_t>{0x01, 1}));

  MouseDriver absent;
  EXPECT_EQ(absent.CheckWheel(cx), 0);
  EXPECT_EQ(cx, 0);
}

TEST(Machine, RaisedIrqCallsTheVectorWhenInterruptsAreEnabled) {
  Rig rig;
  int calls = 0;
  rig.machine->interrupts.SetVect(0x72, [&] { ++calls; });
  rig.machine->interrupts.Disable();
  // IRQ 10 belongs to the second interrupt controller, whose vectors start at 0x70 for IRQ 8,
  // hence 0x72. Raised while interrupts are off, it must stay pending and not be lost.
  rig.machine->RaiseIrq(10);
  rig.machine->DeliverEvents();
  EXPECT_EQ(calls, 0);
  rig.machine->interrupts.Enable();
  rig.machine->DeliverEvents();
  EXPECT_EQ(calls, 1);
}

TEST(Machine, ExitThrowsTheCode) {
  Rig rig;
  try {
    rig.machine->Exit(1);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
}

// A front end with nothing to show the screen on.
class UnopenableFrontEnd : public FrontEnd {
 public:
  bool Open(const DisplaySource&, EventSink&, std::string* error) override {
    *error = "no screen here";
    return false;
  }
  // After a failed Open the machine must call neither Wait nor Close, so a call to either one
  // fails the test.
  void Wait(const DisplaySource&, EventSink&, int) override { ADD_FAILURE() << "waited on a closed front end"; }
  void Close(const DisplaySource&, HostConsole&) override { ADD_FAILURE() << "closed a front end never opened"; }
};

TEST(Machine, AFrontEndThatCannotOpenEndsTheProgramWithTheReasonOnStandardError) {
  auto c = std::make_unique<BufferConsole>();
  BufferConsole* console = c.get();
  Machine machine(std::make_unique<UnopenableFrontEnd>(), std::move(c));
  machine.Print("before");
  try {
    machine.SetVideoMode(VideoMode::Text80x50);
    FAIL() << "the program went on without a screen";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, ExitCode(ExitStatus::NoFrontEnd));
  }
  EXPECT_EQ(console->errors, "QAV: no screen here\n");
  EXPECT_EQ(console->output, "before");
  EXPECT_FALSE(machine.FrontEndOpen());
  machine.Shutdown();  // nothing to close
}

TEST(Machine, QueuedMouseEventsReachTheProgramOneStepAtATime) {
  // Two clicks that arrive in one read of the host's input must both be
  // seen: the program looks at the mouse state between steps.
  Rig rig;
  rig.machine->SetVideoMode(VideoMode::Text80x50);
  rig.machine->mouse.Reset();
  uint16_t buttons = 0;
  rig.machine->mouse.SwapHandler(0x7F, [&](uint16_t, uint16_t bx, uint16_t, uint16_t) { buttons = bx; });
  rig.machine->mouse.Post(8, 8, 1);
  rig.machine->mouse.Post(8, 8, 0);
  rig.machine->mouse.Post(8, 8, 1);
  std::vector<uint16_t> seen;
  while (rig.machine->DeliverEvents()) seen.push_back(buttons);
  // Merging the three posts into the latest state would leave just one 1 here and lose the
  // release.
  EXPECT_EQ(seen, (std::vector<uint16_t>{1, 0, 1}));
}

}  // namespace
}  // namespace qav
