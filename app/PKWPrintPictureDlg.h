// The page print dialog's intake of the print settings: before the dialog
// runs, the page's print command hands it the page's settings and the page.
// The dialog keeps the settings it edits and the initial ones, corrects the
// combinations that do not fit the page, and remembers which corrections it
// made so that it can show them when it opens.
#pragma once

#include <cstdint>

#include "PKPrintSettings.h"

namespace PKTOOL {

class PKPageDocument;
class PKPrintControl;

class PKWPrintPictureDlg {
public:
  // Output sizes and areas the corrections name.
  enum : int { kActualSize = 0, kFolded = 2, kSpreadOnOneSheet = 4, kFourPages = 5 };
  // Output areas 0 to 2 frame the page by its own frames; a spread is printed
  // with area 2, a single page falls back to area 1.
  enum : int { kSpreadArea = 2, kPageArea = 1, kAreaSelection = 3 };
  // The record's arrangement: a story's settings (kind 0) are neither; a
  // page's or panel's are a single page or, with the spread flag, a spread.
  enum : int { kOtherArrangement = 0, kSinglePage = 1, kSpread = 2 };
  static int Arrangement(const PKPrintSettings& settings);

  // page may be null. When given, its print control takes the settings as
  // passed (before the corrections) together with the page; the print
  // control keeps the pointer, so settings must outlive the dialog.
  void TakeSettings(PKPrintSettings* settings, PKPageDocument* page, PKPrintControl* printControl);

  PKPrintSettings m_current;
  PKPrintSettings m_initial;
  double m_currentPrinterResolution = 0.0;
  double m_initialPrinterResolution = 0.0;
  PKPageDocument* m_pDocument = nullptr;  // not owned
  int32_t m_bOutputSizeCorrected = 0;
  int32_t m_bOutputAreaCorrected = 0;
  int32_t m_bThirdFlag = 0;
  // The links of the dialog to its own output data and to the document.
  PKPrintSettings* m_pOutputData = nullptr;
  PKPageDocument* m_pLinkedDocument = nullptr;
};

}  // namespace PKTOOL
