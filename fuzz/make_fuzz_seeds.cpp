// SPDX-License-Identifier: GPL-2.0-or-later
// make_fuzz_seeds DIR: writes a small seed corpus for every fuzz target into
// DIR/<target>/, from the demo game and hand-made files like the tests use.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/tables.h"
#include "demo_game.h"
#include "fuzz_support.h"

namespace {

void Seed(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  qav::fuzz::WriteBytes(dir + "/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
void Seed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  Seed(dir, name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string root = argv[1];
  using qav::demo::BuildDemoExe;
  using qav::demo::BuildDemoWad;

  const std::string patch = root + "/fuzz_patch_reader";
  Seed(patch, "header.qav",
       "Patch File for QAV v1.0\r\n\r\n# Note: Use the pound sign ('#') to start comment lines.\r\n\r\n"
       "Heretic version = 10\r\nPatch format = 1\r\n\r\n");
  Seed(patch, "blocks.qav",
       "Patch File for QAV v1.0\r\n\r\nThing 1 (Crystal Vial)\r\nHit points = 5\r\nBits 1 = -1\r\n\r\n"
       "Sound 3\r\nName = CHAT\r\nUnknown 3 = -2\r\n\r\nFrame 10\r\nNext frame = 11\r\n\r\nSprite 2\r\nOffset = 16\r\n\r\n"
       "Ammo 2 (Crystals)\r\nPer ammo = 7\r\n\r\nWeapon 0 (Staff)\r\nAmmo type = 7\r\n\r\nPointer 4\r\nUnknown 5 = 300\r\n\r\n"
       "Text 0 9\r\nTwo\r\nlines\r\n");
  Seed(patch, "bad.qav", "patch file for qav v9\nThing 0\n= 5\nSpeed =\nText -4 5\nabc\nText 14766 10\n");
  // The shapes the end-to-end tests found worth a look: a line longer than
  // the line buffer, a NUL inside a line, strings at and past the end of the
  // text section, negative lengths, numbers beyond 16 bits.
  std::string edges = "Patch File for QAV v1.0\r\nThing 1\r\nMass = 6" + std::string(400, ' ') + "Speed = 1\r\n";
  static constexpr char kNulLines[] = "Hit points = 7\0 9\r\nSpe\0ed = 3\r\n";
  edges += std::string(kNulLines, sizeof kNulLines - 1);
  edges += "Text 14769 0\r\nText 14766 10\r\n0123456789\r\nText 100 -5\r\nText -32768 -32768\r\n";
  edges += "Thing 40000\r\nMass = 1\r\nPointer 65537\r\nUnknown 5 = 300\r\nText 0 14700\r\nxyz\r\n";
  Seed(patch, "edges.qav", edges);

  const std::string ini = root + "/fuzz_config_file";
  Seed(ini, "qav.ini",
       "# settings\r\npathname = c:\\games\\heretic\r\neditname=qavedits.exe\r\nparams = -file a.wad \r\n"
       "patchdir = patches  \r\nsize = 717240\r\nsbaddress = 240\r\nsbirq = 5\r\nsbdma = 3\r\nversion = 0\r\n"
       "thingoff = 606956\r\ntextoff = 554068\r\n");
  Seed(ini, "bad.ini", "sbirq\nfoo = 1\n");

  const std::vector<uint8_t> wad = BuildDemoWad();
  Seed(root + "/fuzz_wad_picture", "demo.wad", wad);
  qav::demo::WadBuilder small;
  small.Add("PLAYPAL", qav::demo::BuildPalette());
  small.Add("IMPXA1", qav::demo::BuildPicture(3, 4, -1, -1, {{{0, {1, 2}}}, {{1, {3, 4, 5}}}, {}}));
  Seed(root + "/fuzz_wad_picture", "small.wad", small.Build());

  const std::string pwad = root + "/fuzz_pwad_roundtrip";
  Seed(pwad, "demo.wad", wad);
  qav::demo::WadBuilder mod;
  mod.Add("E1M1", {}).Add("THINGS", {1, 2, 3, 4}).Add("HEHACKED", {'P', 'a', 't', 'c', 'h'});
  mod.Add("SS_START", {}).Add("IMPXA1", {9, 9}).Add("SS_END", {});
  Seed(pwad, "mod.wad", mod.Build("PWAD"));

  const std::string sound = root + "/fuzz_sound_lump";
  Seed(sound, "tone", qav::demo::BuildSoundLump(11025, std::vector<uint8_t>(1000, 0x80)));
  Seed(sound, "short", qav::demo::BuildSoundLump(11025, {1, 2, 3}));

  // Executables as changes to the demo's (the format is fuzz_startup_exe's):
  // a flags byte for which files they are, a 20-bit size, then edits of a
  // 3-byte offset, a count and the bytes.
  const std::string exe = root + "/fuzz_startup_exe";
  auto described = [](uint8_t flags, uint32_t size, const std::vector<std::pair<uint32_t, std::string>>& edits) {
    std::string bytes{static_cast<char>(flags), static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                      static_cast<char>(size >> 16 & 0xFF)};
    for (const auto& [offset, text] : edits) {
      bytes += {static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8 & 0xFF),
                static_cast<char>(offset >> 16 & 0xFF), static_cast<char>(text.size())};
      bytes += text;
    }
    return bytes;
  };
  const qav::TableProfile p;
  Seed(exe, "both", described(3, 0, {}));
  Seed(exe, "short-game", described(1, 600000, {}));
  Seed(exe, "short-edit", described(2, 600000, {}));
  Seed(exe, "grown", described(3, 800000, {}));
  Seed(exe, "tiny", described(3, 1, {}));
  // Changed tables: a thing's hit points, a string without its terminator
  // up to the section's end, a sprite entry pointing past the text.
  Seed(exe, "edits",
       described(2, 0,
                 {{static_cast<uint32_t>(p.thingOffset + 8), std::string("\xff\xff\xff\x7f", 4)},
                  {static_cast<uint32_t>(p.textOffset + p.textSectionSize - 8), "ABCDEFGH"},
                  {static_cast<uint32_t>(p.spriteOffset), std::string("\xf0\x39\0\0", 4)}}));
  // Edits for the round trip (the format is fuzz_patch_roundtrip's): a
  // table byte, then a record, a field and a value, or a string, a length
  // and its bytes.
  const std::string roundtrip = root + "/fuzz_patch_roundtrip";
  Seed(roundtrip, "none", "");
  Seed(roundtrip, "thing", std::string("\x00\x05\x00\x02\xff\xff\xff\x7f", 8));
  Seed(roundtrip, "sound-name", std::string("\x01\x02\x00\x00\x05" "CHAT!", 10));
  Seed(roundtrip, "pointer-byte", std::string("\x07\x03\x00\x05\x2c\x01\x00\x00", 8));
  Seed(roundtrip, "ammo", std::string("\x04\x02\x00\x01\x07\x00\x00\x00", 8));
  Seed(roundtrip, "strings", std::string("\x06\x00\x00\x03" "ab\n" "\x06\x10\x00\x02\r\n\x06\x10\x00\x00", 17));
  return 0;
}
