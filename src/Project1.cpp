// The program's start: the application, the start screen, the hidden main window, the loop.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "src/core/run/context.h"
#include "src/core/support/support.h"
#include "src/forms/Unit1.h"
#include "src/forms/Unit2.h"
#include "src/forms/Unit3.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/qtdialogs.h"

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // An empty variable counts as unset, so DISPLAY="" alone still ends here with exit code 2. A
  // platform named in QT_QPA_PLATFORM is enough without any display. The test comes before the
  // Application is built, because Qt aborts the process when it cannot open a display.
  if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0') &&
      (platform == nullptr || *platform == '\0')) {
    std::fputs("vorel: no display found (DISPLAY is not set); start it in a graphical session.\n",
               stderr);
    return 2;
  }
  Application application(argc, argv);
  application.SetTitle("Vorel");
  QtDialogHost dialogs;
  application.SetDialogs(&dialogs);
  const auto context = std::make_unique<Context>(dialogs, RegionalDecimalSeparator());

  // Built from last to first, since each form takes a reference to the one it leads to.
  TForm3 analysis(*context);
  TForm2 main(*context, analysis);
  TForm1 start(*context, main);
  start.Show();
  return application.Run();
}
