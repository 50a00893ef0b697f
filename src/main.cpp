// SPDX-License-Identifier: GPL-2.0-or-later
// qav: the editor for the data tables of Heretic v1.0's executable.
#include <string>
#include <vector>

#include "app/qav.h"
#include "frontend/choose_front_end.h"
#include "host/host.h"

int main(int argc, char** argv) {
  qav::host::SecureStandardStreams();
  qav::host::CatchTerminationSignals();
  const std::vector<std::string> args = qav::host::ProgramArguments(argc, argv);
  qav::Machine machine(qav::ChooseFrontEnd());
  qav::Qav state(machine);
  return qav::RunQav(state, args);
}
