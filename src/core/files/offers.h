// The two offers made when a run ends, the report and the route map, each asked, then saved
// where the user chooses; and the save of any other file the user asks for.
#pragma once

#include <functional>
#include <string>

#include "src/core/run/context.h"
#include "toolkit/plain/canvas.h"
#include "toolkit/plain/filesink.h"

// Asks, lets the user choose the file (starting in the working directory) and writes the report.
void OfferReport(Context& context, const std::string& globalRouteCaption, FileSink& sink);
// Asks, redraws the map with the run-best tour alone, lets the user choose the file and saves the
// map as a Windows bitmap.
void OfferRouteMap(Context& context, Canvas& map, FileSink& sink);

// A save dialog with this one filter and suggested name; once a path is chosen, writes through the
// sink what `content` makes for that path (a file's own name may go into it). Nothing when
// cancelled.
void SaveThroughDialog(DialogHost& dialogs, FileSink& sink, const std::string& filter,
                       const std::string& fileName,
                       const std::function<std::string(const std::string& path)>& content);
