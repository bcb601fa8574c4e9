/*
 * Runs the print dialogs of a page and of a story and stores what the user chose. For a page,
 * RunPageDialog makes sure a printer size is known, describes the page to the dialog, writes the
 * settings back to the page and may start the print job; PrintPageSetup wraps it and turns
 * failures into alerts. For a story, the settings come from and return to the print host's
 * defaults. In both cases the settings are stored before printing starts.
 */
#include "PKPrintOps.h"

#include <algorithm>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "PKOutputDialogs.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPrintControl.h"
#include "PKPrintHost.h"
#include "PKSelectArea.h"
#include "PKStoryDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"
#include "win32/commdlg.h"
#include "win32/print.h"

namespace PKTOOL {

namespace {

// Shows a failure of a print set-up (never the user abort) and answers 0.
int ShowFailure(PKPrintHost* host, KxException& e) {
  // The bare throw passes on the exception being handled, so this function may only be called from
  // inside a catch block; elsewhere it would end the program through std::terminate.
  if (e.GetErrorCode() == kUserAbortCode) throw;
  if (e.GetErrorCode() != 0) e.doAlert(HWND(host->GetMainWindow()));
  return 0;
}

int RunPageDialog(PKPageDocument* page, PKPrintHost* host) {
  PKPrintSettings settings;
  page->GetOutputSettings(settings);
  PKPrintControl* control = page->GetPrintControl();
  // 2. A page without a printer page asks for the printer first.
  PRINTDLGA pd{};
  // True once pd holds a printer context that this function must delete or hand on; each exit
  // below has to respect it.
  bool asked = false;
  if (settings.PrinterWidth < 1 || settings.PrinterHeight < 1) {
    pd.lStructSize = 66;
    pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 1;
    pd.nCopies = 1;
    // Success needs both the answer 1 and a device context. A context that comes with another
    // answer is still deleted. During action playback a cancelled dialog becomes a user abort,
    // which ShowFailure lets through to the caller.
    if (host->RunPrintDialog(&pd, page->GetPageInfo()) != 1 || !pd.hDC) {
      if (pd.hDC) DeleteDC(pd.hDC);
      if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
      return 0;
    }
    asked = true;
    const int lx = GetDeviceCaps(pd.hDC, LOGPIXELSX), ly = GetDeviceCaps(pd.hDC, LOGPIXELSY);
    settings.PrinterWidth = GetDeviceCaps(pd.hDC, HORZRES);
    settings.PrinterHeight = GetDeviceCaps(pd.hDC, VERTRES);
    // With unequal resolutions the lower one counts: 600 x 300 is stored as 300.
    settings.PrinterResolution = std::min(lx, ly);
    // Stored at once, so the printer page is kept even if the print dialog below is cancelled.
    page->SetPrinterPage(settings.PrinterWidth, settings.PrinterHeight, settings.PrinterResolution);
  }
  if (control) control->SetPrinterPage(settings.PrinterWidth, settings.PrinterHeight, settings.PrinterResolution);
  // 3. What is printed: the page or the panel its window has opened.
  auto* window = dynamic_cast<PKPageWindow*>(PKPageDocument::FindPageWindow(page));
  const PKPageInfo& info = *page->GetPageInfo();
  settings.Standalone = window && window->FindStoryWindow() ? 0 : 1;
  // Kind 2 stands for an opened panel. Without a window, or with no frame layer in it, the page
  // itself is printed as kind 1.
  settings.Kind = window && window->frameLayer ? 2 : 1;
  settings.Spread = info.IsSpread() ? 1 : 0;
  if (!settings.Spread) settings.Side = 0;
  settings.Details.HasTombow = settings.Kind == 2 ? 0 : info.GetFinishDimensions() ? 1 : 0;
  const PKSelectArea* selection = page->GetSelectArea();
  settings.Details.HasSelection = selection && !selection->IsEmpty() ? 1 : 0;
  // 4.
  PKWPrintPictureDlg& dialog = pkGetOutputDialogs().printPicture;
  dialog.Prepare(settings, page);
  dialog.m_bPreview = host->GetPrintPreview();
  dialog.RunLoop(HWND(host->GetMainWindow()), 0);
  // The preview choice is kept by the host even when the dialog was cancelled.
  host->SetPrintPreview(dialog.m_bPreview);
  // 5.
  const int result = dialog.GetResult();
  if (result != PKWPrintPictureDlg::kOk && result != PKWPrintPictureDlg::kPrint) {
    if (asked) DeleteDC(pd.hDC);
    return 0;
  }
  // RunPrintJob is handed the page but not the settings, so they have to be on the page before it
  // runs.
  page->SetOutputSettings(dialog.GetSettings());
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  // When the printer was asked for here, its context goes to the job along with pd and is not
  // deleted in this function; after a plain OK it is deleted on the next line.
  if (result == PKWPrintPictureDlg::kPrint) RunPrintJob(page, 0, asked ? &pd : nullptr);
  else if (asked) DeleteDC(pd.hDC);
  return 1;
}

}  // namespace

int PrintPageSetup(PKPageDocument* page) {
  if (!page) return 0;
  PKPrintHost* host = pkGetPrintHost();
  SetLastError(0);
  try {
    return RunPageDialog(page, host);
  } catch (KxException& e) {
    return ShowFailure(host, e);
  } catch (const std::bad_alloc&) {
    KxAlert alert;
    alert.SetAlertID(0xFFFFFFFFu, KXERR_OUT_OF_MEMORY);
    alert.doAlert(HWND(host->GetMainWindow()));
    return 0;
  }
}

int PrintStorySetup(PKStoryDocument* story) {
  if (!story) return 0;
  PKPrintHost* host = pkGetPrintHost();
  PKPrintSettings settings;
  host->GetPrintDefaults(settings);
  // These fields describe the document rather than a preference, so whatever the stored defaults
  // hold for them is overwritten.
  settings.Kind = 0;
  settings.Standalone = 0;
  settings.Spread = 0;
  settings.Side = 0;
  settings.Details.HasSelection = 0;
  settings.Details.HasTombow = story->GetPageInfo().GetFinishDimensions() ? 1 : 0;
  PKWPrintPictureForStoryDlg& dialog = pkGetOutputDialogs().printPictureForStory;
  dialog.Prepare(settings);
  dialog.RunLoop(HWND(host->GetMainWindow()), 0);
  const int result = dialog.GetResult();
  if (result != PKWPrintPictureForStoryDlg::kOk && result != PKWPrintPictureForStoryDlg::kPrint) return 0;
  host->SetPrintDefaults(dialog.GetSettings());
  if (result == PKWPrintPictureForStoryDlg::kPrint) {
    // PrintStory writes the printer's size and resolution into the settings it gets. Working on a
    // local copy keeps those out of the defaults.
    PKPrintSettings stored;
    host->GetPrintDefaults(stored);
    PrintStory(story, stored);
  }
  return 1;
}

}  // namespace PKTOOL
