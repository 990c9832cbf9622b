#include "toolkit/qt/qtdialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/qt/application.h"
#include "toolkit/qt/qt.h"

namespace {

QString Title() {
  return ToQt(Application::Instance().Title());
}

}  // namespace

bool QtDialogHost::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), ToQt(text));
  QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtDialogHost::Message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, Title(), ToQt(text), QMessageBox::Ok);
  box.exec();
}

void QtDialogHost::Error(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, Title(), ToQt(text), QMessageBox::Ok);
  box.exec();
}

std::string QtNameFilter(const std::string& filter) {
  const auto bar = filter.find('|');
  if (bar == std::string::npos) return filter;
  const std::string description = filter.substr(0, bar);
  std::string pattern = filter.substr(bar + 1);
  if (pattern == "*.*") pattern = "*";
  const auto open = description.find('(');
  const std::string name = open == std::string::npos ? description : description.substr(0, open);
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return trimmed + " (" + pattern + ")";
}

std::optional<std::string> QtDialogHost::ChooseSaveFile(const SaveDialogOptions& options) {
  QFileDialog dialog(nullptr, QString(), ToQt(options.InitialDir));
  // Qt's own dialog: the same on every desktop, and it asks before replacing a file.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowTitle(options.Picture ? QStringLiteral("Salvar imagem")
                                        : QStringLiteral("Salvar como"));
  dialog.setNameFilter(ToQt(QtNameFilter(options.Filter)));
  dialog.selectFile(ToQt(options.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQt(dialog.selectedFiles().constFirst());
}
