// SPDX-License-Identifier: GPL-2.0-or-later
// The patch writer and reader against each other: the input is a list of
// edits to the tables of the demo executable, as the pages and the text
// editor make them; SavePatch writes the edited tables as a patch, LoadPatch
// applies it to tables freshly read from the executable, and the two sets
// of tables must be the same. The one thing a patch does not carry is the
// bytes a shortened string (or sound name) leaves after its terminator:
// those are left out of the comparison. A report from the reader about a line the writer wrote,
// a result other than success, or any other difference aborts.
//
// An edit: a table byte (the catalogue's order, modulo its size), then
//   for a record table: a 2-byte record index, a field byte (both modulo
//     their counts) and a 4-byte value; for a name field a length byte and
//     that many characters as the Text input line takes them (0x20 to 0x7F);
//   for the text section: a 2-byte string number (modulo the strings
//     there are), a length byte (modulo the string's space plus one) and
//     that many bytes, a zero among them read as 1.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/game_files.h"
#include "fuzz_support.h"
#include "patch/patch_file.h"

using namespace qav;

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint32_t Take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(at_ < size_ ? data_[at_++] : 0) << (8 * i);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Fixture {
  Fixture() : game(rig.machine) {
    fuzz::WorkDirectory();
    game.startDirectory = game.machine.dos.GetCurrentDirectory();
    if (!(game.tables = GameTables::Allocate(game.machine.heap, game.Profile())).Complete()) std::abort();
    game.files.gameExe = DosFile::Open("heretic.exe", "rb");
    if (!game.files.gameExe || !ReadTables(game, *game.files.gameExe)) std::abort();
    pristine = Blocks();
    pristineText.assign(game.tables.Text(), game.tables.Text() + game.Profile().textSectionSize);
  }

  std::vector<std::vector<uint8_t>> Blocks() {
    std::vector<std::vector<uint8_t>> copy;
    const auto sizes = GameTables::BlockSizes(game.Profile());
    const auto blocks = game.tables.Blocks();
    for (size_t i = 0; i < sizes.size(); ++i) copy.emplace_back(blocks[i], blocks[i] + sizes[i]);
    return copy;
  }
  void Restore() {
    const auto blocks = game.tables.Blocks();
    for (size_t i = 0; i < pristine.size(); ++i) std::memcpy(blocks[i], pristine[i].data(), pristine[i].size());
  }

  // The edit a page's field editor makes: a number into a field, or a name
  // as the Sound page stores one typed into the Text input line (leading
  // blanks dropped; a shorter name ends in one zero, the bytes behind it
  // keep what they held).
  void EditRecord(const TableSpec& table, Input& in) {
    const TableProfile& p = game.Profile();
    const int index = static_cast<int>(in.Take(2) % static_cast<uint32_t>(RecordsInFile(p, table)));
    const FieldSpec& field = table.fields[in.Take(1) % table.fields.size()];
    const TableRecord record(game.tables, p, table, index);
    if (field.kind == FieldKind::Text) {
      std::string typed(1 + in.Take(1) % field.width, ' ');
      for (char& c : typed) c = static_cast<char>(0x20 + in.Take(1) % 0x60);
      typed.erase(0, typed.find_first_not_of(' '));
      if (!typed.empty()) game.tables.Sound(index).SetTypedName(typed);
    } else {
      record.SetNumber(field, static_cast<int32_t>(in.Take(4)));
    }
  }

  // The edit the text editor makes: a string of at most its space, put
  // where the old one starts and ended by a zero; the bytes after the zero
  // keep what they held. The places are the strings of heretic.exe: a patch
  // entry anywhere else is refused by the reader (the leftover tail of a
  // shortened string, edited on its own, is a fault the checks report).
  void EditString(Input& in) {
    const int size = game.Profile().textSectionSize;
    uint8_t* text = game.tables.Text();
    const uint8_t* untouched = pristineText.data();
    uint32_t k = in.Take(2);
    int offset = 0;
    std::vector<int> starts;
    for (int o = 0; o < size - 4; o += TextSlotSize(TextStringLength(untouched, size, o))) starts.push_back(o);
    offset = starts[k % starts.size()];
    const int space = std::min(TextSlotSize(TextStringLength(untouched, size, offset)) - 1, size - 1 - offset);
    const int length = static_cast<int>(in.Take(1) % static_cast<uint32_t>(space + 1));
    for (int i = 0; i < length; ++i) {
      const uint8_t c = static_cast<uint8_t>(in.Take(1));
      text[offset + i] = c == 0 ? 1 : c;
    }
    text[offset + length] = 0;
  }

  // The tables after the load against those that were saved: every field
  // of every record the executable holds (a name up to its terminator), and
  // every string of the text with its terminator, at the places of the
  // strings of heretic.exe, as the writer walks them.
  void Compare(std::vector<std::vector<uint8_t>>& saved) {
    const TableProfile& p = game.Profile();
    std::array<uint8_t*, GameTables::kBlockCount> blocks{};
    for (size_t i = 0; i < saved.size(); ++i) blocks[i] = saved[i].data();
    GameTables was = GameTables::Over(blocks);
    for (const TableSpec& table : kTableCatalogue) {
      if (IsByteSection(table)) continue;
      for (int i = 0; i < RecordsInFile(p, table); ++i) {
        const TableRecord before(was, p, table, i), after(game.tables, p, table, i);
        for (const FieldSpec& f : table.fields) {
          const bool same = f.kind == FieldKind::Text ? before.Text(f) == after.Text(f) : before.Number(f) == after.Number(f);
          if (!same) {
            std::fprintf(stderr, "%s %d, %s: not what was saved\n", std::string(table.name).c_str(),
                         i + table.firstPatchNumber, std::string(f.name).c_str());
            std::abort();
          }
        }
      }
    }
    const int size = p.textSectionSize;
    for (int o = 0; o < size - 4; o += TextSlotSize(TextStringLength(pristineText.data(), size, o))) {
      const int length = TextStringLength(was.Text(), size, o);
      const int through = std::min(o + length + 1, size);
      if (std::memcmp(was.Text() + o, game.tables.Text() + o, static_cast<size_t>(through - o)) != 0) {
        std::fprintf(stderr, "the string at %d is not what was saved\n", o);
        std::abort();
      }
    }
  }

  fuzz::Rig rig;
  GameContext game;
  std::vector<std::vector<uint8_t>> pristine;
  std::vector<uint8_t> pristineText;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  f.Restore();
  Input in(data, size);
  while (!in.Empty()) {
    const TableSpec& table = kTableCatalogue[in.Take(1) % kTableCatalogue.size()];
    if (IsByteSection(table)) f.EditString(in);
    else f.EditRecord(table, in);
  }
  std::vector<std::vector<uint8_t>> saved = f.Blocks();

  std::string name = "roundtrip";
  if (SavePatch(f.game, name, 1) != kPatchSuccess) std::abort();
  f.Restore();
  name = "roundtrip";
  const PatchReport refuse = [](const std::string& message) -> AfterReport {
    std::fprintf(stderr, "the saved patch does not read back: %s\n", message.c_str());
    std::abort();
  };
  if (LoadPatch(f.game, name, refuse) != kPatchSuccess) std::abort();
  f.Compare(saved);
  f.rig.console->output.clear();
  return 0;
}
