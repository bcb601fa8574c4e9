// The page's print settings: the layout a page keeps as its own, the
// application's defaults that stand in for it, and the preview image of a page.
#include "PKPageDocument.h"
#include "PKPageDocumentImpl.h"

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKFramePrintSettings.h"
#include "PKOutputDefaults.h"
#include "PKPageWindowBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// The frame the first page window showing doc has opened, or null.
PKLayer* openedFrame(const PKPageDocument* doc) {
  PKPageWindowBase* window = PKPageDocument::FindPageWindow(doc);
  return window ? window->frameLayer : nullptr;
}

// One page's width: a spread's page width spans both pages.
int32_t onePageWidth(const PKPageInfo& info) {
  int32_t width = info.GetPagePixelWidth();
  return info.IsSpread() ? width / 2 : width;
}

// A given area counts as a change when it is in use and the page's is not, or differs.
bool areaChanges(const PKPrintPlacement& given, const PKPrintPlacement& own) {
  return given.Enable && (!own.Enable || given != own);
}

}  // namespace

int32_t PKPageDocument::HasOwnPrintSettings() const { return m_impl->hasOwnPrintSettings; }

const PKPagePrintSettings& PKPageDocument::GetPagePrintSettings() const { return m_impl->pagePrintSettings; }

void PKPageDocument::SetPagePrintSettings(const PKPagePrintSettings& settings) {
  m_impl->pagePrintSettings = settings;
  m_impl->hasOwnPrintSettings = 1;
}

void PKPageDocument::GetOutputSettings(PKPrintSettings& out) {
  PKOutputDefaults& app = pkGetOutputDefaults();
  out = app.print.Settings;
  if (PKLayer* frame = openedFrame(this)) {
    GetFramePrintLayout(frame, out);
    out.Details.OutputArea = 2;
    return;
  }
  if (m_impl->hasOwnPrintSettings == 1) {
    m_impl->pagePrintSettings.CopyTo(out);
    return;
  }
  // The application's settings fit when they were made for a page of this
  // size; the compared width is the full page width, so a spread never fits.
  if (app.print.DocWidth == m_pageInfo.GetPagePixelWidth() && app.print.DocHeight == m_pageInfo.GetPagePixelHeight() &&
      app.print.DocResolution == m_pageInfo.GetBaseResolution())
    return;
  const bool spread = m_pageInfo.IsSpread();
  out.Spread = spread ? 1 : 0;
  out.Side = spread ? 2 : 0;
  out.OutputSize = 0;
  out.Rotate90 = 0;
  out.Separate = 0;
  out.SeparateCount = 2;
  out.Details.OutputArea = 1;
  PKPagePrintSettings cleared;
  out.LeftPage = cleared.LeftPage;
  out.RightPage = cleared.RightPage;
  for (int k = 0; k < PKPagePrintSettings::kSheets; ++k) {
    out.LeftPaper[k] = cleared.LeftSheets[k];
    out.RightPaper[k] = cleared.RightSheets[k];
  }
}

void PKPageDocument::SetOutputSettings(const PKPrintSettings& settings) {
  if (PKLayer* frame = openedFrame(this)) {
    SetFramePrintLayout(frame, settings);
    return;
  }
  PKOutputDefaults& app = pkGetOutputDefaults();
  app.print.Settings = settings;
  app.print.DocResolution = m_pageInfo.GetBaseResolution();
  app.print.DocWidth = onePageWidth(m_pageInfo);
  app.print.DocHeight = m_pageInfo.GetPagePixelHeight();

  PKPagePrintSettings& own = m_impl->pagePrintSettings;
  if (m_impl->hasOwnPrintSettings == 0) PushModify();
  if (own.Pages != uint32_t(settings.Side) || own.SizeMode != uint32_t(settings.OutputSize) ||
      own.Rotation != settings.Rotate90 || own.Split != settings.Separate ||
      own.SplitCount != settings.SeparateCount || own.PrinterWidth != settings.PrinterWidth ||
      own.PrinterHeight != settings.PrinterHeight || own.PrinterResolution != settings.PrinterResolution)
    PushModify();
  if (areaChanges(settings.LeftPage, own.LeftPage)) PushModify();
  if (areaChanges(settings.RightPage, own.RightPage)) PushModify();
  for (int k = 0; k < PKPagePrintSettings::kSheets; ++k) {
    if (areaChanges(settings.LeftPaper[k], own.LeftSheets[k])) PushModify();
    if (areaChanges(settings.RightPaper[k], own.RightSheets[k])) PushModify();
  }

  own.Pages = uint32_t(settings.Side);
  own.SizeMode = uint32_t(settings.OutputSize);
  own.Rotation = settings.Rotate90;
  own.Split = settings.Separate;
  own.SplitCount = settings.SeparateCount;
  own.PrinterWidth = settings.PrinterWidth;
  own.PrinterHeight = settings.PrinterHeight;
  own.PrinterResolution = settings.PrinterResolution;
  // A record not in use in the given settings leaves the page's as it was.
  if (settings.LeftPage.Enable) own.LeftPage = settings.LeftPage;
  if (settings.RightPage.Enable) own.RightPage = settings.RightPage;
  for (int k = 0; k < PKPagePrintSettings::kSheets; ++k) {
    if (settings.LeftPaper[k].Enable) own.LeftSheets[k] = settings.LeftPaper[k];
    if (settings.RightPaper[k].Enable) own.RightSheets[k] = settings.RightPaper[k];
  }
  m_impl->hasOwnPrintSettings = 1;
}

void PKPageDocument::SetPrinterPage(int32_t width, int32_t height, double resolution) {
  if (PKLayer* frame = openedFrame(this)) {
    SetFramePrinterPage(frame, width, height, resolution);
    return;
  }
  m_impl->pagePrintSettings.PrinterWidth = width;
  m_impl->pagePrintSettings.PrinterHeight = height;
  m_impl->pagePrintSettings.PrinterResolution = resolution;
  m_impl->pagePrintSettings.ClearAreas();
}

void PKPageDocument::LoadDefaultOutputSettings(PKOutputSettings& out) { out = pkGetOutputDefaults().exports.Settings; }

void PKPageDocument::StoreDefaultOutputSettings(const PKOutputSettings& in) { pkGetOutputDefaults().exports.Settings = in; }

void PKPageDocument::SetPrintSettingsA(const PKOutputDetails& details) {
  pkGetOutputDefaults().print.Settings.Details = details;
}

void PKPageDocument::SetPrintSettingsB(const PKOutputDetails& details) {
  pkGetOutputDefaults().exports.Settings.Details = details;
}

}  // namespace PKTOOL
