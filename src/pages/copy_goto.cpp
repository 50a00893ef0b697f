// SPDX-License-Identifier: GPL-2.0-or-later
// The commands that work on typed item numbers of the current page: copying
// one record over another, and making an item current.
#include <cstdio>
#include <cstring>
#include <string>

#include "data/name_lookup.h"
#include "pages/pages.h"
#include "ui/message_window.h"

namespace qav {

namespace {

// The current page's noun put into a message or prompt.
std::string WithNoun(const PageContext& pages, const char* format) {
  char text[96];
  std::snprintf(text, sizeof text, format, PageNouns[static_cast<size_t>(pages.currentPage)]);
  return text;
}

// The table block behind a page and its record size; null for the Text page.
uint8_t* PageTable(PageContext& pages, int* record_bytes) {
  // The Weapon page copies weapons alone: the ammunition arrays belong to
  // the type, not the weapon.
  const TableSpec& table = Table(Page(pages.currentPage).table);
  if (IsByteSection(table)) {
    *record_bytes = 0;
    return nullptr;
  }
  *record_bytes = RecordSize(pages.Profile(), table);
  return pages.tables.Bytes(table.blocks[0]);
}

// Asks for one item number of the copy. The whole number is checked against
// the page's items, so 65,537 is no other name for item 1. False when
// cancelled or refused (after the message).
bool AskCopyNumber(PageContext& pages, const char* prompt_format, int16_t* number) {
  std::string answer;
  if (InputWindow(pages, answer, WithNoun(pages, prompt_format), InputMode::Number, 0, 0) == -1) return false;
  const int32_t typed = AnswerToNumber(answer);
  const PageView& v = pages.CurrentView();
  if (typed < v.first || typed > v.last) {
    Printwindow(pages, WithNoun(pages, "Invalid %s number!"), kErrorAttr);
    return false;
  }
  *number = static_cast<int16_t>(typed);
  return true;
}

}  // namespace

int16_t CopyObject(PageContext& pages) {
  int record_bytes = 0;
  uint8_t* table = PageTable(pages, &record_bytes);
  if (table == nullptr) {
    Printwindow(pages, "Text strings cannot be copied.", kErrorAttr);
    return -1;
  }
  int16_t source = 0, target = 0;
  if (!AskCopyNumber(pages, "Enter the %s number to copy from:", &source)) return -1;
  if (!AskCopyNumber(pages, "Enter the %s number to copy to:", &target)) return -1;
  if (source == target) {
    Printwindow(pages, WithNoun(pages, "Duplicate %s number!"), kErrorAttr);
    return -1;
  }
  const int first = pages.CurrentView().first;
  std::memcpy(table + (target - first) * record_bytes, table + (source - first) * record_bytes,
              static_cast<size_t>(record_bytes));
  return 0;
}

int16_t GoToNumber(PageContext& pages, uint8_t initial_character) {
  std::string answer;
  if (InputWindow(pages, answer, WithNoun(pages, "Enter a new %s number:"), InputMode::Number, 0,
                  initial_character) == -1) {
    return -1;
  }
  const int32_t n = AnswerToNumber(answer);
  if (n < 0) {
    Printwindow(pages, "Negative numbers are invalid.", kErrorAttr);
    return -1;
  }
  PageView& v = pages.CurrentView();
  if (pages.currentPage == EditorKind::Text) {
    // The Text page takes a byte offset: the string that starts there, or
    // the first one after it.
    if (n > pages.Profile().textSectionSize) {
      Printwindow(pages, "That value is too high!", kErrorAttr);
      return -1;
    }
    v.current = TextStringIndex(pages, static_cast<int16_t>(n));
  } else {
    // 0 on a page numbered from 1 names no item.
    if (n < v.first) {
      Printwindow(pages, WithNoun(pages, "Invalid %s number!"), kErrorAttr);
      return -1;
    }
    if (n > v.last) {
      Printwindow(pages, "That value is too high!", kErrorAttr);
      return -1;
    }
    const int16_t index = static_cast<int16_t>(n - v.first);
    if (pages.currentPage == EditorKind::Thing) return index;  // the thing picker makes it current
    v.current = index;
  }
  SwitchPage(pages, pages.currentPage);
  return 0;
}

}  // namespace qav
