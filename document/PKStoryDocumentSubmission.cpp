// The two submission exports of a story: web submission data (the story in normal
// view, every page number handed to the frame-editor exchange in a folder the user
// chooses) and print-shop data (the story in submission view, the print-order data
// written from a temporary image per page, which are removed afterwards).
#include <cstdio>
#include <new>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "PKOutputSettings.h"
#include "PKOutputSize.h"
#include "PKOutputTarget.h"
#include "PKPageServices.h"
#include "PKPrintOrderSettings.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertWebNeedsNormalView = 0x800005F3u;        // string 1523
constexpr uint32_t kAlertPrintShopNeedsSubmissionView = 0x840005EDu;  // string 1517
constexpr uint32_t kAlertPrintShopDone = 0x800005F1u;              // string 1521

// Removes the temporary page images of the print-order data, also when the writer failed.
struct TemporaryFiles {
  std::vector<KxFilePath> paths;
  ~TemporaryFiles() {
    for (const KxFilePath& p : paths)
      if (!p.IsEmpty()) std::remove(static_cast<const char*>(p));
  }
};

}  // namespace

void PKStoryDocument::FillSubmissionOutputSettings(PKOutputSettings& s, int printShop) const {
  s = PKOutputSettings();
  s.Kind = 0;
  s.Standalone = 0;
  s.SizeUnit = printShop ? 1 : 0;
  const double base = m_pageInfo.GetBaseResolution();
  s.DstResolution = base;
  SetOutputSourceSizes(s, m_pageInfo);  // page, finish with bleed, finish; base resolution
  s.SelectionWidth = KxLength();
  s.SelectionHeight = KxLength();
  s.Width = s.WholeWidth;
  s.Height = s.WholeHeight;
  PKOutputDetails& d = s.Details;
  d.OutputDraft = 0;
  d.OutputTemplate = 0;
  d.OutputFinish = d.OutputTone = d.OutputText = 1;
  d.OutputTombow = d.OutputEdge = d.OutputGrid = d.OutputPaperNumber = d.OutputStoryName = 0;
  d.OutputNombre = 1;
  d.Color = printShop ? 0 : 1;
  d.HasSelection = 0;
  d.HasTombow = m_pageInfo.GetFinishDimensions() ? 1 : 0;
  d.MonoTraceType = -1;
  d.MonoTraceThreshold = 127;
  d.ToneRevisionBlack = 0;
  d.ToneBlackValue = 0.0;
  d.ToneRevisionWhite = 0;
  d.ToneWhiteValue = 0.0;
  d.ToneViewType = 0;
  d.ToneLineType = 1;
  d.Resolution = 600.0;
  if (printShop) {
    s.Zoom = 100.0;
    d.ColorName = d.ColorTemplate = d.ColorText = d.ColorOther = d.ColorTombow = d.ColorEdge = d.ColorGrid =
        d.ColorPageNumber = d.ColorStoryName = d.ColorNombre = 2;
    d.OutputArea = 1;
    d.PSLayerMerge = 1;
    d.PSUseLayerSet = 0;
    d.PSLayerClass = 0;
  }
}

int PKStoryDocument::ExportForWeb() {
  PKStoryHost* host = pkGetStoryHost();
  if (m_submissionView) {
    host->Alert(kAlertWebNeedsNormalView);
    return 0;
  }
  PKOutputSettings settings;
  FillSubmissionOutputSettings(settings, 0);
  PKOutputTarget target;
  target.FirstPage = 1;
  target.LastPage = GetPageCount();
  KxFilePath folder;
  if (host->RunOutputFolderDialog(folder) != PKStoryHost::kIdOk) return Cancelled();
  target.Folder = folder;
  return host->ExportForFrameEditor(*this, settings, target);
}

int PKStoryDocument::ExportForPrintShop() {
  PKStoryHost* host = pkGetStoryHost();
  try {
    if (!m_submissionView) {
      host->Alert(kAlertPrintShopNeedsSubmissionView);
      return 0;
    }
    PKOutputSettings settings;
    FillSubmissionOutputSettings(settings, 1);
    PKPrintOrderSettings order;
    const int total = GetTotalPageCount();
    if (host->RunPrintShopDialog(settings, order, total) != PKStoryHost::kIdOk) return Cancelled();
    TemporaryFiles images;
    images.paths.resize(size_t(total > 0 ? total : 0));
    if (!host->ExportPrintOrderData(*this, settings, order, images.paths)) return 0;
    host->Alert(kAlertPrintShopDone);
    return 1;
  } catch (const KxException& e) {
    if (e.GetErrorCode() != KXERR_USER_ABORT) pkGetPageServices()->ShowError(e);
    else if (host->IsPlayingAction()) throw;
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(KXERR_OUT_OF_MEMORY);
  }
  return 0;
}

}  // namespace PKTOOL
