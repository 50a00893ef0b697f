// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/terminal_input.h"

#include <algorithm>
#include <optional>
#include <string>

#include "frontend/cp437.h"

namespace qav {

namespace {

constexpr char kEsc = '\x1B';
constexpr std::string_view kPasteEnd = "\x1B[201~";

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// xterm's modifier parameter: 1 + the sum of Shift 1, Alt 2, Ctrl 4 (Meta
// 8 counts as Alt).
KeyModifiers ModifiersFromParameter(int p) {
  KeyModifiers m;
  if (p < 2) return m;
  const int bits = p - 1;
  m.shift = (bits & 1) != 0;
  m.alt = (bits & 2) != 0 || (bits & 8) != 0;
  m.ctrl = (bits & 4) != 0;
  return m;
}

// The keys of the VT220 form ESC [ n ~.
bool TildeKey(int n, SpecialKey* k) {
  switch (n) {
    case 1:
    case 7: *k = SpecialKey::Home; return true;
    case 2: *k = SpecialKey::Insert; return true;
    case 3: *k = SpecialKey::Delete; return true;
    case 4:
    case 8: *k = SpecialKey::End; return true;
    case 5: *k = SpecialKey::PgUp; return true;
    case 6: *k = SpecialKey::PgDn; return true;
    default: break;
  }
  if (n >= 11 && n <= 15) *k = static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + n - 11);
  else if (n >= 17 && n <= 21) *k = static_cast<SpecialKey>(static_cast<int>(SpecialKey::F6) + n - 17);
  else if (n == 23) *k = SpecialKey::F11;
  else if (n == 24) *k = SpecialKey::F12;
  else return false;
  return true;
}

// The keys named by a final letter: the cursor keys (CSI and SS3), Home and
// End, F1..F4 (SS3, or CSI with modifiers).
bool LetterKey(char final, SpecialKey* k) {
  switch (final) {
    case 'A': *k = SpecialKey::Up; return true;
    case 'B': *k = SpecialKey::Down; return true;
    case 'C': *k = SpecialKey::Right; return true;
    case 'D': *k = SpecialKey::Left; return true;
    case 'H': *k = SpecialKey::Home; return true;
    case 'F': *k = SpecialKey::End; return true;
    case 'P': *k = SpecialKey::F1; return true;
    case 'Q': *k = SpecialKey::F2; return true;
    case 'R': *k = SpecialKey::F3; return true;
    case 'S': *k = SpecialKey::F4; return true;
    default: return false;
  }
}

// Parameters of a CSI sequence: numbers separated by ';' (an empty one is
// 0). False when there is anything else (a private marker such as '?' or
// '>', which only replies to queries carry).
bool NumericParameters(std::string_view p, std::vector<int>* out) {
  out->clear();
  if (p.empty()) return true;
  int value = 0;
  for (char c : p) {
    if (c == ';') {
      out->push_back(value);
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 100000);
    } else {
      return false;
    }
  }
  out->push_back(value);
  return true;
}

DosKey CsiKey(std::string_view params, std::string_view intermediates, char final) {
  std::vector<int> p;
  if (!intermediates.empty() || !NumericParameters(params, &p)) return {};
  const int modifier = p.size() >= 2 ? p[1] : 1;
  SpecialKey k{};
  if (final == '~' && !p.empty() && TildeKey(p[0], &k)) return BiosSpecialKey(k, ModifiersFromParameter(modifier));
  // rxvt marks Shift, Ctrl and both with its own final bytes.
  if ((final == '$' || final == '^' || final == '@') && p.size() == 1 && TildeKey(p[0], &k)) {
    KeyModifiers m;
    m.shift = final != '^';
    m.ctrl = final != '$';
    return BiosSpecialKey(k, m);
  }
  if (final == 'Z' && p.empty()) return DosKey::Extended(kScanShiftTab);
  if (final >= 'a' && final <= 'd' && p.empty()) {  // rxvt's Shift with the cursor keys
    KeyModifiers m;
    m.shift = true;
    LetterKey(static_cast<char>(final - 'a' + 'A'), &k);
    return BiosSpecialKey(k, m);
  }
  if (LetterKey(final, &k) && (p.empty() || (p.size() == 2 && p[0] == 1)))
    return BiosSpecialKey(k, ModifiersFromParameter(modifier));
  return {};
}

DosKey Ss3Key(int modifier, char final) {
  SpecialKey k{};
  if (LetterKey(final, &k)) return BiosSpecialKey(k, ModifiersFromParameter(modifier));
  if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl with the cursor keys
    KeyModifiers m;
    m.ctrl = true;
    LetterKey(static_cast<char>(final - 'a' + 'A'), &k);
    return BiosSpecialKey(k, m);
  }
  if (modifier > 1) return {};
  // The keypad in application mode, left on by some other program.
  if (final == 'M') return DosKey::Byte(key::Enter);
  if (final >= 'p' && final <= 'y') return DosKey::Byte(static_cast<uint8_t>('0' + (final - 'p')));
  static constexpr std::string_view kKeypad = "j*k+l,m-n.o/X=";
  for (size_t i = 0; i < kKeypad.size(); i += 2)
    if (kKeypad[i] == final) return DosKey::Byte(static_cast<uint8_t>(kKeypad[i + 1]));
  return {};
}

// A control byte typed on its own.
DosKey ControlKey(unsigned char c) {
  switch (c) {
    case '\r':
    case '\n': return DosKey::Byte(key::Enter);
    case 8:
    case 127: return DosKey::Byte(key::Backspace);
    case 0: return {};  // Ctrl+Space: DOS has no byte for it
    default: return DosKey::Byte(c);  // Ctrl+letter, Tab, Esc
  }
}

// The length of the UTF-8 character that starts with `lead`, 0 when it
// cannot start one.
size_t Utf8Length(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// A mouse button code of either encoding: bits 0-1 the button (3 a release
// in the X10 form), bit 5 motion, bit 6 the wheel (button 0 up, 1 down; 2
// and 3, a wheel turned sideways, are nothing here); the modifier bits 2-4
// are ignored.
std::optional<TerminalMouseReport> MouseReport(int code, bool release, int column, int row) {
  if (column < 0 || row < 0) return std::nullopt;
  TerminalMouseReport r;
  r.column = column;
  r.row = row;
  const int button = code & 3;
  if ((code & 64) != 0) {
    if (button > 1 || release || (code & 128) != 0) return std::nullopt;
    r.action = TerminalMouseReport::Action::Wheel;
    r.button = button == 0 ? -1 : 1;
  } else if ((code & 32) != 0) {
    r.action = TerminalMouseReport::Action::Move;
    r.button = button == 3 ? -1 : button;
  } else if (release || button == 3) {
    r.action = TerminalMouseReport::Action::Release;
    r.button = button == 3 ? -1 : button;
  } else {
    r.action = TerminalMouseReport::Action::Press;
    r.button = button;
  }
  return r;
}

// What pasted bytes type: their characters in code page 437, each line end
// (CR, LF or CR LF) one Enter, Tab kept, every other control character
// (an Esc among them) left out.
std::string PastedText(std::string_view raw) {
  std::string out;
  const std::u32string chars = DecodeUtf8(raw);
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
      out += static_cast<char>(key::Enter);
    } else if (c == U'\t') {
      out += static_cast<char>(key::Tab);
    } else if (const int b = UnicodeToCp437(c); b >= 0) {
      out += static_cast<char>(b);
    }
  }
  return out;
}

}  // namespace

size_t TerminalInputParser::ParsePaste(std::string_view s, bool complete, std::vector<TerminalInput>* out) {
  const size_t end = s.find(kPasteEnd);
  size_t take = end == std::string_view::npos ? s.size() : end;
  if (end == std::string_view::npos && !complete) {
    // Keep back a tail that may be the start of the end marker.
    for (size_t n = std::min(s.size(), kPasteEnd.size() - 1); n > 0; --n)
      if (kPasteEnd.substr(0, n) == s.substr(s.size() - n)) {
        take = s.size() - n;
        break;
      }
  }
  const size_t room = kMaxPasteBytes * 4 - std::min(paste_.size(), kMaxPasteBytes * 4);
  paste_.append(s.substr(0, std::min(take, room)));
  if (end == std::string_view::npos && !complete) return take;
  in_paste_ = false;
  std::string text = PastedText(paste_);
  paste_.clear();
  if (text.size() > kMaxPasteBytes) text.resize(kMaxPasteBytes);
  if (!text.empty()) out->push_back(TerminalInput::Paste(std::move(text)));
  return end == std::string_view::npos ? s.size() : end + kPasteEnd.size();
}

size_t TerminalInputParser::ParseOne(std::string_view s, bool complete, std::vector<TerminalInput>* out) {
  if (in_paste_) return ParsePaste(s, complete, out);
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto key = [&](DosKey k) {
    if (k.kind != DosKey::Kind::None) out->push_back(TerminalInput::Key(k));
  };
  const unsigned char c0 = at(0);

  if (c0 >= 0x80) {
    const size_t n = Utf8Length(c0);
    if (n == 0) return 1;  // not UTF-8: dropped
    if (s.size() < n) return complete ? s.size() : 0;
    const std::u32string decoded = DecodeUtf8(s.substr(0, n));
    if (decoded.size() == 1 && decoded[0] != U'\uFFFD') {
      if (const int b = UnicodeToCp437(decoded[0]); b >= 0) key(DosKey::Byte(static_cast<uint8_t>(b)));
      return n;
    }
    return 1;
  }
  if (c0 != kEsc) {
    key(c0 < 0x20 || c0 == 0x7F ? ControlKey(c0) : DosKey::Byte(c0));
    return 1;
  }

  // Esc: alone, the start of a sequence, or Alt with a key.
  if (s.size() < 2) {
    if (!complete) return 0;
    key(DosKey::Byte(key::Esc));
    return 1;
  }
  const unsigned char c1 = at(1);
  if (c1 == '[') {
    // CSI: parameter bytes 0x30..0x3F, intermediate bytes 0x20..0x2F, then
    // a final byte 0x40..0x7E. A byte of none of these (a control
    // character, another Esc) breaks the sequence off: what came before it
    // is dropped and it is read afresh.
    size_t i = 2;
    if (i < s.size() && at(i) == 'M') {  // an X10 mouse report: three bytes follow
      if (s.size() < 6) return complete ? s.size() : 0;
      if (const auto r = MouseReport(at(3) - 32, false, at(4) - 33, at(5) - 33)) out->push_back(TerminalInput::Mouse(*r));
      return 6;
    }
    if (i < s.size() && at(i) == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
      if (s.size() < 4) return complete ? s.size() : 0;
      if (at(3) >= 'A' && at(3) <= 'E')
        key(BiosSpecialKey(static_cast<SpecialKey>(at(3) - 'A'), {}));
      return 4;
    }
    const size_t params_at = i;
    while (i < s.size() && at(i) >= 0x30 && at(i) <= 0x3F) ++i;
    const size_t inter_at = i;
    while (i < s.size() && at(i) >= 0x20 && at(i) <= 0x2F) ++i;
    if (i == s.size()) return complete ? s.size() : 0;
    if (!IsFinal(at(i))) return i;
    const std::string_view params = s.substr(params_at, inter_at - params_at);
    const std::string_view inter = s.substr(inter_at, i - inter_at);
    const char final = s[i];
    if (!params.empty() && params[0] == '<' && inter.empty() && (final == 'M' || final == 'm')) {
      std::vector<int> p;
      if (NumericParameters(params.substr(1), &p) && p.size() == 3)
        if (const auto r = MouseReport(p[0], final == 'm', p[1] - 1, p[2] - 1)) out->push_back(TerminalInput::Mouse(*r));
      return i + 1;
    }
    if (params == "200" && inter.empty() && final == '~') {
      in_paste_ = true;
      paste_.clear();
      return i + 1;
    }
    key(CsiKey(params, inter, final));
    return i + 1;
  }
  if (c1 == 'O') {
    // SS3: an optional modifier digit, then the final byte.
    size_t i = 2;
    while (i < s.size() && at(i) >= '0' && at(i) <= '9') ++i;
    if (i == s.size()) {
      if (!complete) return 0;
      if (i == 2) key(BiosAltKey('O'));  // nothing came after it: Alt+O
      return s.size();
    }
    if (!IsFinal(at(i))) return i;
    int modifier = 1;
    if (i > 2) modifier = std::stoi(std::string(s.substr(2, std::min<size_t>(i - 2, 5))));
    key(Ss3Key(modifier, s[i]));
    return i + 1;
  }
  if (c1 == kEsc) {
    // Alt with Esc, or with a key that sends a sequence: nothing DOS reports
    // (Alt+Esc and Alt with the cursor keys are no keys of its standard
    // read). The sequence is read to its end all the same.
    std::vector<TerminalInput> inner;
    const size_t used = ParseOne(s.substr(1), complete, &inner);
    if (used == 0) return 0;
    for (TerminalInput& in : inner)
      if (in.kind != TerminalInput::Kind::Key) out->push_back(std::move(in));
    return 1 + used;
  }
  if (c1 >= 0x80) {  // Alt with a character outside ASCII
    const size_t n = Utf8Length(c1);
    if (n == 0) return 2;
    if (s.size() < 1 + n) return complete ? s.size() : 0;
    return 1 + n;
  }
  // Alt with a character key, or with a control key (nothing).
  if (c1 >= 0x20 && c1 < 0x7F) key(BiosAltKey(static_cast<char>(c1)));
  return 2;
}

void TerminalInputParser::Drain(bool complete, std::vector<TerminalInput>* out) {
  size_t pos = 0;
  while (pos < held_.size()) {
    const size_t used = ParseOne(std::string_view(held_).substr(pos), complete, out);
    if (used == 0) break;
    pos += used;
  }
  held_.erase(0, pos);
}

void TerminalInputParser::Feed(std::string_view bytes, int64_t now_ms, std::vector<TerminalInput>* out) {
  if (bytes.empty()) return;
  if (MsUntilExpiry(now_ms) == 0) Expire(out);
  held_.append(bytes);
  last_byte_ms_ = now_ms;
  Drain(false, out);
}

void TerminalInputParser::Expire(std::vector<TerminalInput>* out) {
  Drain(true, out);
  if (in_paste_) ParsePaste({}, true, out);
}

int TerminalInputParser::MsUntilExpiry(int64_t now_ms) const {
  if (held_.empty() && !in_paste_) return -1;
  const int64_t delay = in_paste_ ? kPasteDelayMs : kEscapeDelayMs;
  return static_cast<int>(std::clamp<int64_t>(last_byte_ms_ + delay - now_ms, 0, delay));
}

std::vector<TerminalInput> ParseTerminalInput(std::string_view bytes) {
  TerminalInputParser parser;
  std::vector<TerminalInput> out;
  parser.Feed(bytes, 0, &out);
  parser.Expire(&out);
  return out;
}

std::vector<MousePost> TerminalMouse::Feed(const TerminalMouseReport& report) {
  std::vector<MousePost> out;
  const int column = report.column, row = report.row;
  const bool inside = column >= 0 && column < columns_ && row >= 0 && row < rows_;
  bool moved = false;
  if (inside) {
    const auto x = static_cast<uint16_t>(column * 8);
    const auto y = static_cast<uint16_t>(row * 8);
    moved = !any_ || x != x_ || y != y_;
    x_ = x;
    y_ = y;
    any_ = true;
  }
  auto post = [&] { out.push_back({x_, y_, buttons_}); };
  // The driver's button bits: left 1, right 2, middle 4.
  static constexpr uint16_t kBits[] = {1, 4, 2};
  const bool named = report.button >= 0 && report.button <= 2;
  const uint16_t bit = named ? kBits[report.button] : 0;
  bool reported = false;
  switch (report.action) {
    case TerminalMouseReport::Action::Press:
      // Off the screen a press counts for nothing.
      if (inside && named && (buttons_ & bit) == 0) {
        buttons_ = static_cast<uint16_t>(buttons_ | bit);
        post();
        reported = true;
      }
      break;
    case TerminalMouseReport::Action::Release:
      // The X10 form does not say which button went up: all of them did,
      // each reported in turn (left, right, middle). A release counts off
      // the screen too, where the pointer last was on it.
      for (const uint16_t b : {uint16_t{1}, uint16_t{2}, uint16_t{4}}) {
        if ((named && b != bit) || (buttons_ & b) == 0) continue;
        buttons_ = static_cast<uint16_t>(buttons_ & ~b);
        post();
        reported = true;
      }
      break;
    case TerminalMouseReport::Action::Move: break;
    case TerminalMouseReport::Action::Wheel:
      // A turn counts where the pointer is on the screen, not off it.
      if (inside) {
        out.push_back({x_, y_, buttons_, report.button});
        return out;
      }
      break;
  }
  // A drag report, or any report that changed nothing else but the place.
  if (!reported && moved) post();
  return out;
}

std::vector<MousePost> TerminalMouse::ReleaseAll() {
  if (buttons_ == 0) return {};
  buttons_ = 0;
  return {{x_, y_, 0}};
}

}  // namespace qav
