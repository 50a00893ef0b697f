// The Sound page: one sound record a row, numbered from 1.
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
  // The sound record fields of page fields 1..4.
  constexpr int kRecordField[5] = {-1, sound_field::Name, sound_field::Special, sound_field::Value, sound_field::OneTwo};
  const std::string name = std::string(kSoundFieldNames[static_cast<size_t>(kRecordField[f])]);
  SoundRecord sound = pages.tables.Sound(v.current);

  if (f == 1) {
    std::string answer;
    if (InputWindow(pages, answer, name + ":", InputMode::Text, SoundRecord::kNameLength, 0) == -1) return -1;
    sound.SetTypedName(answer);
    return 0;
  }

  int32_t value = 0;
  if (!AskNumber(pages, name, &value)) return -1;
  sound.SetField(kRecordField[f], value);
  return 0;
}

}  // namespace qav
