// SPDX-License-Identifier: GPL-2.0-or-later
// Text for a standard stream: where a UTF-8 character split between two
// writes is cut, and that a stream that is no console gets the bytes as
// they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/console_stream.h"

namespace qav {
namespace {

TEST(ConsoleStream, AnUnfinishedCharacterAtTheEndIsCutOff) {
  const struct {
    const char* text;
    size_t whole;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"D\xC3\xA9mo", 5},         // é whole
      {"D\xC3", 1},                // é's lead byte alone
      {"\xE2\x94", 0},             // two of ─'s three bytes
      {"x\xE2\x94\x80", 4},        // ─ whole
      {"x\xF0\x9F\x98", 1},        // three of a four-byte character
      {"x\xF0\x9F\x98\x80", 5},    // the four-byte character whole
      {"x\x80\x80\x80\x80", 5},    // stray continuation bytes: not held back
      {"x\xFF", 2},                // no lead byte at all
  };
  for (const auto& c : cases) EXPECT_EQ(WholeUtf8Length(c.text), c.whole) << c.text;
}

TEST(ConsoleStream, AFileGetsTheBytesAsTheyAre) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ConsoleStream stream(file);
  // A character split between two writes, and a line end as it was.
  ASSERT_TRUE(stream.Write("Window D\xC3"));
  ASSERT_TRUE(stream.Write("\xA9mo\n\xE2\x94\x80"));
  std::rewind(file);
  std::string back(64, '\0');
  back.resize(std::fread(back.data(), 1, back.size(), file));
  std::fclose(file);
  EXPECT_EQ(back, "Window D\xC3\xA9mo\n\xE2\x94\x80");
}

}  // namespace
}  // namespace qav
