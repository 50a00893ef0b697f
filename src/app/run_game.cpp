// SPDX-License-Identifier: GPL-2.0-or-later
// r: runs the edit copy of the game as a child program and comes back to
// the editor. The tables in memory are neither written before nor read
// after: the game runs the edit copy as it is on disk, and unwritten changes
// stay pending.
//
// A DOS game executable cannot run natively on the host. When the
// environment setting QAV_GAME_RUNNER names a program (for example
// "dosbox", or "dosbox -exit" with words of its own), that program is
// started instead, with its own words, the edit copy's path and the game's
// argument words as its arguments; a bare program name is looked for along
// the host's PATH. Without it the edit copy is started directly,
// which a host that cannot run DOS programs refuses: a program that could
// not be started is said in a message once the editor is back, naming the
// setting that would make r work.
#include <optional>
#include <string>
#include <vector>

#include "app/qav.h"
#include "app/startup_prompts.h"
#include "data/game_files.h"
#include "data/wad_set.h"
#include "pages/page_framework.h"
#include "ui/input.h"
#include "ui/message_window.h"
#include "ui/screen.h"

namespace qav {

namespace {

// The program and the game's argument words. DOS cut the parameters at 79
// characters and took 18 words; a host takes what the user wrote, so that a
// -file path reaches the game whole, as the previews read it.
std::vector<std::string> GameArguments(const std::string& program, const std::string& params) {
  std::vector<std::string> args{program};
  for (std::string& word : ParameterWords(params)) args.push_back(std::move(word));
  return args;
}

// QAV_GAME_RUNNER's words, split as a shell splits a command's words but
// without a shell (nothing is expanded or run): blanks and tabs separate
// them, '...' and "..." keep blanks inside a word, and on POSIX hosts a
// backslash outside '...' takes the next character as it is. (On Windows a
// backslash is a path's separator and stays.) A quote left open runs to the
// end.
std::vector<std::string> RunnerWords(const std::string& runner) {
  constexpr bool kBackslashEscapes = host::kSeparator == '/';
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (size_t i = 0; i < runner.size(); ++i) {
    const char c = runner[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      else if (kBackslashEscapes && quote == '"' && c == '\\' && i + 1 < runner.size() &&
               (runner[i + 1] == '"' || runner[i + 1] == '\\'))
        word.push_back(runner[++i]);
      else word.push_back(c);
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == '\'' || c == '"') quote = c;
      else if (kBackslashEscapes && c == '\\' && i + 1 < runner.size()) word.push_back(runner[++i]);
      else word.push_back(c);
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// The runner as named, or its full path when a bare name is found in one of
// the PATH directories.
std::string RunnerPath(const Machine& machine, const std::string& runner) {
  for (char c : runner)
    if (IsPathSeparator(c)) return runner;
  const std::optional<std::string> path = machine.dos.GetEnv("PATH");
  if (!path) return runner;
  size_t begin = 0;
  while (begin <= path->size()) {
    size_t end = path->find(host::kSearchPathSeparator, begin);
    if (end == std::string::npos) end = path->size();
    const std::string directory = path->substr(begin, end - begin);
    if (!directory.empty()) {
      const std::string candidate = directory + kPathSeparator + runner;
      if (DosFile::Open(candidate, "rb") != nullptr) return candidate;
    }
    begin = end + 1;
  }
  return runner;
}

}  // namespace

int16_t RunGame(Qav& qav) {
  Machine& machine = qav.machine;
  const Settings& settings = qav.settings;
  const std::string directory = GameDirectory(qav);
  if (directory.empty()) {
    // Only when the start directory could not be read.
    Printwindow(qav, "No game directory: set pathname in qav.ini!", kErrorAttr);
    return -1;
  }
  if (!machine.dos.ChangeDirectory(directory)) {
    Printwindow(qav, "Could not switch to " + directory + "!", kErrorAttr);
    return -1;
  }

  // The edit copy by a host path that still holds in the game's directory
  // (a runner is handed it as an argument, so DOS separators and the case of
  // a DOS name must already be resolved).
  // A relative path is taken from the start directory, where the game files
  // were found; in the game's directory it would name nothing.
  std::string program = ResolveHostPath(PathFrom(qav.startDirectory, settings.editname));
  std::vector<std::string> args = GameArguments(program, settings.params);

  FillScreenBody(qav, 0x00, ' ');
  SelectTextMode3(qav);
  MouseStop(qav);
  // The game must be able to open its own files.
  qav.files.editExe.reset();
  qav.files.CloseWad();  // the PWADs too: they are read again afterwards
  qav.files.gameExe.reset();

  const std::optional<std::string> runner = machine.dos.GetEnv("QAV_GAME_RUNNER");
  const std::vector<std::string> runner_words = runner ? RunnerWords(*runner) : std::vector<std::string>{};
  const bool has_runner = !runner_words.empty();
  if (has_runner) {
    program = RunnerPath(machine, runner_words[0]);
    args.insert(args.begin(), runner_words.begin(), runner_words.end());
    args[0] = program;
  }
  // The child's result is not looked at: the editor comes back as after a
  // normal run, and only a child that never started is reported.
  bool started = false;
  machine.dos.Spawn(program, args, [&machine] { machine.KeepFrontEndAlive(); }, &started);

  FillScreenBody(qav, 0x00, ' ');
  // Back in the start directory first: GetFiles reopens the files under the
  // paths it completed at start-up, and those may be relative to the start
  // directory. Reopening them from the game's directory would fail whenever
  // the two differ and end the program with the changes unwritten.
  machine.dos.ChangeDirectory(qav.startDirectory);
  // Any end from here (the edit copy gone and not made again, taken by
  // another QAV, no memory to copy it) leaves the changes unwritten, with
  // no edit copy to write them into: RunQav saves them as a patch.
  try {
    if (GetFiles(qav, "", StartUpPrompts(qav)) != 0) machine.Exit(ExitStatus::GameFilesLost);
  } catch (const ProgramExit&) {
    qav.filesLost = true;
    throw;
  }
  MouseStart(qav);
  SelectEditorTextMode(qav);
  HideCursor(qav);
  qav.redrawLevel = 3;
  if (!started) {
    // Said over the editor's screen, drawn first as the main loop would.
    DrawScreenFrame(qav, kMenuBarLabels);
    PagePainters[static_cast<size_t>(PageIndex(qav.currentPage))](qav);
    qav.redrawLevel = 0;
    Printwindow(qav,
                has_runner ? "Could not run " + *runner + ": check QAV_GAME_RUNNER."
                           : "Could not run the game: set QAV_GAME_RUNNER, for example to dosbox.",
                kErrorAttr);
  }
  return 0;
}

}  // namespace qav
