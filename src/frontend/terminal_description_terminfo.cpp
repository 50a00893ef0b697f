// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's description from its terminfo entry, read once (through
// ncurses' terminfo library, which knows every place and format such an
// entry may have). The strings are copied out and the entry let go at once:
// the front end draws with the copies.
#include <cstdlib>

#include <term.h>
// term.h names each capability as a macro; these two would replace fields.
#undef columns
#undef lines

#include "frontend/terminal_description.h"

namespace qav {

namespace {

// A control string without the delays that terminfo writes into it for
// slow serial lines ("$<5>"); a terminal today needs none.
std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

// A string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

std::string CannotDrive() {
  const char* term = std::getenv("TERM");
  return std::string("cannot drive this terminal (TERM=") + (term != nullptr ? term : "") + ")";
}

// Why setupterm found no description: TERM names none, or none is set.
std::string NoDescription() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "cannot drive this terminal: TERM is not set";
  return CannotDrive() + ": no terminfo entry for it";
}

}  // namespace

std::optional<TerminalDescription> DescribeTerminal(std::string* error) {
  TERMINAL* const before = cur_term;
  int status = 0;
  if (setupterm(nullptr, 1, &status) != 0) {
    set_curterm(before);
    *error = NoDescription();
    return std::nullopt;
  }
  TerminalDescription d;
  const std::string cup = Capability("cup");
  const std::string setaf = Capability("setaf"), setab = Capability("setab");
  const int colours = tigetnum(const_cast<char*>("colors"));
  if (colours > 0 && !setaf.empty() && !setab.empty()) d.colours = colours;
  d.lastCellScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  d.mouse = !Capability("kmous").empty();
  // xterm's basic mouse reports, or the terminal's own string for them.
  if (const std::string xm = Capability("XM"); !xm.empty()) {
    d.mouseOn = WithoutPadding(tiparm(xm.c_str(), 1));
    d.mouseOff = WithoutPadding(tiparm(xm.c_str(), 0));
  } else {
    d.mouseOn = "\033[?1000h";
    d.mouseOff = "\033[?1000l";
  }
  d.enterScreen = WithoutPadding(Capability("smcup").c_str());
  d.leaveScreen = WithoutPadding(Capability("rmcup").c_str());
  d.reset = WithoutPadding(Capability("sgr0").c_str());
  d.clear = WithoutPadding(Capability("clear").c_str());
  d.showCursor = WithoutPadding(Capability("cnorm").c_str());
  d.hideCursor = WithoutPadding(Capability("civis").c_str());
  d.bold = WithoutPadding(Capability("bold").c_str());
  d.reverse = WithoutPadding(Capability("rev").c_str());
  if (const int rows = tigetnum(const_cast<char*>("lines")); rows > 0) d.rows = rows;
  if (const int columns = tigetnum(const_cast<char*>("cols")); columns > 0) d.columns = columns;
  del_curterm(cur_term);
  set_curterm(before);

  if (cup.empty()) {
    *error = CannotDrive() + ": it cannot place the cursor";
    return std::nullopt;
  }
  // The parameters are put into the copies with terminfo's own rules.
  d.moveTo = [cup](int row, int column) { return WithoutPadding(tiparm(cup.c_str(), row, column)); };
  if (d.colours > 0) {
    d.setForeground = [setaf](int colour) { return WithoutPadding(tiparm(setaf.c_str(), colour)); };
    d.setBackground = [setab](int colour) { return WithoutPadding(tiparm(setab.c_str(), colour)); };
  }
  return d;
}

}  // namespace qav
