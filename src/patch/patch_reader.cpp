// SPDX-License-Identifier: GPL-2.0-or-later
// The patch reader: applies a patch file to the tables in memory line by
// line, reporting each bad line through the caller's report as it goes.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/game_files.h"
#include "platform/heap_buffer.h"
#include "patch/patch_file.h"
#include "patch/patch_internal.h"
#include "patch/patch_names.h"
#include "patch/plain_line.h"

namespace qav {

namespace {

constexpr size_t kLineBufferSize = 120;
// The bytes a run of plain lines is read from at least (unless the file
// ends first): its lines go on while the buffer has more.
constexpr size_t kPlainRunAhead = 1024;
constexpr std::string_view kSignatureStart = "Patch File for ";
// A signature line longer than this is no signature (a binary file with
// no line feed near its start).
constexpr size_t kSignatureLineMost = 256;

enum class Outcome { Clean, Errors, Fatal };

class PatchReader {
 public:
  PatchReader(GameContext& game, LineInput& input, char* message_buffer, const PatchReport& report)
      : input_(input),
        tables_(game.tables),
        profile_(game.Profile()),
        pointers_refused_(!game.pointersRefused.empty()),
        game_exe_(game.files.gameExe.get()),
        message_(message_buffer),
        report_(report) {}

  void Run() {
    std::string_view line;
    // Once a read of the file failed, nothing more is reported: the load
    // ends with the read error.
    while (!stop_ && outcome_ != Outcome::Fatal && !input_.Failed()) {
      if (PlainFields()) continue;
      if (ReadLine(line, kLineBufferSize, line_number_, input_) != 1) break;
      HandleLine(line);
    }
  }

  Outcome outcome() const { return outcome_; }
  const std::string& fatal_text() const { return fatal_text_; }

 private:
  // The plain number lines that set fields of the record in hand and need
  // no report, and the blank lines between them, read straight from the
  // input's buffer one after the other; false when the next line is not
  // one, which HandleLine then reads (and reports, where it must). Nothing
  // of the input or the reader's state is kept in memory between the lines
  // of a run, only at its end.
  bool PlainFields() {
    if (!record_ || !catalogue_fields_) return false;
    const std::string_view ahead = input_.Ahead(kPlainRunAhead);
    const PlainLineCutter cutter(ahead);
    size_t at = 0;
    int64_t lines = 0;
    const NameMatch* previous = previous_;
    const TableRecord& record = *record_;
    for (PlainLine plain; cutter.Cut(at, plain); at += plain.size, ++lines) {
      if (plain.name.empty()) continue;
      const NameMatch& match = LookUpAssignment(kind_, plain.name, *previous);
      if (match.what != PatchName::Field || match.field->kind == FieldKind::Text ||
          !FitsIn(plain.value, match.low, match.high))
        break;
      previous = &match;
      record.SetNumber(*match.field, static_cast<int32_t>(plain.value));
    }
    previous_ = previous;
    input_.Skip(at);
    line_number_ += lines;
    return at > 0;
  }

  void HandleLine(std::string_view line) {
    recognised_ = false;
    value_read_ = true;
    value_fits_ = true;
    std::string_view name, value;
    switch (SplitLine(line, name, value)) {
      case SplitResult::NoValue:
        if (!EmptyText(name)) Report("Line %lld: No value after equal sign.");
        return;
      case SplitResult::NoName: Report("Line %lld: No value before equal sign."); return;
      case SplitResult::SingleWord: Report("Line %lld: Invalid single word line."); return;
      case SplitResult::Assignment: Assignment(name, value); break;
      case SplitResult::TwoWords:
        if (!Header(name, value)) return;  // aborted
        break;
    }
    if (!recognised_) Report("Line %lld: Unknown line.");
    if (!value_read_) Report("Line %lld: Unreadable value in a %s field.", BlockName(kind_));
    if (!value_fits_) Report("Line %lld: Value out of range in a %s field.", BlockName(kind_));
  }

  // "Name =" with nothing after it: the writer saves an empty sound name so
  // (a sound copied from one without a name); it loads back as that empty
  // name. False for any other field, whose line is then reported.
  bool EmptyText(std::string_view name) {
    const NameMatch& match = LookUpAssignment(kind_, name, *previous_);
    previous_ = &match;
    if (match.what != PatchName::Field || !record_ || match.field->kind != FieldKind::Text) return false;
    record_->SetText(*match.field, {});
    return true;
  }

  void Assignment(std::string_view name, std::string_view value) {
    const NameMatch& match = LookUpAssignment(kind_, name, *previous_);
    previous_ = &match;
    if (match.what == PatchName::HereticVersion) {
      recognised_ = true;
      HereticVersion(value);
      return;
    }
    if (match.what == PatchName::PatchFormat) {
      recognised_ = true;
      const auto v = ScanDecimal(value);
      if (!v || *v != 1) Report("Line %lld: Invalid patch format number, assuming format 1.");
      return;
    }
    // Field lines change a table only while an accepted header names the
    // record; elsewhere they count as unknown lines.
    if (match.what == PatchName::Field && refused_block_) recognised_ = true;  // reported at its header
    if (match.what != PatchName::Field || !record_) return;
    recognised_ = true;
    // The version's own form of the field (v1.3's sound record lays out
    // some fields otherwise), with the range its width holds.
    const FieldSpec& field = FieldIn(profile_, Table(match.table), *match.field);
    const NameMatch& range = &field == match.field ? match : (field_range_ = FieldRange(match.table, field));
    if (field.kind == FieldKind::Text) {
      record_->SetText(field, WithoutLineEnd(value));
    } else if (auto v = Number(value, range.low, range.high)) {
      record_->SetNumber(field, *v);  // its low `width` bytes: a pointer byte keeps the low 8 bits
    }
  }

  // "Heretic version = n": the version of the tables the patch was saved
  // from. Another known version's patch goes on loading, but its thing and
  // frame numbers are those of its own version.
  void HereticVersion(std::string_view value) {
    const auto v = ScanDecimal(value);
    if (v && *v == profile_.patchVersion) return;
    for (const TableProfile& other : kVersionProfiles) {
      if (!v || *v != other.patchVersion) continue;
      char text[kResultBufferSize];
      std::snprintf(text, sizeof text, "Line %%lld: This patch was made for %s; thing and frame numbers differ in v%s.",
                    std::string(other.name).c_str(), std::string(profile_.number).c_str());
      Report(text);
      return;
    }
    char text[kResultBufferSize];
    std::snprintf(text, sizeof text, "Line %%lld: Invalid Heretic version number, assuming %s.",
                  std::string(profile_.number).c_str());
    Report(text);
  }

  // A two-word line: a block header, or an unknown line. False when the
  // read was aborted.
  bool Header(std::string_view word, std::string_view value) {
    const NameMatch& match = LookUpBlockWord(word);
    if (match.what != PatchName::BlockWord) return true;
    recognised_ = true;
    kind_ = match.table;
    record_.reset();
    refused_block_ = false;
    if (kind_ == PatchBlockKind::Pointer && pointers_refused_) {
      // Its field lines are passed over without a report of their own.
      refused_block_ = true;
      Report("Line %lld: Pointer blocks are refused: the code pointers are not laid out as expected.");
    } else if (const auto v = ScanDecimal(value); !v) {
      Report("Line %lld: Unreadable %s number.", BlockName(kind_));
    } else if (!InRange(kind_, *v)) {
      Report("Line %lld: %s number out of range.", BlockName(kind_));
    } else {
      // The record's place is worked out once, for all the field lines after.
      const TableSpec& table = Table(kind_);
      record_.emplace(tables_, profile_, table, static_cast<int>(*v) - table.firstPatchNumber);
      catalogue_fields_ = FieldsOf(profile_, table).data() == table.fields.data();
    }
    if (kind_ == PatchBlockKind::Text) return TextEntry(value);
    return true;
  }

  // A Text header "Text offset length" and the string on the lines after it.
  // The two numbers are checked as written, before anything is stored: a
  // string that would not fit the section, or that the file does not hold
  // as declared, is reported with the header's line and changes nothing.
  bool TextEntry(std::string_view value) {
    size_t end = 0;
    const auto first = ScanDecimal(value, &end);
    const auto second = first ? ScanDecimal(value.substr(end), &end) : std::nullopt;
    if (!second) {
      char text[kResultBufferSize];
      std::snprintf(text, sizeof text, "Line %lld: Unreadable text values, aborting read.",
                    static_cast<long long>(line_number_));
      fatal_text_ = text;
      outcome_ = Outcome::Fatal;
      return false;
    }
    kind_ = PatchBlockKind::Thing;
    record_.reset();
    const int64_t header_line = line_number_;
    const int64_t offset = *first;
    const int64_t length = *second;
    const int64_t size = profile_.textSectionSize;
    if (length < 0) {
      // Nothing to store or skip: the string would end before it starts.
      Report("Line %lld: Unreadable value in a %s field.", BlockName(PatchBlockKind::Text));
      return true;
    }
    // The string starts after the header's line feed. A carriage return
    // inside the line (a file with CR-only line ends) means the line read
    // runs on into the string: where it starts cannot be told.
    const size_t cr = value.find('\r');
    if (cr != std::string::npos && value.find_first_not_of(" \t\v\f\r\n", cr) != std::string::npos) {
      Report("Line %lld: Text header line does not end in a line feed.");
      return true;
    }
    // Where the terminator would go; numbers of more digits than 64 bits
    // hold were kept at the largest, so the sum is held there too.
    const int64_t terminator = offset > 0 && length > INT64_MAX - offset ? INT64_MAX : offset + length;
    bool fits = offset >= 0 && terminator < size;
    if (terminator >= size) Report("Line %lld: Text length runs past end of text section.");
    // A string goes where the untouched executable has one, and into its
    // place there: a patch made for another version of the game would
    // otherwise overwrite the middles and ends of strings.
    if (fits) {
      if (const std::vector<int>* starts = UntouchedStarts()) {
        const auto at = std::lower_bound(starts->begin(), starts->end(), static_cast<int>(offset));
        const int64_t next = at == starts->end() || at + 1 == starts->end() ? size : *(at + 1);
        char text[kResultBufferSize];
        if (at == starts->end() || *at != offset) {
          std::snprintf(text, sizeof text, "Line %lld: Text %lld does not start a string of heretic.exe (a patch for another game version?).",
                        static_cast<long long>(line_number_), static_cast<long long>(offset));
          ReportText(text);
          fits = false;
        } else if (terminator >= next) {
          std::snprintf(text, sizeof text, "Line %lld: Text %lld has %lld characters where heretic.exe has room for %lld.",
                        static_cast<long long>(line_number_), static_cast<long long>(offset),
                        static_cast<long long>(length), static_cast<long long>(next - offset - 1));
          ReportText(text);
          fits = false;
        }
      }
    }
    // One buffer for every string of the file, kept between them.
    std::string& text = text_;
    text.clear();
    const bool whole = ReadString(fits ? &text : nullptr, length);
    if (!whole && input_.Failed()) return false;  // the load ends with the read error
    if (!whole) {
      ReportLine(header_line, "Line %lld: Text runs past end of file.");
    } else if (fits) {
      uint8_t* at = tables_.Text() + offset;
      std::memcpy(at, text.data(), text.size());
      at[text.size()] = 0;
    }
    return true;
  }

  // Reads `length` characters of string from the file: a CR LF pair (or a
  // bare line feed) is one line feed, every other byte is taken as it is.
  // Keeps them in `out` unless it is null. False when the file ends first.
  bool ReadString(std::string* out, int64_t length) {
    if (out != nullptr) out->reserve(static_cast<size_t>(length));
    for (int64_t n = 0; n < length;) {
      // The bytes up to the next CR or line feed go over in one piece.
      const std::string_view ahead = input_.Ahead(1);
      if (ahead.empty()) return false;
      const size_t most = static_cast<size_t>(std::min<int64_t>(length - n, static_cast<int64_t>(ahead.size())));
      size_t plain = 0;
      while (plain < most && ahead[plain] != '\r' && ahead[plain] != '\n') ++plain;
      if (plain > 0) {
        if (out != nullptr) out->append(ahead.data(), plain);
        input_.Skip(plain);
        n += static_cast<int64_t>(plain);
        continue;
      }
      int c = input_.Get();
      if (c == '\r' && input_.Peek() == '\n') {
        input_.Skip(1);
        c = '\n';
      }
      if (c == '\n') ++line_number_;
      if (out != nullptr) out->push_back(static_cast<char>(c));
      ++n;
    }
    return true;
  }

  // Where the untouched executable's strings start, read from it at the
  // first Text entry; null when it cannot be read (no check then).
  const std::vector<int>* UntouchedStarts() {
    if (!starts_read_) {
      starts_read_ = true;
      const int size = profile_.textSectionSize;
      std::vector<uint8_t> text(static_cast<size_t>(std::max(size, 0)));
      if (game_exe_ != nullptr && size > 0 && game_exe_->ReadAt(profile_.textOffset, text.data(), text.size()) == text.size())
        for (int o = 0; o < size; o += TextSlotSize(TextStringLength(text.data(), size, o))) starts_.push_back(o);
    }
    return starts_.empty() ? nullptr : &starts_;
  }

  // A text value without the line end that closes its line.
  static std::string_view WithoutLineEnd(std::string_view value) {
    if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    return value;
  }

  // Record numbers run from the table's first patch number; a Text
  // header's number is an offset, which may be the section's very end (the
  // length check then reports it).
  bool InRange(PatchBlockKind kind, int64_t n) const {
    const TableSpec& table = Table(kind);
    const int count = profile_.*table.count;
    if (IsByteSection(table)) return n >= 0 && n <= count;
    return n >= table.firstPatchNumber && n < table.firstPatchNumber + count;
  }

  // The value of a field line, when it is readable and within the field's
  // range. Text after the number is ignored.
  std::optional<int32_t> Number(std::string_view value, int64_t low, int64_t high) {
    const auto v = ScanDecimal(value);
    if (!v) {
      value_read_ = false;
      return std::nullopt;
    }
    if (!FitsIn(*v, low, high)) {
      value_fits_ = false;
      return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(*v));
  }

  // The block words are literals, so their views end in a zero.
  static const char* BlockName(PatchBlockKind kind) { return Table(kind).name.data(); }

  // Hands a line problem to the caller's report; when the user asks to stop
  // there (Esc in the message window), the read stops after this line. The format takes the line number and, where it names
  // one, the block name.
  void Report(const char* format, const char* block_name = "") { ReportLine(line_number_, format, block_name); }
  // A message formatted already.
  void ReportText(const char* text) {
    std::snprintf(message_, kLineBufferSize, "%s", text);
    if (outcome_ != Outcome::Fatal) outcome_ = Outcome::Errors;
    if (report_(message_) == AfterReport::Stop) stop_ = true;
  }
  void ReportLine(int64_t line_number, const char* format, const char* block_name = "") {
    std::snprintf(message_, kLineBufferSize, format, static_cast<long long>(line_number), block_name);
    if (outcome_ != Outcome::Fatal) outcome_ = Outcome::Errors;
    if (report_(message_) == AfterReport::Stop) stop_ = true;
  }

  LineInput& input_;
  GameTables& tables_;
  const TableProfile& profile_;
  const bool pointers_refused_;
  DosFile* game_exe_;
  bool starts_read_ = false;
  std::vector<int> starts_;
  char* message_;
  const PatchReport& report_;
  int64_t line_number_ = 1;
  Outcome outcome_ = Outcome::Clean;
  bool stop_ = false;
  PatchBlockKind kind_ = PatchBlockKind::Thing;
  // The record that field lines change: the one an accepted header named.
  std::optional<TableRecord> record_;
  // Whether the record's fields are laid out as the catalogue lists them
  // (not so in v1.3's sound records): PlainFields then takes the
  // catalogue's field as it is.
  bool catalogue_fields_ = false;
  bool refused_block_ = false;  // the lines of a refused Pointer block
  NameMatch field_range_;
  // The name of the last assignment, whose successor in the catalogue the
  // next one most likely is.
  const NameMatch* previous_ = &LookUpBlockWord({});
  bool recognised_ = false;
  bool value_read_ = true;
  bool value_fits_ = true;
  std::string fatal_text_;
  std::string text_;
};

// The first line of a patch: "Patch File for ", the name of the tool that
// wrote it, a blank, "v" and the tool's version ("Patch File for QAV v1.0",
// "Patch File for Other Tool v1.1"), letters compared without regard to
// case. The name is any printable text that does not start with a blank,
// in other languages too (UTF-8's bytes from 80h on), but no control
// character; the version is digits, with dots between groups of them.
// Blanks may trail the line.
bool IsSignature(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (line.size() <= kSignatureStart.size() || !EqualsNoCase(line.substr(0, kSignatureStart.size()), kSignatureStart))
    return false;
  line.remove_prefix(kSignatureStart.size());
  const size_t blank = line.rfind(' ');
  if (blank == std::string_view::npos || blank == 0 || line[0] == ' ') return false;
  const std::string_view name = line.substr(0, blank);
  const std::string_view version = line.substr(blank + 1);
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  if (version.size() < 2 || (version[0] != 'v' && version[0] != 'V')) return false;
  bool digit_before = false;
  for (const char c : version.substr(1)) {
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  return digit_before;
}

// What the first line of a file is.
enum class FirstLine { Signature, NoSignature, BareCr };

// Reads the first line and tells whether it is a signature; takes it and
// its line end (CR LF or a bare line feed) from the input. A line that
// ends in a CR with more text after it on the same line means a file with
// CR-only line ends: its whole content would pass as this one line.
FirstLine ReadSignatureLine(LineInput& input) {
  // An editor that saves UTF-8 may put its byte order mark first (Windows'
  // Notepad did); it is no part of the line.
  constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
  if (input.Ahead(kByteOrderMark.size()).starts_with(kByteOrderMark)) input.Skip(kByteOrderMark.size());
  const std::string_view ahead = input.Ahead(kSignatureLineMost + 2);
  size_t end = 0;
  while (end < ahead.size() && end <= kSignatureLineMost && ahead[end] != '\r' && ahead[end] != '\n') ++end;
  if (end > kSignatureLineMost || !IsSignature(ahead.substr(0, end))) return FirstLine::NoSignature;
  input.Skip(end);
  int c = input.Get();
  if (c == '\r') {
    while (c == '\r') c = input.Get();
    if (c != '\n' && c != EOF) return FirstLine::BareCr;
  }
  return FirstLine::Signature;
}

}  // namespace

int16_t LoadPatch(GameContext& game, std::string& name_and_result, const PatchReport& report) {
  const HeapBuffer line_buffer(game.machine.heap, kLineBufferSize);
  if (!line_buffer) OutOfMemoryExit(game, "in LoadPatch");

  const std::string path = BuildPatchPath(game, name_and_result);
  // A WAD's patch is its HEHACKED lump, read as a patch file is; its line
  // numbers count from the lump's start.
  size_t limit = SIZE_MAX;
  std::unique_ptr<DosFile> file;
  if (IsWadName(path)) {
    file = OpenPatchLump(path, limit, name_and_result);
    if (file == nullptr) return kPatchFailure;
  } else {
    Status status;
    file = DosFile::Open(path, "rb", &status);
    if (file == nullptr) {
      name_and_result = status.code == OpenError::NotFound
                            ? ResultText("File %s does not exist!", path)
                            : FailureText(ResultText("Error reading %s.", path), status);
      return kPatchFailure;
    }
  }

  // The tables as they were: a patch that cannot be read to its end
  // changes nothing, so they are put back when a read fails.
  const auto sizes = GameTables::BlockSizes(game.Profile());
  const auto blocks = game.tables.Blocks();
  std::vector<uint8_t> before;
  for (size_t i = 0; i < blocks.size(); ++i) before.insert(before.end(), blocks[i], blocks[i] + sizes[i]);

  LineInput input(*file, limit);
  std::string result;
  Outcome outcome = Outcome::Fatal;
  switch (ReadSignatureLine(input)) {
    case FirstLine::NoSignature: result = "This is not an QAV patch file!"; break;
    case FirstLine::BareCr: result = "Line 1: Line ends in a bare CR, aborting read."; break;
    case FirstLine::Signature: {
      PatchReader reader(game, input, reinterpret_cast<char*>(line_buffer.Get()), report);
      reader.Run();
      outcome = reader.outcome();
      result = reader.fatal_text();
      break;
    }
  }
  if (!file->Failure().Ok()) {
    size_t at = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
      std::memcpy(blocks[i], before.data() + at, sizes[i]);
      at += sizes[i];
    }
    name_and_result = FailureText(ResultText("Error reading %s.", path), file->Failure());
    return kPatchFailure;
  }
  file->Close();

  switch (outcome) {
    case Outcome::Fatal: name_and_result = result; return kPatchFailure;
    case Outcome::Errors: name_and_result = "Patch file read, one or more errors detected."; return kPatchFailure;
    case Outcome::Clean: break;
  }
  name_and_result = ResultText("Patch file %s read.", path);
  return kPatchSuccess;
}

}  // namespace qav
