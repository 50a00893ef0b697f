// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/choose_front_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/terminal_front_end.h"
#include "frontend/window_loader.h"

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
#ifdef _WIN32
  // Windows always has its desktop.
  return true;
#else
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
#endif
}

// The host's audio output from the window module, loaded when a sound is
// first played (a terminal session that plays none maps no SDL at all).
// Without the module there is no audio output.
class ModuleAudio : public AudioSink {
 public:
  explicit ModuleAudio(WindowModuleLoader& loader) : loader_(loader) {}

  bool HasOutput() override { return Sink().HasOutput(); }
  void Queue(const uint8_t* samples, size_t count, uint32_t rate_hz) override {
    Sink().Queue(samples, count, rate_hz);
  }
  size_t Pending() const override { return sink_ ? sink_->Pending() : 0; }
  void Flush() override {
    if (sink_) sink_->Flush();
  }

 private:
  AudioSink& Sink() {
    if (!sink_ && !tried_) {
      tried_ = true;
      std::string error;
      if (const WindowModuleApi* api = loader_.Api(&error)) sink_.reset(api->makeAudio());
    }
    return sink_ ? *sink_ : static_cast<AudioSink&>(silent_);
  }

  WindowModuleLoader& loader_;
  std::unique_ptr<AudioSink> sink_;
  SilentAudioSink silent_;
  bool tried_ = false;
};

// Decides when the program makes sure it can show its screen (Prepare,
// before anything is asked) or else at Open, when it first selects a video
// mode; batch runs do neither, and so open neither a window nor the
// terminal's full screen. Audio is independent of the screen and opens on
// its first use.
class ChosenFrontEnd : public FrontEnd {
 public:
  explicit ChosenFrontEnd(Choice choice) : choice_(choice) {}

  bool Prepare(std::string* error) override {
    if (chosen_) return true;
    if (WindowWanted()) {
      std::unique_ptr<WindowFrontEnd> window = MakeWindow(error);
      // A display is there but the window module is not (qav copied
      // without it): said, or the terminal would take over unexplained. A
      // display that does not answer gives way quietly.
      if (!window && choice_ == Choice::Auto)
        std::fprintf(stderr, "QAV: %s; the editor runs in the terminal.\n", error->c_str());
      if (window) {
        switch (window->PrepareWindow(error)) {
          case WindowFrontEnd::Readiness::Ready:
            chosen_ = std::move(window);
            window_chosen_ = true;
            return true;
          case WindowFrontEnd::Readiness::NoFont:
            // A window without its fonts gives way to the terminal, saying
            // why, unless the window was asked for.
            if (choice_ == Choice::Window) return false;
            std::fprintf(stderr, "QAV: %s; the editor runs in the terminal.\n", error->c_str());
            break;
          case WindowFrontEnd::Readiness::NoDisplay: break;
        }
      }
      if (choice_ == Choice::Window) return false;
      // No window after all: the terminal.
    }
    return PrepareTerminal(error);
  }

  bool Open(const DisplaySource& display, EventSink& events, std::string* error) override {
    if (!Prepare(error)) return false;
    if (chosen_->Open(display, events, error)) return true;
    // A window that was ready yet did not open: the terminal, unless the
    // window was asked for.
    if (!window_chosen_ || choice_ == Choice::Window) return false;
    chosen_.reset();
    return PrepareTerminal(error) && chosen_->Open(display, events, error);
  }

  void Wait(const DisplaySource& display, EventSink& events, int timeout_ms) override {
    if (chosen_) chosen_->Wait(display, events, timeout_ms);
  }
  void Close(const DisplaySource& display, HostConsole& console) override {
    if (chosen_) chosen_->Close(display, console);
    chosen_.reset();
  }
  void KeepAlive(const DisplaySource& display, EventSink& events) override {
    if (chosen_) chosen_->KeepAlive(display, events);
  }
  AudioSink& Audio() override { return audio_; }

 private:
  std::unique_ptr<WindowFrontEnd> MakeWindow(std::string* error) {
    const WindowModuleApi* api = loader_.Api(error);
    if (api == nullptr) {
      *error = "cannot open a window: " + *error;
      return nullptr;
    }
    return std::unique_ptr<WindowFrontEnd>(api->makeWindow());
  }

  bool WindowWanted() const {
    return choice_ != Choice::Terminal && (choice_ == Choice::Window || DisplayNamed());
  }
  bool PrepareTerminal(std::string* error) {
    auto terminal = std::make_unique<TerminalFrontEnd>();
    if (!terminal->Prepare(error)) return false;
    chosen_ = std::move(terminal);
    window_chosen_ = false;
    return true;
  }

  Choice choice_;
  // Declared first: the module's objects go before it.
  WindowModuleLoader loader_;
  // The front end chosen by Prepare, opened by Open.
  std::unique_ptr<FrontEnd> chosen_;
  bool window_chosen_ = false;
  ModuleAudio audio_{loader_};
};

}  // namespace

std::unique_ptr<FrontEnd> ChooseFrontEnd() { return std::make_unique<ChosenFrontEnd>(ChoiceFromEnvironment()); }

}  // namespace qav
