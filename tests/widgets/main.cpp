// Widget tests: one application for the whole run, headless.
#include <gtest/gtest.h>

#include "toolkit/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Application application(argc, argv);
  application.SetTitle("Vorel");
  // A terminate request is recorded, never acted on, so no test's event loop stops.
  application.SetTerminateAction([] {});
  return RUN_ALL_TESTS();
}
