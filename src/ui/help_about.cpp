// SPDX-License-Identifier: GPL-2.0-or-later
#include <cassert>
#include <string>

#include "ui/input.h"
#include "ui/popup_memory.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr uint8_t kInfoAttr = 0x3F;

// One row each from row 18; the box (from row 8) ends two rows below the
// last. A list longer than the rows down to the status bar lifts the whole
// box, up to row 2 under the menu bar.
constexpr int kFirstKeyRow = 18;
constexpr int kBoxTop = 8;
constexpr int kLinesBelow = 29;  // the last one on row 46, the shadow on 49
static_assert(kFirstKeyRow + kLinesBelow + 2 < 50, "the Help box and its shadow must stay above the status bar");
static_assert(kBoxTop - (kHelpLinesMax - kLinesBelow) >= 2, "the Help box must stay below the menu bar");

// About's values start in column 35; the lower box's inner edge is column
// 64. A longer value (a long path) is cut there, so nothing is drawn outside
// the saved area, which would leave stray cells on the page after closing.
constexpr int kValueColumn = 35;
constexpr size_t kValueWidth = 64 - kValueColumn + 1;

// A value too long for the box keeps its end, where a path names its file,
// behind "...".
void PrintValue(UiContext& ui, int row, const std::string& value) {
  const std::string shown =
      value.size() <= kValueWidth ? value : "..." + value.substr(value.size() - (kValueWidth - 3));
  PrintAt(ui, kValueColumn, row, shown.c_str());
}

}  // namespace

void Help(UiContext& ui, std::span<const HelpLine> keys, std::span<const HelpCheck> checks) {
  assert(keys.size() <= static_cast<size_t>(kHelpLinesMax));
  const int count = static_cast<int>(keys.size());
  const int lift = count > kLinesBelow ? count - kLinesBelow : 0;
  const int top = kBoxTop - lift;
  const int first = kFirstKeyRow - lift;
  const int bottom = first + count + 1;
  // Rows of the text above the keys, counted from the box's top.
  auto at = [top](int row) { return top + row - kBoxTop; };
  // The box and its shadow.
  const SavedScreenArea saved(ui, 10, top, 71, bottom + 1, "in Help");
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kInfoAttr, 10, top, 70, bottom);
  SetTextAttribute(ui, kInfoAttr);
  PrintAt(ui, 35, at(10), "Help Screen");
  PrintAt(ui, 14, at(12), "Refer to the QAV.HLP file for general user help and");
  PrintAt(ui, 12, at(13), "complete key information.  Use arrow keys or mouse to");
  PrintAt(ui, 12, at(14), "move between fields.  The left mouse button selects,");
  PrintAt(ui, 12, at(15), "and the right mouse button is Escape; the wheel scrolls.");
  PrintAt(ui, 12, at(16), "marks = on (qav.ini) shows changes; -diff A B compares.");
  PrintAt(ui, 14, at(17), "Here is a list of available keys:");
  int row = first;
  for (const HelpLine& k : keys) PrintfAt(ui, 22, row++, "%-7s- %s", k.key, k.text);
  if (checks.empty()) {
    PollInput(ui, 1);
    return;
  }
  PrintAt(ui, 40, bottom, " F1 again: the table checks ");
  if (WaitForDismissal(ui) != kExtendedKey + scan::F1) return;

  // The same box, its key list replaced by the rules.
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kInfoAttr, 10, top, 70, bottom);
  SetTextAttribute(ui, kInfoAttr);
  PrintAt(ui, 35, at(10), "Help Screen");
  PrintAt(ui, 14, at(12), "The table checks: k lists what they find in the");
  PrintAt(ui, 12, at(13), "editor, -check prints it; nocheck in qav.ini turns");
  PrintAt(ui, 12, at(14), "rules off by name.  Errors stop or hang the game;");
  PrintAt(ui, 12, at(15), "what heretic.exe has itself is marked.");
  row = first;
  for (const HelpCheck& c : checks) PrintfAt(ui, 12, row++, "%-15s %-8s%.34s", c.name, c.severity, c.text);
  PollInput(ui, 1);
}

void About(UiContext& ui) {
  const SavedScreenArea upper(ui, 20, 12, 61, 27, "in About");
  const SavedScreenArea lower(ui, 15, 30, 66, 42, "in About");
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kInfoAttr, 20, 12, 60, 25);
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kInfoAttr, 15, 30, 65, 41);
  SetTextAttribute(ui, kInfoAttr);
  PrintAt(ui, 36, 14, "QAV 1.0");
  PrintAt(ui, 27, 15, "The Quavermill");

  // The settings the box names, read now: a sound preview may have filled
  // in the Sound Blaster values. Free memory comes last.
  int row = 32;
  for (const SettingSpec& setting : SettingTable()) {
    if (setting.aboutLabel == nullptr) continue;
    PrintAt(ui, 18, row, setting.aboutLabel);
    PrintValue(ui, row++, SettingShown(ui, setting));
  }
  assert(row <= 39 && "the About box has room for seven settings");
  PrintAt(ui, 18, row, "Free Memory:");
  PrintfAt(ui, kValueColumn, row, "%lu", static_cast<unsigned long>(ui.machine.heap.CoreLeft()));
  PollInput(ui, 1);
}

}  // namespace qav
