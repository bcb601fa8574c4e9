#include "PKWPrintPictureDlg.h"

#include "PKPrintControl.h"

namespace PKTOOL {

int PKWPrintPictureDlg::Arrangement(const PKPrintSettings& settings) {
  if (settings.Kind == 0) return kOtherArrangement;
  return settings.Spread ? kSpread : kSinglePage;
}

void PKWPrintPictureDlg::TakeSettings(PKPrintSettings* settings, PKPageDocument* page, PKPrintControl* printControl) {
  m_bOutputSizeCorrected = m_bOutputAreaCorrected = m_bThirdFlag = 0;
  m_current = *settings;
  m_initial = *settings;
  m_currentPrinterResolution = m_current.PrinterResolution;
  m_initialPrinterResolution = m_initial.PrinterResolution;
  m_pDocument = page;

  PKPrintSettings* both[2] = {&m_current, &m_initial};
  const int arrangement = Arrangement(*settings);
  // Folded and four-on-one-sheet output are not offered for a page.
  for (PKPrintSettings* s : both)
    if (s->OutputSize == kFourPages || s->OutputSize == kFolded) {
      s->OutputSize = kActualSize;
      m_bOutputSizeCorrected = 1;
    }
  if (arrangement == kSpread)
    for (PKPrintSettings* s : both) {
      if (s->OutputSize == kSpreadOnOneSheet) {
        s->OutputSize = kActualSize;
        m_bOutputSizeCorrected = 1;
      }
      if (s->Details.OutputArea == 0 || s->Details.OutputArea == 1) {
        s->Details.OutputArea = kSpreadArea;
        m_bOutputAreaCorrected = 1;
      }
    }
  if (arrangement == kOtherArrangement)
    for (PKPrintSettings* s : both) {
      s->Rotate90 = 0;
      s->Separate = 0;
      s->SeparateCount = 2;
    }
  // Without a selection its area cannot be printed; the initial settings keep it.
  if (!m_current.Details.HasSelection && m_current.Details.OutputArea == kAreaSelection) {
    m_current.Details.OutputArea = arrangement == kSpread ? kSpreadArea : kPageArea;
    m_bOutputAreaCorrected = 1;
  }
  m_pOutputData = &m_current;
  m_pLinkedDocument = page;
  if (page && printControl) printControl->Attach(settings, page);
}

}  // namespace PKTOOL
