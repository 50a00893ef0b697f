// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/version_check.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "data/md5.h"

namespace qav {

namespace {

// A character a text string may hold: printable ASCII and the high half
// (the game's texts are plain ASCII, but a changed one may not be), tab,
// line feed and carriage return.
bool TextCharacter(uint8_t c) { return c >= 0x20 ? c != 0x7F : c == '\t' || c == '\n' || c == '\r'; }

std::vector<uint8_t> ReadBytes(DosFile& file, long offset, size_t size) {
  std::vector<uint8_t> bytes(size);
  if (offset < 0 || file.ReadAt(offset, bytes.data(), size) != size) return {};
  return bytes;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Up to four characters of the text section at `offset`, as a sprite's name.
std::string NameAt(std::span<const uint8_t> text, int32_t offset) {
  std::string name;
  if (offset < 0) return name;
  for (size_t p = static_cast<size_t>(offset); p < text.size() && name.size() < 4 && text[p] != 0; ++p)
    name.push_back(static_cast<char>(text[p]));
  return name;
}

// Why record check `c` fails on `exe`; empty when it holds.
std::string FailedCheck(const TableProfile& p, const RecordCheck& c, DosFile& exe, std::span<const uint8_t> text) {
  const TableSpec& table = Table(c.table);
  const FieldSpec& field = FieldsOf(p, table)[static_cast<size_t>(c.field)];
  const int size = RecordSize(p, table);
  const std::vector<uint8_t> record = ReadBytes(exe, p.*table.offset + static_cast<long>(c.index) * size, static_cast<size_t>(size));
  char what[64];
  std::snprintf(what, sizeof what, "%s %d", std::string(table.name).c_str(), c.index + table.firstPatchNumber);
  if (record.empty()) return std::string(what) + " cannot be read";
  const uint8_t* at = record.data() + field.offset;
  if (field.kind == FieldKind::Text) {
    const std::string_view name = ReadText(at, field);
    if (name == c.text) return {};
    return std::string(what) + " is named " + Quoted(name) + ", not " + Quoted(c.text);
  }
  const int32_t number = ReadNumber(at, field);
  if (!c.text.empty()) {
    // A text-section offset: the name it points at.
    const std::string name = NameAt(text, number);
    if (name == c.text) return {};
    return std::string(what) + "'s entry names " + Quoted(name) + ", not " + Quoted(c.text);
  }
  if (number == c.number) return {};
  char text_out[160];
  std::snprintf(text_out, sizeof text_out, "%s's %s is %ld, not %ld", what, std::string(field.name).c_str(),
                static_cast<long>(number), static_cast<long>(c.number));
  return text_out;
}

// Measures the text section where the profile asks for it, and checks it:
// every sprite entry must point into it. Why not, or empty.
std::string MeasureText(TableProfile& p, DosFile& exe, std::vector<uint8_t>& text) {
  if (p.textSectionLimit <= 0) {
    text = ReadBytes(exe, p.textOffset, static_cast<size_t>(p.textSectionSize));
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(p.textSectionLimit));
  const size_t read = p.textOffset < 0 ? 0 : exe.ReadAt(p.textOffset, bytes.data(), bytes.size());
  bytes.resize(read);
  const TextMeasure m = MeasureTextSection(bytes, p.textSectionLimit);
  char where[96];
  std::snprintf(where, sizeof where, "the text section at %ld", static_cast<long>(p.textOffset));
  if (m.strings == 0) return std::string(where) + " holds no strings";
  p.textSectionSize = static_cast<int16_t>(m.size);
  p.textStringCount = static_cast<int16_t>(m.strings);
  bytes.resize(static_cast<size_t>(m.size));
  text = std::move(bytes);
  const std::vector<uint8_t> sprites =
      ReadBytes(exe, p.spriteOffset, static_cast<size_t>(p.spriteCount) * static_cast<size_t>(p.spriteSize));
  if (sprites.empty()) return "the sprite table cannot be read";
  for (int s = 0; s < p.spriteCount; ++s) {
    const int32_t offset = ReadS32(sprites.data() + 4 * s);
    if (offset >= 0 && offset < m.size) continue;
    char text_out[160];
    std::snprintf(text_out, sizeof text_out, "Sprite %d points outside %s (%d bytes long)", s, where, m.size);
    return text_out;
  }
  return {};
}

}  // namespace

TextMeasure MeasureTextSection(std::span<const uint8_t> bytes, int limit) {
  TextMeasure m;
  const int end = std::min(limit, static_cast<int>(bytes.size()));
  for (;;) {
    const int start = m.size;
    int length = 0;
    while (start + length < end && bytes[static_cast<size_t>(start + length)] != 0 &&
           TextCharacter(bytes[static_cast<size_t>(start + length)]))
      ++length;
    const int slot_end = start + TextSlotSize(length);
    if (start + length >= end || bytes[static_cast<size_t>(start + length)] != 0 || slot_end > end) return m;
    for (int i = start + length; i < slot_end; ++i)
      if (bytes[static_cast<size_t>(i)] != 0) return m;
    m.size = slot_end;
    ++m.strings;
  }
}

std::string FileMd5(DosFile& file) {
  Md5 md5;
  std::vector<uint8_t> block(64 * 1024);
  for (long at = 0;;) {
    const size_t n = file.ReadAt(at, block.data(), block.size());
    md5.Add(block.data(), n);
    at += static_cast<long>(n);
    if (n < block.size()) break;
  }
  return md5.HexDigest();
}

VersionFinding RecogniseVersion(GameContext& game, DosFile& exe) {
  const std::span<const UnsupportedVersion> unsupported = game.unsupportedVersions;
  const long size = exe.Size();
  if (!game.versionConfigured) {
    // The versions of this size; the MD5 tells them apart when there are
    // several, or an unsupported one shares the size.
    std::vector<int> sized;
    for (int i = 0; i < kProfileCount; ++i)
      if (game.profiles[static_cast<size_t>(i)].exeSize == size) sized.push_back(i);
    bool shared = sized.size() > 1;
    for (const UnsupportedVersion& u : unsupported) shared = shared || u.exeSize == size;
    if (sized.empty() && !shared) return {VersionFinding::Kind::UnknownSize, {}};
    if (shared) {
      const std::string digest = FileMd5(exe);
      for (const UnsupportedVersion& u : unsupported)
        if (u.exeSize == size && digest == u.md5) return {VersionFinding::Kind::Unsupported, std::string(u.name)};
      for (int i : sized)
        if (digest == game.profiles[static_cast<size_t>(i)].md5) sized = {i};
    }
    if (sized.empty()) return {VersionFinding::Kind::UnknownSize, {}};
    // A changed executable of that size: its checks decide.
    game.versionIndex = static_cast<int16_t>(sized.front());
  }
  TableProfile& p = game.Profile();
  std::vector<uint8_t> text;
  std::string why = MeasureText(p, exe, text);
  for (const RecordCheck& c : p.checks) {
    if (!why.empty()) break;
    why = FailedCheck(p, c, exe, text);
  }
  if (why.empty()) return {VersionFinding::Kind::Known, {}};
  return {VersionFinding::Kind::Failed, why};
}

std::string CheckCodePointers(const GameContext& game, DosFile& exe) {
  const TableProfile& p = game.Profile();
  if (p.pointerConstants.empty()) return {};
  const std::vector<uint8_t> records =
      ReadBytes(exe, p.codePointerOffset, static_cast<size_t>(p.codePointerCount) * static_cast<size_t>(p.codePointerSize));
  std::string expected;
  for (size_t k = 0; k < p.pointerConstants.size(); ++k)
    expected += (k == 0 ? "" : k + 1 == p.pointerConstants.size() ? " and " : ", ") +
                std::to_string(p.pointerConstants[k].value);
  // Short enough for one row of the editor's message window, which adds
  // the refusal on the row below.
  if (records.empty()) return "The code pointers cannot be read to check their bytes " + expected + ".";
  for (int i = 0; i < p.codePointerCount; ++i)
    for (const PointerConstant& c : p.pointerConstants)
      if (records[static_cast<size_t>(i * p.codePointerSize) + kCodePointerFields[static_cast<size_t>(c.field)].offset] != c.value)
        return "Code pointer " + std::to_string(i) + " lacks the bytes " + expected + " that " + std::string(p.name) +
               "'s hold.";
  return {};
}

}  // namespace qav
