// SPDX-License-Identifier: GPL-2.0-or-later
// The patch writer: compares the tables in memory with the untouched game
// executable and writes the differences as a text patch file.
#include <algorithm>
#include <cassert>
#include <charconv>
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

// The text of a patch, built in memory with its DOS line ends (CR LF) and
// written to the file in one piece: formatting it a number and a character
// at a time through the C library cost more than the comparison itself.
class PatchText {
 public:
  PatchText() { text_.reserve(64 * 1024); }
  PatchText& Put(std::string_view s) {
    text_.append(s);
    return *this;
  }
  PatchText& Number(long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, static_cast<size_t>(end - digits));
    return *this;
  }
  // The table's own bytes; a line feed among them is stored as CR LF, as
  // a file written in text mode stores it.
  PatchText& Bytes(std::string_view s) {
    for (size_t from = 0;;) {
      const size_t feed = s.find('\n', from);
      text_.append(s.substr(from, feed - from));
      if (feed == std::string_view::npos) return *this;
      text_.append("\r\n");
      from = feed + 1;
    }
  }
  PatchText& End() { return Put("\r\n"); }
  bool WriteTo(DosFile& file) const { return file.Write(text_.data(), text_.size()) == text_.size(); }

 private:
  std::string text_;
};

// One table's blocks: for each record, the header before its first changed
// field, then the changed fields with the user's values.
class BlockWriter {
 public:
  BlockWriter(PatchText& out, const TableSpec& table) : out_(out), table_(table) {}
  // Starts a record; its header is written before its first changed field.
  void Record(int index) {
    index_ = index;
    written_ = false;
  }
  void Field(bool changed, std::string_view name, long value) {
    if (!changed) return;
    Header();
    out_.Put(name).Put(" = ").Number(value).End();
  }
  void Text(bool changed, std::string_view name, std::string_view value) {
    if (!changed) return;
    Header();
    out_.Put(name).Put(" = ").Bytes(value).End();
  }

 private:
  // The block's word, the record's patch number and, for tables with
  // record names, the name in parentheses; a blank line before it.
  void Header() {
    if (written_) return;
    written_ = true;
    out_.End().Put(table_.name).Put(" ").Number(index_ + table_.firstPatchNumber);
    if (!table_.recordNames.empty()) out_.Put(" (").Put(table_.recordNames[static_cast<size_t>(index_)]).Put(")");
    out_.End();
  }
  PatchText& out_;
  const TableSpec& table_;
  int index_ = 0;
  bool written_ = false;
};

// One table's blocks: every record the executable holds, compared field by
// field in record order. Every number is written as "%ld" of its widened
// value, which gives the same digits as "%d" for 16-bit and "%u" for 8-bit
// unsigned fields.
void WriteTableDifferences(PatchText& out, const TableProfile& p, const TableSpec& table,
                           const GameTables& user, const GameTables& game) {
  const size_t record_bytes = static_cast<size_t>(RecordSize(p, table));
  const int records = RecordsInFile(p, table);
  // Records (and whole tables) whose bytes are the same in both have nothing
  // to write, and most are: they are passed over without a look at their
  // fields.
  auto unchanged = [&](int first, int count) {
    for (uint8_t* GameTables::*block : table.blocks)
      if (block != nullptr &&
          std::memcmp(user.*block + static_cast<size_t>(first) * record_bytes,
                      game.*block + static_cast<size_t>(first) * record_bytes,
                      static_cast<size_t>(count) * record_bytes) != 0)
        return false;
    return true;
  };
  if (unchanged(0, records)) return;
  BlockWriter block(out, table);
  for (int i = 0; i < records; ++i) {
    if (unchanged(i, 1)) continue;
    block.Record(i);
    const TableRecord u(user, p, table, i), g(game, p, table, i);
    for (const FieldSpec& f : table.fields) {
      if (f.kind == FieldKind::Text) {
        block.Text(u.Text(f) != g.Text(f), f.name, u.Text(f));
      } else {
        block.Field(u.Number(f) != g.Number(f), f.name, u.Number(f));
      }
    }
  }
}

// Text: walk the user's strings by the slot rule; the editor keeps every
// string in its slot, so the walk meets the same starts in both sections.
void WriteTextDifferences(PatchText& out, const TableProfile& p, const GameTables& user, const GameTables& game) {
  const int size = p.textSectionSize;
  // Sections that hold the same bytes have no string to write, and a slot
  // that holds the same bytes holds the same string: only the strings whose
  // slots differ are compared.
  if (std::memcmp(user.text, game.text, static_cast<size_t>(size)) == 0) return;
  for (int o = 0; o < size - 4;) {
    const int length = TextStringLength(user.text, size, o);
    const size_t slot = static_cast<size_t>(std::min(TextSlotSize(length), size - o));
    if (std::memcmp(user.text + o, game.text + o, slot) != 0 && !SameText(user.text + o, game.text + o, size - o)) {
      out.End().Put("Text ").Number(o).Put(" ").Number(length).End();
      out.Bytes({reinterpret_cast<const char*>(user.text + o), static_cast<size_t>(length)}).End();
    }
    o += TextSlotSize(length);
  }
}

// `user` holds the user's tables, `game` the untouched ones. The record
// tables come in catalogue order; the text section's entries come last.
void WriteDifferences(PatchText& out, const TableProfile& p, const GameTables& user, const GameTables& game) {
  for (const TableSpec& table : kTableCatalogue)
    if (!IsByteSection(table)) WriteTableDifferences(out, p, table, user, game);
  WriteTextDifferences(out, p, user, game);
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
  PatchText body;
  if (read) WriteDifferences(body, game.Profile(), user, game.tables);

  copy(blocks, user_blocks);
  user.Release(heap);
  if (!read) return 1;
  body.WriteTo(file);  // a failed write shows when the file is closed
  return 0;
}

namespace {

void WritePatchHeader(DosFile& file) {
  PatchText header;
  header.Put("Patch File for QAV v1.0").End().End();
  header.Put("# Note: Use the pound sign ('#') to start comment lines.").End().End();
  header.Put("Heretic version = ").Number(10).End();
  header.Put("Patch format = 1").End().End();
  header.WriteTo(file);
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
    // A patch never takes the place of a game file, whatever its name: the
    // game executable and the WAD are never written, and the edit copy
    // holds the tables. Refused before the question to overwrite.
    const GameFiles& f = game.files;
    for (const DosFile* game_file : {f.gameExe.get(), f.wadFile.get(), f.editExe.get()}) {
      if (game_file == nullptr || !existing->IsSameFile(*game_file)) continue;
      name_and_result = ResultText("Patch file %s would replace a game file!", path);
      return kPatchFailure;
    }
    existing->Close();
    if (overwrite == 0) return -1;
  } else if (error != OpenError::NotFound) {
    name_and_result = ResultText("Error writing %s!", path);
    return kPatchFailure;
  }

  // The patch is written as a new file beside the old one and replaces it
  // only once all of it is on the disk, so a failed save (or one cut short)
  // leaves an existing patch as it was.
  auto file = DosFile::CreateReplacement(path, "wb", &error);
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
      // Any name that is there (a file, or a directory or FIFO that no
      // patch can be written over) is passed over.
      OpenError found = OpenError::None;
      if (DosFile::Open(path, "rb", &found) != nullptr || found != OpenError::NotFound) continue;
      auto file = DosFile::CreateReplacement(path, "wb");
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
