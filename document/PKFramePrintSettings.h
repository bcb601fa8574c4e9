// The print layout of an opened panel frame (a panel group layer shown alone
// in a page window): the frame's own copy of the layout part of
// PKPrintSettings, which takes precedence over the page's while the frame is
// open. Kept per frame layer for the life of the process.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKLayer;
struct PKPrintSettings;

// Fills the layout fields of out from the frame's settings (unchanged when the
// frame has none yet).
void GetFramePrintLayout(const PKLayer* frame, PKPrintSettings& out);
// Makes the layout fields of settings the frame's own.
void SetFramePrintLayout(const PKLayer* frame, const PKPrintSettings& settings);
// Printer page of the frame; its page areas and sheets are cleared.
void SetFramePrinterPage(const PKLayer* frame, int32_t width, int32_t height, double resolution);
// Forgets the frame's settings (the frame layer is being deleted).
void ForgetFramePrintLayout(const PKLayer* frame);

}  // namespace PKTOOL
