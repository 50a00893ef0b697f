// SPDX-License-Identifier: GPL-2.0-or-later
// An in-process session on a headless machine: the scripted front end, a
// console that collects output and answers key reads, the machine, and the
// program's state of one layer (GameContext for data, UiContext for the
// popups, PageContext for the pages, Qav for the whole program), so that a
// suite starts no more of the program than it tests.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "testing/headless_front_end.h"

namespace qav::test {

template <typename Context>
struct BasicSession {
  explicit BasicSession(uint32_t heap_bytes = FarHeap::kDefaultCapacity, std::string console_keys = {},
                        bool has_pointer = true, bool has_audio = true)
      : front(nullptr),
        console(nullptr),
        machine(MakeFront(has_pointer, has_audio, &front), MakeConsole(std::move(console_keys), &console),
                heap_bytes),
        qav(machine) {
    front->Bind(machine);
  }
  // `front` and `console` stay owned by the machine.
  HeadlessFrontEnd* front;
  BufferConsole* console;
  Machine machine;
  Context qav;

  std::string Row(int row) const { return machine.vga.Text().RowText(row); }
  uint8_t Attr(int column, int row) const { return machine.vga.Text().AttrAt(column, row); }

 private:
  static std::unique_ptr<HeadlessFrontEnd> MakeFront(bool pointer, bool audio, HeadlessFrontEnd** out) {
    auto f = std::make_unique<HeadlessFrontEnd>(pointer, audio);
    *out = f.get();
    return f;
  }
  static std::unique_ptr<BufferConsole> MakeConsole(std::string keys, BufferConsole** out) {
    auto c = std::make_unique<BufferConsole>(std::move(keys));
    *out = c.get();
    return c;
  }
};

}  // namespace qav::test
