// A screen reader at the faster speeds: the captions that change with every shown iteration reach
// the accessibility bus at most once a second each, and the analysis window follows the run some
// twenty times a second, so that the event loop stays free to answer. The pacing runs by a clock
// the tests hold. AccessibleEvents counts the real events Qt sends; it needs the accessibility bus
// (see accessible_session.sh) and is registered on its own.
#include <QAccessible>
#include <QAccessibleEvent>
#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/widgets/app_fixture.h"

namespace {

using namespace std::chrono_literals;

class Pacing : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    SetPacingClock([this] { return now; });
  }
  // The run at the maximum speed with the analysis window open, then held: the test gives the
  // slices itself, each of them one iteration shown at once (16 ms between two looks at the run's
  // clock), and no timer runs on.
  void StartFastRun() {
    StartRun(Square());
    Click(form2->BitBtn12);
    Dispatch([this] { form2->BitBtn9Click(); });
    form2->ComboBox1->SetItemIndex(3);
    Dispatch([this] { form2->ComboBox1Change(); });
    form2->Run().SetClock([t = std::chrono::nanoseconds{0}]() mutable { return t += 16ms; });
  }
  std::vector<const Label*> RunLines() const {
    return {form2->Label24, form2->Label25, form2->Label26, form2->Label27, form2->Label28,
            form3->Label1,  form3->Label2,  form3->Label3,  form3->Label4};
  }

  std::chrono::milliseconds now{1000000};
};

TEST_F(Pacing, AFastCaptionReachesTheScreenReaderOnceASecondAndAtLastAsShown) {
  StartFastRun();
  for (const Label* line : RunLines()) {
    EXPECT_EQ(line->AccessibleName(), line->Caption()) << "told at once from an empty caption";
  }
  ASSERT_EQ(form2->Label24->AccessibleName(), "Iteração : 0");
  for (int slice = 0; slice < 50; ++slice) Tick();
  EXPECT_EQ(form2->Label24->Caption(), "Iteração : 50");
  EXPECT_EQ(form2->Label24->AccessibleName(), "Iteração : 0") << "not twice within a second";

  now += AnnouncePeriod;
  Tick();
  EXPECT_EQ(form2->Label24->AccessibleName(), "Iteração : 51");
  Tick();
  EXPECT_EQ(form2->Label24->AccessibleName(), "Iteração : 51");
  // The latest caption is told once its second is over, without a change to bring it.
  now += AnnouncePeriod;
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return form2->Label24->AccessibleName() == "Iteração : 52"; }, 10000));
  // The route lines are told without the marks that let them wrap.
  EXPECT_EQ(form2->Label26->AccessibleName(), form2->Label26->Caption());
}

TEST_F(Pacing, TheAnalysisWindowFollowsTheRunAtMostTwentyTimesASecond) {
  StartFastRun();
  Tick();
  ASSERT_EQ(form3->Label1->Caption(), "Iteração : 1") << "the first refresh comes at once";
  for (int slice = 0; slice < 20; ++slice) Tick();
  EXPECT_EQ(form2->Label24->Caption(), "Iteração : 21");
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 1") << "within 50 ms of the last refresh";
  now += 50ms;
  Tick();
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 22");
  Tick();
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 22");
  // The last shown iteration comes once its twentieth of a second is over.
  now += 50ms;
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return form3->Label1->Caption() == "Iteração : 23"; }, 10000));
}

// --- Real accessibility events --------------------------------------------------------------

std::map<QObject*, int>* counted = nullptr;
std::set<QObject*>* watched = nullptr;

void CountEvent(QAccessibleEvent* event) {
  if (counted != nullptr && watched->contains(event->object())) ++(*counted)[event->object()];
}

class AccessibleEvents : public Pacing {
 public:
  void SetUp() override {
    Pacing::SetUp();
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
      GTEST_SKIP() << "no accessibility on the offscreen platform (run through "
                      "accessible_session.sh)";
    }
    // Qt turns its accessibility on once the bus says an assistive technology listens.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
      if (std::getenv("VOREL_ACCESSIBILITY_BUS") != nullptr) {
        FAIL() << "the accessibility bus is up, but Qt's accessibility did not come on";
      }
      GTEST_SKIP() << "no accessibility bus (run through accessible_session.sh)";
    }
    previous_ = QAccessible::installUpdateHandler(CountEvent);
  }
  void TearDown() override {
    counted = nullptr;
    watched = nullptr;
    if (QAccessible::isActive()) QAccessible::installUpdateHandler(previous_);
    Pacing::TearDown();
  }

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

// Sixty shown iterations a second for ten seconds: every caption that changes with them reaches
// the bus once a second at the most, and all of them together a few times a second.
TEST_F(AccessibleEvents, AtTheMaximumSpeedAFewChangesASecondReachTheBus) {
  StartFastRun();
  std::set<QObject*> windows;
  for (const QWidget* window : {form2->Widget(), form3->Widget()}) {
    windows.insert(const_cast<QWidget*>(window));
    for (QWidget* widget : window->findChildren<QWidget*>()) windows.insert(widget);
  }
  watched = &windows;
  int most = 0;
  int total = 0;
  std::map<QObject*, int> perCaption;
  for (int second = 0; second < 10; ++second) {
    std::map<QObject*, int> events;
    counted = &events;
    for (int frame = 0; frame < 60; ++frame) {
      now += 1000ms / 60;
      Tick();
      QApplication::processEvents();
    }
    counted = nullptr;
    int inSecond = 0;
    for (const auto& [object, count] : events) {
      inSecond += count;
      perCaption[object] += count;
    }
    most = std::max(most, inSecond);
    total += inSecond;
  }
  EXPECT_GT(total, 0) << "the captions do reach the bus";
  EXPECT_LE(most, static_cast<int>(RunLines().size())) << "events in the busiest second";
  for (const auto& [object, count] : perCaption) {
    EXPECT_LE(count, 11) << object->metaObject()->className() << " "
                         << static_cast<QWidget*>(object)->accessibleName().toStdString();
  }
}

}  // namespace
