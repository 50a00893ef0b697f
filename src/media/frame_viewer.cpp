// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstring>
#include <optional>

#include "data/game_files.h"
#include "data/name_lookup.h"
#include "media/frame_animation.h"
#include "media/media.h"
#include "platform/bytes.h"
#include "platform/heap_buffer.h"
#include "ui/input.h"
#include "ui/message_window.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr size_t kPaletteBytes = 768;
constexpr size_t kPictureHeaderBytes = 8;
constexpr uint8_t kEndOfColumn = 255;
constexpr int kCentreX = 160;
constexpr int kCentreY = 100;
constexpr int16_t kDefaultTopOffset = 80;

// The rotation whose picture stands in, mirrored, for one that has none.
constexpr char kRotationMirror[9] = {0, 5, 8, 7, 6, 1, 4, 3, 2};

// Whether the posts of a column starting at `at` all lie inside the lump:
// each post is top delta, length, a skipped byte, the pixels, a skipped
// byte; 255 as a top delta ends the column.
bool ColumnInside(const uint8_t* lump, size_t size, size_t at) {
  while (at < size) {
    if (lump[at] == kEndOfColumn) return true;
    if (at + 1 >= size) return false;
    const size_t next = at + 4 + lump[at + 1];
    if (next > size) return false;
    at = next;
  }
  return false;
}

}  // namespace

// The picture's columns are read whole from the lump and checked before any
// pixel is drawn: a header, column offset or post that points outside the
// lump would otherwise read past the buffers, so such a column is skipped.
int16_t DrawPicture(UiContext& ui, const LumpEntry& entry, bool mirrored, Status* status) {
  Machine& m = ui.machine;
  Status read;
  uint8_t header[kPictureHeaderBytes];
  const size_t header_bytes = ReadLump(ui, entry, 0, header, sizeof header, &read);
  if (!read.Ok()) {
    if (status != nullptr) *status = read;
    return -1;
  }
  if (header_bytes != sizeof header) return 0;
  const uint16_t width = ReadU16(header);
  int16_t left = ReadS16(header + 4);
  int16_t top = ReadS16(header + 6);
  if (left < 0) left = static_cast<int16_t>(width / 2);
  if (top < 0) top = kDefaultTopOffset;
  const int y0 = kCentreY - top / 2;
  if (width == 0) return 0;

  const HeapBuffer offsets_buffer(m.heap, static_cast<uint32_t>(width) * 4);
  const HeapBuffer lump_buffer(m.heap, static_cast<uint32_t>(entry.size));
  // No memory for the picture: nothing is drawn, no message.
  if (!offsets_buffer || !lump_buffer) return -1;
  uint8_t* const offsets = offsets_buffer.Get();
  uint8_t* const lump = lump_buffer.Get();
  const size_t size = ReadLump(ui, entry, 0, lump, static_cast<size_t>(entry.size), &read);
  if (!read.Ok()) {
    if (status != nullptr) *status = read;
    return -1;
  }
  // Column offsets the lump does not hold stay out of reach.
  const size_t columns_held = size > kPictureHeaderBytes ? (size - kPictureHeaderBytes) / 4 : 0;
  const size_t columns = std::min<size_t>(width, columns_held);
  std::memcpy(offsets, lump + kPictureHeaderBytes, columns * 4);

  for (size_t i = 0; i < columns; ++i) {
    const uint32_t at = ReadU32(offsets + 4 * i);
    if (!ColumnInside(lump, size, at)) continue;
    const int x = mirrored ? kCentreX + left - static_cast<int>(i) : kCentreX - left + static_cast<int>(i);
    if (x < 0 || x >= Vga::kWidth) continue;
    for (size_t p = at; lump[p] != kEndOfColumn; p += 4u + lump[p + 1]) {
      const int y_top = y0 + lump[p];
      const uint8_t length = lump[p + 1];
      for (int k = 0; k < length; ++k) {
        const int y = y_top + k;
        if (y >= 0 && y < Vga::kHeight)
          PutPixel(ui, static_cast<uint16_t>(x), static_cast<uint16_t>(y), lump[p + 3 + static_cast<size_t>(k)]);
      }
    }
  }
  return 0;
}

int16_t Showframe(UiContext& ui, int32_t frame_number) {
  Machine& m = ui.machine;
  int16_t f = static_cast<int16_t>(frame_number);
  LookedUpName prefix = FrameName(ui, f);
  if (prefix.kind == NameKind::None) return -1;
  if (prefix.kind == NameKind::Error) {
    Printwindow(ui, "Not a valid frame number!", kErrorAttr);
    return -1;
  }
  const HeapBuffer palette_buffer(m.heap, kPaletteBytes);
  if (!palette_buffer) OutOfMemoryExit(ui, "in Showframe");
  uint8_t* const palette = palette_buffer.Get();

  LumpEntry entry;
  if (!FindLump(ui, "PLAYPAL", entry)) {
    Printwindow(ui, "Could not find the default palette!", kErrorAttr);
    return -1;
  }
  // A palette lump shorter than 768 bytes leaves the rest black; one that
  // cannot be read shows nothing.
  Status read;
  ReadLump(ui, entry, 0, palette, kPaletteBytes, &read);
  if (!read.Ok()) {
    Printwindow(ui, LumpReadFailure(ui, entry, read), kErrorAttr);
    return -1;
  }
  for (size_t i = 0; i < kPaletteBytes; ++i) palette[i] = static_cast<uint8_t>(palette[i] / 4);

  // The picture name: the frame's prefix and a rotation character, '0' for
  // a picture seen from every direction.
  std::string name = prefix.text + '0';
  bool found = FindLump(ui, name, entry, LumpSpace::Sprites);
  if (!found) {
    name.back() = '1';
    found = FindLump(ui, name, entry, LumpSpace::Sprites);
  }
  if (!found) {
    name.back() = '5';
    found = FindLump(ui, name, entry, LumpSpace::Sprites);
  }
  if (!found) {
    Printwindow(ui, "Could not find frame in the HERETIC.WAD file!", kErrorAttr);
    return -1;
  }

  SetGraphicsMode(ui);
  SetPalette(ui, palette);
  int rotation = 1;
  // While p plays the chain: the frame shown steps on when its time is up.
  std::optional<FrameAnimation> animation;
  auto duration = [&ui](int16_t frame) { return ui.tables.Frame(frame).Field(frame_field::Duration); };
  for (;;) {
    ClearGraphicsScreen(ui);
    bool mirrored = false;
    if (name.back() != '0') {
      name.back() = static_cast<char>('0' + rotation);
      if (!FindLump(ui, name, entry, LumpSpace::Sprites)) {
        name.back() = static_cast<char>('0' + kRotationMirror[rotation]);
        if (!FindLump(ui, name, entry, LumpSpace::Sprites)) break;
        mirrored = true;
      }
    }
    // A picture without rotations is drawn as it is stored.
    if (DrawPicture(ui, entry, mirrored, &read) == -1) break;

    bool next = false;
    if (animation) {
      // Any key or click stops it on the frame shown, and does nothing else.
      next = animation->Wait(ui) == FrameAnimation::Event::Due;
      if (!next) animation.reset();
    } else if (PollInput(ui, 0) == 1) {
      const int key = m.ReadKeyNoEcho();
      if (key == 0) {
        const int scan_code = m.ReadKeyNoEcho();
        if (name.back() != '0') {
          if (scan_code == scan::Right) rotation = rotation == 1 ? 8 : rotation - 1;
          else if (scan_code == scan::Left) rotation = rotation == 8 ? 1 : rotation + 1;
        }
      } else if (key == key::Esc) {
        break;
      } else if (key == ' ') {
        next = true;
      } else if (key == 'p' || key == 'P') {
        animation.emplace(ui, duration(f), ui.Profile().frameCount);
      }
    } else if (RightClickEnded(ui)) {
      break;
    } else if (LeftClickEnded(ui)) {
      next = true;
    }
    if (!next) continue;

    const int32_t g = ui.tables.Frame(f).Field(frame_field::NextFrame);
    if (g == 0) break;
    f = static_cast<int16_t>(g);
    prefix = FrameName(ui, f);
    if (prefix.kind != NameKind::Found) break;
    name = prefix.text + '0';
    // Without a '0' picture the frame has rotations: the kept rotation is
    // looked up on the next pass.
    if (!FindLump(ui, name, entry, LumpSpace::Sprites)) name.back() = '1';
    if (animation) animation->Next(ui, duration(f));
  }

  SetTextMode(ui);
  SelectEditorTextMode(ui);
  HideCursor(ui);
  // A picture that could not be read ended the viewer: said in text mode.
  if (!read.Ok()) Printwindow(ui, LumpReadFailure(ui, entry, read), kErrorAttr);
  return 0;
}

}  // namespace qav
