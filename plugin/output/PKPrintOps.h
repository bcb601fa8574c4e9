// Printing pages and stories: the print settings dialogs, where a page lies on
// printer paper, printing one page on a printer device context the caller
// opened (and on which StartDoc ran), and printing a range of a story's pages.
//
// Definitions: PKPrintSetup.cpp (settings dialogs), PKPrintPlacement.cpp
// (placement), PKPagePrint.cpp (one page), PKStoryPrint.cpp (a story).
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKPrintSettings.h"
#include "win32/windows.h"
#include "win32/commdlg.h"
#include "win32/print.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageDocument;
class PKPageInfo;
class PKStoryDocument;
class PKWStoryProgressDlg;

// ---- Print settings ----
// The print settings of a page and of a story ("打印设置"): the print dialog
// prepared with the document's settings, run, and its result kept or printed.

// Asks for a printer first when the page's settings hold no printer page, runs
// the page print dialog and keeps its settings as the page's on OK or Print
// (Print then prints the page). 1 when the dialog ended with OK or Print.
int PrintPageSetup(PKPageDocument* page);
// The story print dialog on the application's print defaults; OK and Print
// store its settings as the defaults, Print then prints the story. 1 when the
// dialog ended with OK or Print.
int PrintStorySetup(PKStoryDocument* story);

// ---- Placement ----
// Where a page lies on printer paper: for each side of a page its rectangle in
// the sheet space and, for each sheet, the part of that space the sheet
// carries, in millimetres. A page larger than the paper can be split over up
// to four sheets (columns and rows with equal overlaps).

// Fills out's page and paper records for one page of a story print. out holds
// the printer size and resolution, the size mode, the details and the sides
// (Side: 0 left, 1 right, 2 both); in holds the user's choices (printer size
// and resolution, whether splitting is allowed, the output area). Modes 2, 4, 5
// and 6 need no placement and leave the records alone; so does a page or
// printer of no size.
void ComputePrintPlacement(const PKPageInfo& story, PKPageDocument* page, PKPrintSettings& out,
                           const PKPrintSettings& in);
void ComputePrintPlacement(PKStoryDocument* story, PKPageDocument* page, PKPrintSettings& out,
                           const PKPrintSettings& in);
// The same over a page's geometry alone (tests, and pages outside a story).
void ComputePrintPlacement(const PKPageInfo& story, const PKPageInfo& page, PKPrintSettings& out,
                           const PKPrintSettings& in);

// Millimetres of a pixel count at a resolution (0 for a resolution of 0 or less).
double PixelsToMm(double pixels, double resolution);

// ---- One page ----
// The printable size and print resolution are worked out, the page is
// rendered into one image per sheet, the sheets are turned when asked and
// sent page by page, copy by copy.

// The user-abort code that stops action playback.
constexpr int kUserAbortCode = 0x20010004;

// The printer's printable width W and height H (device pixels, swapped when
// the sheets are turned) and the print resolution R for the settings' size
// mode. 0 when printing must not go on: the page's own layout was made for
// another paper (the layout is reset and the user told), or mode 6 without an
// enabled paper, or a size that gives no resolution.
int ComputePrintGeometry(PKPrintSettings& settings, PKPageDocument* page, HDC printer, int& width, int& height,
                         double& resolution);

// Prints the page: 1 when every pass was printed, 0 when not (no memory pool,
// paper changed, memory question answered No, cancelled). During action
// playback the memory question's No and a cancel throw the user abort instead.
int RenderPageForPrint(PKPageDocument* page, PKPrintSettings& settings, PRINTDLGA* printer,
                       PKWStoryProgressDlg* storyProgress, int leftFirst);

// Prints each sheet of the list once per copy (the dialog's copy count when
// it returned no device mode, else once: the driver makes the copies), turned
// by 90 degrees first when the settings ask (the turned copy replaces the
// list's image); StartPage and EndPage around each copy.
void PrintSheetImage(PRINTDLGA* printer, const PKPrintSettings& settings, KxTArray<KxVOffscreen*>& sheets, int);

// Sends one sheet to the device context at (0, 0), 1:1: block by block (blocks
// without pixels are never sent) or as one bitmap of the whole sheet.
void SendSheetToPrinter(HDC printer, KxVOffscreen* sheet, int blockByBlock);

// The File > Print command of a page: asks the application's print dialog,
// opens the document on the chosen printer and prints the page with its print
// settings (wholePage: a selection output area that has no selection prints
// the whole page). 1 when printed; failures are shown. With `chosen` (a print
// dialog the caller ran, with its device context) no dialog is shown and the
// device context is the job's, deleted when it ends.
int RunPrintJob(PKPageDocument* page, int wholePage, PRINTDLGA* chosen = nullptr);

// ---- A story ----
// A range of a story's pages on the printer chosen in the print dialog: in
// the sheet modes (2 two consecutive pages side by side, 4 the two sides of a
// spread as the open book shows them, 5 two such spreads in two rows) pages
// are composed onto printer sheets; in every other mode each page, or one or
// both sides of a spread, is placed and printed by the page printer. A
// modeless progress dialog shows the page under way and the time left.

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
