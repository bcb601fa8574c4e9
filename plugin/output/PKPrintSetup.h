// The print settings of a page and of a story ("打印设置"): the print dialog
// prepared with the document's settings, run, and its result kept or printed.
#pragma once

namespace PKTOOL {

class PKPageDocument;
class PKStoryDocument;

// Asks for a printer first when the page's settings hold no printer page, runs
// the page print dialog and keeps its settings as the page's on OK or Print
// (Print then prints the page). 1 when the dialog ended with OK or Print.
int PrintPageSetup(PKPageDocument* page);
// The story print dialog on the application's print defaults; OK and Print
// store its settings as the defaults, Print then prints the story. 1 when the
// dialog ended with OK or Print.
int PrintStorySetup(PKStoryDocument* story);

}  // namespace PKTOOL
