// SPDX-License-Identifier: GPL-2.0-or-later
// qav: the editor for the data tables of Heretic v1.0's executable.
#include <string>
#include <vector>

#include "app/qav.h"
#include "frontend/choose_front_end.h"
#include "host/host.h"
#include "host/own_console.h"
#include "platform/exit_status.h"

int main(int argc, char** argv) {
  qav::host::SecureStandardStreams();
  qav::host::CatchTerminationSignals();
  const std::vector<std::string> args = qav::host::ProgramArguments(argc, argv);
  qav::Machine machine(qav::ChooseFrontEnd());
  qav::Qav state(machine);
  const int code = qav::RunQav(state, args);
  // A failure (not an end asked for by Ctrl+C or by closing the console)
  // stays readable in a console that would close with the program.
  if (code != 0 && code < qav::kSignalExitBase && qav::host::HasConsoleOfItsOwn())
    qav::host::WaitForAKeyInItsConsole("\nPress a key to close this window.\n");
  return code;
}
