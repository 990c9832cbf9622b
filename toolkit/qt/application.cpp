#include "toolkit/qt/application.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QTranslator>
#include <exception>

#include "toolkit/plain/dialogs.h"
#include "toolkit/qt/qt.h"

namespace {

Application* instance = nullptr;

// Counts the pointer's moves, whichever window they reach.
class PointerWatch final : public QObject {
 public:
  explicit PointerWatch(std::uint64_t& moves) : moves_(moves) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) ++moves_;
    return false;
  }

 private:
  std::uint64_t& moves_;
};

}  // namespace

Application::Application(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv)),
      translator_(std::make_unique<QTranslator>()) {
  instance = this;
  // The interface is Portuguese whatever the user's locale, so Qt's own dialogs speak it too.
  if (translator_->load(QStringLiteral("qtbase_pt_BR"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator_.get());
  }
  pointerWatch_ = std::make_unique<PointerWatch>(pointerMoves_);
  qt_->installEventFilter(pointerWatch_.get());
  // Windows come and go under the program's own control; hiding the last one must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  terminateAction_ = [] {
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  };
}

Application::~Application() {
  if (instance == this) instance = nullptr;
}

Application& Application::Instance() {
  return *instance;
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  QApplication::setApplicationName(ToQt(title));
  QApplication::setApplicationDisplayName(ToQt(title));
}

int Application::Run() {
  return QApplication::exec();
}

void Application::Terminate() {
  terminateRequested_ = true;
  if (terminateAction_) terminateAction_();
}

void Dispatch(const std::function<void()>& handler) {
  try {
    try {
      handler();
    } catch (const std::exception& error) {
      if (instance != nullptr && instance->Dialogs() != nullptr) {
        instance->Dialogs()->Error(ErrorBoxText(error.what()));
      }
    }
  } catch (...) {
    // Showing the box failed too; the loop must go on regardless.
  }
}

void PostToInterface(std::function<void()> function) {
  QMetaObject::invokeMethod(
      qApp, [function = std::move(function)] { Dispatch(function); }, Qt::QueuedConnection);
}
