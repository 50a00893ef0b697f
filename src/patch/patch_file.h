// SPDX-License-Identifier: GPL-2.0-or-later
// Patch files: a text file of the differences between the tables in memory
// and the untouched game executable. SavePatch writes one, LoadPatch applies
// one; ReadLine, SplitLine and EqualsNoCase are shared with the
// configuration reader and the command line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/ascii_case.h"
#include "data/game_context.h"
#include "patch/line_input.h"
#include "patch/line_reader.h"

namespace qav {

// The block kinds of a patch file are the tables of the catalogue, in its
// order: Thing = 0, Sound, Frame, Sprite, Ammo, Weapon, Text, Pointer = 7.
using PatchBlockKind = TableId;

constexpr int16_t kPatchSuccess = 63;  // 0x3F
constexpr int16_t kPatchFailure = 79;  // 0x4F
constexpr size_t kResultBufferSize = 160;  // the callers' name/result buffer

// Supplies ".qav" to a last component without an extension; the name is
// otherwise kept as typed.
void FixPatchName(std::string& path);
// The full path of a patch: names beginning with a separator or with a
// drive ("c:") are taken as they are; others go into patchdir. A name
// without an extension gets `extension`.
std::string BuildPatchPath(const GameContext& game, const std::string& name, const char* extension = ".qav");
// Whether patchdir (when one is set) is a directory; when not, `result` is
// "Patch directory ... not found!". The current directory stays as it was.
bool PatchDirectoryFound(GameContext& game, std::string& result);

// name_and_result: the user's file name on entry, the message on return
// (except for -1). Returns -1 (exists, overwrite 0), 63 or 79.
int16_t SavePatch(GameContext& game, std::string& name_and_result, int16_t overwrite);
// The blocks of a patch, into a file opened in binary mode: the lines end
// in CR LF. 0 written; -1 no memory for the untouched tables (nothing
// written); 1 the untouched tables could not be read from the game
// executable (nothing written).
int16_t WritePatchBody(GameContext& game, DosFile& file);
// The whole patch SavePatch writes (header and blocks) as bytes; results as
// WritePatchBody's.
int16_t MakePatchText(GameContext& game, std::string& text);

// Patches inside WADs, in the lump the game's source ports read them from.
constexpr const char* kPatchLumpName = "HEHACKED";
// Whether a patch path names a WAD: its extension is ".wad", in any case.
bool IsWadName(const std::string& path);
// Writes the patch as the HEHACKED lump of the PWAD at `path`: a new PWAD of
// that one lump, or the existing PWAD with its HEHACKED lump replaced (added
// at the end if it has none) and every other lump kept byte for byte, in
// order. An IWAD, a file that is no WAD and a damaged WAD are refused and
// left as they are. 63 or 79, with the text to show in `result`.
int16_t SavePatchIntoWad(GameContext& game, const std::string& path, std::string& result);
// -wad NAME: the same, NAME placed as a patch name is (".wad" where it has
// no extension).
int16_t SaveWadPatch(GameContext& game, std::string& name_and_result);
// The WAD at `path`, checked, opened and at the start of its HEHACKED lump
// (the last one, as the game takes it) of `size` bytes; null with the text
// to show in `result` when it cannot be read or has no such lump.
std::unique_ptr<DosFile> OpenPatchLump(const std::string& path, size_t& size, std::string& result);
// What the reader does after reporting a bad line.
enum class AfterReport { GoOn, Stop };
// Shows one line problem ("Line %d: ..."), the moment the reader finds it;
// the answer says whether the user wants the read to go on.
using PatchReport = std::function<AfterReport(const std::string& message)>;
// Applies the patch, reporting each bad line through `report` and going on
// with the next unless told to stop. Returns 63 when read without a
// problem, 79 otherwise; name_and_result then holds the summary to show.
int16_t LoadPatch(GameContext& game, std::string& name_and_result, const PatchReport& report);
// Saves the patch of the tables in memory where no file is: the first free
// name of rescue.qav, rescue1.qav, ... rescue99.qav in the patch directory,
// else in the start directory. Never replaces a file and never ends the
// program. True with the path in `result`; false with the reason.
constexpr int kRescueNames = 100;
bool SaveRescuePatch(GameContext& game, std::string& result);

}  // namespace qav
