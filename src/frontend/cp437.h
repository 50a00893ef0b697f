// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the character set of the VGA text screen, and its Unicode
// equivalents: the terminal shows the screen's bytes as Unicode characters,
// typed text arrives as Unicode and goes into the keyboard buffer as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qav {

// The character the VGA font shows for a screen byte. Byte 0 shows as a
// blank, so it gives U+0020; the control range 0x01..0x1F and 0x7F give the
// pictures the font draws for them (smileys, arrows, the house).
char32_t Cp437ToUnicode(uint8_t byte);

// The byte for a typed character: ASCII stays itself, the accented letters,
// symbols and line-drawing characters of the code page give their byte.
// Returns -1 for a character the code page lacks and for control characters
// (typing never yields a byte below 0x20).
int UnicodeToCp437(char32_t ch);

void AppendUtf8(std::string& out, char32_t ch);
// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace qav
