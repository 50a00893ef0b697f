#include <algorithm>
#include <cctype>

#include "data/name_lookup.h"
#include "media/media.h"
#include "media/sound_blaster_driver.h"
#include "platform/bytes.h"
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
    game_.machine.heap.Free(samples_);
    samples_ = nullptr;
  }
  void Started() { started_ = true; }
  uint8_t*& Samples() { return samples_; }

 private:
  GameContext& game_;
  SbState& sb_;
  bool started_ = false;
  uint8_t* samples_ = nullptr;
};

}  // namespace

int16_t PlaySoundNumber(UiContext& ui, int32_t sound_number) {
  std::string name = SoundName(ui, static_cast<int16_t>(sound_number));
  if (name == "none") return -1;
  if (name == "ERROR") {
    Printwindow(ui, "Not a valid sound number!", kErrorAttr);
    return -1;
  }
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
  // The driver's state lives only as long as the one sound it plays.
  SbState sb;
  PreviewResources held(ui, sb);
  if (!SbStart(ui, sb, ui.settings.sbaddress, ui.settings.sbirq)) {
    Printwindow(ui, "Sound Blaster not found!", kErrorAttr);
    return -1;
  }
  held.Started();
  uint16_t rate = kPreviewRate;
  SbSetSampleRate(ui, sb, rate);

  // The sample count's low 16 bits, but never more samples than the lump
  // holds: a count that runs past the end of the lump plays what is there.
  uint8_t header[kSoundHeaderBytes] = {};
  const bool header_read = ReadLump(ui, entry, 0, header, sizeof header) == sizeof header;
  const size_t lump_samples =
      entry.size > static_cast<int32_t>(kSoundHeaderBytes) ? static_cast<size_t>(entry.size) - kSoundHeaderBytes : 0;
  uint16_t count = header_read ? static_cast<uint16_t>(std::min<size_t>(ReadU16(header + 4), lump_samples)) : 0;
  if (count > 0) {
    held.Samples() = m.heap.Alloc(count);
    // No memory for the samples: the card is given back, no message.
    if (held.Samples() == nullptr) return -1;
    // A lump cut short by the end of the file plays what was read.
    count = static_cast<uint16_t>(ReadLump(ui, entry, kSoundHeaderBytes, held.Samples(), count));
  }
  SbQueue(ui, sb, held.Samples(), count);
  SbFinish(ui, sb);
  held.Release();
  return 0;
}

}  // namespace qav
