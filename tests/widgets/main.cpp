// Widget tests: one application for the whole run, headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/qt/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Also when listing the tests at build time, where no test environment applies.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argc, argv);
  application.SetTitle("Vorel");
  // A terminate request is recorded, never acted on, so no test's event loop stops.
  application.SetTerminateAction([] {});
  return RUN_ALL_TESTS();
}
