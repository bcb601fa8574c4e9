// Printing one page on a printer whose device context the caller opened (and
// on which StartDoc ran): the printable size and print resolution are worked
// out, the page is rendered into one image per sheet, the sheets are turned
// when asked and sent page by page, copy by copy.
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
class PKWStoryProgressDlg;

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

}  // namespace PKTOOL
