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
#include "data/table_differences.h"
#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

namespace {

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
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// `user` holds the user's tables, `game` the untouched ones: every field
// that differs, with the user's value, under its record's header. Every
// number is written as "%ld" of its widened value, which gives the same
// digits as "%d" for 16-bit and "%u" for 8-bit unsigned fields.
// Code pointers whose layout the file did not bear out have no blocks.
void WriteDifferences(PatchText& out, const TableProfile& p, const GameTables& user, const GameTables& game,
                      bool pointers) {
  const TableSpec* table = nullptr;
  int record = -1;
  ForEachDifference(p, user, game, [&](const TableDifference& d) {
    if (!pointers && d.table == &Table(TableId::Pointer)) return;
    if (d.IsText()) {
      const int length = TextStringLength(user.Text(), p.textSectionSize, d.record);
      out.End().Put("Text ").Number(d.record).Put(" ").Number(length).End();
      out.Bytes({reinterpret_cast<const char*>(user.Text() + d.record), static_cast<size_t>(length)}).End();
      return;
    }
    // The block's word, the record's patch number and, for tables with
    // record names, the name in parentheses; a blank line before it.
    if (d.table != table || d.record != record) {
      table = d.table;
      record = d.record;
      out.End().Put(table->name).Put(" ").Number(record + table->firstPatchNumber);
      const auto names = RecordNamesOf(p, *table);
      if (!names.empty()) out.Put(" (").Put(names[static_cast<size_t>(record)]).Put(")");
      out.End();
    }
    const ConstTableRecord u(user, p, *d.table, d.record);
    out.Put(d.field->name).Put(" = ");
    if (d.field->kind == FieldKind::Text) {
      out.Bytes(u.Text(*d.field));
    } else {
      out.Number(u.Number(*d.field));
    }
    out.End();
  });
}

}  // namespace

namespace {

// The differences of the tables from the untouched ones, into `body`: 0;
// -1 no memory for the untouched tables; 1 they could not be read.
int16_t PutPatchBody(GameContext& game, PatchText& body) {
  // The untouched tables are read into a set of their own and compared
  // with the ones being edited, which stay as they are.
  GameTables original = GameTables::Allocate(game.machine.heap, game.Profile());
  if (!original.Complete()) return -1;
  assert(game.files.gameExe != nullptr);
  if (!ReadTables(game, *game.files.gameExe, original)) return 1;
  WriteDifferences(body, game.Profile(), game.tables, original, game.pointersRefused.empty());
  return 0;
}

void PutPatchHeader(PatchText& header, const TableProfile& profile) {
  header.Put("Patch File for QAV v1.0").End().End();
  header.Put("# Note: Use the pound sign ('#') to start comment lines.").End().End();
  header.Put("Heretic version = ").Number(profile.patchVersion).End();
  header.Put("Patch format = 1").End().End();
}

}  // namespace

int16_t WritePatchBody(GameContext& game, DosFile& file) {
  PatchText body;
  const int16_t result = PutPatchBody(game, body);
  if (result == 0) body.WriteTo(file);  // a failed write shows when the file is closed
  return result;
}

int16_t MakePatchText(GameContext& game, std::string& text) {
  PatchText patch;
  PutPatchHeader(patch, game.Profile());
  const int16_t result = PutPatchBody(game, patch);
  text = result == 0 ? patch.Take() : std::string();
  return result;
}

namespace {

void WritePatchHeader(DosFile& file, const TableProfile& profile) {
  PatchText header;
  PutPatchHeader(header, profile);
  header.WriteTo(file);
}

}  // namespace

int16_t SavePatch(GameContext& game, std::string& name_and_result, int16_t overwrite) {
  if (!PatchDirectoryFound(game, name_and_result)) return kPatchFailure;

  const std::string path = BuildPatchPath(game, name_and_result);
  // A WAD takes the patch as its HEHACKED lump, with no question: replacing
  // that one lump is the point.
  if (IsWadName(path)) return SavePatchIntoWad(game, path, name_and_result);

  // The differences need the untouched tables: a game executable that does
  // not hold them all leaves an existing patch alone and writes nothing.
  assert(game.files.gameExe != nullptr);
  if (const TablesOutside outside = FindTableOutside(game, *game.files.gameExe, game.settings.normalname)) {
    name_and_result = outside.text;
    return kPatchFailure;
  }

  Status status;
  const bool exists = [&] {
    auto existing = DosFile::Open(path, "rb", &status);
    if (!existing) return false;
    // A patch never takes the place of a game file, whatever its name: the
    // game executable and the WAD are never written, and the edit copy
    // holds the tables. Refused before the question to overwrite.
    const GameFiles& f = game.files;
    for (const DosFile* game_file : {f.gameExe.get(), f.wadFile.get(), f.editExe.get()}) {
      if (game_file == nullptr || !existing->IsSameFile(*game_file)) continue;
      status = Status::Failure(path, 0, OpenError::Exists);
      return true;
    }
    existing->Close();
    return true;
  }();
  if (status.code == OpenError::Exists) {
    name_and_result = ResultText("Patch file %s would replace a game file!", path);
    return kPatchFailure;
  }
  if (exists && overwrite == 0) return -1;
  if (!exists && status.code != OpenError::NotFound) {
    name_and_result = FailureText(ResultText("Error writing %s!", path), status);
    return kPatchFailure;
  }

  // The patch is written as a new file beside the old one and replaces it
  // only once all of it is on the disk, so a failed save (or one cut short)
  // leaves an existing patch as it was.
  auto file = DosFile::CreateReplacement(path, "wb", &status);
  if (file == nullptr) {
    name_and_result = FailureText(ResultText("Error writing %s!", path), status);
    return kPatchFailure;
  }
  WritePatchHeader(*file, game.Profile());
  const int16_t body = WritePatchBody(game, *file);
  if (body != 0) {
    file.reset();  // removes what was written
    if (body == -1) OutOfMemoryExit(game, "in SavePatch");
    name_and_result =
        FailureText(ResultText("Error reading %s.", game.settings.normalname), game.files.gameExe->Failure());
    return kPatchFailure;
  }
  // A name that was free is taken only while it still is: a patch that
  // another program (another QAV saving the same name) put there meanwhile
  // is not replaced unasked, and the question comes as for any existing
  // file. A file that was there is replaced, as the user agreed.
  status = file->Install(exists);
  if (status.code == OpenError::Exists) return -1;
  if (!status.Ok() || !file->Close()) {
    name_and_result = FailureText(ResultText("Error writing %s!", path), status.Ok() ? file->Failure() : status);
    return kPatchFailure;
  }
  name_and_result = ResultText("Patch file %s written.", path);
  if (file->PermissionsLost()) name_and_result += "\n" + PermissionsNotKept(path.substr(BaseNameStart(path)));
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
      Status found;
      if (DosFile::Open(path, "rb", &found) != nullptr || found.code != OpenError::NotFound) continue;
      auto file = DosFile::CreateReplacement(path, "wb");
      if (file == nullptr) break;  // not a directory that can be written
      WritePatchHeader(*file, game.Profile());
      const int16_t body = WritePatchBody(game, *file);
      if (body != 0) {
        result = body == -1 ? "no memory was left to compare the tables"
                            : "the tables of " + game.settings.normalname + " cannot be read";
        return false;
      }
      // Never over a file: one that appeared meanwhile is passed over.
      const Status installed = file->Install(false);
      if (installed.code == OpenError::Exists) continue;
      if (!installed.Ok() || !file->Close()) break;
      result = path;
      return true;
    }
  }
  result = "Error writing " + path + "!";
  return false;
}

}  // namespace qav
