/*
 * Each save runs in a fixed order: a question where there is one, then the file dialog, then the
 * write through the caller's sink. A refusal or a cancelled dialog returns early, before anything
 * reaches the sink. The run's problem, rules and separator come from the shared Context.
 */
#include "src/core/files/offers.h"

#include "src/core/exact/colony.h"
#include "src/core/files/results.h"
#include "src/core/view/runview.h"

void OfferReport(Context& context, const std::string& globalRouteCaption, FileSink& sink) {
  if (!context.Dialogs.Confirm(ReportQuestionText)) return;
  SaveDialogOptions options;
  options.Filter = "Arquivos (*.*)|*.*";
  options.FilterIndex = 1;
  options.InitialDir = WorkingDirectory();
  options.FileName = "Relatorio.txt";
  const auto path = RunSaveDialog(context.Dialogs, options);
  if (!path) return;
  WriteReport(sink, *path, context.Problem, context.Rules, globalRouteCaption, context.Separator);
}

void OfferRouteMap(Context& context, Canvas& map, FileSink& sink) {
  if (!context.Dialogs.Confirm(RouteMapQuestionText)) return;
  // Drawn before the dialog opens, so cancelling the save still leaves the map redrawn.
  DrawRunMap(context.Problem, map, false);
  SaveDialogOptions options;
  options.Filter = "Bitmap (*.bmp)|*.bmp";
  options.FilterIndex = 1;
  options.FileName = "Rota.bmp";
  options.Picture = true;
  const auto path = RunSaveDialog(context.Dialogs, options);
  if (!path) return;
  SaveRouteMap(sink, *path, map);
}

void SaveThroughDialog(DialogHost& dialogs, FileSink& sink, const std::string& filter,
                       const std::string& fileName,
                       const std::function<std::string(const std::string& path)>& content) {
  SaveDialogOptions options;
  options.Filter = filter;
  options.FilterIndex = 1;
  options.FileName = fileName;
  const auto path = RunSaveDialog(dialogs, options);
  if (!path) return;
  // The content is made only now, since it may depend on the chosen path.
  WriteBinaryFile(sink, *path, content(*path));
}
