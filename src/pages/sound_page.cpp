// The Sound page: one sound record a row, numbered from 1.
#include <algorithm>
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/message_window.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kSoundList = {16, 3, 64, 47, 19, "Sound",
                                     "Number  Name    Special   \"Value\"    1 / 2"};

// The sound field-name list entries of page fields 1..4.
constexpr int kNameField = 0, kSpecialField = 1, kValueField = 2, kOneTwoField = 6;

void PaintSoundRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int i = pages.View(EditorKind::Sound).top + list_row;
  const int s = i + 1;
  const SoundRecord sound = pages.tables.Sound(i);
  PrintLookedUpName(pages, 26, y, "%-8s", SoundName(pages, static_cast<int16_t>(s)));
  PrintfAt(pages, 19, y, "%4d", s);
  PrintfAt(pages, 36, y, "%5ld", static_cast<long>(sound.Special()));
  PrintfAt(pages, 45, y, "%4ld", static_cast<long>(sound.Value()));
  PrintfAt(pages, 55, y, "%4ld", static_cast<long>(sound.OneTwo()));
}

}  // namespace

void PaintSoundPage(PageContext& pages) { ListPageFrame(pages, EditorKind::Sound, kSoundList, PaintSoundRow); }

int16_t EditSoundField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Sound);
  const int f = v.field;
  if (f < 1 || f > 4) return -1;
  constexpr int kNameOf[5] = {-1, kNameField, kSpecialField, kValueField, kOneTwoField};
  const std::string name = std::string(kSoundFieldNames[static_cast<size_t>(kNameOf[f])]);
  SoundRecord sound = pages.tables.Sound(v.current);

  if (f == 1) {
    std::string answer;
    if (InputWindow(pages, answer, name + ":", InputMode::Text, SoundRecord::kNameLength, 0) == -1) return -1;
    // The name fills bytes 0..7; a shorter name gets one terminator and the
    // bytes behind it keep their old contents. Byte 8 on is never touched,
    // so an 8-character name has no terminator.
    const size_t length = std::min(answer.size(), static_cast<size_t>(SoundRecord::kNameLength));
    uint8_t* bytes = sound.Name();
    std::copy_n(answer.begin(), length, bytes);
    if (length < static_cast<size_t>(SoundRecord::kNameLength)) bytes[length] = 0;
    return 0;
  }

  int32_t value = 0;
  if (!AskNumber(pages, name, &value)) return -1;
  if (f == 2) {
    sound.SetSpecial(value);
  } else if (f == 3) {
    sound.SetValue(value);
  } else {
    sound.SetOneTwo(value);
  }
  return 0;
}

}  // namespace qav
