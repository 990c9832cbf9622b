/*
 * Builds the start window with two overlapping panels, start and about, and shows one at a time.
 * The constructor creates all controls and ties each button to its click method; after that the
 * methods only switch panels, open the main window or end the program.
 */
#include "src/forms/Unit1.h"

#include "src/core/view/startpicture.h"
#include "src/forms/Unit2.h"
#include "src/forms/formparts.h"
#include "toolkit/qt/application.h"

namespace {

// One size for all four buttons. In the 441 wide button box, x at 22, 164 and 306 leaves gaps of
// 29 and a margin of 22 on both sides.
Button* MakeStartButton(Container& parent, int x, int y, const std::string& caption) {
  return MakeButton(parent, x, y, 113, 41, caption);
}

}  // namespace

// Keeps references to the context and the main window, so both must outlive this form.
TForm1::TForm1(Context& context, TForm2& main) : context_(context), main_(main) {
  SetCaption(Application::Instance().Title());
  SetClientSize(536, 420);
  SetPosition(149, 66);
  SetColor(clTeal);
  SetResizable(false);

  Panel1 = Add<Panel>(32, 33, 473, 354, clMenu);
  TitleBox = Panel1->Add<Frame>(16, 12, 441, 226);
  Label1 = MakeLabel(*TitleBox, 28, 80, "Vorel", 36, true);
  Image1 = TitleBox->Add<Image>(280, 60, 137, 105);
  Image1->SetPicture(StartPicture());
  Image1->SetAccessibleName("Formigas");
  ButtonBox = Panel1->Add<Frame>(16, 252, 441, 86);
  BitBtn1 = MakeStartButton(*ButtonBox, 22, 24, "Entrar");
  BitBtn2 = MakeStartButton(*ButtonBox, 164, 24, "Sair");
  BitBtn3 = MakeStartButton(*ButtonBox, 306, 24, "Sobre");

  Panel2 = Add<Panel>(49, 10, 438, 401, clMenu);
  auto* aboutTop = Panel2->Add<Frame>(16, 12, 406, 140);
  Label2 = MakeLabel(*aboutTop, 20, 16, "Equipe Vorel de Otimização Combinatória", 11);
  Label6 = MakeLabel(*aboutTop, 20, 50, "Vorel", 24, true);
  Label3 = MakeLabel(*aboutTop, 20, 104, "", 10);
  auto* aboutAuthors = Panel2->Add<Frame>(16, 162, 406, 140);
  Label4 = MakeLabel(*aboutAuthors, 20, 16, "Autores:", 12, true);
  Label7 = MakeLabel(*aboutAuthors, 40, 56, "Equipe Vorel — algoritmo da colônia", 11);
  Label5 = MakeLabel(*aboutAuthors, 40, 92, "Equipe Vorel — interface e mapas", 11);
  auto* aboutButtons = Panel2->Add<Frame>(16, 312, 406, 76);
  BitBtn4 = MakeStartButton(*aboutButtons, 146, 18, "OK");
  // It overlaps the start panel, so it stays hidden until "Sobre" is pressed.
  Panel2->Hide();

  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn2->OnClick = [this] { BitBtn2Click(); };
  BitBtn3->OnClick = [this] { BitBtn3Click(); };
  BitBtn4->OnClick = [this] { BitBtn4Click(); };
  SetEnterButtons({BitBtn1});
  // The start screen is the main window: closing it ends the program at once.
  OnCloseQuery = [] {
    Application::Instance().Terminate();
    return true;
  };
}

void TForm1::BitBtn1Click() {
  main_.SetPosition(14, 22);
  // This window is hidden and not closed, since its close handler would terminate the program.
  main_.Show();
  Hide();
}

void TForm1::BitBtn2Click() {
  // Asks first, unlike the window's own close button; a refusal changes nothing.
  if (context_.Dialogs.Confirm("Deseja sair?")) Application::Instance().Terminate();
}

void TForm1::BitBtn3Click() {
  Panel1->Hide();
  Panel2->Show();
}

void TForm1::BitBtn4Click() {
  Panel1->Show();
  Panel2->Hide();
}
