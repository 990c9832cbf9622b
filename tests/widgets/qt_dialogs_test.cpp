// The real boxes: captions, icons, buttons and the keys that answer them.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "toolkit/qt/qtdialogs.h"

namespace {

// Runs the check on the modal box once it is open, then lets the answer close it.
void WhenOpen(std::function<void(QWidget*)> check) {
  // A modal call blocks its caller, so the check has to be queued before that call and runs from
  // the box's own event loop. The function is moved into the timer's lambda because WhenOpen
  // returns long before it is used. The check must close the box itself, or the blocking call does
  // not return.
  QTimer::singleShot(0, [check = std::move(check)] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    check(box);
  });
}

QString ButtonTexts(const QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  // Sorting makes the result independent of the button order, which Qt lets vary with the platform
  // style.
  texts.sort();
  return texts.join(',');
}

// One host serves all three cases, each opening a new box. Enter must give true; Escape and
// closing the window must both give false.
TEST(QtDialogs, ConfirmationTakesEnterAsSimAndEscapeOrClosingAsNao) {
  QtDialogHost host;
  struct Case {
    const char* how;
    std::function<void(QWidget*)> answer;
    bool expected;
  };
  const Case cases[] = {
      {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, true},
      {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
      {"close", [](QWidget* box) { box->close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Capturing by reference is sound here because Confirm runs the check before this iteration
    // ends, while c is still alive.
    WhenOpen([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Confirmação");
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      EXPECT_EQ(box->text(), "Deseja sair?");
      // The texts include the & that marks the shortcut letter, and Não sorts before Sim.
      EXPECT_EQ(ButtonTexts(box), "&Não,&Sim");
      c.answer(box);
    });
    EXPECT_EQ(host.Confirm("Deseja sair?"), c.expected);
  }
}

// The title "Vorel" is the one main sets on the application. Only the icon tells the two kinds of
// box apart: none for a message, Critical for an error.
TEST(QtDialogs, MessageAndErrorBoxesCarryTheApplicationTitle) {
  QtDialogHost host;
  WhenOpen([](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Vorel");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->text(), "Valor Incorreto!");
    QTest::keyClick(box, Qt::Key_Return);
  });
  host.Message("Valor Incorreto!");
  // The first check was used up by the message box, so the error box needs one of its own.
  WhenOpen([](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Vorel");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), "File access denied.");
    QTest::keyClick(box, Qt::Key_Return);
  });
  host.Error("File access denied.");
}

TEST(QtDialogs, SaveDialogStartsWithTheProgramsNameFilterAndFile) {
  QtDialogHost host;
  SaveDialogOptions options;
  // Description and pattern are separated by a bar; the dialog must show the pair as the single Qt
  // filter "Bitmap (*.bmp)".
  options.Filter = "Bitmap (*.bmp)|*.bmp";
  options.FileName = "Rota.bmp";
  options.InitialDir = QDir::tempPath().toStdString();
  options.Picture = true;
  WhenOpen([](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Bitmap (*.bmp)"});
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty()) << "a name without extension stays as typed";
    dialog->reject();
  });
  // A rejected dialog yields no file name, even though one was suggested in the options.
  EXPECT_EQ(host.ChooseSaveFile(options), std::nullopt);
}

TEST(QtDialogs, OpenDialogTakesAnExistingFileWithEveryFilterAndTheChosenOneFirst) {
  QtDialogHost host;
  OpenDialogOptions options;
  options.Filter = "TSPLIB (*.tsp)|*.tsp|Relatório (*.txt)|*.txt|Todos os arquivos (*)|*";
  // The index counts from 1, so 2 picks the second of the three filters, "Relatório (*.txt)".
  options.FilterIndex = 2;
  options.InitialDir = QDir::tempPath().toStdString();
  WhenOpen([](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Abrir");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{"TSPLIB (*.tsp)", "Relatório (*.txt)", "Todos os arquivos (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "Relatório (*.txt)");
    dialog->reject();
  });
  EXPECT_EQ(host.ChooseOpenFile(options), std::nullopt);
}

// Qt's own dialogs speak the program's language, whatever the user's locale.
TEST(QtDialogs, TheSaveDialogAndItsReplaceQuestionAreInPortuguese) {
  const ScratchFolder scratch("dialog");
  const QString folder = QString::fromStdString(scratch.Path().string());
  const QString existing = folder + "/Relatorio.txt";
  QFile file(existing);
  // The file stays empty; it only has to exist so that choosing it raises the replace question.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  QtDialogHost host;
  SaveDialogOptions options;
  options.Filter = "Arquivos (*.*)|*.*";
  options.FileName = "Relatorio.txt";
  options.InitialDir = folder.toStdString();
  // Both are filled inside the nested checks and compared after the dialog has returned. If the
  // question never opens they stay empty and the comparisons fail.
  QString question;
  QStringList questionButtons;
  WhenOpen([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList captions;
    for (QAbstractButton* button : buttons->buttons()) captions << button->text();
    captions.sort();
    // The ampersand sorts before letters, which puts "&Salvar" ahead of "Cancelar".
    EXPECT_EQ(captions, (QStringList{"&Salvar", "Cancelar"})) << captions.join(", ").toStdString();
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("&Nome do arquivo:")) << labels.join(", ").toStdString();
    // Choosing the existing file asks before replacing it; No keeps the dialog open.
    WhenOpen([&](QWidget* box) {
      auto* replace = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(replace, nullptr);
      question = replace->text();
      questionButtons = QStringList{};
      for (QAbstractButton* button : replace->buttons()) questionButtons << button->text();
      questionButtons.sort();
      // Rejecting the question returns to the save dialog, which is still open. The check queued
      // next finds that dialog as the active modal widget and rejects it, so that ChooseSaveFile
      // can return.
      replace->reject();
      WhenOpen([](QWidget* again) { qobject_cast<QDialog*>(again)->reject(); });
    });
    // The check for the question is queued before this point because the click below opens the
    // question, which then waits for an answer.
    dialog->selectFile(existing);
    for (QAbstractButton* button : buttons->buttons()) {
      // The button is found by its role, so this step does not depend on the translated caption
      // tested above.
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
    }
  });
  EXPECT_EQ(host.ChooseSaveFile(options), std::nullopt);
  EXPECT_TRUE(question.contains("já existe")) << question.toStdString();
  EXPECT_EQ(questionButtons, (QStringList{"&Não", "&Sim"}))
      << questionButtons.join(", ").toStdString();
}

TEST(QtDialogs, FiltersBecomeQtNameFilters) {
  EXPECT_EQ(QtNameFilter("Arquivos (*.*)|*.*"), "Arquivos (*)");
  EXPECT_EQ(QtNameFilter("Bitmap (*.bmp)|*.bmp"), "Bitmap (*.bmp)");
  EXPECT_EQ(QtNameFilter("Texto|*.txt"), "Texto (*.txt)");
  EXPECT_EQ(QtNameFilters("A (*.a)|*.a|Todos|*.*"),
            (std::vector<std::string>{"A (*.a)", "Todos (*)"}));
  EXPECT_EQ(QtNameFilters("Arquivos (*.*)|*.*"), std::vector<std::string>{"Arquivos (*)"});
}

}  // namespace
