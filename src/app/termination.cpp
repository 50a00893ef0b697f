// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program on a termination signal, or when the game files
// cannot be opened again after the game: unwritten changes are saved as a
// patch that never replaces a file, and standard error says where it went.
#include "app/qav.h"
#include "patch/patch_file.h"

namespace qav {

namespace {

// The rescue patch, and the message for standard error, which begins with
// `cause`.
std::string SaveRescue(Qav& qav, const std::string& cause) {
  const std::string caught = "QAV: " + cause + "; ";
  std::string result;
  bool saved = false;
  try {
    saved = SaveRescuePatch(qav, result);
  } catch (const ProgramExit&) {
    result = "the patch writer ended the program";
  } catch (const TerminationRequest&) {
    result = "the patch writer waited";
  }
  if (!saved) return caught + "the unwritten changes could not be saved: " + result + "\n";
  // A path that the user can find from anywhere.
  std::string path = ResolveHostPath(result);
  const bool rooted = !path.empty() && (IsPathSeparator(path[0]) || (path.size() >= 2 && path[1] == ':'));
  if (!rooted) path = qav.startDirectory + host::kSeparator + path;
  return caught + "the unwritten changes are saved in " + path + "\n";
}

}  // namespace

std::string SaveOnTermination(Qav& qav, int signal) {
  const std::string cause = "caught " + host::SignalName(signal);
  if (qav.changesPending == 0) return "QAV: " + cause + "; nothing was left unwritten.\n";
  return SaveRescue(qav, cause);
}

std::string SaveOnLostFiles(Qav& qav) {
  if (qav.changesPending == 0) return {};
  return SaveRescue(qav, "the game files could not be opened again after the game");
}

}  // namespace qav
