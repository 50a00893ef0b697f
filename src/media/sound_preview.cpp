// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <array>
#include <cctype>

#include "data/name_lookup.h"
#include "media/media.h"
#include "media/sound_blaster_driver.h"
#include "platform/bytes.h"
#include "platform/heap_buffer.h"
#include "platform/sound_blaster.h"
#include "ui/message_window.h"

namespace qav {

namespace {

constexpr uint16_t kPreviewRate = 11025;
constexpr size_t kSoundHeaderBytes = 8;

// Gives the card back and frees the samples however the preview ends: an
// exception leaving the wait (the program ending) must not leave the
// driver's interrupt handler installed over a state that no longer exists.
class PreviewResources {
 public:
  PreviewResources(GameContext& game, SbState& sb) : game_(game), sb_(sb) {}
  ~PreviewResources() { Release(); }
  void Release() {
    if (started_) SbShutdown(game_, sb_);
    started_ = false;
    samples_.Reset();
  }
  void Started() { started_ = true; }
  // Takes `count` bytes for the samples; false when they cannot be had.
  bool TakeSamples(uint16_t count) {
    samples_ = HeapBuffer(game_.machine.heap, count);
    return static_cast<bool>(samples_);
  }
  uint8_t* Samples() const { return samples_.Get(); }

 private:
  GameContext& game_;
  SbState& sb_;
  bool started_ = false;
  HeapBuffer samples_;
};

// The driver reports on the console at the cursor, which stands somewhere
// on the page (and a line feed on the last row scrolls the whole screen).
// The preview is modal, so the screen as it was before the driver ran is
// what belongs there: it is put back before each report of the preview and
// at its end. (Not when the program ends from inside the driver: its last
// words stay.)
class DriverConsoleCover {
 public:
  explicit DriverConsoleCover(UiContext& ui) : screen_(ui.machine.Text()) {
    rows_ = screen_.Rows();
    screen_.SaveRect(1, 1, TextScreen::kColumns, rows_, cells_.data());
    x_ = screen_.WhereX();
    y_ = screen_.WhereY();
    attr_ = screen_.Attribute();
  }
  DriverConsoleCover(const DriverConsoleCover&) = delete;
  DriverConsoleCover& operator=(const DriverConsoleCover&) = delete;
  void Restore() {
    if (screen_.Rows() != rows_) return;  // the mode changed: nothing of it is left
    screen_.RestoreRect(1, 1, TextScreen::kColumns, rows_, cells_.data());
    screen_.GotoXY(x_, y_);
    screen_.SetAttribute(attr_);
  }

 private:
  TextScreen& screen_;
  std::array<uint8_t, TextScreen::kColumns * TextScreen::kMaxRows * 2> cells_{};
  int rows_ = 0, x_ = 1, y_ = 1;
  uint8_t attr_ = 0;
};

}  // namespace

int16_t PlaySoundNumber(UiContext& ui, int32_t sound_number) {
  const LookedUpName looked_up = SoundName(ui, static_cast<int16_t>(sound_number));
  if (looked_up.kind == NameKind::None) return -1;
  if (looked_up.kind == NameKind::Error) {
    Printwindow(ui, "Not a valid sound number!", kErrorAttr);
    return -1;
  }
  std::string name = looked_up.text;
  if (!name.empty() && name.front() == '-') name.erase(0, 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  LumpEntry entry;
  if (!FindLump(ui, name, entry)) {
    Printwindow(ui, "Could not find sound in the HERETIC.WAD file!", kErrorAttr);
    return -1;
  }
  PlaySoundLump(ui, entry);
  return 0;
}

int16_t PlaySoundLump(UiContext& ui, const LumpEntry& entry) {
  Machine& m = ui.machine;
  if (ui.settings.sbdma > 3) {
    Printwindow(ui, "DMA channel is not valid!", kErrorAttr);
    return -1;
  }
  // The emulated card is always there; where the host cannot play it, the
  // user is told once, and sounds go on playing into nothing.
  if (!m.soundBlaster->Audible() && !ui.noAudioOutputTold) {
    ui.noAudioOutputTold = true;
    Printwindow(ui, "No audio output on this machine: sounds play silently.", kNoticeAttr);
  }
  // The driver's state lives only as long as the one sound it plays.
  SbState sb;
  DriverConsoleCover cover(ui);
  PreviewResources held(ui, sb);
  if (!SbStart(ui, sb, ui.settings.sbaddress, ui.settings.sbirq)) {
    cover.Restore();
    Printwindow(ui, "Sound Blaster not found!", kErrorAttr);
    return -1;
  }
  held.Started();
  uint16_t rate = kPreviewRate;
  SbSetSampleRate(ui, sb, rate);

  // The sample count's low 16 bits, but never more samples than the lump
  // holds: a count that runs past the end of the lump plays what is there.
  uint8_t header[kSoundHeaderBytes] = {};
  Status read;
  const bool header_read = ReadLump(ui, entry, 0, header, sizeof header, &read) == sizeof header;
  const size_t lump_samples =
      entry.size > static_cast<int32_t>(kSoundHeaderBytes) ? static_cast<size_t>(entry.size) - kSoundHeaderBytes : 0;
  uint16_t count = header_read ? static_cast<uint16_t>(std::min<size_t>(ReadU16(header + 4), lump_samples)) : 0;
  if (count > 0) {
    // No memory for the samples: the card is given back, no message.
    if (!held.TakeSamples(count)) {
      held.Release();
      cover.Restore();
      return -1;
    }
    // A count past the lump's end plays what the lump holds (the count was
    // cut to it above); a WAD that cannot give it plays nothing.
    if (read.Ok()) ReadLump(ui, entry, kSoundHeaderBytes, held.Samples(), count, &read);
  }
  if (!read.Ok()) {
    held.Release();
    cover.Restore();
    Printwindow(ui, LumpReadFailure(ui, entry, read), kErrorAttr);
    return -1;
  }
  SbQueue(ui, sb, held.Samples(), count);
  const SbResult finished = SbFinish(ui, sb);
  held.Release();
  cover.Restore();
  // A sound that never ended was stopped after its length and a second:
  // the card sits where the settings do not say.
  if (finished == SbResult::NoInterrupt) {
    Printwindow(ui, "No interrupt from the Sound Blaster: check sbirq (qav.ini) or I in BLASTER.", kErrorAttr);
  } else if (finished == SbResult::NoSamplesTaken) {
    Printwindow(ui, "The Sound Blaster took no samples: check sbdma (qav.ini) or D in BLASTER.", kErrorAttr);
  }
  return 0;
}

}  // namespace qav
