// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's pages, stated once: their kinds, their declarations (each in
// its page's file, of the types in page_declaration.h) and a line each in
// kPageTable with the function key that selects the page, that key's Help
// line and the page's menu bar label with its click cells. The page list,
// the F-key commands (and so their Help lines), the menu bar's labels and
// its clicks follow from the table; the screen frame takes the labels as
// data.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "ui/screen.h"

namespace qav {

struct PageDeclaration;

enum class EditorKind : int16_t {
  Thing = 0,
  Frame = 1,
  Weapon = 2,
  Sound = 3,
  Sprite = 4,
  Text = 5,
  Pointer = 6,
  ThingList = 7
};
inline int PageIndex(EditorKind k) { return static_cast<int>(k); }

// The declarations, each in its page's file.
extern const PageDeclaration kThingPage;
extern const PageDeclaration kFramePage;
extern const PageDeclaration kWeaponPage;
extern const PageDeclaration kSoundPage;
extern const PageDeclaration kSpritePage;
extern const PageDeclaration kTextPage;
extern const PageDeclaration kPointerPage;
extern const PageDeclaration kThingListPage;

struct PageEntry {
  EditorKind kind;
  // The function key that selects the page: 2 for F2 (F1 to F10).
  uint8_t functionKey;
  // The key's line on the Help screen.
  const char* help;
  // The label on the menu bar and the cells a click on it takes; a null
  // text: the page has no label (its key reaches it).
  BarLabel menuLabel;
  const PageDeclaration* page;
};

// In EditorKind order.
inline constexpr auto kPageTable = std::to_array<PageEntry>({
    // page                 key  Help line              menu label: text, column, click cells  declaration
    {EditorKind::Thing,     2,   "Thing editor",        {"F2 Things", 2, 2, 10},               &kThingPage},
    {EditorKind::Frame,     3,   "Frame editor",        {"F3 Frames", 13, 13, 21},             &kFramePage},
    {EditorKind::Weapon,    4,   "Ammo/Weapon editor",  {"F4 Weapons", 24, 24, 33},            &kWeaponPage},
    {EditorKind::Sound,     5,   "Sound editor",        {"F5 Sounds", 36, 36, 44},             &kSoundPage},
    {EditorKind::Sprite,    6,   "Sprite editor",       {"F6 Sprites", 47, 47, 56},            &kSpritePage},
    {EditorKind::Text,      7,   "Text editor",         {"F7 Text", 59, 59, 65},               &kTextPage},
    {EditorKind::Pointer,   8,   "Code pointer editor", {"F8 Pointers", 68, 68, 79},           &kPointerPage},
    {EditorKind::ThingList, 9,   "Thing List editor",   {},                                    &kThingListPage},
});

inline constexpr int kPageCount = static_cast<int>(kPageTable.size());

// F1 to F10 have consecutive scan codes.
constexpr uint8_t FunctionKeyScan(uint8_t n) { return static_cast<uint8_t>(scan::F1 + n - 1); }
constexpr const char* FunctionKeyName(uint8_t n) {
  constexpr const char* kNames[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  return kNames[n - 1];
}

// The menu bar's labels, in page order, and the page each selects.
inline constexpr size_t kMenuLabelCount = [] {
  size_t n = 0;
  for (const PageEntry& e : kPageTable) n += e.menuLabel.text != nullptr ? 1 : 0;
  return n;
}();
inline constexpr auto kMenuBarLabels = [] {
  std::array<BarLabel, kMenuLabelCount> labels{};
  size_t n = 0;
  for (const PageEntry& e : kPageTable)
    if (e.menuLabel.text != nullptr) labels[n++] = e.menuLabel;
  return labels;
}();
inline constexpr auto kMenuBarPages = [] {
  std::array<EditorKind, kMenuLabelCount> pages{};
  size_t n = 0;
  for (const PageEntry& e : kPageTable)
    if (e.menuLabel.text != nullptr) pages[n++] = e.kind;
  return pages;
}();

constexpr bool PageTableIsSound() {
  for (size_t k = 0; k < kPageTable.size(); ++k) {
    const PageEntry& e = kPageTable[k];
    // (Whether a declaration's address is null is not asked here: with
    // AddressSanitizer the compiler cannot tell it at build time. Every
    // entry names a page object, which is never null.)
    if (static_cast<size_t>(e.kind) != k || e.functionKey < 1 || e.functionKey > 10)
      return false;
    // A label begins with the name of the key that does what a click on it
    // does.
    if (e.menuLabel.text != nullptr) {
      const std::string_view label = e.menuLabel.text, key = FunctionKeyName(e.functionKey);
      if (!label.starts_with(key) || label.size() <= key.size() || label[key.size()] != ' ') return false;
    }
  }
  return true;
}
static_assert(PageTableIsSound(), "pages in EditorKind order, each with its declaration, key and matching label");
static_assert(FitsBar(kMenuBarLabels, kMenuBarCells), "the menu labels fit the menu bar");

}  // namespace qav
