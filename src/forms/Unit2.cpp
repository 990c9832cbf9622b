#include "src/forms/Unit2.h"

#include "src/core/exact/colony.h"
#include "src/core/files/cityfiles.h"
#include "src/core/files/offers.h"
#include "src/core/files/results.h"
#include "src/core/problem/citymap.h"
#include "src/core/rules/parametercheck.h"
#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"
#include "src/forms/Unit3.h"
#include "src/forms/formparts.h"
#include "toolkit/plain/dialogs.h"
#include "toolkit/plain/filesink.h"
#include "toolkit/plain/filesource.h"
#include "toolkit/qt/application.h"

namespace {

// The city and run panels fill the window but for its margins; the parameter panel stands within.
constexpr int BigPanelLeft = 14;
constexpr int BigPanelTop = 11;
constexpr int BigPanelWidth = 745;
constexpr int BigPanelHeight = 489;

constexpr const char* LeaveQuestion = "Deseja sair?";
constexpr const char* PauseCaption = "Pausar";
constexpr const char* ContinueCaption = "Continuar";
constexpr const char* NoCitiesToSaveText = "Não há cidades para salvar.";
constexpr const char* AwaitingCitiesText =
    "FORMIGAS e C recomendados dependem das cidades: use Valores recomendados depois de "
    "posicionar as cidades.";

// A recommended text goes into its box; an empty one leaves the box as the user left it.
void SetIfGiven(Edit& box, const std::string& text) {
  if (!text.empty()) box.SetText(text);
}

Button* MakePanelButton(Container& parent, int x, int y, const std::string& caption) {
  return MakeButton(parent, x, y, 150, 36, caption);
}

// An edit box under its label; the label's text is the box's accessible name.
Edit* MakeLabelledEdit(Container& parent, int x, int y, const std::string& caption,
                       const std::string& text, int width = 110) {
  MakeLabel(parent, x, y, caption, 10, true);
  auto* edit = parent.Add<Edit>(x, y + 22, width, text);
  edit->SetAccessibleName(caption);
  return edit;
}

// An extent label that keeps its right edge where the map's right edge is.
Label* MakeRightLabel(Container& parent, int right, int y) {
  auto* label = MakeLabel(parent, right - 160, y, "");
  label->SetFixedSize(160, 18);
  label->SetAlignment(AlignRight | AlignVCenter);
  return label;
}

}  // namespace

TForm2::TForm2(Context& context, TForm3& analysis)
    : context_(context),
      analysis_(analysis),
      timer_(std::make_unique<Timer>()),
      run_(context, *timer_),
      optimum_([](std::function<void()> report) { PostToInterface(std::move(report)); }) {
  SetCaption(Application::Instance().Title());
  // Tall enough for the big panels' bottom edge, which ends at the client area's last row.
  SetClientSize(765, BigPanelTop + BigPanelHeight);
  SetPosition(14, 22);
  SetColor(clTeal);
  SetResizable(true);
  // Smaller, the panels' buttons would be out of reach; larger, the panels stay where they are.
  SetMinimumClientSize(BigPanelLeft + BigPanelWidth, BigPanelTop + BigPanelHeight);

  BuildParameterPanel();
  BuildCityPanel();
  BuildRunPanel();

  Timer1 = timer_.get();
  Timer1->OnTimer = [this] { Timer1Timer(); };
  // The button always tells whether the run goes; one press of "Continuar" goes on.
  run_.OnGoingChanged = [this](bool going) {
    BitBtn9->SetCaption(going ? PauseCaption : ContinueCaption);
    // One iteration at a time only while the run waits for "Continuar".
    BitBtn11->SetEnabled(!going);
  };
  run_.OnShow = [this] { ShowIteration(); };

  OnCloseQuery = [this] { return CloseQuery(); };
  // The forward button of the panel on top; the city panel covers the parameter panel's.
  SetEnterButtons({BitBtn6, BitBtn1});
  FormCreate();
}

void TForm2::BuildParameterPanel() {
  Panel1 = Add<Panel>(58, 59, 657, 391, clBtnFace);
  TitleLabel = MakeLabel(*Panel1, 0, 14, "PARÂMETROS", 18, true);
  TitleLabel->SetFixedWidth(657);
  TitleLabel->SetAlignment(AlignHCenter);

  auto* algorithm = Panel1->Add<Frame>(28, 64, 420, 200);
  Edit1 = MakeLabelledEdit(*algorithm, 20, 30, "ALFA", "1.0");
  Edit3 = MakeLabelledEdit(*algorithm, 155, 30, "Q", "100.0");
  Edit5 = MakeLabelledEdit(*algorithm, 290, 30, "FORMIGAS", "10");
  Edit2 = MakeLabelledEdit(*algorithm, 20, 112, "BETA", "1.0");
  Edit4 = MakeLabelledEdit(*algorithm, 155, 112, "P", "0.5");
  Edit6 = MakeLabelledEdit(*algorithm, 290, 112, "C", "1.0e-6");
  auto* extent = Panel1->Add<Frame>(468, 64, 160, 200);
  Edit7 = MakeLabelledEdit(*extent, 25, 30, "Y - MAX", "100.0");
  Edit10 = MakeLabelledEdit(*extent, 25, 112, "X - MAX", "100.0");

  Edit1->SetHint("0.0 < ALFA < 5.0");
  Edit2->SetHint("0.0 < BETA < 5.0");
  Edit3->SetHint("Q > 0.0");
  Edit4->SetHint("0.0 <  P  < 1.0");
  Edit5->SetHint(" 0 < FORMIGAS < 35");
  Edit10->SetHint("X - MAX  > 0");
  Edit7->SetHint("Y - MAX  > 0");

  BitBtn1 = MakePanelButton(*Panel1, 170, 300, "Avançar");
  BitBtn2 = MakePanelButton(*Panel1, 340, 300, "Sair");
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn2->OnClick = [this] { BitBtn2Click(); };

  // The algorithm's row, under the buttons where the panel had room; the boxes an algorithm does
  // not read are disabled while it is chosen.
  MakeLabel(*Panel1, 28, 354, "Algoritmo", 10, true);
  std::vector<std::string> names;
  for (const RuleTraits& rule : Rules()) {
    if (rule.InWindow) names.emplace_back(rule.Name);
  }
  ComboBox2 = Panel1->Add<ComboBox>(94, 350, 72, names);
  ComboBox2->SetAccessibleName("Algoritmo");
  CheckBox1 = Panel1->Add<CheckBox>(184, 352, "2-opt");
  CheckBox1->SetFont(UiFont, 10, true);
  MakeLabel(*Panel1, 264, 354, "q0", 10, true);
  // Not one of the eight boxes with their texts of old: the program's own default, so it is written
  // as every real the program writes, in the regional separator.
  Edit11 = Panel1->Add<Edit>(288, 350, 70, FloatText(0.9, context_.Separator));
  Edit11->SetAccessibleName("q0");
  Edit11->SetHint("0.0 <= q0 <= 1.0");
  BitBtn15 = MakeButton(*Panel1, 448, 348, 180, 28, "Valores recomendados");
  BitBtn15->SetFont(UiFont, 10, true);
  ComboBox2->OnChange = [this] { ComboBox2Change(); };
  BitBtn15->OnClick = [this] { BitBtn15Click(); };
  ApplyAlgorithmRule();
  // In the free band between the boxes and the buttons, across the width of the boxes.
  Label30 = MakeLabel(*Panel1, 28, 272, AwaitingCitiesText, 9);
  Label30->SetFixedSize(600, 18);
  Label30->SetAlignment(AlignHCenter | AlignVCenter);
  Label30->Hide();

  // The boxes in the order they always had, then the rows below as they read: "Avançar" before
  // "Sair", the algorithm's controls last.
  SetTabOrder({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit10, BitBtn1, BitBtn2, ComboBox2,
               CheckBox1, Edit11, BitBtn15});
}

void TForm2::BuildCityPanel() {
  Panel2 = Add<Panel>(BigPanelLeft, BigPanelTop, BigPanelWidth, BigPanelHeight, clBtnFace);
  Label15 = MakeLabel(*Panel2, 24, 20, "");
  Image2 = Panel2->Add<Image>(24, 40, MapWidth, MapHeight);
  Image2->SetAccessibleName(("Mapa"));
  Image2->SetHint(("Número Máximo de Cidades : 35"));
  Label16 = MakeRightLabel(*Panel2, 24 + MapWidth, 251);

  MakeLabel(*Panel2, 24, 274, "Localização", 11, true);
  Label13 = MakeLabel(*Panel2, 180, 274, "", 11, true);
  StringGrid1 = Panel2->Add<StringGrid>(24, 296, 236, 180, std::vector<int>{64, 75, 74});
  StringGrid1->SetAccessibleName(("Localização"));

  Edit9 = MakeLabelledEdit(*Panel2, 290, 300, "Coordenada - Y", "");
  Edit8 = MakeLabelledEdit(*Panel2, 290, 370, "Coordenada - X", "");
  Edit9->SetEnabled(false);
  Edit8->SetEnabled(false);

  auto* heading = Panel2->Add<Frame>(470, 30, 240, 70);
  MakeLabel(*heading, 70, 8, "Localizar", 14, true);
  MakeLabel(*heading, 80, 36, "Cidades", 14, true);
  BitBtn7 = MakePanelButton(*Panel2, 515, 120, "Voltar");
  BitBtn6 = MakePanelButton(*Panel2, 515, 170, "Avançar");
  BitBtn3 = MakePanelButton(*Panel2, 515, 220, "Adicionar");
  BitBtn5 = MakePanelButton(*Panel2, 515, 270, "Corrigir");
  BitBtn4 = MakePanelButton(*Panel2, 515, 320, "Sair");
  BitBtn13 = MakePanelButton(*Panel2, 515, 370, "Abrir…");
  BitBtn14 = MakePanelButton(*Panel2, 515, 420, "Salvar…");
  BitBtn6->SetEnabled(false);
  BitBtn5->SetEnabled(false);
  Panel2->Hide();

  Image2->OnMouseMove = [this](int x, int y) { Image1MouseMove(x, y); };
  Image2->OnClick = [this] { Image1Click(); };
  BitBtn7->OnClick = [this] { BitBtn7Click(); };
  BitBtn6->OnClick = [this] { BitBtn6Click(); };
  BitBtn3->OnClick = [this] { BitBtn3Click(); };
  BitBtn5->OnClick = [this] { BitBtn5Click(); };
  BitBtn4->OnClick = [this] { BitBtn4Click(); };
  BitBtn13->OnClick = [this] { BitBtn13Click(); };
  BitBtn14->OnClick = [this] { BitBtn14Click(); };
}

void TForm2::BuildRunPanel() {
  Panel10 = Add<Panel>(BigPanelLeft, BigPanelTop, BigPanelWidth, BigPanelHeight, clBtnFace);
  Label17 = MakeLabel(*Panel10, 24, 20, "");
  Image1 = Panel10->Add<Image>(24, 40, MapWidth, MapHeight);
  Image1->SetAccessibleName(("Mapa"));
  Label14 = MakeRightLabel(*Panel10, 24 + MapWidth, 251);

  auto* heading = Panel10->Add<Panel>(470, 30, 240, 70, clHighlight);
  auto* line1 = MakeLabel(*heading, 74, 8, "Mapa da", 14, true);
  auto* line2 = MakeLabel(*heading, 64, 36, "Trajetória", 14, true);
  line1->SetFontColor(clWhite);
  line2->SetFontColor(clWhite);
  // Under the title, shown for a run of anything but plain AS.
  Label29 = MakeLabel(*Panel10, 470, 101, "", 10, true);
  Label29->SetFixedSize(240, 19);
  Label29->SetAlignment(AlignHCenter | AlignVCenter);
  Label29->SetFontColor(clBlack);
  Label29->Hide();
  BitBtn10 = MakePanelButton(*Panel10, 515, 120, "Limpar");
  BitBtn9 = MakePanelButton(*Panel10, 515, 170, PauseCaption);
  BitBtn8 = MakePanelButton(*Panel10, 515, 220, "Sair");

  Panel16 = Panel10->Add<Panel>(10, 272, 725, 208, clBtnFace);
  Panel24 = Panel16->Add<Panel>(6, 6, 713, 28, clBtnFace);
  Panel22 = Panel16->Add<Panel>(6, 40, 713, 78, clBtnFace);
  Panel23 = Panel16->Add<Panel>(6, 124, 713, 78, clBtnFace);
  Label24 = MakeLabel(*Panel24, 8, 4, "", 10, true);
  Label24->SetFontColor(clWindowText);
  // The speed and the analysis share the iteration's box, right of its caption.
  MakeLabel(*Panel24, 290, 4, "Velocidade", 9, true);
  ComboBox1 = Panel24->Add<ComboBox>(
      372, 2, 150,
      std::vector<std::string>{"1 por segundo", "10 por segundo", "100 por segundo", "Máxima"});
  ComboBox1->SetAccessibleName("Velocidade");
  ComboBox1->SetItemIndex(0);
  BitBtn11 = Panel24->Add<Button>(528, 2, 84, 24, "Passo");
  BitBtn12 = Panel24->Add<Button>(618, 2, 88, 24, "Análise");
  for (Button* small : {BitBtn11, BitBtn12}) small->SetFont(UiFont, 9, true);
  BitBtn11->SetEnabled(false);
  Label25 = MakeLabel(*Panel22, 8, 4, "", 10, true);
  Label26 = MakeLabel(*Panel22, 8, 24, "", 9);
  Label27 = MakeLabel(*Panel23, 8, 4, "", 10, true);
  Label28 = MakeLabel(*Panel23, 8, 24, "", 9);
  for (Label* route : {Label26, Label28}) {
    route->SetFixedSize(697, 50);
    route->SetAlignment(AlignLeft | AlignTop);
    route->SetWrapAtDashes(true);
  }
  for (Label* black : {Label25, Label26}) black->SetFontColor(clBlack);
  for (Label* blue : {Label27, Label28}) blue->SetFontColor(clBlue);
  // They change with every shown iteration, at the maximum speed some sixty times a second.
  for (Label* line : {Label24, Label25, Label26, Label27, Label28}) {
    line->SetPacedAnnouncements(true);
  }
  Panel10->Hide();

  Image1->OnMouseMove = [this](int x, int y) { Image1MouseMove(x, y); };
  BitBtn10->OnClick = [this] { BitBtn10Click(); };
  BitBtn9->OnClick = [this] { BitBtn9Click(); };
  BitBtn8->OnClick = [this] { BitBtn8Click(); };
  ComboBox1->OnChange = [this] { ComboBox1Change(); };
  BitBtn11->OnClick = [this] { BitBtn11Click(); };
  BitBtn12->OnClick = [this] { BitBtn12Click(); };
}

void TForm2::FormCreate() {
  context_.Problem.CityCount = 0;
  Label13->SetCaption(CityCountText(context_.Problem));
}

// "Corrigir" from one city, "Avançar" from four.
void TForm2::ApplyButtonRule() {
  const int count = context_.Problem.CityCount;
  BitBtn5->SetEnabled(count >= 1);
  BitBtn6->SetEnabled(count >= 4);
}

void TForm2::AskToLeave() {
  if (context_.Dialogs.Confirm(LeaveQuestion)) Application::Instance().Terminate();
}

AlgorithmKind TForm2::ChosenAlgorithm() const {
  int index = ComboBox2->ItemIndex();
  for (const RuleTraits& rule : Rules()) {
    if (rule.InWindow && index-- == 0) return rule.Kind;
  }
  return AlgorithmKind::AS;
}

void TForm2::ApplyAlgorithmRule() {
  const RuleTraits& rule = RuleOf(ChosenAlgorithm());
  Edit3->SetEnabled(rule.ReadsQ);
  Edit6->SetEnabled(rule.ReadsC);
  Edit11->SetEnabled(rule.ReadsQ0);
}

void TForm2::ComboBox2Change() {
  ApplyAlgorithmRule();
}

// Only the boxes change: nothing is accepted until "Avançar".
void TForm2::BitBtn15Click() {
  const RecommendedTexts texts =
      RecommendedValues(ChosenAlgorithm(), context_.Problem, context_.Separator);
  SetIfGiven(*Edit1, texts.Alfa);
  SetIfGiven(*Edit2, texts.Beta);
  SetIfGiven(*Edit3, texts.Q);
  SetIfGiven(*Edit4, texts.P);
  SetRecommended(antsFill_, *Edit5, texts.AntCount, texts.AntCountFollowsCities);
  SetRecommended(trailFill_, *Edit6, texts.C, texts.CFollowsCities);
  SetIfGiven(*Edit11, texts.Q0);
  // What follows the cities cannot be offered before there are any; the panel says why those
  // boxes stayed as they were.
  Label30->SetVisible(context_.Problem.CityCount == 0 &&
                      (texts.AntCountFollowsCities || texts.CFollowsCities));
}

// The text it had before is kept once, while the box holds what the program wrote from the cities.
void TForm2::FillFromCities(CityFill& fill, Edit& box, const std::string& text) {
  if (!fill.active || box.Modified()) fill.before = box.Text();
  fill.active = true;
  box.SetText(text);
}

void TForm2::SetRecommended(CityFill& fill, Edit& box, const std::string& text,
                            bool followsCities) {
  if (text.empty()) return;
  if (followsCities) {
    FillFromCities(fill, box, text);
  } else {
    fill.active = false;
    box.SetText(text);
  }
}

// What the program wrote from cities that are gone leaves with them; what the user typed stays.
void TForm2::GiveBack(CityFill& fill, Edit& box) {
  if (fill.active && !box.Modified()) box.SetText(fill.before);
  fill.active = false;
}

void TForm2::BitBtn1Click() {
  // The algorithm first: it decides which boxes are read and by which rules.
  context_.Problem.Algorithm = ChosenAlgorithm();
  context_.Problem.Search = CheckBox1->Checked() ? LocalSearch::TwoOpt : LocalSearch::None;
  ParameterTexts texts;
  texts.Alfa = Edit1->Text();
  texts.Beta = Edit2->Text();
  texts.Q = Edit3->Text();
  texts.P = Edit4->Text();
  texts.AntCount = Edit5->Text();
  texts.C = Edit6->Text();
  texts.XMax = Edit10->Text();
  texts.YMax = Edit7->Text();
  texts.Q0 = Edit11->Text();
  switch (ReadParameters(context_.Problem, texts, context_.Separator)) {
    case ParameterVerdict::Missing:
      context_.Dialogs.Message(MissingValueText);
      return;
    case ParameterVerdict::Incorrect:
      context_.Dialogs.Message(IncorrectValueText);
      return;
    case ParameterVerdict::Accepted:
      break;
  }
  Label15->SetCaption(Edit7->Text());
  Label16->SetCaption(Edit10->Text());
  // The city panel covers this one: nothing under it keeps the keyboard.
  DropFocus();
  Panel2->Show();
  StringGrid1->SetCell(0, 0, "CIDADE");
  StringGrid1->SetCell(1, 0, "COORD_X");
  StringGrid1->SetCell(2, 0, "COORD_Y");
  StringGrid1->SetCell(0, 1, "1");
}

void TForm2::BitBtn2Click() {
  AskToLeave();
}
void TForm2::BitBtn4Click() {
  AskToLeave();
}

void TForm2::Image1MouseMove(int x, int y) {
  TrackMouse(context_.Problem, x, y);
  Edit8->SetText(TwoDecimalText(context_.Problem.MouseWorldX, context_.Separator));
  Edit9->SetText(TwoDecimalText(context_.Problem.MouseWorldY, context_.Separator));
}

void TForm2::Image1Click() {
  if (PlaceCityAtMouse(context_.Problem, context_.Separator, *StringGrid1, Image2->Surface()) ==
      CityAddResult::Full) {
    context_.Dialogs.Message(CityFullText);
    return;
  }
  Label13->SetCaption(CityCountText(context_.Problem));
  ApplyButtonRule();
}

void TForm2::BitBtn3Click() {
  switch (AddCityFromGrid(context_.Problem, context_.Separator, *StringGrid1, Image2->Surface())) {
    case CityAddResult::Refused:
      context_.Dialogs.Message(BadCoordinatesText);
      return;
    case CityAddResult::Full:
      context_.Dialogs.Message(CityFullText);
      return;
    case CityAddResult::Added:
      break;
  }
  Label13->SetCaption(CityCountText(context_.Problem));
  ApplyButtonRule();
}

void TForm2::BitBtn5Click() {
  CorrectCityList(context_.Problem, context_.Separator, *StringGrid1, Image2->Surface());
  Label13->SetCaption(CityCountText(context_.Problem));
  if (context_.Problem.CityCount == 0) {
    BitBtn6->SetEnabled(false);
    BitBtn5->SetEnabled(false);
  } else if (context_.Problem.CityCount < 4) {
    BitBtn6->SetEnabled(false);
  }
}

void TForm2::BitBtn7Click() {
  DropFocus();
  Panel2->Hide();
  Panel1->Show();
  Edit7->SetEnabled(false);
  Edit10->SetEnabled(false);
}

void TForm2::BitBtn6Click() {
  // The run starts before the city panel goes: a start that fails leaves the user where the
  // cities can be corrected, with nothing of a run to continue.
  run_.Start();
  StartOptimum();
  DropFocus();
  Panel2->Hide();
  Panel10->Show();
  Label14->SetCaption(Edit10->Text());
  Label17->SetCaption(Edit7->Text());
  ShowLines(InitialIterationLines());
  DrawRunStart(context_.Problem, Image1->Surface());
  // A run of plain AS keeps the panel as it always was.
  const bool named = !IsPlainAntSystem(context_.Problem);
  Label29->SetCaption(named ? AlgorithmName(context_.Problem) : "");
  Label29->SetVisible(named);
}

void TForm2::Timer1Timer() {
  run_.Tick();
}

void TForm2::ShowIteration() {
  ShowLines(CurrentIterationLines(context_.Problem, context_.Separator));
  DrawRunMap(context_.Problem, Image1->Surface(), true);
}

void TForm2::ShowLines(const IterationLines& lines) {
  Label24->SetCaption(lines.Iteration);
  Label25->SetCaption(lines.IterationLength);
  Label26->SetCaption(lines.IterationRoute);
  Label27->SetCaption(lines.GlobalLength);
  Label28->SetCaption(lines.GlobalRoute);
}

// The button acts on what it says.
void TForm2::BitBtn9Click() {
  const std::string caption = BitBtn9->Caption();
  if (caption == PauseCaption) {
    run_.Pause();
  } else if (caption == ContinueCaption) {
    run_.Continue();
  }
}

void TForm2::MakeRunEndOffers() {
  try {
    DiskFileSink reportSink;
    OfferReport(context_, Label28->Caption(), reportSink);
    DiskFileSink mapSink;
    OfferRouteMap(context_, Image1->Surface(), mapSink);
  } catch (const ProgramError&) {
    // The run stays stopped; the button says so, and one press continues it.
    run_.Halt();
    throw;
  }
}

void TForm2::BitBtn8Click() {
  const bool wasRunning = run_.Hold();
  if (!context_.Dialogs.Confirm(LeaveQuestion)) {
    run_.Resume(wasRunning);
    return;
  }
  MakeRunEndOffers();
  optimum_.Cancel();
  context_.Observers.RunEnded();
  Application::Instance().Terminate();
}

void TForm2::BitBtn10Click() {
  run_.Stop();
  MakeRunEndOffers();
  ClearProblem();
}

void TForm2::ClearProblem() {
  optimum_.Cancel();
  context_.Optimum = {};
  context_.Observers.RunEnded();
  BitBtn5->SetEnabled(false);
  BitBtn6->SetEnabled(false);
  DropFocus();
  Panel1->Show();
  Panel10->Hide();
  ::ClearProblem(context_);
  Label13->SetCaption(CityCountText(context_.Problem));
  ClearMap(Image2->Surface());
  StringGrid1->SetRowCount(2);
  StringGrid1->SetCell(0, 1, IntText(context_.Problem.CityCount + 1));
  StringGrid1->SetCell(1, 1, "");
  StringGrid1->SetCell(2, 1, "");
  // No city is left that depends on the old extent, so it may be changed again.
  Edit7->SetEnabled(true);
  Edit10->SetEnabled(true);
  GiveBack(antsFill_, *Edit5);
  GiveBack(trailFill_, *Edit6);
  GiveBack(xMaxFill_, *Edit10);
  GiveBack(yMaxFill_, *Edit7);
  Label30->Hide();
}

// "Abrir…": a city list from a file replaces the one on the panel, once the user agrees.
void TForm2::BitBtn13Click() {
  OpenDialogOptions options;
  options.Filter = "TSPLIB (*.tsp)|*.tsp|Relatório (*.txt)|*.txt|Todos os arquivos (*)|*";
  options.FilterIndex = 1;
  const auto path = RunOpenDialog(context_.Dialogs, options);
  if (!path) return;
  // A refusal is raised before anything changes: the panel stays as it was.
  DiskFileSource source;
  const CityFile file = ReadCityFileFrom(source, *path);
  if (!file.Notice.empty()) context_.Dialogs.Message(file.Notice);
  const int count = context_.Problem.CityCount;
  if (count > 0 && !context_.Dialogs.Confirm(count == 1 ? std::string("Substituir a cidade atual?")
                                                        : "Substituir as " + IntText(count) +
                                                              " cidades atuais?")) {
    return;
  }
  const double xMax = context_.Problem.XMax;
  const double yMax = context_.Problem.YMax;
  ReplaceCityList(context_.Problem, context_.Separator, file.Cities, *StringGrid1,
                  Image2->Surface());
  // An extent that grew shows its new value; one that held the cities keeps the user's text.
  if (context_.Problem.XMax != xMax) {
    FillFromCities(xMaxFill_, *Edit10, FloatText(context_.Problem.XMax, context_.Separator));
    Label16->SetCaption(Edit10->Text());
  }
  if (context_.Problem.YMax != yMax) {
    FillFromCities(yMaxFill_, *Edit7, FloatText(context_.Problem.YMax, context_.Separator));
    Label15->SetCaption(Edit7->Text());
  }
  Label13->SetCaption(CityCountText(context_.Problem));
  ApplyButtonRule();
}

// "Salvar…": the list as a TSPLIB file.
void TForm2::BitBtn14Click() {
  if (context_.Problem.CityCount == 0) {
    context_.Dialogs.Message(NoCitiesToSaveText);
    return;
  }
  DiskFileSink sink;
  SaveThroughDialog(context_.Dialogs, sink, "TSPLIB (*.tsp)|*.tsp", "cidades.tsp",
                    [this](const std::string& path) {
                      return TsplibText(CitiesOf(context_.Problem), TsplibName(path));
                    });
}

// The run's proved optimum comes from a worker thread; the windows that follow the run show it
// when it comes.
void TForm2::StartOptimum() {
  context_.Optimum = {OptimumStatus::Phase::Solving, {}};
  optimum_.Start(DistancesOf(context_.Problem), [this](const OptimumResult& result) {
    context_.Optimum = {OptimumStatus::Phase::Known, result};
    context_.Observers.OptimumKnown();
  });
}

void TForm2::ComboBox1Change() {
  constexpr RunSpeed kSpeeds[] = {RunSpeed::OnePerSecond, RunSpeed::TenPerSecond,
                                  RunSpeed::HundredPerSecond, RunSpeed::Maximum};
  const int index = ComboBox1->ItemIndex();
  if (index >= 0 && index < static_cast<int>(std::size(kSpeeds))) {
    run_.SetSpeed(kSpeeds[static_cast<std::size_t>(index)]);
  }
}

void TForm2::BitBtn11Click() {
  run_.Iterate();
}

void TForm2::BitBtn12Click() {
  analysis_.ShowBeside(*this);
}

// The title bar's close button does what the shown panel's "Sair" does.
bool TForm2::CloseQuery() {
  if (Panel10->Visible()) {
    BitBtn8Click();
  } else if (Panel2->Visible()) {
    BitBtn4Click();
  } else {
    BitBtn2Click();
  }
  return false;
}
