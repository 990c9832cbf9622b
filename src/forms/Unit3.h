// The analysis window "Análise da colônia": the convergence chart, the trail view, the iteration
// and the branching factor of the run, and the export of the run's history.
#pragma once

#include "src/core/run/analysis.h"
#include "src/core/run/context.h"
#include "toolkit/qt/image.h"
#include "toolkit/qt/linechart.h"
#include "toolkit/qt/widgets.h"

// It follows the run by itself: refreshed with every shown iteration and the optimum while it is
// shown, closed when the run ends.
class TForm3 : public Form, private RunObserver {
 public:
  explicit TForm3(Context& context);
  ~TForm3() override;

  LineChart* Chart1;  // "Convergência"
  Image* Image1;      // "Feromônio": the trail view
  Label* Label1;      // "Iteração : K"
  Label* Label2;      // "Fator de ramificação : x.xx"
  Label* Label3;      // "Ótimo : …"
  Label* Label4;      // "Diferença : x.xx %"
  Label* Label5;      // "Algoritmo : MMAS + 2-opt", unless the run is plain AS
  Button* BitBtn1;    // "Exportar CSV…"
  Button* BitBtn2;    // "Exportar rota…"

  // Brings everything up to the run's latest iteration; cheap enough for every frame, as the
  // chart's series are thinned.
  void Refresh();
  // Up to date before it shows; beside `main` when it was hidden, where it stands when it was not.
  void ShowBeside(const Form& main);
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  void IterationShown() override;
  void OptimumKnown() override;
  void RunEnded() override;
  void ShowOptimum();

  Context& context_;
  // A refresh redraws the chart and the trail view, some milliseconds of work: at the faster
  // speeds every shown iteration would keep the event loop busy most of the time.
  Pacer refresh_;
  SeriesThinner thinner_;
  bool optimumLine_ = false;
  double lineLength_ = 0;
};
