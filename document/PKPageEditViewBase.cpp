/*
 * Answers the page view's questions through the window that holds it: which document, which opened
 * frame, which layer array. For an output preview it loads a settings block according to
 * outputPreviewMode and copies it into the rules and options asked for. The refresh operations are
 * empty here, so a call such as ShowTextInFrame has a visible effect only where a derived view
 * overrides Update.
 */
#include "PKPageEditViewBase.h"

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerOutputRules.h"
#include "PKOutputSettings.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageWindowBase.h"
#include "PKPrintSettings.h"
#include "PKTextFrameControl.h"

namespace PKTOOL {

namespace {

// The detail block of the output settings a preview of this mode shows.
PKOutputDetails PreviewDetails(PKPageDocument* doc, int mode) {
  // Mode 1 without a document leaves the print settings as constructed.
  if (mode == 1) {
    PKPrintSettings print;
    if (doc) doc->GetOutputSettings(print);
    return print.Details;
  }
  PKOutputSettings settings;
  PKPageDocument::LoadDefaultOutputSettings(settings);
  return settings.Details;
}

}  // namespace

PKPageEditViewBase::PKPageEditViewBase() = default;

PKPageEditViewBase::~PKPageEditViewBase() = default;

PKPageDocument* PKPageEditViewBase::GetDocument() const { return window ? window->document : nullptr; }

PKLayer* PKPageEditViewBase::GetOpenedFrame() const { return window ? window->frameLayer : nullptr; }

// Asks about any window of this document, not just the one holding this view.
int PKPageEditViewBase::IsFrameEditedInWindow(const PKLayer* frame) const {
  PKPageDocument* doc = GetDocument();
  return doc && PKPageDocument::FindFrameWindow(doc, frame, 0) ? 1 : 0;
}

void PKPageEditViewBase::SyncLayerArray() {
  PKPageDocument* doc = GetDocument();
  PKLayer* frame = GetOpenedFrame();
  if (frame && frame->GetChildArray())
    layerArray = frame->GetChildArray();
  else if (doc)
    layerArray = &doc->GetLayers();
  // Taken anew on each call, since the current layer belongs to the array chosen above; null when
  // there is no array.
  currentLayer = layerArray ? layerArray->GetCurrentLayer() : nullptr;
}

int PKPageEditViewBase::GetLayerOutputRules(PKLayerOutputRules& out) const {
  // Reset before the mode is tested, so a caller gets default rules and 0 outside a preview, never
  // values left from an earlier call. In a preview the return value is the mode itself.
  out = PKLayerOutputRules();
  if (outputPreviewMode == 0) return 0;
  const PKOutputDetails d = PreviewDetails(GetDocument(), outputPreviewMode);
  out.outputDraft = d.OutputDraft;
  out.outputTemplate = d.OutputTemplate;
  out.outputFinished = d.OutputFinish;
  out.draftColour = d.ColorName;
  out.templateColour = d.ColorTemplate;
  out.finishedColour = d.ColorOther;
  out.colourDepth = d.Color;
  out.outputTone = d.OutputTone;
  out.toneDisplay = d.ToneViewType;
  out.blackToneAdjust = d.ToneRevisionBlack;
  out.blackToneAmount = d.ToneBlackValue;
  out.whiteToneAdjust = d.ToneRevisionWhite;
  out.whiteToneAmount = d.ToneWhiteValue;
  out.greyReduction = d.MonoTraceType;
  out.greyThreshold = d.MonoTraceThreshold;
  out.outputText = d.OutputText;
  out.textColour = d.ColorText;
  out.outputWorkInfo = d.OutputStoryName;
  out.workInfoColour = d.ColorStoryName;
  out.outputPageNumber = d.OutputNombre;
  out.pageNumberColour = d.ColorNombre;
  out.outputPageSequence = d.OutputPaperNumber;
  out.pageSequenceColour = d.ColorPageNumber;
  return outputPreviewMode;
}

void PKPageEditViewBase::GetPreviewOutputOptions(PKPreviewOutputOptions& out) const {
  out = PKPreviewOutputOptions();
  if (outputPreviewMode == 0) return;
  // The settings are loaded on each call, so this and GetLayerOutputRules follow a change without
  // any cached copy to refresh.
  const PKOutputDetails d = PreviewDetails(GetDocument(), outputPreviewMode);
  out.cropMarks = d.OutputTombow;
  out.basicFrame = d.OutputEdge;
  out.colorMode = d.Color;
  out.cropMarkColor = d.ColorTombow;
  out.grid = d.OutputGrid;
  out.gridColor = d.ColorGrid;
}

void PKPageEditViewBase::Update(int, int) {}

void PKPageEditViewBase::ShowTextInFrame(PKLayer* text) {
  PKPageDocument* doc = GetDocument();
  PKTextFrameControl* control = doc ? doc->GetTextFrameControl() : nullptr;
  if (!control || !text) return;
  // The control gets its text before the update, so the refresh already sees the new one.
  control->SetTextLayer(text, 0);
  Update(0, 1);
}

void PKPageEditViewBase::InvalidatePageRect(const KxRect&) {}

void PKPageEditViewBase::RefreshCursor() {}

void PKPageEditViewBase::UpdateSelectionTimer() {}

KxPoint PKPageEditViewBase::GetVisibleCentre() const {
  const PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  // Halves are whole pixels: a page 1001 wide gives x 500.
  return info ? KxPoint(info->GetPagePixelWidth() / 2, info->GetPagePixelHeight() / 2) : KxPoint();
}

}  // namespace PKTOOL
