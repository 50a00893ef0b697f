// SPDX-License-Identifier: GPL-2.0-or-later
// Program entry and start-up: the tables, the configuration, the game files,
// the version check, the command-line options; and the end of the program.
#include <algorithm>
#include <initializer_list>

#include "app/check_commands.h"
#include "app/patch_reports.h"
#include "app/qav.h"
#include "app/startup_prompts.h"
#include "data/game_files.h"
#include "data/version_check.h"
#include "media/sound_blaster_driver.h"
#include "patch/config_file.h"
#include "patch/patch_file.h"

namespace qav {

namespace {

// The last three lines of the unknown-version question, and its answer.
bool AskToContinue(Qav& qav) {
  Machine& machine = qav.machine;
  machine.Print("You may have a modified Heretic exe file, or you are using an\n");
  machine.Print("unknown version of Heretic.  Do you wish to continue?\n");
  machine.Print("If you are not positive about this, answer no!\n");
  if (IsYes(machine.ReadKeyNoEcho())) return true;
  machine.Print("The tables were not read (answer y to read them all the same).\n");
  return false;
}

// The game executable tells the version (its size, and its MD5 where two
// versions share a size), and must bear the version's profile out. False
// when the run ends here; `*asked` tells whether the user was asked
// already (and answered y).
bool RecogniseGameVersion(Qav& qav, bool* asked) {
  Machine& machine = qav.machine;
  const VersionFinding found = RecogniseVersion(qav, *qav.files.gameExe);
  if (found.kind == VersionFinding::Kind::Unsupported) {
    machine.Printf("%s is %s, which QAV does not support yet.\n", qav.settings.normalname.c_str(), found.text.c_str());
    return false;
  }
  if (found.kind == VersionFinding::Kind::Failed) {
    machine.Printf("%s does not hold the tables of %s: %s.\n", qav.settings.normalname.c_str(),
                   std::string(qav.Profile().name).c_str(), found.text.c_str());
    if (!AskToContinue(qav)) return false;
    *asked = true;
  }
  return true;
}

// The edit copy's size decides whether its tables are read without a
// question. Every accepted size is read with the profile in use.
bool CheckVersion(Qav& qav, bool asked) {
  Machine& machine = qav.machine;
  const long size = qav.files.editExe->Size();
  // A size that cannot be had is no unknown size to ask about.
  if (size < 0) {
    machine.Print(ConsoleLine(FailureText("Error reading " + qav.settings.editname + ".",
                                          qav.files.editExe->Failure())) + "\n");
    return false;
  }
  if (size == qav.Profile().exeSize) {
    machine.Printf("Using %s.\n", std::string(qav.Profile().name).c_str());
    return true;
  }
  // A configured size of 0 means none is configured: an empty edit copy is
  // never taken for a game executable without asking.
  if (qav.settings.size != 0 && size == qav.settings.size) {
    machine.Printf("Using user-specified Heretic size, %ld.\n", static_cast<long>(qav.settings.size));
    return true;
  }
  // An edit copy of another known version's size beside a heretic.exe of
  // this version's was made from that version (the game was updated and
  // the old copy stayed): its tables do not lie where this version's do,
  // whatever is answered.
  const long game_size = qav.files.gameExe->Size();
  for (const TableProfile& other : qav.profiles) {
    if (other.exeSize != size || game_size != qav.Profile().exeSize) continue;
    machine.Printf("%s has the size of %s's executable, but %s is %s.\n", qav.settings.editname.c_str(),
                   std::string(other.name).c_str(), qav.settings.normalname.c_str(),
                   std::string(qav.Profile().name).c_str());
    machine.Printf("Move it away, and QAV makes a new edit copy of %s.\n", qav.settings.normalname.c_str());
    return false;
  }
  if (asked) return true;  // once is enough
  machine.Print("Unknown Heretic exe file size!\n");
  return AskToContinue(qav);
}

// The code pointers of a version whose layout is inferred are checked on
// the game executable: where they do not hold their constant bytes, the
// Pointer page and patches' Pointer blocks are refused, and the rest is
// offered.
void CheckPointers(Qav& qav) {
  qav.pointersRefused = CheckCodePointers(qav, *qav.files.gameExe);
  if (qav.pointersRefused.empty()) return;
  qav.machine.Print(qav.pointersRefused + "\n");
  qav.machine.Print("The Pointer page and patches' Pointer blocks are refused; everything else is offered.\n");
}

// The nine blocks, sized by the profile in use, and the clipboard zeroed.
void AllocateTables(Qav& qav) {
  qav.tables = GameTables();  // the blocks of an earlier profile go back first
  qav.tables = GameTables::Allocate(qav.machine.heap, qav.Profile());
  if (!qav.tables.Complete()) OutOfMemoryExit(qav, "in Main");
  uint8_t* clipboard = qav.tables.Thing(qav.Profile().thingCount - 1).Bytes();
  std::fill_n(clipboard, ThingRecord::kSize, uint8_t{0});
}

// Every table must lie inside both executables before anything is read.
// The edit copy is read and written, so a table outside it (a short copy or
// an offset moved past its end) ends the start-up before any question; so
// does an offset moved outside the game executable.
bool TablesFitTheFiles(Qav& qav) {
  Machine& machine = qav.machine;
  const TablesOutside edit = FindTableOutside(qav, *qav.files.editExe, qav.settings.editname);
  const TablesOutside game = FindTableOutside(qav, *qav.files.gameExe, qav.settings.normalname);
  const TablesOutside& refused = edit ? edit : game;
  if (refused && (edit || game.configured)) {
    machine.Print(refused.text + "\n");
    return false;
  }
  return true;
}

// A game executable that is merely short still lets the editor work on the
// edit copy: what needs the untouched tables (saving a patch, reloading
// them) refuses when asked. Said once here.
void WarnOfAShortGameExe(Qav& qav) {
  if (const TablesOutside game = FindTableOutside(qav, *qav.files.gameExe, qav.settings.normalname)) {
    qav.machine.Print(game.text + "\n");
    qav.machine.Print("No patch can be saved and the original tables cannot be reloaded.\n");
  }
}

// `several`: the run loads more than one patch, so theirs may disagree;
// noting what one patch sets reads it twice more, which a run of one
// patch (a batch run: the editor does not open after it) has no use for.
void LoadOption(Qav& qav, const std::string& name, bool several) {
  Machine& machine = qav.machine;
  std::string buffer = name;
  machine.Printf("Loading patch file:  %s\n\t", buffer.c_str());
  const int16_t result = LoadPatch(qav, buffer, MessageWindowReports(qav));
  if (several) qav.patchConflicts.Note(qav, name);
  bool written = true;
  std::string why;
  if (result == kPatchFailure) qav.Fail(ExitStatus::PatchErrors);
  else written = WriteTables(qav, &why);
  machine.Print(ConsoleLine(buffer) + "\n");
  // The patch is in memory but the edit copy did not take it: say so, as
  // the write command does, rather than leave the success text standing alone.
  if (!written) {
    machine.Print(ConsoleLine(why) + "\n");
    qav.Fail(ExitStatus::WriteFailed);
  } else if (!why.empty()) {
    machine.Print(why + "\n");  // written, with a warning
  }
}

// -diff A B: each patch applied alone to the untouched tables, and the
// fields where the two results differ. Agreeing patches leave the status
// as it was; differing ones make it PatchesDiffer, a patch that cannot be
// read (or has errors) PatchErrors.
void DiffOption(Qav& qav, const std::string& a_name, const std::string& b_name) {
  Machine& machine = qav.machine;
  TableCopy untouched;
  if (!untouched.ReadFrom(qav, *qav.files.gameExe)) {
    const TablesOutside outside = FindTableOutside(qav, *qav.files.gameExe, qav.settings.normalname);
    machine.Print(ConsoleLine(outside ? outside.text : "Error reading " + qav.settings.normalname + ".") + "\n");
    qav.Fail(ExitStatus::GameFiles);
    return;
  }
  TableCopy a, b;
  bool read = true;
  for (const auto& [copy, name] : {std::pair{&a, &a_name}, std::pair{&b, &b_name}}) {
    copy->CopyOf(untouched.Tables(), qav.Profile());
    std::string buffer = *name;
    if (LoadPatchInto(qav, copy->Tables(), buffer, MessageWindowReports(qav)) == kPatchFailure) {
      machine.Print(ConsoleLine(buffer) + "\n");
      read = false;
    }
  }
  if (!read) {
    qav.Fail(ExitStatus::PatchErrors);
    return;
  }
  const std::vector<std::string> lines =
      PatchDifferences(qav, a.Tables(), PatchFileName(qav, a_name), b.Tables(), PatchFileName(qav, b_name));
  for (const std::string& line : lines) machine.Print(ConsoleLine(line) + "\n");
  if (lines.empty()) machine.Print(ConsoleLine(PatchFileName(qav, a_name) + " and " + PatchFileName(qav, b_name) + " agree.") + "\n");
  else qav.Fail(ExitStatus::PatchesDiffer);
}

void SaveOption(Qav& qav, const std::string& name) {
  Machine& machine = qav.machine;
  std::string buffer = name;
  machine.Printf("Saving patch file:  %s\n\t", buffer.c_str());
  const bool on_screen = machine.vga.ModeEverSet();
  TextScreen& screen = machine.Text();
  const int x = screen.WhereX(), y = screen.WhereY();
  int16_t result = SavePatch(qav, buffer, 0);
  if (result == -1) {
    static constexpr std::string_view kQuestion = "File exists!  Overwrite?  ";
    machine.Print(kQuestion);
    const int key = machine.ReadKeyNoEcho();
    // Take the question back off its line, so the result stands where it was.
    if (on_screen) {
      screen.GotoXY(x, y);
      screen.ClearToEndOfLine();
    } else {
      machine.Print("\r" + std::string(8 + kQuestion.size(), ' ') + "\r\t");
    }
    if (IsYes(key)) {
      result = SavePatch(qav, buffer, 1);
    } else {
      buffer = "Write canceled.";
      qav.Fail(ExitStatus::WriteFailed);
    }
  }
  // Without the untouched tables there is nothing to compare against: the
  // game executable is at fault, not the write.
  if (result == kPatchFailure)
    qav.Fail(FindTableOutside(qav, *qav.files.gameExe, {}) || !qav.files.gameExe->Failure().Ok()
                 ? ExitStatus::GameFiles
                 : ExitStatus::WriteFailed);
  machine.Print(ConsoleLine(buffer) + "\n");
}

// -wad: the patch -save would write, as the HEHACKED lump of a PWAD. An
// existing PWAD is no reason to ask: replacing that one lump is the point.
void WadOption(Qav& qav, const std::string& name) {
  Machine& machine = qav.machine;
  std::string buffer = name;
  machine.Printf("Saving patch into WAD:  %s\n\t", buffer.c_str());
  if (SaveWadPatch(qav, buffer) == kPatchFailure)
    qav.Fail(FindTableOutside(qav, *qav.files.gameExe, {}) ? ExitStatus::GameFiles : ExitStatus::WriteFailed);
  machine.Print(buffer + "\n");
}

// -reload: the untouched tables replace those read from the edit copy. When
// they cannot be read, nothing is replaced and the run ends there: the
// options after it were meant for the untouched tables.
bool ReloadOption(Qav& qav) {
  Machine& machine = qav.machine;
  DosFile& game = *qav.files.gameExe;
  if (const TablesOutside outside = FindTableOutside(qav, game, qav.settings.normalname)) {
    machine.Print(outside.text + "\n");
    return false;
  }
  const std::vector<uint8_t> edit_copy_tables = TableSnapshot(qav);
  Status status;
  if (!ReadTables(qav, game, &status)) {
    machine.Print(ConsoleLine(FailureText("Error reading " + qav.settings.normalname + ".", status)) + "\n");
    return false;
  }
  machine.Printf("Heretic data reloaded from %s.\n", qav.settings.editname.c_str());
  // Nothing is written yet; but where the game's tables differ from the
  // edit copy's, they are changes like any other: w writes them, and
  // quitting asks first, so they are not lost unseen.
  if (TableSnapshot(qav) != edit_copy_tables) qav.changesPending = 1;
  return true;
}

// A word that begins with "-" is an option; the names after -file run up
// to the next one.
bool IsOptionWord(const std::string& word) { return !word.empty() && word[0] == '-'; }

// Whether the options from args[next] on ask for the editor: none but
// -reload (and -file with its names). A -load, -save or -check makes a batch run, and any other word is refused
// with the usage; neither opens the editor's screen.
bool OpensEditor(const std::vector<std::string>& args, size_t next) {
  for (; next < args.size(); ++next) {
    if (EqualsNoCase(args[next], "-file")) {
      // One without a name after it is refused.
      if (next + 1 == args.size() || IsOptionWord(args[next + 1])) return false;
      while (next + 1 < args.size() && !IsOptionWord(args[next + 1])) ++next;
      continue;
    }
    if (!EqualsNoCase(args[next], "-reload")) return false;
  }
  return true;
}

// The names given after -file, from args[next] on, walked as StartUp walks
// the options: a name after -load, -save or -wad (and the two after -diff)
// is that option's, whatever it looks like.
std::vector<std::string> FileArguments(const std::vector<std::string>& args, size_t next) {
  std::vector<std::string> names;
  for (; next < args.size(); ++next) {
    const std::string& word = args[next];
    if ((EqualsNoCase(word, "-load") || EqualsNoCase(word, "-save") || EqualsNoCase(word, "-wad")) &&
        next + 1 < args.size()) {
      ++next;
    } else if (EqualsNoCase(word, "-diff") && next + 2 < args.size()) {
      next += 2;
    } else if (EqualsNoCase(word, "-file")) {
      while (next + 1 < args.size() && !IsOptionWord(args[next + 1])) names.push_back(args[++next]);
    }
  }
  return names;
}

// Whether a word of the command line is one of `words`, compared without
// regard to case. A patch name after -load or -save is a name, whatever it
// looks like.
bool HasOptionWord(const std::vector<std::string>& args, std::initializer_list<const char*> words) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (EqualsNoCase(word, "-load") || EqualsNoCase(word, "-save") || EqualsNoCase(word, "-wad")) {
      ++i;
      continue;
    }
    if (EqualsNoCase(word, "-diff")) {
      i += 2;
      continue;
    }
    for (const char* w : words)
      if (EqualsNoCase(word, w)) return true;
  }
  return false;
}

// Help asked for the way most programs take it (--help, -h, -help, -?, and
// DOS's /?): such a run only prints the syntax.
bool AsksForHelp(const std::vector<std::string>& args) {
  return HasOptionWord(args, {"--help", "-h", "-help", "-?", "/?"});
}

bool AsksForVersion(const std::vector<std::string>& args) { return HasOptionWord(args, {"--version", "-version"}); }

// The release's version and its licence. (The program's own version, "1.0"
// of the banner and the About box, is the original's text and stays.)
void PrintVersion(GameContext& game) {
  game.machine.Print("qav " QAV_RELEASE_VERSION
                     "\n"
                     "Licence: GNU General Public License, version 2 or (at your option) any later\n"
                     "version (GPL-2.0-or-later).\n"
                     "This is free software: you may share and change it under that licence.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace

std::vector<uint8_t> TableSnapshot(Qav& qav) {
  std::vector<uint8_t> bytes;
  const auto sizes = GameTables::BlockSizes(qav.Profile());
  const auto blocks = qav.tables.Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) bytes.insert(bytes.end(), blocks[i], blocks[i] + sizes[i]);
  return bytes;
}

void PrintBanner(GameContext& game) { game.machine.Print("\nWelcome to QAV v1.0\n\n"); }

int16_t StartUp(Qav& qav, const std::vector<std::string>& args) {
  Machine& machine = qav.machine;
  PrintBanner(qav);

  size_t next = 0;
  if (!args.empty() && (args[0].empty() || args[0][0] != '-')) {
    qav.directoryArgument = args[0];
    if (!qav.directoryArgument.empty() && !IsPathSeparator(qav.directoryArgument.back()))
      qav.directoryArgument.push_back(kPathSeparator);
    next = 1;
  }

  // The editor's screen must be sure to open before anything is asked or
  // an edit copy is made, or a session that cannot be shown would leave
  // them behind.
  if (OpensEditor(args, next)) machine.PrepareFrontEnd();

  bool asked = false;
  if (GetFiles(qav, qav.directoryArgument, StartUpPrompts(qav)) != 0 || !RecogniseGameVersion(qav, &asked) ||
      !TablesFitTheFiles(qav) || !CheckVersion(qav, asked)) {
    qav.Fail(ExitStatus::GameFiles);
    return -1;
  }
  // The version's counts and the measured text section size the blocks.
  AllocateTables(qav);
  WarnOfAShortGameExe(qav);
  CheckPointers(qav);
  SetPageLastItems(qav);
  Status status;
  if (!ReadTables(qav, *qav.files.editExe, &status)) {
    machine.Print(ConsoleLine(FailureText("Error reading " + qav.settings.editname + ".", status)) + "\n");
    qav.Fail(ExitStatus::GameFiles);
    return -1;
  }

  // The mod's PWADs, for the previews and -check's pictures: known before
  // any option runs, so they may stand anywhere on the line.
  qav.fileArguments = FileArguments(args, next);
  // The -load options, counted as the loop below finds them or more (a
  // "-load" that is another's patch name counts too), never fewer.
  size_t loads = 0;
  for (size_t i = next; i + 1 < args.size(); ++i) loads += EqualsNoCase(args[i], "-load") ? 1 : 0;
  bool batch = false;
  for (; next < args.size(); ++next) {
    // A termination signal ends a batch run between its options.
    machine.StopIfRequested();
    const std::string& word = args[next];
    const bool has_name = next + 1 < args.size();
    if (EqualsNoCase(word, "-load") && has_name) {
      LoadOption(qav, args[++next], loads > 1);
      batch = true;
    } else if (EqualsNoCase(word, "-save") && has_name) {
      SaveOption(qav, args[++next]);
      batch = true;
    } else if (EqualsNoCase(word, "-check")) {
      // The tables as the options before it left them.
      CheckOption(qav);
      batch = true;
    } else if (EqualsNoCase(word, "-wad") && has_name) {
      WadOption(qav, args[++next]);
      batch = true;
    } else if (EqualsNoCase(word, "-file") && has_name && !IsOptionWord(args[next + 1])) {
      // Taken before the first option (FileArguments).
      while (next + 1 < args.size() && !IsOptionWord(args[next + 1])) ++next;
    } else if (EqualsNoCase(word, "-diff") && next + 2 < args.size()) {
      DiffOption(qav, args[next + 1], args[next + 2]);
      next += 2;
      batch = true;
    } else if (EqualsNoCase(word, "-reload")) {
      if (!ReloadOption(qav)) {
        qav.Fail(ExitStatus::GameFiles);
        return -1;
      }
    } else {
      // Also a -load or -save without a name after it.
      machine.Printf("  Cannot parse command \"%s\"!\n", word.c_str());
      PrintUsage(qav);
      qav.Fail(ExitStatus::CommandLine);
      return -1;
    }
  }
  // A signal during the last option ends the run as during any other.
  machine.StopIfRequested();
  // The fields the patches of the run disagree on, once, after them all.
  for (const PatchConflict& c : qav.patchConflicts.Conflicts()) machine.Print(ConsoleLine(c.text) + "\n");
  return batch ? -1 : 0;
}

int RunQav(Qav& qav, const std::vector<std::string>& args) {
  Machine& machine = qav.machine;
  int code = ExitCode(ExitStatus::Success);
  int stop_signal = 0;
  try {
    AllocateTables(qav);
    // Kept whole: the host's directories may be longer than DOS's 64
    // characters, and a shortened path would name some other directory.
    qav.startDirectory = machine.dos.GetCurrentDirectory();
    if (AsksForHelp(args)) {
      // Before the configuration and the game files: nothing is looked for,
      // asked or made.
      PrintBanner(qav);
      PrintUsage(qav);
    } else if (AsksForVersion(args)) {
      PrintVersion(qav);
    } else {
      if (!ReadIni(qav)) {
        qav.Fail(ExitStatus::GameFiles);
      } else {
        PlaceSoundCard(qav);
        if (StartUp(qav, args) == 0) RunEditor(qav);
      }
    }
    code = ExitCode(qav.exitStatus);
  } catch (const ProgramExit& exit) {
    code = exit.code;
    // An end on the way out of a wait that a signal cut short (the game's,
    // after which its files could not be opened again) is the signal's.
    if (const int signal = machine.StopSignal(); signal != 0) {
      stop_signal = signal;
      code = kSignalExitBase + signal;
    }
  } catch (const TerminationRequest& stop) {
    stop_signal = stop.signal;
    code = kSignalExitBase + stop.signal;
  }
  const std::string farewell = stop_signal != 0 ? SaveOnTermination(qav, stop_signal)
                               : qav.filesLost  ? SaveOnLostFiles(qav)
                                                : std::string();
  // Anything else (a test script that ran out) passes through and leaves
  // the state as it was, for the test to look at.
  qav.tables = GameTables();
  qav.files.CloseAll();
  // After a signal the console shows what it showed before the editor,
  // then the message.
  machine.Shutdown(stop_signal == 0);
  // After the terminal is back in its own modes, where it can be read.
  if (!farewell.empty()) machine.Console().Error(farewell);
  return code;
}

}  // namespace qav
