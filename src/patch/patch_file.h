// Patch files: a text file of the differences between the tables in memory
// and the untouched game executable. SavePatch writes one, LoadPatch applies
// one; ReadLine, SplitLine and EqualsNoCase are shared with the
// configuration reader and the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ui_context.h"

namespace qav {

// The block kinds of a patch file are the tables of the catalogue, in its
// order: Thing = 0, Sound, Frame, Sprite, Ammo, Weapon, Text, Pointer = 7.
using PatchBlockKind = TableId;

constexpr int16_t kPatchSuccess = 63;  // 0x3F
constexpr int16_t kPatchFailure = 79;  // 0x4F
constexpr size_t kPatchPathSize = 150;   // buffer for the full path
constexpr size_t kResultBufferSize = 160;  // the callers' name/result buffer

// Brings the last component into 8.3 form and supplies ".qav".
void FixPatchName(std::string& path);
// The full path of a patch: names beginning with a separator or with a
// drive ("c:") are taken as they are; others go into patchdir. Returns false
// when the path would not fit the 150-character buffer.
bool BuildPatchPath(const UiContext& ui, const std::string& name, std::string& full_path);

// name_and_result: the user's file name on entry, the message on return
// (except for -1). Returns -1 (exists, overwrite 0), 63 or 79.
int16_t SavePatch(UiContext& ui, std::string& name_and_result, int16_t overwrite);
int16_t WritePatchBody(UiContext& ui, DosFile& file);
// Returns 63 when read without a problem, 79 otherwise.
int16_t LoadPatch(UiContext& ui, std::string& name_and_result);

// Reads the next non-blank, non-comment line (its line end included) into
// `line`, at most buffer_size - 1 bytes; a longer line is cut there and the
// rest of it skipped. 1 when a line was stored, 0 at the end of the file.
int16_t ReadLine(std::string& line, size_t buffer_size, int16_t& line_number, DosFile& file);
// Splits an assignment or a two-word line; see the result codes 1, 2, -1,
// -2, -3. On 1 and 2, `name` and `value` receive the two parts (value keeps
// the rest of the line, its line end included).
int16_t SplitLine(const std::string& line, std::string& name, std::string& value);
// Equal when the two are the same but for the case of letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace qav
