// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS file services' durable side, over the host: replacements that
// take a file's place whole or not at all, locks, and the end of waits on a
// termination signal.
#include <gtest/gtest.h>
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX  // the mingw C++ library defines it already
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/dos.h"
#include "host/host.h"
#include "support/files.h"

namespace qav {
namespace {

size_t Entries() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++n;
  return n;
}

std::unique_ptr<DosFile> Replacement(const char* path, const std::string& bytes) {
  auto file = DosFile::CreateReplacement(path, "wb");
  EXPECT_NE(file, nullptr);
  if (file) file->PutS(bytes);
  return file;
}

// Until Install the old file is untouched; a replacement dropped or
// refused leaves no trace; one installed without replacing never takes an
// existing file's place.
TEST(DosFileReplacement, TakesThePlaceWholeOrLeavesNoTrace) {
  test::TempDir dir;
  test::WriteFile("a.bin", "old");
  {
    auto file = Replacement("a.bin", "new");
    EXPECT_EQ(test::ReadFile("a.bin"), "old");
    EXPECT_EQ(Entries(), 2u);
  }
  EXPECT_EQ(test::ReadFile("a.bin"), "old");
  EXPECT_EQ(Entries(), 1u) << "a dropped replacement stays behind";

  auto file = Replacement("a.bin", "new");
  EXPECT_EQ(file->Install(false).code, OpenError::Exists);
  EXPECT_EQ(test::ReadFile("a.bin"), "old");
  EXPECT_EQ(Entries(), 1u);

  file = Replacement("a.bin", "new");
  ASSERT_EQ(file->Install().code, OpenError::None);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(test::ReadFile("a.bin"), "new");

  file = Replacement("b.bin", "fresh");
  ASSERT_EQ(file->Install(false).code, OpenError::None);
  file.reset();
  EXPECT_EQ(test::ReadFile("b.bin"), "fresh");
  EXPECT_EQ(Entries(), 2u);

  // Closing without installing is no success.
  file = Replacement("a.bin", "never");
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(test::ReadFile("a.bin"), "new");
  EXPECT_EQ(Entries(), 2u);
}

// A name as long as a file system takes one (255 bytes) is written new and
// replaced, though the name the new file is first written under adds its
// suffix to it; also when the bytes that do not fit would cut a two-byte
// character.
TEST(DosFileReplacement, TakesTheLongestNames) {
  test::TempDir dir;
  std::string accented;
  while (accented.size() + 2 <= 251) accented += "\xC3\xA9";  // é
  for (const std::string& name : {std::string(251, 'n') + ".qav", "x" + accented + ".wad"}) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    for (const char* bytes : {"new", "replaced"}) {
      auto file = Replacement(name.c_str(), bytes);
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(file->Install().code, OpenError::None);
      EXPECT_TRUE(file->Close());
      // Read back through the host layer, which takes UTF-8 names on every
      // host (the C++ library's narrow names are the code page's on Windows).
      auto back = DosFile::Open(name, "rb");
      ASSERT_NE(back, nullptr);
      std::string read(16, '\0');
      read.resize(back->Read(read.data(), read.size()));
      EXPECT_EQ(read, bytes);
      back.reset();
      EXPECT_EQ(Entries(), 1u);
    }
    // (A path made from UTF-8, which std::filesystem takes wide on Windows.)
    std::error_code error;
    EXPECT_TRUE(std::filesystem::remove(std::filesystem::path(std::u8string(name.begin(), name.end())), error))
        << error.message();
  }
}

// Transfers at an offset: a read there sees what the stream has written
// and not yet flushed, and the stream reads on where it was; a replacement
// is filled by a copy of another file's bytes and blocks laid over them,
// and a copy that the source cannot fill is a failed replacement.
TEST(DosFileAtOffsets, ReadCopyAndWriteWithoutMovingTheStream) {
  test::TempDir dir;
  // Several of the copy's 64 KB blocks, and a part one; distinct bytes.
  std::string source(200003, '\0');
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 + i / 251);
  test::WriteFile("source.bin", source);

  auto file = DosFile::Open("source.bin", "r+b");
  char bytes[4] = {};
  ASSERT_EQ(file->Read(bytes, 2), 2u);
  EXPECT_EQ(file->ReadAt(150000, bytes, 3), 3u);
  EXPECT_EQ(std::string(bytes, 3), source.substr(150000, 3));
  ASSERT_EQ(file->Read(bytes, 2), 2u);
  EXPECT_EQ(std::string(bytes, 2), source.substr(2, 2)) << "the stream's position moved";
  ASSERT_TRUE(file->Seek(0, SEEK_END));
  ASSERT_TRUE(file->PutS("tail"));
  EXPECT_EQ(file->Size(), static_cast<long>(source.size()) + 4);
  EXPECT_EQ(file->ReadAt(static_cast<long>(source.size()) + 1, bytes, 4), 3u) << "short at the end";
  EXPECT_EQ(std::string(bytes, 3), "ail");
  source += "tail";

  auto copy = DosFile::CreateReplacement("copy.bin", "w+b");
  ASSERT_TRUE(copy->CopyFrom(*file, 0, static_cast<long>(source.size())));
  EXPECT_TRUE(copy->WriteAt(70000, "XYZ", 3));
  EXPECT_TRUE(copy->WriteAt(static_cast<long>(source.size()) - 1, "!", 1));
  ASSERT_EQ(copy->Install().code, OpenError::None);
  ASSERT_TRUE(copy->Close());
  std::string expected = source;
  expected.replace(70000, 3, "XYZ");
  expected.back() = '!';
  EXPECT_TRUE(test::ReadFile("copy.bin") == expected);

  copy = DosFile::CreateReplacement("copy.bin", "w+b");
  EXPECT_FALSE(copy->CopyFrom(*file, 100000, static_cast<long>(source.size())));
  EXPECT_NE(copy->Install().code, OpenError::None);
  EXPECT_TRUE(test::ReadFile("copy.bin") == expected);
  EXPECT_EQ(Entries(), 2u) << "the failed replacement stayed behind";
}

// A file's lock is refused to every other handle, stays while the game runs
// with the stream closed, and is free again once released.
TEST(DosFileLock, IsExclusiveAndOutlivesItsStream) {
  test::TempDir dir;
  test::WriteFile("edit.exe", "x");
  auto first = DosFile::Open("edit.exe", "r+b");
  auto second = DosFile::Open("EDIT.EXE", "rb");
  std::optional<FileLock> lock = first->Lock();
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->Identity(), second->Identity());
  EXPECT_EQ(Dos().Identify("edit.exe"), lock->Identity());
  EXPECT_FALSE(second->Lock());
  first.reset();
  EXPECT_FALSE(second->Lock());
  // Another process is refused too.
  EXPECT_EXIT(_exit(DosFile::Open("edit.exe", "rb")->Lock() ? 1 : 0), testing::ExitedWithCode(0), "");
  lock.reset();
  EXPECT_TRUE(second->Lock());
}

// A child program gets each argument as it was given, whatever blanks,
// quotes and backslashes it holds (on Windows they travel quoted in one
// command line and are split again by the child), and its exit status
// comes back.
TEST(HostSpawn, ArgumentsArriveWordForWord) {
  test::TempDir dir;
  test::SetEnv("QAV_TEST_GAME_RECORDS", dir.Path());
  const std::vector<std::string> words = {
      "plain", "", "two words", "tab\there", "say \"hi\"", "\"", "back\\slash", "trailing\\",
      "quote after backslashes\\\\\"", "C:\\Program Files\\", "\\\\server\\share", "*?&|<>^%"};
  std::vector<std::string> args = {test::GameStandIn()};
  args.insert(args.end(), words.begin(), words.end());
  bool started = false;
  EXPECT_EQ(host::Spawn(test::GameStandIn(), args, nullptr, &started), 0);
  EXPECT_TRUE(started);
  test::UnsetEnv("QAV_TEST_GAME_RECORDS");
  std::string expected;
  for (const std::string& w : words) expected += "<" + w + ">\n";
  EXPECT_EQ(test::ReadFile(dir.File("args.txt")), expected);
  EXPECT_EQ(host::Spawn(dir.File("no-such-program"), {"no-such-program"}, nullptr, &started), -1);
  EXPECT_FALSE(started);
}

#ifdef _WIN32
// A read-only file is opened for reading only: for writing (in place, or
// made anew) it is refused and left as it is, whoever runs the program.
TEST(DosFileKinds, AReadOnlyFileIsNotOpenedForWriting) {
  test::TempDir dir;
  test::WriteFile("ro.exe", "kept");
  std::filesystem::permissions("ro.exe", std::filesystem::perms(0444));
  for (const char* mode : {"r+b", "wb", "w+b"}) {
    Status error;
    EXPECT_EQ(DosFile::Open("ro.exe", mode, &error), nullptr) << mode;
    EXPECT_EQ(error.code, OpenError::Other) << mode;
  }
  EXPECT_EQ(test::ReadFile("ro.exe"), "kept");
  EXPECT_NE(DosFile::Open("ro.exe", "rb"), nullptr);
  std::filesystem::permissions("ro.exe", std::filesystem::perms(0666));
}

// A replacement keeps the system attribute of the file it replaces (a new
// file would not get it from its directory); one with no old file is plain.
TEST(DosFileReplacement, KeepsTheSystemAttribute) {
  test::TempDir dir;
  test::WriteFile("sys.exe", "old");
  ASSERT_NE(SetFileAttributesW(L"sys.exe", FILE_ATTRIBUTE_SYSTEM), 0);
  for (const char* name : {"sys.exe", "new.exe"}) {
    auto file = Replacement(name, "new");
    ASSERT_EQ(file->Install().code, OpenError::None) << name;
    EXPECT_TRUE(file->Close());
  }
  EXPECT_EQ(test::ReadFile("sys.exe"), "new");
  EXPECT_NE(GetFileAttributesW(L"sys.exe") & FILE_ATTRIBUTE_SYSTEM, 0u);
  EXPECT_EQ(GetFileAttributesW(L"new.exe") & FILE_ATTRIBUTE_SYSTEM, 0u);
  SetFileAttributesW(L"sys.exe", FILE_ATTRIBUTE_NORMAL);
}
#endif

#ifndef _WIN32
// Only plain files are opened or replaced: a FIFO (whose open would wait
// for a writer), a device, a directory, or a link to one of them is
// refused at once and left as it is. Run apart, with an alarm, so that an
// open that waits fails the test instead of hanging it. The directory is
// the parent's, which removes it: the child ends with _exit, which runs no
// destructor.
TEST(DosFileKinds, OnlyPlainFilesAreOpenedOrReplaced) {
  test::TempDir dir;
  EXPECT_EXIT(
      {
        alarm(5);
        if (mkfifo("fifo.qav", 0644) != 0 || mkdir("dir.qav", 0755) != 0 || symlink("fifo.qav", "link.qav") != 0 ||
            symlink("/dev/null", "null.qav") != 0)
          _exit(10);
        for (const char* name : {"fifo.qav", "dir.qav", "link.qav", "null.qav", "/dev/null"}) {
          Status error;
          for (const char* mode : {"rb", "r+b"})
            if (DosFile::Open(name, mode, &error) != nullptr || error.code != OpenError::Other) _exit(11);
          if (DosFile::CreateReplacement(name, "wb", &error) != nullptr) _exit(12);
        }
        struct stat st {};
        if (lstat("fifo.qav", &st) != 0 || !S_ISFIFO(st.st_mode) || lstat("null.qav", &st) != 0 || !S_ISLNK(st.st_mode))
          _exit(13);
        if (stat("/dev/null", &st) != 0 || !S_ISCHR(st.st_mode) || Entries() != 4) _exit(14);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A program started with its standard streams closed gets them back on the
// null device: a file opened next never takes their numbers, output to
// them fails and input is at its end. (The directory is the parent's, as
// above.)
TEST(StandardStreams, ClosedOnesAreHeldOnTheNullDevice) {
  test::TempDir dir;
  EXPECT_EXIT(
      {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        host::SecureStandardStreams();
        const int fd = open("file", O_RDWR | O_CREAT, 0644);
        if (fd <= STDERR_FILENO) _exit(10);
        char c = 'x';
        if (write(STDOUT_FILENO, &c, 1) >= 0 || read(STDIN_FILENO, &c, 1) > 0) _exit(11);
        if (host::ReadConsoleKey() != -1) _exit(12);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// With termination signals caught, a signal ends the console's key read at
// once, and a child program's wait: the child gets the signal too.
TEST(TerminationSignals, EndTheConsoleReadAndTheChildsWait) {
  EXPECT_EXIT(
      {
        host::CatchTerminationSignals();
        int never[2];
        if (pipe(never) != 0 || dup2(never[0], STDIN_FILENO) < 0) _exit(10);
        const pid_t signaller = fork();
        if (signaller == 0) {
          usleep(100000);
          kill(getppid(), SIGHUP);
          _exit(0);
        }
        const int key = host::ReadConsoleKey();  // nothing ever arrives
        if (key != -1 || host::CaughtTerminationSignal() != SIGHUP) _exit(11);
        int ignored = 0;
        waitpid(signaller, &ignored, 0);
        const auto start = std::chrono::steady_clock::now();
        const int status = host::Spawn("/bin/sleep", {"sleep", "10"}, nullptr);
        const auto took = std::chrono::steady_clock::now() - start;
        if (status != -1 || took >= std::chrono::seconds(2)) _exit(12);
        // The child got the signal and is gone: no child is left, running
        // or unreaped.
        if (waitpid(-1, &ignored, WNOHANG) != -1 || errno != ECHILD) _exit(13);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}
#endif

#ifndef _WIN32
// The console's one-key question reads its key without echo and gives the
// terminal its own modes back afterwards: echo and line editing are on
// again for the shell. (On a pseudo-terminal of its own, in a child.)
TEST(ConsoleKey, TheTerminalGetsItsModesBack) {
  EXPECT_EXIT(
      {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(10);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0 || dup2(slave, STDIN_FILENO) < 0) _exit(11);
        termios before{};
        if (tcgetattr(STDIN_FILENO, &before) != 0 || (before.c_lflag & (ECHO | ICANON)) != (ECHO | ICANON)) _exit(12);
        if (write(master, "y", 1) != 1) _exit(13);
        if (host::ReadConsoleKey() != 'y') _exit(14);
        termios after{};
        if (tcgetattr(STDIN_FILENO, &after) != 0) _exit(15);
        if ((after.c_lflag & (ECHO | ICANON)) != (ECHO | ICANON)) _exit(16);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}
#endif

// Bytes that differ from their neighbours, so a block put at a wrong offset
// shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// A write that comes back short goes on from where it stopped, at the
// offset asked for plus what was written.
TEST(HostTransfers, AShortWriteGoesOnAtTheRightOffset) {
  test::TempDir dir;
  const std::string data = Pattern(100000);
  std::FILE* file = std::fopen("file", "w+b");
  ASSERT_NE(file, nullptr);
  host::PlanFault(host::Fault{1, 0, true, {}});
  host::Status status;
  EXPECT_EQ(host::WriteStreamAt(file, 5, data.data(), data.size(), &status), data.size());
  host::PlanFault(std::nullopt);
  EXPECT_TRUE(status.Ok()) << status.Reason();
  std::fclose(file);
  EXPECT_TRUE(test::ReadFile("file") == std::string(5, '\0') + data);
}

// The file-to-file copy goes on through a buffer where the system copies
// nothing itself (another file system, or none that can), and a source that
// ends before the range does is a failure: no bytes are made up for it.
TEST(HostTransfers, TheCopyGoesOnThroughABufferAndAShortSourceFails) {
  test::TempDir dir;
  const std::string data = Pattern(200000);
  test::WriteFile("from", data);
  std::FILE* from = std::fopen("from", "rb");
  std::FILE* to = std::fopen("to", "w+b");
  ASSERT_TRUE(from != nullptr && to != nullptr);
  host::Status status;
#ifdef __linux__
  // The first call of the copy is the system's own (copy_file_range).
  host::PlanFault(host::Fault{1, EXDEV, false, {}});
#endif
  EXPECT_EQ(host::CopyStreamRange(from, 0, to, 0, data.size(), &status), data.size());
  host::PlanFault(std::nullopt);
  EXPECT_TRUE(status.Ok()) << status.Reason();
  std::fflush(to);
  EXPECT_TRUE(test::ReadFile("to") == data);

  std::FILE* short_to = std::fopen("short", "w+b");
  ASSERT_NE(short_to, nullptr);
  EXPECT_EQ(host::CopyStreamRange(from, 0, short_to, 0, data.size() + 1000, &status), data.size());
  EXPECT_EQ(status.error, host::Status::kEndedEarly);
  EXPECT_EQ(status.Reason(), "File ended before its size");
  std::fclose(short_to);
  EXPECT_EQ(test::ReadFile("short").size(), data.size()) << "bytes were made up";
  std::fclose(from);
  std::fclose(to);
}

#ifndef _WIN32
// A relative link in another directory is followed from that directory:
// the file at its end is replaced, and the link stays.
TEST(DosFileLinks, ARelativeLinkInAnotherDirectoryIsWrittenThroughToItsTarget) {
  test::TempDir dir;
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  test::WriteFile("b/real.qav", "old");
  std::filesystem::create_symlink("../b/real.qav", "a/link.qav");
  auto file = Replacement("a/link.qav", "new");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->Install().Ok());
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(test::ReadFile("b/real.qav"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink("a/link.qav"));
  size_t in_a = 0, in_b = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("a")) ++in_a;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("b")) ++in_b;
  EXPECT_EQ(in_a, 1u) << "a file was left beside the link";
  EXPECT_EQ(in_b, 1u) << "a file was left beside the target";
}
#endif

}  // namespace
}  // namespace qav
