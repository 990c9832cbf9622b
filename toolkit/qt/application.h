// The application object of our toolkit: title, event loop, a terminate request that takes
// effect when the current handler returns, and the one dispatch through which every handler runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QApplication;
class QObject;
class QTranslator;
class DialogHost;

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Instance();

  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }

  // Runs the event loop until a terminate request; returns the exit code.
  int Run();
  // Asks the event loop to stop once the handler that asks has returned.
  void Terminate();
  bool TerminateRequested() const { return terminateRequested_; }
  // Tests replace what a terminate request does, so that it stops no test's event loop.
  void SetTerminateAction(std::function<void()> action) { terminateAction_ = std::move(action); }
  void ClearTerminateRequest() { terminateRequested_ = false; }

  // Where the dispatch shows the error box: the program's dialog host.
  void SetDialogs(DialogHost* dialogs) { dialogs_ = dialogs; }
  DialogHost* Dialogs() const { return dialogs_; }

  // How often the pointer has moved over any window of the program; a button tells by it whether
  // the pointer stood still since it appeared.
  std::uint64_t PointerMoves() const { return pointerMoves_; }

 private:
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<QTranslator> translator_;
  std::string title_;
  bool terminateRequested_ = false;
  std::function<void()> terminateAction_;
  DialogHost* dialogs_ = nullptr;
  std::uint64_t pointerMoves_ = 0;
  std::unique_ptr<QObject> pointerWatch_;
};

// Runs the function on the interface thread once the event loop gets to it, through the dispatch.
// Safe to call from any thread: the one way a worker thread reports back.
void PostToInterface(std::function<void()> function);

// Runs an event handler; an error that it does not catch ends it there and is shown in the error
// box, so that no exception ever reaches the event loop.
void Dispatch(const std::function<void()>& handler);
