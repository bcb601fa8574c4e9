// The application's remembered output settings (export, print and print-shop
// defaults) and how they persist in the preference file.
#pragma once

#include <cstdint>

#include "PKOutputSettings.h"
#include "PKOutputTarget.h"
#include "PKPrintOrderSettings.h"
#include "PKPrintSettings.h"

class KxPreferenceFile;

namespace PKTOOL {

struct PKExportDefaults {
  PKOutputSettings Settings;
  PKOutputTarget Target;
  int32_t Preview = 0;  // simple preview in the page export dialog
};

struct PKPrintDefaults {
  PKPrintSettings Settings;
  int32_t Preview = 0;
  // Page geometry the print layout was made for: pixels and dpi.
  int32_t DocWidth = 0;
  int32_t DocHeight = 0;
  double DocResolution = 0.0;
};

struct PKPrintOrderDefaults {
  PKPrintOrderDefaults();
  PKPrintOrderSettings Order;
  PKOutputDetails Details;  // OutputNombre defaults to 1 here
};

// Readers reset the fields they own to their defaults first, then read the keys in
// the stored order; a key of the leading group that is missing ends the reading.
void LoadExportDefaults(KxPreferenceFile& file, PKExportDefaults& out);
void StoreExportDefaults(KxPreferenceFile& file, const PKExportDefaults& in);
void LoadPrintDefaults(KxPreferenceFile& file, PKPrintDefaults& out);
void StorePrintDefaults(KxPreferenceFile& file, const PKPrintDefaults& in);
void LoadPrintOrderDefaults(KxPreferenceFile& file, PKPrintOrderDefaults& out);
void StorePrintOrderDefaults(KxPreferenceFile& file, const PKPrintOrderDefaults& in);

}  // namespace PKTOOL
