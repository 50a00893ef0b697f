// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA adapter as the program sees it through the video BIOS: the video
// mode (80 x 25 text, 80 x 50 text, or 320 x 200 in 256 colours), the mode
// 13h frame buffer at A000h and the 256 DAC registers.
//
// The frame buffer is the emulated PC's memory at physical address A0000h,
// where a real VGA shows it (Machine hands it over): memory that reads as
// zero and costs nothing until a picture is drawn into it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text_screen.h"

namespace qav {

enum class VideoMode : uint8_t { Text80x25, Text80x50, Graphics320x200 };

class Vga {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  // INT 10h AX=0003h selects Text80x25; the 8 x 8 font load after it gives
  // Text80x50; AX=0013h selects Graphics320x200. A text mode clears the text
  // screen; the graphics mode clears the frame buffer. Setting any mode loads
  // the default palette (mode 13h's 256 colours; the text modes ignore it).
  void SetMode(VideoMode mode);
  VideoMode Mode() const { return mode_; }
  // Whether any mode was ever selected: until then the program's console
  // output goes to the host's standard output.
  bool ModeEverSet() const { return mode_set_; }

  TextScreen& Text() { return text_; }
  const TextScreen& Text() const { return text_; }

  static constexpr uint32_t kFrameBufferAddress = 0xA0000;
  // `memory` is kWidth * kHeight bytes at kFrameBufferAddress.
  void AttachFrameBuffer(uint8_t* memory) { frame_ = memory; }
  uint8_t* FrameBuffer() { return frame_; }
  const uint8_t* FrameBuffer() const { return frame_; }
  uint8_t PixelAt(int x, int y) const { return frame_[static_cast<size_t>(y * kWidth + x)]; }

  // INT 10h AX=1012h: loads `count` DAC registers from `first` on; each
  // register takes three 6-bit components (values are masked to 0..63).
  void SetDacBlock(int first, int count, const uint8_t* rgb);
  // The DAC register's red, green and blue, 0..63 each.
  const uint8_t* Dac(int index) const { return &dac_[static_cast<size_t>(index) * 3]; }

 private:
  TextScreen text_;
  uint8_t* frame_ = nullptr;
  std::array<uint8_t, 768> dac_{};
  VideoMode mode_ = VideoMode::Text80x25;
  bool mode_set_ = false;
};

}  // namespace qav
