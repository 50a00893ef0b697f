// SPDX-License-Identifier: GPL-2.0-or-later
// Every read and write path of the program with a failure at each of its
// host calls in turn (the host layer's fault seam, host::PlanFault): the
// batch options, the first run that makes the edit copy, and the editor's
// w, s, l and z. Call N fails for N = 1, 2, ... until the path runs to its
// end without meeting the fault, with EIO, ENOSPC, EINTR and a short count.
// After every run: heretic.exe is as it was; the edit copy and the patch are
// each the old file or the whole new one, byte for byte; no other file is
// left; a failure has its message and (batch) a status that is not 0; a run
// that ends with 0 did all it was asked; and after a failed w the edits are
// still pending.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/editor_fixture.h"
#include "data/tables.h"
#include "host/host.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

using Files = std::map<std::string, std::string>;

Files FilesIn(const std::string& directory) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// The demo game, made once and written from memory into each run's
// directory.
const Files& DemoGame() {
  static const Files files = [] {
    TempDir dir;
    WriteDemoGame(dir.Path());
    return FilesIn(dir.Path());
  }();
  return files;
}

void Write(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) WriteFile(dir.File(name), bytes);
}

// A patch that changes every frame's duration and one text: long enough to
// take the patch reader several reads of its file.
std::string BigPatch() {
  std::string patch = "Patch File for QAV v1.0\r\n\r\nHeretic version = 10\r\nPatch format = 1\r\n";
  for (int frame = 0; frame < 1204; ++frame)
    patch += "\r\nFrame " + std::to_string(frame) + "\r\nDuration = 150\r\n";
  patch += "\r\nText 0 3\r\nQAV\r\n";
  return patch;
}

struct FaultKind {
  const char* name;
  host::Fault fault;
};
const FaultKind kKinds[] = {
    {"EIO", {0, EIO, false, {}}},
    {"ENOSPC", {0, ENOSPC, false, {}}},
    {"EINTR", {0, EINTR, false, {}}},
    {"short", {0, 0, true, {}}},
};

// Whether every file of `after` is the old one or the new one of its name
// (or one that a path of two steps has after its first: `between`), and
// no name is there that none has.
void ExpectOldOrNew(const Files& before, const Files& clean, const Files& after, const std::string& what,
                    const Files& between = {}) {
  for (const auto& [name, bytes] : after) {
    const auto old_file = before.find(name);
    const auto new_file = clean.find(name);
    const auto step_file = between.find(name);
    const bool is_old = old_file != before.end() && old_file->second == bytes;
    const bool is_new = new_file != clean.end() && new_file->second == bytes;
    const bool is_between = step_file != between.end() && step_file->second == bytes;
    EXPECT_TRUE(is_old || is_new || is_between) << what << ": " << name << " is neither the old file nor the new one ("
                                  << bytes.size() << " bytes)";
  }
  for (const auto& [name, bytes] : before)
    if (clean.contains(name)) {
      EXPECT_TRUE(after.contains(name)) << what << ": " << name << " was lost";
    }
  EXPECT_EQ(after.at("heretic.exe"), before.at("heretic.exe")) << what;
}

bool SaysWhy(const std::string& output) {
  for (const char* word : {"Error", "failed", "Cannot", "cannot", "not written", "in use", "shorter"})
    if (output.find(word) != std::string::npos) return true;
  return false;
}

// ---- Batch runs

struct BatchPath {
  const char* name;
  std::function<Files()> files;  // the directory before the run
  std::vector<std::string> args;
  std::string keys;  // console answers
  // Files a run may leave after the first of its steps, when a later one
  // fails (the first run's edit copy, made before the patch is loaded).
  std::function<Files()> between = [] { return Files{}; };
};

Files WithEditCopy() {
  Files files = DemoGame();
  files["qavedits.exe"] = files["heretic.exe"];
  files["qav.ini"] = "# the configuration is read in every run\r\nsbirq = 5\r\n";
  return files;
}

// An edit copy with changes in it, for -save to have something to write.
Files WithChanges() {
  Files files = WithEditCopy();
  std::string& edit = files["qavedits.exe"];
  const TableProfile p{};
  for (int i = 0; i < 40; ++i) edit[static_cast<size_t>(p.frameOffset + i * p.frameSize + 8)] = 3;
  return files;
}

const BatchPath kBatchPaths[] = {
    {"load", [] { Files f = WithEditCopy(); f["cut.qav"] = BigPatch(); return f; }, {".", "-load", "cut"}, ""},
    {"reload and load", [] { Files f = WithChanges(); f["cut.qav"] = BigPatch(); return f; },
     {".", "-reload", "-load", "cut"}, ""},
    {"save to a new name", WithChanges, {".", "-save", "fix"}, ""},
    {"save over a patch", [] { Files f = WithChanges(); f["fix.qav"] = "the old patch"; return f; },
     {".", "-save", "fix"}, "y"},
    {"first run", [] { Files f = DemoGame(); f["cut.qav"] = BigPatch(); return f; }, {".", "-load", "cut"}, "y",
     [] { return Files{{"qavedits.exe", DemoGame().at("heretic.exe")}}; }},
};

struct BatchResult {
  int code = 0;
  uint64_t calls = 0;  // the host calls counted
  std::string output;
  Files files;
};

BatchResult RunBatch(const BatchPath& path, std::optional<host::Fault> fault) {
  TempDir dir;
  Write(dir, path.files());
  BatchResult result;
  {
    Session s(FarHeap::kDefaultCapacity, path.keys);
    host::PlanFault(fault);
    result.code = s.Run(path.args);
    result.calls = host::FaultCallsMade();
    host::PlanFault(std::nullopt);
    result.output = s.console->output + s.console->errors;
  }
  result.files = FilesIn(dir.Path());
  return result;
}

TEST(FaultSuite, BatchRunsHoldAtEveryFailedCall) {
  for (const BatchPath& path : kBatchPaths) {
    const Files before = path.files();
    const BatchResult clean = RunBatch(path, std::nullopt);
    ASSERT_EQ(clean.code, 0) << path.name << ": " << clean.output;
    for (const FaultKind& kind : kKinds) {
      for (uint64_t n = 1;; ++n) {
        host::Fault fault = kind.fault;
        fault.call = n;
        const BatchResult run = RunBatch(path, fault);
        const bool met = run.calls >= n;
        const std::string what = std::string(path.name) + ", " + kind.name + " at call " + std::to_string(n);
        ExpectOldOrNew(before, clean.files, run.files, what, path.between());
        if (run.code == 0) {
          // Success: all of it done, nothing half.
          EXPECT_EQ(run.files, clean.files) << what << ": status 0, but not all was done\n" << run.output;
        } else {
          EXPECT_TRUE(SaysWhy(run.output)) << what << ": status " << run.code << " without a message\n"
                                           << run.output;
          // The status is that of what failed: a read of the patch (4), of
          // a game file or qav.ini (3), a write (5). No other QAV runs, so
          // none has the edit copy.
          const auto says = [&run](const char* text) { return run.output.find(text) != std::string::npos; };
          int expected = run.code;
          if (says("Error reading cut.qav.")) expected = ExitCode(ExitStatus::PatchErrors);
          else if (says("Error reading") || says("Creation failed") || says("Cannot lock"))
            expected = ExitCode(ExitStatus::GameFiles);
          else if (says("Error writing")) expected = ExitCode(ExitStatus::WriteFailed);
          EXPECT_EQ(run.code, expected) << what << "\n" << run.output;
          EXPECT_FALSE(says("in use by another QAV")) << what << "\n" << run.output;
        }
        // A call made again on EINTR, as the system's own, never fails.
        if (kind.fault.error == EINTR) {
          EXPECT_EQ(run.code, 0) << what << "\n" << run.output;
        }
        if (::testing::Test::HasFailure()) return;
        if (!met) break;
      }
    }
  }
}

// The read error of a patch: nothing of it reaches the edit copy, and the
// message names the file and the reason.
TEST(FaultSuite, APatchThatCannotBeReadChangesNothing) {
  const BatchPath& load = kBatchPaths[0];
  const Files before = load.files();
  bool seen = false;
  for (uint64_t n = 1; !seen; ++n) {
    const BatchResult run = RunBatch(load, host::Fault{n, EIO, false, {}});
    ASSERT_GE(run.calls, n) << "no read of cut.qav failed";
    if (run.output.find("Error reading cut.qav.") == std::string::npos) continue;
    seen = true;
    EXPECT_NE(run.output.find("Error reading cut.qav. (Input/output error)\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.code, ExitCode(ExitStatus::PatchErrors));
    EXPECT_EQ(run.files.at("qavedits.exe"), before.at("qavedits.exe"));
  }
  // A short read (the file cut under the reader) is one too.
  for (uint64_t n = 1;; ++n) {
    const BatchResult run = RunBatch(load, host::Fault{n, 0, true, {}});
    ASSERT_GE(run.calls, n) << "no short read of cut.qav was reported";
    if (run.output.find("Error reading cut.qav. (File ended before its size)") == std::string::npos) continue;
    EXPECT_EQ(run.code, ExitCode(ExitStatus::PatchErrors));
    EXPECT_EQ(run.files.at("qavedits.exe"), before.at("qavedits.exe"));
    break;
  }
}

#ifndef _WIN32
// A new file that cannot be given the old one's permissions (the look at
// them or the change fails) is written all the same, and the run says so.
TEST(FaultSuite, PermissionsThatCannotBeKeptAreSaid) {
  for (const BatchPath* path : {&kBatchPaths[0], &kBatchPaths[3]}) {
    const BatchResult clean = RunBatch(*path, std::nullopt);
    int warned = 0;
    for (uint64_t n = 1;; ++n) {
      const BatchResult run = RunBatch(*path, host::Fault{n, EIO, false, {}});
      if (run.calls < n) break;
      if (run.output.find(std::string(path == &kBatchPaths[0] ? "\n" : " ") + "(The permissions of " +
                          (path == &kBatchPaths[0] ? "./qavedits.exe" : "fix.qav") + " could not be kept.)\n") ==
          std::string::npos)
        continue;
      ++warned;
      EXPECT_EQ(run.code, 0) << path->name << ", call " << n << "\n" << run.output;
      EXPECT_EQ(run.files, clean.files) << path->name << ", call " << n;
    }
    // The look at the old file's permissions, and their change.
    EXPECT_EQ(warned, 2) << path->name;
  }
}

// Another program moves a file onto the edit copy's name (a backup put
// back) at each host call of a -load in turn: that file is never written
// over. Either it came before QAV opened the edit copy (it is then the edit
// copy, which takes the patch), or after the new edit copy was in place, or
// the write says the edit copy was replaced and writes nothing. (A file is
// moved over an open one on POSIX systems only.)
TEST(FaultSuite, AFileMovedOntoTheEditCopyDuringAWriteIsKept) {
  const BatchPath& load = kBatchPaths[0];
  const std::string backup(kHereticV10ExeSize, 'b');
  const std::string patched_backup = [&] {
    BatchPath on_backup = load;
    on_backup.files = [&] {
      Files f = load.files();
      f["qavedits.exe"] = backup;
      return f;
    };
    return RunBatch(on_backup, std::nullopt).files.at("qavedits.exe");
  }();
  ASSERT_NE(patched_backup, backup);
  for (uint64_t n = 1;; ++n) {
    TempDir dir;
    Files files = load.files();
    files["backup.exe"] = backup;
    Write(dir, files);
    host::Fault fault;
    fault.call = n;
    fault.action = [&dir] { std::filesystem::rename(dir.File("backup.exe"), dir.File("qavedits.exe")); };
    int code = 0;
    uint64_t calls = 0;
    std::string output;
    {
      Session s;
      host::PlanFault(fault);
      code = s.Run(load.args);
      calls = host::FaultCallsMade();
      host::PlanFault(std::nullopt);
      output = s.console->output;
    }
    if (calls < n) break;
    const std::string what = "the backup moved at call " + std::to_string(n) + "\n" + output;
    const Files after = FilesIn(dir.Path());
    const bool opened_as_the_edit_copy = code == 0 && after.at("qavedits.exe") == patched_backup;
    EXPECT_TRUE(after.at("qavedits.exe") == backup || opened_as_the_edit_copy)
        << what << ": the backup was written over";
    EXPECT_EQ(after.size(), files.size() - 1) << what << ": a file was left";
    if (code != 0) {
      EXPECT_EQ(code, ExitCode(ExitStatus::WriteFailed)) << what;
      EXPECT_NE(output.find("qavedits.exe was replaced by another program; not written!"), std::string::npos)
          << what;
    }
    if (::testing::Test::HasFailure()) return;
  }
}
#endif

// Two saves of one new patch name at once: a second QAV (on a game
// directory of its own, with the same patch directory) saves the name at
// each host call of the first one's -save in turn. Never both say
// "written": the one that finds the name taken asks (and here is told no),
// and the patch is the whole one of whichever wrote it.
TEST(FaultSuite, TwoSavesOfOneNewNameNeverBothWrite) {
  TempDir other;
  Files theirs = WithEditCopy();
  const TableProfile p{};
  for (int i = 0; i < 20; ++i)
    theirs["qavedits.exe"][static_cast<size_t>(p.thingOffset + i * p.thingSize + 8)] = 9;
  for (uint64_t n = 1;; ++n) {
    TempDir dir;
    Write(dir, WithChanges());
    for (const auto& entry : std::filesystem::directory_iterator(other.Path())) std::filesystem::remove(entry);
    Files second = theirs;
    second["qav.ini"] = "patchdir = " + dir.Path() + "\r\n";
    Write(other, second);
    std::string their_output;
    host::Fault fault;
    fault.call = n;
    fault.action = [&] {
      host::ChangeDirectory(other.Path());
      Session s(FarHeap::kDefaultCapacity, "n");
      EXPECT_EQ(s.Run({".", "-save", "fix"}) == 0, true) << "the other save failed: " << s.console->output;
      their_output = s.console->output;
      host::ChangeDirectory(dir.Path());
    };
    int code = 0;
    uint64_t calls = 0;
    std::string output;
    {
      Session s(FarHeap::kDefaultCapacity, "n");
      host::PlanFault(fault);
      code = s.Run({".", "-save", "fix"});
      calls = host::FaultCallsMade();
      host::PlanFault(std::nullopt);
      output = s.console->output;
    }
    if (calls < n) break;
    const std::string what = "the other save at call " + std::to_string(n) + "\n" + output + "\n" + their_output;
    const bool mine = output.find("fix.qav written.") != std::string::npos;
    const bool ours = their_output.find("fix.qav written.") != std::string::npos;
    EXPECT_FALSE(mine && ours) << what;
    EXPECT_TRUE(mine || ours) << what;
    if (!mine) {
      EXPECT_EQ(code, ExitCode(ExitStatus::WriteFailed)) << what;
    }
    const std::string patch = ReadFile(dir.File("fix.qav"));
    EXPECT_NE(patch.find(mine ? "Frame 0" : "Thing 1"), std::string::npos) << what << "\n" << patch;
    EXPECT_EQ(patch.find(mine ? "Thing 1" : "Frame 0"), std::string::npos) << what << "\n" << patch;
    if (::testing::Test::HasFailure()) return;
  }
}

// ---- The editor's commands

struct EditorPath {
  const char* name;
  // Keys after the About box up to the command's message; the fault is
  // planned just before them.
  std::function<void(HeadlessFrontEnd&)> keys;
  std::function<Files()> files;
};

const EditorPath kEditorPaths[] = {
    {"w", [](HeadlessFrontEnd& f) { f.Key('w'); }, WithEditCopy},
    {"s", [](HeadlessFrontEnd& f) { f.Key('s').Text("fix").Key(key::Enter); }, WithEditCopy},
    {"l", [](HeadlessFrontEnd& f) { f.Key('l').Text("cut").Key(key::Enter); },
     [] { Files f = WithEditCopy(); f["cut.qav"] = BigPatch(); return f; }},
    {"z", [](HeadlessFrontEnd& f) { f.Key('z'); }, WithChanges},
};

struct EditorResult {
  uint64_t calls = 0;
  std::string message;  // rows 25 and 26 while the command's message is up
  int16_t pending = 0;
  std::vector<uint8_t> before;  // the tables before the command
  std::vector<uint8_t> after;
  Files files;
};

// A row of the message window without its frame: its ASCII text, trimmed.
std::string Trimmed(const std::string& row) {
  std::string text;
  for (const char c : row)
    if (c >= 0x20 && c < 0x7F) text += c;
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

EditorResult RunEditor(const EditorPath& path, std::optional<host::Fault> fault) {
  TempDir dir;
  Write(dir, path.files());
  EditorResult result;
  {
    Session s;
    s.machine.clock.Set(1000);
    HeadlessFrontEnd& f = *s.front;
    f.Key(' ');  // the About box
    f.Call([&](Machine&) {
      // An edit of its own, which w writes and z takes back.
      s.qav.tables.Thing(0).SetField(thing_field::HitPoints, 4242);
      s.qav.changesPending = 1;
      result.before = TableSnapshot(s.qav);
      host::PlanFault(fault);
    });
    path.keys(f);
    f.Call([&](Machine&) {
      result.calls = host::FaultCallsMade();
      host::PlanFault(std::nullopt);
      result.message = Trimmed(s.Row(25)) + "|" + Trimmed(s.Row(26));
      result.pending = s.qav.changesPending;
      result.after = TableSnapshot(s.qav);
    });
    f.Key(' ').Key(key::Esc).Key('y');
    try {
      s.Run({});
    } catch (const ScriptEnded&) {
    }
    host::PlanFault(std::nullopt);
  }
  result.files = FilesIn(dir.Path());
  return result;
}

TEST(FaultSuite, EditorCommandsHoldAtEveryFailedCall) {
  for (const EditorPath& path : kEditorPaths) {
    const Files before = path.files();
    const EditorResult clean = RunEditor(path, std::nullopt);
    ASSERT_FALSE(SaysWhy(clean.message)) << path.name << ": " << clean.message;
    for (const FaultKind& kind : kKinds) {
      for (uint64_t n = 1;; ++n) {
        host::Fault fault = kind.fault;
        fault.call = n;
        const EditorResult run = RunEditor(path, fault);
        const bool met = run.calls >= n;
        const std::string what = std::string(path.name) + ", " + kind.name + " at call " + std::to_string(n) +
                                 ": " + run.message;
        ExpectOldOrNew(before, clean.files, run.files, what);
        // The first line says whether it was done (the second may warn
        // of permissions that could not be kept).
        const bool failed = run.message.substr(0, run.message.find('|')) !=
                            clean.message.substr(0, clean.message.find('|'));
        if (failed) {
          EXPECT_TRUE(SaysWhy(run.message)) << what << " (the command's own message was " << clean.message << ")";
          // What failed changed nothing: the tables, the pending edits and
          // the files stay as they were.
          EXPECT_EQ(run.after == run.before, true) << what << ": the tables changed";
          EXPECT_EQ(run.pending, 1) << what;
          for (const char* name : {"qavedits.exe", "fix.qav"}) {
            const auto old_file = before.find(name);
            const auto now = run.files.find(name);
            EXPECT_EQ(old_file == before.end(), now == run.files.end()) << what << ": " << name;
            if (old_file != before.end() && now != run.files.end()) {
              EXPECT_TRUE(old_file->second == now->second) << what << ": " << name << " changed";
            }
          }
        } else {
          EXPECT_EQ(run.files, clean.files) << what << ": the command said it was done, but not all was";
          EXPECT_TRUE(run.after == clean.after) << what;
          EXPECT_EQ(run.pending, clean.pending) << what;
        }
        if (kind.fault.error == EINTR) {
          EXPECT_FALSE(failed) << what;
        }
        if (::testing::Test::HasFailure()) return;
        if (!met) break;
      }
    }
  }
}

}  // namespace
}  // namespace qav::test
