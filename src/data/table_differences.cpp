// SPDX-License-Identifier: GPL-2.0-or-later
// The comparison of two sets of tables, field by field, that the patch
// writer and every list of differences share.
#include "data/table_differences.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/game_files.h"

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

bool RecordFieldDiffers(const ConstTableRecord& a, const ConstTableRecord& b, const FieldSpec& f) {
  return f.kind == FieldKind::Text ? a.Text(f) != b.Text(f) : a.Number(f) != b.Number(f);
}

void TableDifferences(const TableProfile& p, const TableSpec& table, const GameTables& a, const GameTables& b,
                      const std::function<void(const TableDifference&)>& visit) {
  const size_t record_bytes = static_cast<size_t>(RecordSize(p, table));
  const int records = RecordsInFile(p, table);
  // Records (and whole tables) whose bytes are the same in both have no
  // field that differs, and most are: they are passed over without a look
  // at their fields.
  auto same = [&](int first, int count) {
    for (const TableBlock block : table.blocks)
      if (block != TableBlock::None && std::memcmp(a.Bytes(block) + static_cast<size_t>(first) * record_bytes,
                                          b.Bytes(block) + static_cast<size_t>(first) * record_bytes,
                                          static_cast<size_t>(count) * record_bytes) != 0)
        return false;
    return true;
  };
  if (records <= 0 || same(0, records)) return;
  for (int i = 0; i < records; ++i) {
    if (same(i, 1)) continue;
    const ConstTableRecord ra(a, p, table, i), rb(b, p, table, i);
    for (const FieldSpec& f : FieldsOf(p, table))
      if (RecordFieldDiffers(ra, rb, f)) visit({&table, i, &f});
  }
}

// Text: walk b's strings by the slot rule (b is the reference: the untouched
// executable's tables where there is one). Only a string that starts where
// one of b's does is a string the game reads; the leftover tail of a string
// shortened after it was lengthened is not, and a patch entry for it would
// be refused when it is read.
void TextDifferences(const TableProfile& p, const GameTables& a, const GameTables& b,
                     const std::function<void(const TableDifference&)>& visit) {
  const int size = p.textSectionSize;
  // Sections that hold the same bytes have no string that differs, and a
  // slot that holds the same bytes holds the same string.
  if (size <= 0 || std::memcmp(a.Text(), b.Text(), static_cast<size_t>(size)) == 0) return;
  const TableSpec& text = Table(TableId::Text);
  for (int o = 0; o < size - 4;) {
    const int length = TextStringLength(b.Text(), size, o);
    const size_t slot = static_cast<size_t>(std::min(TextSlotSize(length), size - o));
    if (std::memcmp(a.Text() + o, b.Text() + o, slot) != 0 && !SameText(a.Text() + o, b.Text() + o, size - o))
      visit({&text, o, nullptr});
    o += TextSlotSize(length);
  }
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) out += c == '\n' || c == '\r' || c == '\t' ? '~' : c;
  return out + "\"";
}

}  // namespace

void ForEachDifference(const TableProfile& profile, const GameTables& a, const GameTables& b,
                       const std::function<void(const TableDifference&)>& visit) {
  for (const TableSpec& table : kTableCatalogue)
    if (!IsByteSection(table)) TableDifferences(profile, table, a, b, visit);
  TextDifferences(profile, a, b, visit);
}

void ForEachField(const TableProfile& p, const GameTables& slots,
                  const std::function<void(const TableDifference&)>& visit) {
  for (const TableSpec& table : kTableCatalogue) {
    if (IsByteSection(table)) continue;
    const int records = RecordsInFile(p, table);
    for (int i = 0; i < records; ++i)
      for (const FieldSpec& f : FieldsOf(p, table)) visit({&table, i, &f});
  }
  const int size = p.textSectionSize;
  for (int o = 0; o < size - 4;) {
    visit({&Table(TableId::Text), o, nullptr});
    o += TextSlotSize(TextStringLength(slots.Text(), size, o));
  }
}

bool FieldDiffers(const TableProfile& profile, const GameTables& a, const GameTables& b,
                  const TableDifference& d) {
  if (d.IsText()) {
    const int size = profile.textSectionSize;
    return d.record >= 0 && d.record < size && !SameText(a.Text() + d.record, b.Text() + d.record, size - d.record);
  }
  return RecordFieldDiffers(ConstTableRecord(a, profile, *d.table, d.record), ConstTableRecord(b, profile, *d.table, d.record),
                            *d.field);
}

std::string DifferenceValue(const TableProfile& profile, const GameTables& tables, const TableDifference& d) {
  if (d.IsText()) {
    const int length = TextStringLength(tables.Text(), profile.textSectionSize, d.record);
    return Quoted({reinterpret_cast<const char*>(tables.Text() + d.record), static_cast<size_t>(length)});
  }
  const ConstTableRecord record(tables, profile, *d.table, d.record);
  if (d.field->kind == FieldKind::Text) return Quoted(record.Text(*d.field));
  return std::to_string(record.Number(*d.field));
}

std::string DifferencePlace(const TableDifference& d) {
  std::string place = std::string(d.table->name) + " " + std::to_string(d.record + d.table->firstPatchNumber);
  if (d.IsText()) return place;
  return place + " " + std::string(d.field->name);
}

void TableCopy::Size(const TableProfile& profile) {
  const auto sizes = GameTables::BlockSizes(profile);
  std::array<uint8_t*, GameTables::kBlockCount> pointers{};
  for (size_t i = 0; i < blocks_.size(); ++i) {
    blocks_[i].assign(sizes[i], 0);
    pointers[i] = blocks_[i].data();
  }
  tables_ = GameTables::Over(pointers);
}

void TableCopy::CopyOf(const GameTables& tables, const TableProfile& profile) {
  Size(profile);
  const auto source = tables.Blocks();
  for (size_t i = 0; i < blocks_.size(); ++i)
    if (!blocks_[i].empty()) std::memcpy(blocks_[i].data(), source[i], blocks_[i].size());
  holds_ = true;
}

void TableCopy::Fill(const TableProfile& profile, uint8_t byte) {
  Size(profile);
  for (std::vector<uint8_t>& block : blocks_) std::fill(block.begin(), block.end(), byte);
  holds_ = true;
}

bool TableCopy::ReadFrom(GameContext& game, DosFile& file) {
  holds_ = false;
  Size(game.Profile());
  const bool read = ReadTables(game, file, tables_);
  holds_ = read;
  return read;
}

}  // namespace qav
