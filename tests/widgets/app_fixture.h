// A fresh pair of windows, a fresh problem state and a scripted dialog host for every test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "src/Unit1.h"
#include "src/Unit2.h"
#include "src/support.h"
#include "tests/support/scripted_dialogs.h"
#include "toolkit/application.h"

class AppFixture : public ::testing::Test {
 public:
  void SetUp() override {
    Problem() = ProblemState{};
    SetRandomState(0);
    SetDecimalSeparator('.');
    SetDialogs(&dialogs);
    Application::Instance().ClearTerminateRequest();
    form1 = std::make_unique<TForm1>();
    form2 = std::make_unique<TForm2>();
    Form1 = form1.get();
    Form2 = form2.get();
    form1->Show();
  }
  void TearDown() override {
    Form1 = nullptr;
    Form2 = nullptr;
    form2.reset();
    form1.reset();
    SetDialogs(nullptr);
    SetDecimalSeparator('.');
  }

  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  bool Terminated() const { return Application::Instance().TerminateRequested(); }

  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm2> form2;
};
