/*
 * Runs threshold, ordered dither and error diffusion over whole images by building a short-lived
 * engine for each call and detaching it from view and selection. A null image makes a call do
 * nothing.
 */
#include "PKPixelFilterReducer.h"

#include <algorithm>
#include <memory>

#include "KxVOffscreen.h"
#include "PKPixelFilterEngine.h"

namespace PKTOOL {

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

// The engine works on whole images: bound to no view, so no selection narrows it.
void Unbind(PKPixelFilterEngine& engine) {
  engine.BindTarget(1);
  engine.ignoreSelection = 1;
}

}  // namespace

void PKPixelFilterReducer::Threshold(KxVOffscreen* target, KxVOffscreen* source, int threshold) {
  if (!target || !source) return;
  _ADJUSTPARAM params;
  params.threshold = std::clamp(threshold, 0, 255);
  PKPixelFilterEngine engine(params);
  Unbind(engine);
  uint8_t table[256];
  engine.MakeThresholdTable(table);
  engine.ApplyTable(target, source->GetRect(), source, table);
}

void PKPixelFilterReducer::OrderedDither(KxVOffscreen* target, KxVOffscreen* source) {
  if (!target || !source) return;
  // Braces are needed: with round brackets this line would declare a function.
  PKPixelFilterEngine engine{_ADJUSTPARAM()};
  Unbind(engine);
  engine.PKPixelFilter::OrderedDither(target, source->GetRect(), source);
}

void PKPixelFilterReducer::ErrorDiffuse(KxVOffscreen* target, KxVOffscreen* source) {
  if (!target || !source) return;
  // Diffusion overwrites the image it works on, so it runs on a copy and source stays unchanged.
  std::unique_ptr<KxVOffscreen, ImageDeleter> grey(source->CreateAndCopyAll());
  if (!grey) return;
  PKPixelFilterEngine engine{_ADJUSTPARAM()};
  Unbind(engine);
  engine.ErrorDiffuse(grey.get(), nullptr);
  target->Copy(0, 0, grey->GetWidth(), grey->GetHeight(), grey.get(), 0, 0, 0);
}

}  // namespace PKTOOL
