// SPDX-License-Identifier: GPL-2.0-or-later
// The previews' lump lookup, in the set of the game's WADs (heretic.wad and
// the PWADs): a WAD that cannot be read is said once, in a message, and
// left out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "data/wad_set.h"
#include "media/media.h"
#include "ui/message_window.h"

namespace qav {

int16_t FindLump(UiContext& ui, const std::string& name, LumpEntry& entry, LumpSpace space) {
  std::vector<WadProblem> problems;
  ui.files.wads.Open(ui, &problems);
  for (const WadProblem& problem : problems) Printwindow(ui, problem.Text(), kErrorAttr);
  const std::optional<LumpRef> found = ui.files.wads.Find(name, space);
  if (!found) return 0;
  entry.wad = found->wad;
  entry.filepos = found->lump.filepos;
  entry.size = found->lump.size;
  // The name as the directory holds it: 8 bytes, zero after its end.
  entry.name.fill('\0');
  std::memcpy(entry.name.data(), found->lump.name.data(), found->lump.Name().size());
  return 1;
}

size_t ReadLump(UiContext& ui, const LumpEntry& entry, size_t offset, uint8_t* out, size_t bytes, Status* status) {
  LumpRef ref;
  ref.wad = entry.wad;
  ref.lump.filepos = entry.filepos;
  ref.lump.size = entry.size;
  return ui.files.wads.Read(ref, offset, out, bytes, status);
}

std::string LumpReadFailure(const UiContext& ui, const LumpEntry& entry, const Status& status) {
  const auto& wads = ui.files.wads.Wads();
  const std::string name = entry.wad < wads.size() ? wads[entry.wad].path : std::string("heretic.wad");
  return name + " " + FailureText(kWadUnreadable, status);
}

}  // namespace qav
