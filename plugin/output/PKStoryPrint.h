// Printing a range of a story's pages on the printer chosen in the print
// dialog: in the sheet modes (2 two consecutive pages side by side, 4 the two
// sides of a spread as the open book shows them, 5 two such spreads in two
// rows) pages are composed onto printer sheets; in every other mode each page,
// or one or both sides of a spread, is placed and printed by the page printer.
// A modeless progress dialog shows the page under way and the time left.
#pragma once

#include <cstdint>

#include "PKPrintSettings.h"
#include "win32/windows.h"
#include "win32/commdlg.h"
#include "win32/print.h"

namespace PKTOOL {

class PKStoryDocument;

// Shows the print dialog and prints the chosen range: 1 when everything was
// printed, 0 otherwise. Failures are shown here.
int PrintStory(PKStoryDocument* story, PKPrintSettings& settings);
// Pages first..last, each placed and printed alone; 1 done, 0 stopped.
int PrintStoryPages(PKStoryDocument* story, PRINTDLGA* printer, int first, int last, PKPrintSettings& settings);
// Pages first..last composed onto sheets; 1 done, 0 stopped or not possible.
int PrintStorySheets(PKStoryDocument* story, PRINTDLGA* printer, int first, int last, PKPrintSettings& settings);

// What one page number prints of its entry (PrintStoryPages): 0 the left side
// (or a single page), 1 the right side, 2 both sides of a spread (the next
// page number is then done too).
int StoryPagesToPrint(int single, int side, int binding, int number, int last);
// Minutes left after page number i of first..last: the average time per page
// so far plus the pause, times the pages to go; at least 1.
int StoryMinutesLeft(uint32_t elapsedMs, int first, int i, int last, int sleepSeconds);

}  // namespace PKTOOL
