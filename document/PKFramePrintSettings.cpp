/*
 * Keeps the print layouts of opened frames in one process-wide map keyed by layer id. The setters
 * create an entry on first use, while the getter only reads. ForgetFramePrintLayout needs the
 * layer to be still alive, since it asks it for its id.
 */
#include "PKFramePrintSettings.h"

#include <map>

#include "PKLayer.h"
#include "PKPagePrintSettings.h"

namespace PKTOOL {

namespace {

// Keyed by the frame's run-time id, which no other layer of the process shares.
std::map<int32_t, PKPagePrintSettings>& frameLayouts() {
  static std::map<int32_t, PKPagePrintSettings> layouts;
  return layouts;
}

}  // namespace

void GetFramePrintLayout(const PKLayer* frame, PKPrintSettings& out) {
  if (!frame) return;
  // Uses find rather than operator[], so that asking leaves no default entry behind that would
  // later overwrite the caller's layout.
  auto it = frameLayouts().find(frame->GetId());
  if (it != frameLayouts().end()) it->second.CopyTo(out);
}

void SetFramePrintLayout(const PKLayer* frame, const PKPrintSettings& settings) {
  if (!frame) return;
  frameLayouts()[frame->GetId()].CopyLayoutFrom(settings);
}

void SetFramePrinterPage(const PKLayer* frame, int32_t width, int32_t height, double resolution) {
  if (!frame) return;
  PKPagePrintSettings& s = frameLayouts()[frame->GetId()];
  s.PrinterWidth = width;
  s.PrinterHeight = height;
  s.PrinterResolution = resolution;
  s.ClearAreas();
}

void ForgetFramePrintLayout(const PKLayer* frame) {
  if (frame) frameLayouts().erase(frame->GetId());
}

}  // namespace PKTOOL
