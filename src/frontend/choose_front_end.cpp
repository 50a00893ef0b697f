#include "frontend/choose_front_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/sdl_audio.h"
#include "frontend/sdl_front_end.h"
#include "frontend/terminal_front_end.h"

namespace qav {
namespace {

enum class Choice { Auto, Window, Terminal };

Choice ChoiceFromEnvironment() {
  const char* ui = std::getenv("QAV_UI");
  if (ui == nullptr || *ui == '\0') return Choice::Auto;
  if (std::strcmp(ui, "window") == 0) return Choice::Window;
  if (std::strcmp(ui, "terminal") == 0) return Choice::Terminal;
  std::fprintf(stderr, "QAV: QAV_UI=%s is neither \"window\" nor \"terminal\"; choosing by the display.\n", ui);
  return Choice::Auto;
}

bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Decides at Open, when the program first selects a video mode, so that
// batch runs open neither a window nor the terminal's full screen. Audio is
// independent of the screen and opens on its first use.
class ChosenFrontEnd : public FrontEnd {
 public:
  explicit ChosenFrontEnd(Choice choice) : choice_(choice) {}

  bool Open(const DisplaySource& display, EventSink& events, std::string* error) override {
    if (choice_ != Choice::Terminal && (choice_ == Choice::Window || DisplayNamed())) {
      auto window = std::make_unique<SdlFrontEnd>();
      switch (window->TryOpen(events, error)) {
        case SdlFrontEnd::OpenResult::Opened:
          active_ = std::move(window);
          return true;
        case SdlFrontEnd::OpenResult::NoFont: return false;
        case SdlFrontEnd::OpenResult::NoDisplay:
          if (choice_ == Choice::Window) return false;
          break;  // no window after all: the terminal
      }
    }
    auto terminal = std::make_unique<TerminalFrontEnd>();
    if (!terminal->Open(display, events, error)) return false;
    active_ = std::move(terminal);
    return true;
  }

  void Wait(const DisplaySource& display, EventSink& events, int timeout_ms) override {
    if (active_) active_->Wait(display, events, timeout_ms);
  }
  void Close(const DisplaySource& display, HostConsole& console) override {
    if (active_) active_->Close(display, console);
    active_.reset();
  }
  void KeepAlive(const DisplaySource& display, EventSink& events) override {
    if (active_) active_->KeepAlive(display, events);
  }
  AudioSink& Audio() override { return audio_; }

 private:
  Choice choice_;
  std::unique_ptr<FrontEnd> active_;
  SdlAudioSink audio_;
};

}  // namespace

std::unique_ptr<FrontEnd> ChooseFrontEnd() { return std::make_unique<ChosenFrontEnd>(ChoiceFromEnvironment()); }

}  // namespace qav
