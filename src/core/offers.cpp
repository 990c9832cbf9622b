/*
 * Asks whether the user wants the report or the route map, then where to save it, and only then
 * hands the path to the writer. A refusal at either question ends the call with no file written.
 */
#include "src/core/offers.h"

#include "src/core/colony.h"
#include "src/core/results.h"
#include "toolkit/plain/dialogs.h"

void OfferReport(const ProblemState& state, const std::string& globalRouteCaption, FileSink& sink) {
  if (!Dialogs().Confirm(ReportQuestionText)) return;
  SaveDialogOptions options;
  options.Filter = "Arquivos (*.*)|*.*";
  options.FilterIndex = 1;
  options.InitialDir = WorkingDirectory();
  options.FileName = "Relatorio.txt";
  const auto path = RunSaveDialog(options);
  if (!path) return;
  WriteReport(sink, *path, state, globalRouteCaption);
}

void OfferRouteMap(const ProblemState& state, Canvas& map, FileSink& sink) {
  if (!Dialogs().Confirm(RouteMapQuestionText)) return;
  // Drawn before the path is asked for, so the canvas is redrawn even when the save dialog is
  // cancelled.
  DrawRunMap(state, map, false);
  SaveDialogOptions options;
  options.Filter = "Bitmap (*.bmp)|*.bmp";
  options.FilterIndex = 1;
  options.FileName = "Rota.bmp";
  options.Picture = true;
  const auto path = RunSaveDialog(options);
  if (!path) return;
  SaveRouteMap(sink, *path, map);
}
