// SPDX-License-Identifier: GPL-2.0-or-later
// printf-style formatting into a string, shared by every printf-like entry
// point of the machine (standard output, the text screen, DOS files).
#pragma once

#include <cstdarg>
#include <string>

namespace qav {

// Formats `args` by `format`. `*ok` (when given) is false when the format
// could not be applied; the result is then empty.
std::string VFormat(const char* format, va_list args, bool* ok = nullptr);

}  // namespace qav
