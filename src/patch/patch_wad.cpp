// SPDX-License-Identifier: GPL-2.0-or-later
// Patches inside WADs: the source ports that run Heretic mods today load a
// patch from a mod's PWAD, from its lump HEHACKED. The writer puts the patch
// that SavePatch would write there (a new PWAD, or an existing one with that
// lump replaced and every other lump kept); the reader finds the lump for
// LoadPatch, which reads it as it reads a patch file.
#include <memory>
#include <string>

#include "data/game_files.h"
#include "data/wad_directory.h"
#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

namespace {

// "<path> <reason>", fitted to the callers' buffer as every result text is;
// with the host system's reason when reading the file failed.
std::string WadText(const std::string& path, const std::string& reason, const DosFile* file = nullptr) {
  std::string format = "%s ";
  for (const char c : reason) {
    format += c;
    if (c == '%') format += '%';  // a lump name may hold one
  }
  const std::string text = ResultText(format.c_str(), path);
  return file != nullptr && !file->Failure().Ok() ? FailureText(text, file->Failure()) : text;
}

}  // namespace

bool IsWadName(const std::string& path) {
  const size_t base = BaseNameStart(path);
  return path.size() >= base + 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".wad");
}

int16_t SavePatchIntoWad(GameContext& game, const std::string& path, std::string& result) {
  if (const TablesOutside outside = FindTableOutside(game, *game.files.gameExe, game.settings.normalname)) {
    result = outside.text;
    return kPatchFailure;
  }
  // The WAD there, if any, is read and checked whole before anything is
  // written: only a PWAD takes a patch, and a damaged one is left alone.
  Status status;
  std::unique_ptr<DosFile> old = DosFile::Open(path, "rb", &status);
  if (old == nullptr && status.code != OpenError::NotFound) {
    result = FailureText(ResultText("Error writing %s!", path), status);
    return kPatchFailure;
  }
  WadDirectory directory;
  if (old != nullptr) {
    // A game file keeps its own refusal, whatever it holds.
    const GameFiles& f = game.files;
    for (const DosFile* game_file : {f.gameExe.get(), f.wadFile.get(), f.editExe.get()}) {
      if (game_file == nullptr || !old->IsSameFile(*game_file)) continue;
      result = ResultText("Patch file %s would replace a game file!", path);
      return kPatchFailure;
    }
    FileWadSource source(*old);
    const std::string why = ReadWadDirectory(source, directory);
    if (!why.empty()) {
      result = WadText(path, why, old.get());
      return kPatchFailure;
    }
    if (directory.kind == WadKind::Iwad) {
      result = ResultText("%s is an IWAD, a game's own data: a patch goes into a PWAD!", path);
      return kPatchFailure;
    }
  }

  std::string text;
  const int16_t made = MakePatchText(game, text);
  if (made == -1) OutOfMemoryExit(game, "in SavePatch");
  if (made != 0) {
    result = FailureText(ResultText("Error reading %s.", game.settings.normalname), game.files.gameExe->Failure());
    return kPatchFailure;
  }
  // A new file beside the old one, which it replaces only once it is whole
  // and on the disk, as every file QAV writes.
  std::unique_ptr<DosFile> file = DosFile::CreateReplacement(path, "wb", &status);
  if (file == nullptr) {
    result = FailureText(ResultText("Error writing %s!", path), status);
    return kPatchFailure;
  }
  std::unique_ptr<WadSource> source;
  if (old) source = std::make_unique<FileWadSource>(*old);
  else source = std::make_unique<MemoryWadSource>("");  // no lumps to copy
  const std::string why = WritePwadWithLump(*source, directory, kPatchLumpName, text,
                                            [&file](const void* bytes, size_t size) {
                                              return file->Write(bytes, size) == size;
                                            });
  if (!why.empty()) {
    const Status failure = file->Failure();
    file.reset();  // removes what was written
    if (why == kWadNotWritten) {
      result = FailureText(ResultText("Error writing %s!", path), failure);
    } else {
      result = WadText(path, why, old.get());
    }
    return kPatchFailure;
  }
  // The old WAD is closed before the new one takes its name (Windows
  // renames nothing over an open file). One that was not there is made only
  // while its name is still free.
  const bool existed = old != nullptr;
  source.reset();
  old.reset();
  status = file->Install(existed);
  if (!status.Ok() || !file->Close()) {
    result = FailureText(ResultText("Error writing %s!", path), status.Ok() ? file->Failure() : status);
    return kPatchFailure;
  }
  result = ResultText("Patch written into %s as its HEHACKED lump.", path);
  return kPatchSuccess;
}

int16_t SaveWadPatch(GameContext& game, std::string& name_and_result) {
  if (!PatchDirectoryFound(game, name_and_result)) return kPatchFailure;
  return SavePatchIntoWad(game, BuildPatchPath(game, name_and_result, ".wad"), name_and_result);
}

std::unique_ptr<DosFile> OpenPatchLump(const std::string& path, size_t& size, std::string& result) {
  Status status;
  std::unique_ptr<DosFile> file = DosFile::Open(path, "rb", &status);
  if (file == nullptr) {
    result = status.code == OpenError::NotFound ? ResultText("File %s does not exist!", path)
                                                : FailureText(ResultText("Error reading %s.", path), status);
    return nullptr;
  }
  FileWadSource source(*file);
  WadDirectory directory;
  if (const std::string why = ReadWadDirectory(source, directory); !why.empty()) {
    result = WadText(path, why, file.get());
    return nullptr;
  }
  const std::optional<size_t> lump = directory.FindLast(kPatchLumpName);
  if (!lump) {
    result = ResultText("%s has no HEHACKED lump: no patch in it.", path);
    return nullptr;
  }
  const WadLump& entry = directory.lumps[*lump];
  if (!file->Seek(entry.filepos)) {
    result = FailureText(ResultText("Error reading %s.", path), file->Failure());
    return nullptr;
  }
  size = static_cast<size_t>(entry.size);
  return file;
}

}  // namespace qav
