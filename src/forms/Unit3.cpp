#include "src/forms/Unit3.h"

#include "src/core/files/cityfiles.h"
#include "src/core/files/offers.h"
#include "src/core/files/results.h"
#include "src/core/optimum/optimum.h"
#include "src/core/problem/citymap.h"
#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"
#include "src/core/view/trailview.h"
#include "src/forms/formparts.h"
#include "toolkit/plain/filesink.h"
#include "toolkit/qt/application.h"

namespace {

constexpr Color kIterationBestColor = 0xC89600;  // the run map's yellow, darkened to read on white
constexpr Color kRunBestColor = clBlue;
constexpr Color kMeanColor = 0x808080;
constexpr Color kOptimumColor = 0x008000;

std::vector<ChartPoint> ToChart(const std::vector<PlotPoint>& points) {
  std::vector<ChartPoint> chart;
  chart.reserve(points.size());
  for (const PlotPoint& point : points) chart.push_back({point.X, point.Y});
  return chart;
}

std::vector<ChartRange> ToChart(const std::vector<PlotRange>& ranges) {
  std::vector<ChartRange> chart;
  chart.reserve(ranges.size());
  for (const PlotRange& range : ranges) chart.push_back({range.X, range.Low, range.High});
  return chart;
}

constexpr const char* SummarisedHistoryText =
    "O histórico tem cada iteração até 1.000.000; depois, resumos de blocos.";

}  // namespace

namespace {

// The window follows the run some twenty times a second at the most.
constexpr std::chrono::milliseconds kRefreshPeriod{50};

}  // namespace

TForm3::TForm3(Context& context)
    : context_(context), refresh_(kRefreshPeriod, [this] {
        // One that comes late may find the window closed: showing it again brings it up to date.
        if (Visible()) Refresh();
      }) {
  SetCaption("Análise da colônia");
  SetClientSize(760, 560);
  SetColor(clBtnFace);
  SetResizable(false);

  Chart1 = Add<LineChart>(10, 10, 740, 310);
  Chart1->SetAccessibleName("Convergência");
  Chart1->SetAxisTitles("Iteração", "Comprimento");
  Chart1->SetAxisDecimals(0, 2);
  Chart1->SetDecimalSeparator(context_.Separator);
  // The iteration bests as a band under the lines, and the run best over everything but the
  // optimum's line, so that the result of the run is never hidden; the legend keeps this order.
  Chart1->AddBand("Melhor da iteração", kIterationBestColor);
  Chart1->AddSeries("Melhor global", kRunBestColor, LineChart::Depth::Front);
  Chart1->AddSeries("Média da iteração", kMeanColor);

  Image1 = Add<Image>(10, 336, MapWidth, MapHeight);
  Image1->SetAccessibleName("Feromônio");
  Label1 = MakeLabel(*this, 430, 340, "Iteração : 0", 10, true);
  Label2 = MakeLabel(*this, 430, 370, "Fator de ramificação : --", 10, true);
  Label3 = MakeLabel(*this, 430, 400, "Ótimo : --", 10, true);
  Label4 = MakeLabel(*this, 430, 430, "Diferença : --", 10, true);
  Label5 = MakeLabel(*this, 430, 460, "", 10, true);
  Label5->Hide();
  // Refreshed with every shown iteration.
  for (Label* line : {Label1, Label2, Label3, Label4}) line->SetPacedAnnouncements(true);
  BitBtn2 = MakeButton(*this, 620, 500, 130, 36, "Exportar rota…");
  BitBtn1 = MakeButton(*this, 430, 500, 180, 36, "Exportar CSV…");
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn2->OnClick = [this] { BitBtn2Click(); };
  Refresh();
  context_.Observers.Subscribe(*this);
}

TForm3::~TForm3() {
  context_.Observers.Unsubscribe(*this);
}

void TForm3::ShowBeside(const Form& main) {
  Refresh();
  if (!Visible()) SetPosition(main.Left() + main.Width() + 8, main.Top());
  Show();
}

// A hidden window is brought up to date when it shows again, not with every frame.
void TForm3::IterationShown() {
  if (Visible()) refresh_.Request();
}

void TForm3::OptimumKnown() {
  if (Visible()) refresh_.RunNow();
}

void TForm3::RunEnded() {
  refresh_.Cancel();
  Hide();
}

void TForm3::Refresh() {
  const ProblemState& state = context_.Problem;
  const IterationHistory& history = context_.History;
  const bool started = history.Size() > 0;
  Label1->SetCaption("Iteração : " + IntText(started ? state.IterationCount : 0));
  Label2->SetCaption("Fator de ramificação : " +
                     (started ? TwoDecimalText(history.Latest().Branching, context_.Separator)
                              : std::string("--")));
  thinner_.Update(history);
  Chart1->SetRanges(SeriesThinner::IterationBest, ToChart(thinner_.Band(history)));
  for (const auto series : {SeriesThinner::RunBest, SeriesThinner::Mean}) {
    Chart1->SetPoints(series, ToChart(thinner_.Points(history, series)));
  }
  DrawTrailMap(state, Image1->Surface());
  ShowOptimum();
  const bool named = !IsPlainAntSystem(state);
  Label5->SetCaption(named ? "Algoritmo : " + AlgorithmName(state) : "");
  Label5->SetVisible(named);
  BitBtn1->SetEnabled(started);
  BitBtn2->SetEnabled(started);
}

void TForm3::ShowOptimum() {
  const OptimumStatus& optimum = context_.Optimum;
  const char separator = context_.Separator;
  const OptimumResult& result = optimum.result;
  const bool proved = optimum.phase == OptimumStatus::Phase::Known &&
                      result.status == OptimumResult::Status::Proved;
  Label3->SetCaption(OptimumLine(optimum, separator));

  const bool started = context_.History.Size() > 0;
  std::string gap = "Diferença : --";
  if (proved && started && result.Length > 0) {
    const double runBest = context_.Problem.BestLengthGlobal;
    gap = "Diferença : " +
          HundredthsText((runBest - result.Length) / result.Length * 100, separator) + " %";
  }
  Label4->SetCaption(gap);

  // Set only when it changes: a chart's axes are laid out anew with every change.
  if (proved && (!optimumLine_ || lineLength_ != result.Length)) {
    Chart1->SetHorizontalLine("Ótimo", result.Length, kOptimumColor);
    optimumLine_ = true;
    lineLength_ = result.Length;
  } else if (!proved && optimumLine_) {
    Chart1->ClearHorizontalLine();
    optimumLine_ = false;
  }
}

void TForm3::BitBtn1Click() {
  DiskFileSink sink;
  SaveThroughDialog(context_.Dialogs, sink, "CSV (*.csv)|*.csv", "historico.csv",
                    [this](const std::string&) {
                      // Told as the file is made: a run that goes on behind the save dialog may
                      // have passed the million since the click.
                      if (context_.History.Summarised()) {
                        context_.Dialogs.Message(SummarisedHistoryText);
                      }
                      return HistoryCsv(context_.History);
                    });
}

// The run-best tour as a TSPLIB tour file.
void TForm3::BitBtn2Click() {
  const ProblemState& state = context_.Problem;
  std::vector<int> tour;
  for (int p = 1; p <= state.CityCount; ++p) tour.push_back(state.BestTourGlobal[p]);
  DiskFileSink sink;
  SaveThroughDialog(context_.Dialogs, sink, "Rota TSPLIB (*.tour)|*.tour", "rota.tour",
                    [&tour](const std::string& path) { return TourText(tour, TsplibName(path)); });
}
