// The patch writer: compares the tables in memory with the untouched game
// executable and writes the differences as a text patch file.
#include <cassert>
#include <cstring>

#include "data/game_files.h"
#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

namespace {

// Compares two zero-terminated strings of the text section, never reading
// past its end.
bool SameText(const uint8_t* a, const uint8_t* b, int size) {
  for (int i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// Writes one block kind: for each record, the header before its first
// changed field, then the changed fields with the user's values.
class BlockWriter {
 public:
  explicit BlockWriter(DosFile& file) : file_(file) {}
  // Starts a record; `header` is written before the record's first field.
  void Record(std::string header) {
    header_ = std::move(header);
    written_ = false;
  }
  void Field(bool changed, std::string_view name, long value) {
    if (!changed) return;
    Header();
    file_.Printf("%s = %ld\n", std::string(name).c_str(), value);
  }
  void Text(bool changed, std::string_view name, std::string_view value) {
    if (!changed) return;
    Header();
    file_.Printf("%s = ", std::string(name).c_str());
    file_.Write(value.data(), value.size());
    file_.PutS("\n");
  }

 private:
  void Header() {
    if (written_) return;
    file_.PutS(header_);
    written_ = true;
  }
  DosFile& file_;
  std::string header_;
  bool written_ = false;
};

std::string Format(const char* format, int number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, number);
  return buffer;
}

std::string Format(const char* format, int number, std::string_view name) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, number, std::string(name).c_str());
  return buffer;
}

// The fields of a record read as Field(k), in the order of `names`.
template <typename Record, size_t N>
void Fields(BlockWriter& out, const Record& user, const Record& game, const std::array<std::string_view, N>& names) {
  for (size_t k = 0; k < N; ++k) {
    const int32_t value = user.Field(static_cast<int>(k));
    out.Field(value != game.Field(static_cast<int>(k)), names[k], value);
  }
}

// `user` holds the user's tables, `game` the untouched ones.
void WriteDifferences(DosFile& file, const TableProfile& p, const GameTables& user, const GameTables& game) {
  BlockWriter out(file);
  // Things; the last record is the memory-only clipboard and never written.
  for (int i = 0; i < p.thingCount - 1; ++i) {
    out.Record(Format("\nThing %d (%s)\n", i + 1, kThingNames[static_cast<size_t>(i)]));
    Fields(out, user.Thing(i), game.Thing(i), kThingFieldNames);
  }
  for (int i = 0; i < p.soundCount; ++i) {
    out.Record(Format("\nSound %d\n", i + 1));
    const SoundRecord u = user.Sound(i), g = game.Sound(i);
    out.Text(u.NameText() != g.NameText(), kSoundFieldNames[0], u.NameText());
    out.Field(u.Special() != g.Special(), kSoundFieldNames[1], u.Special());
    out.Field(u.Value() != g.Value(), kSoundFieldNames[2], u.Value());
    out.Field(u.Unknown1() != g.Unknown1(), kSoundFieldNames[3], u.Unknown1());
    out.Field(u.Unknown2() != g.Unknown2(), kSoundFieldNames[4], u.Unknown2());
    out.Field(u.Unknown3() != g.Unknown3(), kSoundFieldNames[5], u.Unknown3());
    out.Field(u.OneTwo() != g.OneTwo(), kSoundFieldNames[6], u.OneTwo());
  }
  for (int i = 0; i < p.frameCount; ++i) {
    out.Record(Format("\nFrame %d\n", i));
    Fields(out, user.Frame(i), game.Frame(i), kFrameFieldNames);
  }
  for (int i = 0; i < p.spriteCount; ++i) {
    if (user.Sprite(i) == game.Sprite(i)) continue;
    file.Printf("\nSprite %d\nOffset = %ld\n", i, static_cast<long>(user.Sprite(i)));
  }
  for (int i = 0; i < p.ammoCount; ++i) {
    out.Record(Format("\nAmmo %d (%s)\n", i, kAmmoNames[static_cast<size_t>(i)]));
    out.Field(user.AmmoMax(i) != game.AmmoMax(i), "Max ammo", user.AmmoMax(i));
    out.Field(user.AmmoPer(i) != game.AmmoPer(i), "Per ammo", user.AmmoPer(i));
  }
  for (int i = 0; i < p.weaponCount; ++i) {
    out.Record(Format("\nWeapon %d (%s)\n", i, kWeaponNames[static_cast<size_t>(i)]));
    Fields(out, user.Weapon(i), game.Weapon(i), kWeaponFieldNames);
  }
  for (int i = 0; i < p.codePointerCount; ++i) {
    out.Record(Format("\nPointer %d\n", i + 1));
    const CodePointerRecord u = user.CodePointer(i), g = game.CodePointer(i);
    // The offset is written as the signed 32-bit value the field holds.
    out.Field(u.Offset() != g.Offset(), kCodePointerFieldNames[0],
              static_cast<int32_t>(u.Offset()));
    for (int n = 1; n <= 5; ++n)
      out.Field(u.Unknown(n) != g.Unknown(n), kCodePointerFieldNames[static_cast<size_t>(n)],
                u.Unknown(n));
  }
  // Text: walk the user's strings by the slot rule; the editor keeps every
  // string in its slot, so the walk meets the same starts in both sections.
  const int size = p.textSectionSize;
  for (int o = 0; o < size - 4;) {
    const int length = TextStringLength(user.text, size, o);
    if (!SameText(user.text + o, game.text + o, size - o)) {
      file.Printf("\nText %d %d\n", o, length);
      file.Write(user.text + o, static_cast<size_t>(length));
      file.PutS("\n");
    }
    o += TextSlotSize(length);
  }
}

}  // namespace

int16_t WritePatchBody(UiContext& ui, DosFile& file) {
  FarHeap& heap = ui.machine.heap;
  const auto sizes = GameTables::BlockSizes(ui.Profile());
  // The user's values go aside into scratch blocks while the untouched
  // tables are read into GameTables for the comparison.
  GameTables user;
  const auto user_blocks = user.Blocks();
  const auto blocks = ui.tables.Blocks();
  bool all = true;
  for (size_t i = 0; i < user_blocks.size(); ++i) {
    *user_blocks[i] = heap.Alloc(sizes[i]);
    if (*user_blocks[i] == nullptr && sizes[i] != 0) all = false;
  }
  if (!all) {
    user.Release(heap);
    return -1;
  }
  auto copy = [&sizes](const auto& to, const auto& from) {
    for (size_t i = 0; i < to.size(); ++i)
      if (sizes[i] != 0) std::memcpy(*to[i], *from[i], sizes[i]);
  };
  copy(user_blocks, blocks);

  assert(ui.files.gameExe != nullptr);
  ReadTables(ui, *ui.files.gameExe);
  WriteDifferences(file, ui.Profile(), user, ui.tables);

  copy(blocks, user_blocks);
  user.Release(heap);
  return 0;
}

namespace {

// The host path a new file in `path`'s directory gets: the directory is
// looked up without regard to case, the name stays as given.
std::string HostPathForNewFile(const std::string& path) {
  const size_t base = BaseNameStart(path);
  const std::string directory = path.substr(0, base);
  const std::string name = path.substr(base);
  if (directory.empty()) return name;
  std::string host_dir = ResolveHostPath(directory);
  if (host_dir.empty() || host_dir.back() != '/') host_dir += '/';
  return host_dir + name;
}

}  // namespace

int16_t SavePatch(UiContext& ui, std::string& name_and_result, int16_t overwrite) {
  Dos& dos = ui.machine.dos;
  const std::string& patchdir = ui.settings.patchdir;
  const bool found = dos.ChangeDirectory(patchdir);
  dos.ChangeDirectory(ui.startDirectory);
  if (!found && !patchdir.empty()) {
    name_and_result = ResultText("Patch directory %s not found!", patchdir);
    return kPatchFailure;
  }

  std::string path;
  if (!BuildPatchPath(ui, name_and_result, path)) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }

  OpenError error = OpenError::None;
  std::string target;
  if (auto existing = DosFile::Open(path, "rb", &error)) {
    target = existing->HostPath();
    existing->Close();
    if (overwrite == 0) return -1;
  } else if (error == OpenError::NotFound) {
    target = HostPathForNewFile(path);
  } else {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }

  // The patch goes into a temporary file beside the target and replaces it
  // only once everything was written and closed, so a failed save leaves an
  // existing patch as it was.
  const std::string temporary = target + ".$$$";
  auto file = DosFile::Open(temporary, "w", &error);
  if (file == nullptr) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }
  file->PutS("Patch File for QAV v1.0\n\n");
  file->PutS("# Note: Use the pound sign ('#') to start comment lines.\n\n");
  file->Printf("Heretic version = %d\n", 10);
  file->PutS("Patch format = 1\n\n");

  if (WritePatchBody(ui, *file) != 0) {
    file->Close();
    file.reset();
    dos.Remove(temporary);
    OutOfMemoryExit(ui, "in SavePatch");
  }
  const bool written = file->Close();
  file.reset();
  if (!written || !dos.Rename(temporary, target)) {
    dos.Remove(temporary);
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }
  name_and_result = ResultText("Patch file %s written.", path);
  return kPatchSuccess;
}

}  // namespace qav
