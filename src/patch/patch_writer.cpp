// The patch writer: compares the tables in memory with the untouched game
// executable and writes the differences as a text patch file.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The header of a block: its word, the record's patch number and, for
// tables with record names, the name in parentheses.
std::string BlockHeader(const TableSpec& table, int index) {
  char buffer[96];
  const int number = index + table.firstPatchNumber;
  const std::string word(table.name);
  if (table.recordNames.empty()) {
    std::snprintf(buffer, sizeof buffer, "\n%s %d\n", word.c_str(), number);
  } else {
    const std::string name(table.recordNames[static_cast<size_t>(index)]);
    std::snprintf(buffer, sizeof buffer, "\n%s %d (%s)\n", word.c_str(), number, name.c_str());
  }
  return buffer;
}

// One table's blocks: every record the executable holds, compared field by
// field in record order. Every number is written as "%ld" of its widened
// value, which gives the same digits as "%d" for 16-bit and "%u" for 8-bit
// unsigned fields.
void WriteTableDifferences(BlockWriter& out, const TableProfile& p, const TableSpec& table,
                           const GameTables& user, const GameTables& game) {
  for (int i = 0; i < RecordsInFile(p, table); ++i) {
    out.Record(BlockHeader(table, i));
    const TableRecord u(user, p, table, i), g(game, p, table, i);
    for (const FieldSpec& f : table.fields) {
      if (f.kind == FieldKind::Text) {
        out.Text(u.Text(f) != g.Text(f), f.name, u.Text(f));
      } else {
        out.Field(u.Number(f) != g.Number(f), f.name, u.Number(f));
      }
    }
  }
}

// Text: walk the user's strings by the slot rule; the editor keeps every
// string in its slot, so the walk meets the same starts in both sections.
void WriteTextDifferences(DosFile& file, const TableProfile& p, const GameTables& user, const GameTables& game) {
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

// `user` holds the user's tables, `game` the untouched ones. The record
// tables come in catalogue order; the text section's entries come last.
void WriteDifferences(DosFile& file, const TableProfile& p, const GameTables& user, const GameTables& game) {
  BlockWriter out(file);
  for (const TableSpec& table : kTableCatalogue)
    if (!IsByteSection(table)) WriteTableDifferences(out, p, table, user, game);
  WriteTextDifferences(file, p, user, game);
}

}  // namespace

int16_t WritePatchBody(GameContext& game, DosFile& file) {
  FarHeap& heap = game.machine.heap;
  const auto sizes = GameTables::BlockSizes(game.Profile());
  // The user's values go aside into scratch blocks while the untouched
  // tables are read into GameTables for the comparison.
  GameTables user;
  const auto user_blocks = user.Blocks();
  const auto blocks = game.tables.Blocks();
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

  assert(game.files.gameExe != nullptr);
  const bool read = ReadTables(game, *game.files.gameExe);
  if (read) WriteDifferences(file, game.Profile(), user, game.tables);

  copy(blocks, user_blocks);
  user.Release(heap);
  return read ? 0 : 1;
}

namespace {

void WritePatchHeader(DosFile& file) {
  file.PutS("Patch File for QAV v1.0\n\n");
  file.PutS("# Note: Use the pound sign ('#') to start comment lines.\n\n");
  file.Printf("Heretic version = %d\n", 10);
  file.PutS("Patch format = 1\n\n");
}

}  // namespace

int16_t SavePatch(GameContext& game, std::string& name_and_result, int16_t overwrite) {
  Dos& dos = game.machine.dos;
  const std::string& patchdir = game.settings.patchdir;
  const bool found = dos.ChangeDirectory(patchdir);
  dos.ChangeDirectory(game.startDirectory);
  if (!found && !patchdir.empty()) {
    name_and_result = ResultText("Patch directory %s not found!", patchdir);
    return kPatchFailure;
  }

  std::string path;
  if (!BuildPatchPath(game, name_and_result, path)) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }

  // The differences need the untouched tables: a game executable that does
  // not hold them all leaves an existing patch alone and writes nothing.
  assert(game.files.gameExe != nullptr);
  if (const TablesOutside outside = FindTableOutside(game, *game.files.gameExe, game.settings.normalname)) {
    name_and_result = outside.text;
    return kPatchFailure;
  }

  OpenError error = OpenError::None;
  if (auto existing = DosFile::Open(path, "rb", &error)) {
    existing->Close();
    if (overwrite == 0) return -1;
  } else if (error != OpenError::NotFound) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }

  // The patch is written as a new file beside the old one and replaces it
  // only once all of it is on the disk, so a failed save (or one cut short)
  // leaves an existing patch as it was.
  auto file = DosFile::CreateReplacement(path, "w", &error);
  if (file == nullptr) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }
  WritePatchHeader(*file);
  const int16_t body = WritePatchBody(game, *file);
  if (body != 0) {
    file.reset();  // removes what was written
    if (body == -1) OutOfMemoryExit(game, "in SavePatch");
    name_and_result = ResultText("Error reading %s.", game.settings.normalname);
    return kPatchFailure;
  }
  if (file->Install() != OpenError::None || !file->Close()) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }
  name_and_result = ResultText("Patch file %s written.", path);
  return kPatchSuccess;
}

bool SaveRescuePatch(GameContext& game, std::string& result) {
  Dos& dos = game.machine.dos;
  // The game may be running (its files closed, the game's directory
  // current): the paths are from the start directory.
  dos.ChangeDirectory(game.startDirectory);
  if (!game.files.gameExe) game.files.gameExe = DosFile::Open(game.settings.normalname, "rb");
  if (!game.files.gameExe) {
    result = "the game executable " + game.settings.normalname + " cannot be read";
    return false;
  }
  std::vector<std::string> directories{game.settings.patchdir};
  if (!game.settings.patchdir.empty()) directories.emplace_back();
  std::string path;
  for (const std::string& directory : directories) {
    const std::string prefix =
        directory.empty() || IsPathSeparator(directory.back()) ? directory : directory + kPathSeparator;
    for (int n = 0; n < kRescueNames; ++n) {
      path = prefix + "rescue" + (n == 0 ? std::string() : std::to_string(n)) + ".qav";
      if (DosFile::Open(path, "rb") != nullptr) continue;
      auto file = DosFile::CreateReplacement(path, "w");
      if (file == nullptr) break;  // not a directory that can be written
      WritePatchHeader(*file);
      const int16_t body = WritePatchBody(game, *file);
      if (body != 0) {
        result = body == -1 ? "no memory was left to compare the tables"
                            : "the tables of " + game.settings.normalname + " cannot be read";
        return false;
      }
      // Never over a file: one that appeared meanwhile is passed over.
      const OpenError installed = file->Install(false);
      if (installed == OpenError::Exists) continue;
      if (installed != OpenError::None || !file->Close()) break;
      result = path;
      return true;
    }
  }
  result = "Error writing " + path + "!";
  return false;
}

}  // namespace qav
