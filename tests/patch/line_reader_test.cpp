// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "patch/patch_file.h"
#include "support/test_support.h"

namespace qav::test {
namespace {

TEST(FindByte, FindsTheFirstAtEveryPlaceInAWord) {
  // Eight bytes at a time: the byte sought at each place of the first three
  // words and of a short tail, with bytes around it that differ from it by
  // the high bit alone (0x8A for a line feed) or that hold it again later.
  for (const char c : {'\n', '='}) {
    for (size_t size = 0; size <= 21; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        std::string text(size, static_cast<char>(c ^ 0x80));
        if (at < size) text[at] = c;
        if (at + 1 < size) text[size - 1] = c;
        if (at > 0) text[at - 1] = static_cast<char>(c + 1);
        EXPECT_EQ(FindByte(text.data(), size, c), at) << "size " << size << ", at " << at;
      }
    }
  }
}

TEST(SplitLine, Results) {
  struct Case {
    std::string line;
    SplitResult result;
    std::string name, value;
  };
  const Case cases[] = {
      {"Hit points = 5\r\n", SplitResult::Assignment, "Hit points", "5\r\n"},
      {"Hit points=5\n", SplitResult::Assignment, "Hit points", "5\n"},
      {"a \t= \t b c  \n", SplitResult::Assignment, "a", "b c  \n"},  // the value keeps its trailing blanks
      {"x = = y\n", SplitResult::Assignment, "x", "= y\n"},          // the first "=" splits
      {"Thing 12 (Mummy)\r\n", SplitResult::TwoWords, "Thing", "12 (Mummy)\r\n"},
      {"Text\t0  5\n", SplitResult::TwoWords, "Text", "0  5\n"},
      {"Hit points =  \r\n", SplitResult::NoValue, "Hit points", ""},
      {"=\n", SplitResult::NoValue, "", ""},
      {"= 5\n", SplitResult::NoName, "", ""},
      {"  = 5\n", SplitResult::NoName, "", ""},
      {"Thing\r\n", SplitResult::SingleWord, "", ""},
      {"Thing   \n", SplitResult::SingleWord, "", ""},
      {"Thing", SplitResult::SingleWord, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string_view name, value;
    EXPECT_EQ(SplitLine(c.line, name, value), c.result);
    if (c.result == SplitResult::Assignment || c.result == SplitResult::TwoWords) {
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(value, c.value);
    }
    if (c.result == SplitResult::NoValue) {
      EXPECT_EQ(name, c.name);
    }
  }
}

// Reads every line of `content` with a buffer of `size`; each line is
// listed with the line number after it was read.
std::vector<std::pair<std::string, int>> ReadAll(const std::string& content, size_t size, const char* mode) {
  TempDir dir;
  WriteFile(dir.File("f"), content);
  auto file = DosFile::Open(dir.File("f"), mode);
  LineInput input(*file);
  std::vector<std::pair<std::string, int>> lines;
  std::string_view line;
  int64_t number = 0;
  while (ReadLine(line, size, number, input) == 1) lines.emplace_back(line, static_cast<int>(number));
  return lines;
}

TEST(ReadLine, SkipsBlanksAndCommentsAndCountsLines) {
  using Lines = std::vector<std::pair<std::string, int>>;
  // A last line without a line end is read as if it had one.
  EXPECT_EQ(ReadAll("\n \t\n# one\n  a = 1\r\n#x\n\t#y\nb # c\nlast", 120, "rb"),
            (Lines{{"a = 1\r\n", 4}, {"b # c\n", 7}, {"last\n", 8}}));
  EXPECT_EQ(ReadAll("# only a comment", 80, "rb"), Lines{});
  // Text mode delivers CR LF as a line feed.
  EXPECT_EQ(ReadAll("k = v\r\n\r\nw\r\n", 80, "r"), (Lines{{"k = v\n", 1}, {"w\n", 3}}));
  EXPECT_EQ(ReadAll("", 80, "rb"), Lines{});
  EXPECT_EQ(ReadAll("# only\n\n", 80, "rb"), Lines{});
  // A line longer than the buffer is cut there; its rest is skipped.
  EXPECT_EQ(ReadAll("abcdefghij\nz\n", 8, "rb"), (Lines{{"abcdefg", 1}, {"z\n", 2}}));
  EXPECT_EQ(ReadAll("abcdef\n", 8, "rb"), (Lines{{"abcdef\n", 1}}));
  // A cut last line without a line end is cut like any other.
  EXPECT_EQ(ReadAll("abcdefghij", 8, "rb"), (Lines{{"abcdefg", 1}}));
}

// The file is read in blocks: lines, comments and cut lines that run
// across the end of a block read as they do anywhere else.
TEST(ReadLine, LinesAcrossTheEndOfABlock) {
  using Lines = std::vector<std::pair<std::string, int>>;
  const std::string long_line(300, 'y');
  for (const int shift : {-9, -3, -2, -1, 0, 1, 5}) {
    SCOPED_TRACE(shift);
    // A comment that ends `shift` bytes from the end of the first block.
    const std::string comment = "#" + std::string(static_cast<size_t>(static_cast<int>(LineInput::kFirstBlockSize) + shift - 2), 'x') + "\n";
    EXPECT_EQ(ReadAll(comment + "a = 1\r\n" + long_line + "\nb = 2\n# end\n", 120, "rb"),
              (Lines{{"a = 1\r\n", 2}, {long_line.substr(0, 119), 3}, {"b = 2\n", 4}}));
    EXPECT_EQ(ReadAll(comment + long_line + "\nc\n", 120, "rb"), (Lines{{long_line.substr(0, 119), 2}, {"c\n", 3}}));
  }
}

// A file far longer than the small blocks it is first read in (the buffer
// grows on the way, keeping the bytes not yet taken): every line arrives
// whole and in order, with its number.
TEST(ReadLine, ALongFileArrivesWhole) {
  using Lines = std::vector<std::pair<std::string, int>>;
  std::string content;
  Lines expected;
  for (int i = 0; static_cast<size_t>(content.size()) < 40 * LineInput::kFirstBlockSize; ++i) {
    const std::string line = "k" + std::string(static_cast<size_t>(i % 97), 'x') + " = " + std::to_string(i) + "\r\n";
    content += line;
    expected.emplace_back(line, i + 1);
  }
  EXPECT_TRUE(ReadAll(content, 120, "rb") == expected);
}

// Names are kept as typed, however long; only a name without an extension
// gets ".qav".
TEST(FixPatchName, NamesAsTyped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"mypatch", "mypatch.qav"},
      {"monster-tweaks.txt", "monster-tweaks.txt"},
      {"verylongname", "verylongname.qav"},
      {"verylongname.text", "verylongname.text"},
      {"a.b.c", "a.b.c"},
      {"a.", "a."},
      {"c:\\x\\patch", "c:\\x\\patch.qav"},
      {"dir.d/verylongname", "dir.d/verylongname.qav"},  // a dot in a directory is no extension
      {"c:longername1", "c:longername1.qav"},
      {"dir/", "dir/.qav"},
      {"ünïcødé", "ünïcødé.qav"},
      {"My Mod (final)", "My Mod (final).qav"},
  };
  for (const Case& c : cases) {
    std::string path = c.in;
    FixPatchName(path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

TEST(BuildPatchPath, PatchDirectoryRule) {
  Session session;
  UiContext& ui = session.qav;
  struct Case {
    std::string patchdir, name, path;
  };
  // The separator added between the directory and the name is the host's.
  const std::string sep(1, host::kSeparator);
  const Case cases[] = {
      {"", "mypatch", "mypatch.qav"},
      {"d:\\patches", "fix", "d:\\patches" + sep + "fix.qav"},
      {"patches", "sub\\fix", "patches" + sep + "sub\\fix.qav"},
      {"patches", "\\abs\\fix", "\\abs\\fix.qav"},
      {"patches", "/abs/fix", "/abs/fix.qav"},
      {"patches", "c:\\x\\patch", "c:\\x\\patch.qav"},
      // A directory that ends in a separator is not given a second one.
      {"d:\\patches\\", "fix", "d:\\patches\\fix.qav"},
      {"patches/", "fix", "patches/fix.qav"},
  };
  for (const Case& c : cases) {
    ui.settings.patchdir = c.patchdir;
    EXPECT_EQ(BuildPatchPath(ui, c.name), c.path) << c.name;
  }
  // No length limit: a path as long as the host takes.
  ui.settings.patchdir = std::string(300, 'd');
  EXPECT_EQ(BuildPatchPath(ui, std::string(200, 'n')), std::string(300, 'd') + sep + std::string(200, 'n') + ".qav");
}

}  // namespace
}  // namespace qav::test
