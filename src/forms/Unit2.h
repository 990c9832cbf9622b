// The main window: the parameter panel, the city panel and the run panel, and their handlers.
#pragma once

#include <memory>
#include <string>

#include "src/core/exact/colony.h"
#include "src/core/optimum/optimumworker.h"
#include "src/core/run/context.h"
#include "src/core/run/runcontroller.h"
#include "src/core/view/runview.h"
#include "toolkit/qt/combobox.h"
#include "toolkit/qt/image.h"
#include "toolkit/qt/stringgrid.h"
#include "toolkit/qt/widgets.h"

class TForm3;

class TForm2 : public Form {
 public:
  // `analysis` is the analysis window that "Análise" shows.
  TForm2(Context& context, TForm3& analysis);

  // Parameter panel.
  Panel* Panel1;
  Label* TitleLabel;
  Edit* Edit1;          // ALFA
  Edit* Edit2;          // BETA
  Edit* Edit3;          // Q
  Edit* Edit4;          // P
  Edit* Edit5;          // FORMIGAS
  Edit* Edit6;          // C
  Edit* Edit10;         // X - MAX
  Edit* Edit7;          // Y - MAX
  Button* BitBtn1;      // "Avançar"
  Button* BitBtn2;      // "Sair"
  ComboBox* ComboBox2;  // "Algoritmo": AS, EAS, MMAS, ACS
  CheckBox* CheckBox1;  // "2-opt"
  Edit* Edit11;         // q0
  Button* BitBtn15;     // "Valores recomendados"
  Label* Label30;       // why FORMIGAS and C were left as they were, while it applies

  // City panel.
  Panel* Panel2;
  Image* Image2;
  Label* Label15;  // Y extent, top left of the map
  Label* Label16;  // X extent, bottom right of the map
  StringGrid* StringGrid1;
  Label* Label13;    // "Cidades : N"
  Edit* Edit9;       // mouse y
  Edit* Edit8;       // mouse x
  Button* BitBtn7;   // "Voltar"
  Button* BitBtn6;   // "Avançar"
  Button* BitBtn3;   // "Adicionar"
  Button* BitBtn5;   // "Corrigir"
  Button* BitBtn4;   // "Sair"
  Button* BitBtn13;  // "Abrir…"
  Button* BitBtn14;  // "Salvar…"

  // Run panel.
  Panel* Panel10;
  Image* Image1;
  Label* Label17;    // Y extent
  Label* Label14;    // X extent
  Button* BitBtn10;  // "Limpar"
  Button* BitBtn9;   // "Pausar" / "Continuar"
  Button* BitBtn8;   // "Sair"
  Panel* Panel16;
  Panel* Panel24;
  Panel* Panel22;
  Panel* Panel23;
  Label* Label24;
  Label* Label25;
  Label* Label26;
  Label* Label27;
  Label* Label28;
  ComboBox* ComboBox1;  // "Velocidade"
  Button* BitBtn11;     // "Passo"
  Button* BitBtn12;     // "Análise"
  Label* Label29;       // the algorithm under the title, unless it is plain AS

  Timer* Timer1;
  // The run that the run panel shows.
  RunController& Run() { return run_; }

  void FormCreate();
  void BitBtn1Click();
  void BitBtn2Click();
  void ComboBox2Change();
  void BitBtn15Click();
  void Image1MouseMove(int x, int y);
  void Image1Click();
  void BitBtn3Click();
  void BitBtn5Click();
  void BitBtn7Click();
  void BitBtn6Click();
  void BitBtn4Click();
  void BitBtn13Click();
  void BitBtn14Click();
  void Timer1Timer();
  void BitBtn9Click();
  void BitBtn10Click();
  void BitBtn8Click();
  void ComboBox1Change();
  void BitBtn11Click();
  void BitBtn12Click();

  void ShowIteration();
  void ClearProblem();

 private:
  void BuildParameterPanel();
  void BuildCityPanel();
  void BuildRunPanel();
  void ApplyButtonRule();
  AlgorithmKind ChosenAlgorithm() const;
  void ApplyAlgorithmRule();
  void StartOptimum();
  void ShowLines(const IterationLines& lines);
  void AskToLeave();
  void MakeRunEndOffers();
  bool CloseQuery();

  // A box whose text the program wrote from the cities on the panel, and the text it held before.
  struct CityFill {
    bool active = false;
    std::string before;
  };
  void FillFromCities(CityFill& fill, Edit& box, const std::string& text);
  void SetRecommended(CityFill& fill, Edit& box, const std::string& text, bool followsCities);
  void GiveBack(CityFill& fill, Edit& box);

  Context& context_;
  TForm3& analysis_;
  std::unique_ptr<Timer> timer_;
  RunController run_;
  OptimumWorker optimum_;
  CityFill antsFill_, trailFill_, xMaxFill_, yMaxFill_;
};
