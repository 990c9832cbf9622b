// The start screen: the program's name and picture, "Entrar", "Sair", "Sobre" and the about panel.
#pragma once

#include "src/core/run/context.h"
#include "toolkit/qt/image.h"
#include "toolkit/qt/widgets.h"

class TForm2;

class TForm1 : public Form {
 public:
  // `main` is the main window that "Entrar" opens.
  TForm1(Context& context, TForm2& main);

  Panel* Panel1;  // start panel
  Frame* TitleBox;
  Label* Label1;
  Image* Image1;
  Frame* ButtonBox;
  Button* BitBtn1;  // "Entrar"
  Button* BitBtn2;  // "Sair"
  Button* BitBtn3;  // "Sobre"

  Panel* Panel2;  // about panel
  Label* Label2;
  Label* Label6;
  Label* Label3;
  Label* Label4;
  Label* Label7;
  Label* Label5;
  Button* BitBtn4;  // "OK"

  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();

 private:
  Context& context_;
  TForm2& main_;
};
