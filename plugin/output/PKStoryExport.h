// Writing a range of a story's pages as numbered image files, one file per page number
// (a spread exported with both sides: one file for its two numbers), through the
// file-format plug-in that handles the target's extension. Pages not open in a window
// are loaded for their number and let go afterwards; a modeless progress dialog shows the
// page under way and the time left, and one "done" message ends the export.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"

namespace PKTOOL {

class PKStoryDocument;

// The file of page number n: folder / prefix + "%04d" of n + "." + extension.
KxFilePath StoryExportFilePath(const PKOutputTarget& target, int number);
// The scale as the story export uses it: rounded to one decimal (33.34 gives 33.3).
double StoryExportScale(double percent);

// 1 when every page of the range was handled (the "done" alert shown), 0 when the user
// stopped or declined, or a plug-in cancelled. Pages that cannot be had are skipped.
// Throws KxException on failure (the command shows it); no file is left half written.
int ExportStoryImages(PKStoryDocument* story, PKOutputSettings& settings, const PKOutputTarget& target);

}  // namespace PKTOOL
