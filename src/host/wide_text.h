// SPDX-License-Identifier: GPL-2.0-or-later
// The program's text is UTF-8; Windows' own calls take and give UTF-16.
// These convert between the two for the Windows forms of the host calls
// (built only for Windows).
#pragma once

#include <string>
#include <string_view>

namespace qav {

// Invalid UTF-8 becomes U+FFFD, as Windows converts it.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace qav
