/*
 * Shows the program's questions, messages and file choices as modal Qt dialogs, each living on the
 * stack for one call. exec() runs a nested event loop, so timers and posted functions can still
 * run while a caller waits for the answer. Opening and saving share one routine, which turns a
 * filter string of descriptions and patterns separated by '|' into Qt's name filters. Message and
 * error boxes take their title from the Application instance, which must therefore exist first.
 */
#include "toolkit/qt/qtdialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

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
  // Escape or closing the window counts as this button, so Confirm then returns false.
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

// Qt takes the patterns from the parentheses, so the description is cut at its first one and the
// real pattern put there: "Texto (*.txt)|*.txt" gives "Texto (*.txt)". An entry without '|' passes
// unchanged.
std::string QtNameFilter(const std::string& filter) {
  const auto bar = filter.find('|');
  if (bar == std::string::npos) return filter;
  const std::string description = filter.substr(0, bar);
  std::string pattern = filter.substr(bar + 1);
  // Qt would match "*.*" only against names with a dot; "*" also lists files without an extension.
  if (pattern == "*.*") pattern = "*";
  const auto open = description.find('(');
  const std::string name = open == std::string::npos ? description : description.substr(0, open);
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return trimmed + " (" + pattern + ")";
}

std::vector<std::string> QtNameFilters(const std::string& filters) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < filters.size()) {
    const auto bar = filters.find('|', at);
    if (bar == std::string::npos) {
      entries.push_back(filters.substr(at));
      break;
    }
    // Every second bar ends an entry: in "A|*.a|B|*.b" the bars at 1 and 5 give "A|*.a", and the
    // next entry starts at 6.
    const auto next = filters.find('|', bar + 1);
    const std::size_t end = next == std::string::npos ? filters.size() : next;
    entries.push_back(QtNameFilter(filters.substr(at, end - at)));
    at = end + 1;
  }
  return entries;
}

namespace {

// Qt's own dialog: the same on every desktop, and it asks before replacing a file.
std::optional<std::string> RunFileDialog(const FileDialogOptions& options, bool save,
                                         const QString& title) {
  QFileDialog dialog(nullptr, QString(), ToQt(options.InitialDir));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setWindowTitle(title);
  QStringList filters;
  for (const std::string& filter : QtNameFilters(options.Filter)) filters.push_back(ToQt(filter));
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1; a value out of range leaves the first filter selected.
  if (options.FilterIndex >= 1 && options.FilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[options.FilterIndex - 1]);
  }
  if (!options.FileName.empty()) dialog.selectFile(ToQt(options.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQt(dialog.selectedFiles().constFirst());
}

}  // namespace

std::optional<std::string> QtDialogHost::ChooseSaveFile(const SaveDialogOptions& options) {
  return RunFileDialog(
      options, true,
      options.Picture ? QStringLiteral("Salvar imagem") : QStringLiteral("Salvar como"));
}

std::optional<std::string> QtDialogHost::ChooseOpenFile(const OpenDialogOptions& options) {
  return RunFileDialog(options, false,
                       options.Picture ? QStringLiteral("Abrir imagem") : QStringLiteral("Abrir"));
}
