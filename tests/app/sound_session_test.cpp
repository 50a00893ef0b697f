// SPDX-License-Identifier: GPL-2.0-or-later
// Space on the Sound page as a user meets it on any machine: without audio
// output, with the settings pointing where no card can answer. Each time
// at most one message is shown, the editor answers again within the
// sound's length and two seconds, and the page is left as it was, cell for
// cell (the driver's console lines included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/keyboard.h"
#include "platform/sound_blaster.h"
#include "platform/text_screen.h"

namespace qav {
namespace {

using test::EditorRun;

std::vector<uint8_t> Cells(const Machine& m) {
  const uint8_t* memory = const_cast<Machine&>(m).vga.Text().Memory();
  return {memory, memory + TextScreen::kColumns * TextScreen::kMaxRows * 2};
}

TEST(SoundSession, OneMessageAtMostAndThePageStaysCellForCell) {
  struct Case {
    const char* what;
    const char* ini;  // qav.ini's lines
    bool audio;
    const char* message;  // nullptr: none
    uint8_t attribute;
    bool once;  // the message is given on the first Space only
  };
  const Case cases[] = {
      {"no audio output", "", false, "No audio output on this machine: sounds play silently.", 0x3F, true},
      {"audio output", "", true, nullptr, 0, false},
      // 0x300 is no port a card is set to: the driver finds nothing there
      // and prints its console line at the cursor.
      {"no card at the port", "sbaddress = 300\r\n", true, "Sound Blaster not found!", 0x4F, false},
      // Line 4 is the serial port's: the card stays at 7, which the driver
      // leaves masked.
      {"a line no card has", "sbirq = 4\r\n", true,
       "No interrupt from the Sound Blaster: check sbirq (qav.ini) or I in BLASTER.", 0x4F, false},
      {"the floppy drive's channel", "sbdma = 2\r\n", true,
       "The Sound Blaster took no samples: check sbdma (qav.ini) or D in BLASTER.", 0x4F, false},
  };
  // The demo's sound 1 lasts 0.03 s; with two seconds more, 36 ticks.
  constexpr uint32_t kAnswerWithinTicks = 36;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r({}, c.audio);
    r.s.machine.dos.UnsetEnv("BLASTER");
    test::WriteFile(r.dir.File("qav.ini"), std::string(c.ini));
    std::vector<uint8_t> before;
    r.Ext(scan::F5);
    r.Check([&](Qav& q) { before = Cells(q.machine); });
    for (int play = 0; play < 2; ++play) {
      r.Key(' ');
      // A sound that does not end is given up on within these ticks; the
      // ones left over pass in whichever wait comes next.
      r.Script().Ticks(kAnswerWithinTicks);
      if (c.message != nullptr && (play == 0 || !c.once)) {
        r.ExpectMessage(c.message, c.attribute);
        r.Script().Ticks(kAnswerWithinTicks);  // a sound after a notice plays now
      }
      r.Check([&, play](Qav& q) {
        EXPECT_EQ(Cells(q.machine), before) << "play " << play;
        EXPECT_FALSE(q.machine.soundBlaster->Playing());
      });
    }
    r.Key(27);
    r.Run();
  }
}

}  // namespace
}  // namespace qav
