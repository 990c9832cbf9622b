// A fresh context, a fresh pair of windows and a scripted dialog host for every test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "src/core/run/context.h"
#include "src/forms/Unit1.h"
#include "src/forms/Unit2.h"
#include "src/forms/Unit3.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "toolkit/qt/application.h"

// A file's whole content; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class AppFixture : public ::testing::Test {
 public:
  void SetUp() override {
    // As the program chooses it: the test's locale, which the test registration pins.
    context = std::make_unique<Context>(dialogs, RegionalDecimalSeparator());
    Application::Instance().SetDialogs(&dialogs);
    Application::Instance().ClearTerminateRequest();
    // A period passes between any two looks, so whatever is paced (a caption for the screen
    // reader, the analysis window's refresh) comes at once; the tests of the pacing hold a clock of
    // their own.
    SetPacingClock(
        [now = std::chrono::milliseconds{0}]() mutable { return now += AnnouncePeriod; });
    form3 = std::make_unique<TForm3>(*context);
    form2 = std::make_unique<TForm2>(*context, *form3);
    form1 = std::make_unique<TForm1>(*context, *form2);
    form1->Show();
  }
  void TearDown() override {
    form1.reset();
    form2.reset();
    form3.reset();
    SetPacingClock({});
    Application::Instance().SetDialogs(nullptr);
  }

  ProblemState& Problem() { return context->Problem; }
  // As a person clicks: the pointer comes to the control from elsewhere, then presses. (A press
  // under a pointer that has not moved since the button appeared may be refused as the second
  // half of a double-click.)
  static void Click(const Control* control) {
    QTest::mouseMove(control->Widget(), QPoint(1, 1));
    QTest::mouseMove(control->Widget());
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
  }

  // From the start screen to the city panel with the parameters as typed.
  void OpenCityPanel() {
    Click(form1->BitBtn1);
    Click(form2->BitBtn1);
  }
  // A mouse move to the map pixel, then a click there.
  void ClickMap(int x, int y) {
    QTest::mouseMove(form2->Image2->Widget(), QPoint(x, y));
    QTest::mouseClick(form2->Image2->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  }
  // Types a city into the open row and presses "Adicionar".
  void AddTyped(const std::string& x, const std::string& y) {
    const int open = form2->StringGrid1->RowCount() - 1;
    form2->StringGrid1->SetCell(1, open, x);
    form2->StringGrid1->SetCell(2, open, y);
    Click(form2->BitBtn3);
  }
  // The city panel with the given map pixels clicked, then the run started.
  void StartRun(const std::vector<QPoint>& pixels) {
    OpenCityPanel();
    for (const QPoint& p : pixels) ClickMap(p.x(), p.y());
    Click(form2->BitBtn6);
  }
  // One tick of the run's timer, through the dispatch as the timer delivers it.
  void Tick() {
    Dispatch([this] { form2->Timer1Timer(); });
  }
  static std::vector<QPoint> Square() { return {{40, 166}, {360, 166}, {360, 42}, {40, 42}}; }
  bool Terminated() const { return Application::Instance().TerminateRequested(); }

  ScriptedDialogs dialogs;
  std::unique_ptr<Context> context;
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm2> form2;
  std::unique_ptr<TForm1> form1;
};
