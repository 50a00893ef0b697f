// SPDX-License-Identifier: GPL-2.0-or-later
// A synthetic game directory for trying the editor without the real game and
// for the tests' fixtures: a heretic.exe of exactly 717,239 bytes with every
// table at its default offset, and a small heretic.wad. The content is our
// own invention, not game data, but consistent: things refer to existing
// frames and sounds, frames to sprites, sprites to four-letter names inside
// the text section, and sounds to lumps the WAD holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wad_writer.h"

namespace qav::demo {

// `version_index` picks the version profile the files are shaped for: 0
// Heretic v1.0 (717,239 bytes), 1 Heretic v1.3 (728,031 bytes, made from
// the v1.0 demo's tables renumbered as v1.3 numbers its things and frames).
std::vector<uint8_t> BuildDemoExe(int version_index = 0);
std::vector<uint8_t> BuildDemoWad(int version_index = 0);
// Writes heretic.exe and heretic.wad into `directory` (created if missing).
// Returns false with a reason in *error.
bool WriteDemoGame(const std::string& directory, std::string* error, int version_index = 0);

// Landmarks of the demo content, for tests and for trying the editor.
namespace facts {
// Sprites with pictures in the WAD. Sprite 20 "VIAL" has one picture per
// frame under rotation '0'; sprite 21 "ARRW" has rotations 1..8 each in its
// own lump; sprite 22 "PAIR" has lumps A1, A2A8, A3A7, A4A6, A5 (and the
// same for its other letters); sprites 23..30 "WPNA".."WPNH" are the
// weapons' own sprites with rotation '0' pictures. Every other sprite has
// no pictures. (They are not sprites 0.. so that a frame's sprite number
// differs from its subnumber.)
constexpr int kFirstPictureSprite = 20;
constexpr int kRotationZeroSprite = 20;
constexpr int kEightRotationSprite = 21;
constexpr int kPairedRotationSprite = 22;
constexpr int kFirstWeaponSprite = 23;
constexpr int kPictureSpriteCount = 11;
// Frame numbers of those sprites' frames (all have pictures).
constexpr int kFirstVialFrame = 1, kVialFrameCount = 4;     // 1..4: A..D, loop 4 -> 1
constexpr int kFirstArrowFrame = 5, kArrowFrameCount = 8;   // 5..12: A..H
constexpr int kFirstPairFrame = 13, kPairFrameCount = 4;    // 13..16: A..D, chain ends 16 -> 0
constexpr int kFirstWeaponFrame = 17, kWeaponFramesEach = 6;  // 17..64: per weapon A..F
constexpr int kLastPictureFrame = 64;
// Thing 1 and thing 98 ("Player") use only frames with pictures: initial 1
// (thing 98: 5), first moving 5, injury 11, close attack 9, far attack 10,
// burning 13, death 12, exploding 14; sounds: alert 5, attack 7, pain 9,
// death 1, action 0; hit points 25, reaction time 8, pain chance 200,
// speed 12, width 20 and height 40 (16.16), mass 75, missile damage 3,
// Bits 1 0x400006, Bits 2 0x140. Weapon w (1..8) uses frames
// 17 + 6 (w - 1) + 0..5 for its six frame fields.
// Sound numbers (record index + 1) with special names.
constexpr int kLowerCaseSound = 5;   // "chirp", lump "CHIRP"
constexpr int kDashSound = 7;        // "-GONG", lump "GONG"
constexpr int kEightCharSound = 9;   // "RUMBLING", no terminator
// Text string numbers.
constexpr int kEmptyString = 1;       // ""; string 7 is empty too
constexpr int kLineBreakString = 2;   // two lines joined by "\n"
constexpr int kCrLfString = 3;        // contains "\r\n"
constexpr int kTabString = 4;         // contains tabs
constexpr int k59CharString = 5;
constexpr int k60CharString = 6;
constexpr int kFirstSpriteNameString = 100;  // strings 100..227 are the 128 sprite names
// String 784, the last, has 29 characters and its terminator is the
// section's last byte; its 32-byte slot would reach 2 bytes past the end.
constexpr int kLastStringLength = 29;
// Weapon 1 (record 0) has ammunition type 7 ("Unlimited"); weapons 2..8
// have types 0..6.
constexpr int kUnlimitedWeapon = 1;

// The v1.3 demo: what v1.3's checks look for (thing 1's ID #, sound 1's
// name, sprite 0's name; every code pointer holds 7, 16 and 1 in its
// Unknown 1, 2 and 5), its text section as the measurement must find it
// (v1.0's 785 strings and 8 new ones; a character table after it), the
// first of its new frames (615 and 616, after v1.0's 618 - 3), and the
// priority of sound 1 (sound n: + (n - 1) % 200).
constexpr int kV13FirstThingId = 81;
constexpr std::string_view kV13FirstSoundName = "gldhit";
constexpr std::string_view kV13FirstSpriteName = "IMPX";
constexpr int kV13TextStringCount = 793;
constexpr int kV13TextSectionSize = 15020;
constexpr int kV13FirstNewFrame = 615;
constexpr int kV13FirstPriority = 32;
}  // namespace facts

// The WAD writer (WadBuilder, BuildPicture, BuildSoundLump), which the
// tests' fixtures use as well, is in wad_writer.h.

// A PLAYPAL lump of one palette (768 bytes) from a generator.
std::vector<uint8_t> BuildPalette();

}  // namespace qav::demo
