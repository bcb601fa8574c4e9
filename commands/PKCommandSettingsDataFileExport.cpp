/*
 * Keeps the values of an image export and moves them between the application's defaults, a
 * caller's output block and the archive. A new record starts from the default output settings;
 * TakeFrom replaces them with a block's, and ApplyTo later lays the stored choices over the block
 * of the document being exported. Serialize fixes the field order of the archive, so fields can be
 * added only behind the existing ones, with a size check for records that lack them.
 */
#include "PKCommandSettingsDataFileExport.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandStrings.h"
#include "PKPageDocument.h"

namespace PKTOOL {

namespace {

// Reads or writes one value depending on the archive's direction, so a single list of calls serves
// both and the two orders can't drift apart.
template <typename T>
void Value(KxArchive& ar, T& v) {
  if (ar.IsLoading()) ar >> v;
  else ar << v;
}

// A signed field stored as an unsigned 32-bit word.
void Word(KxArchive& ar, int32_t& v) {
  // When storing, the word read back below is the one just written, so v keeps its value; -1
  // travels as 0xFFFFFFFF and returns as -1.
  uint32_t word = static_cast<uint32_t>(v);
  Value(ar, word);
  v = static_cast<int32_t>(word);
}

}  // namespace

PKCommandSettingsDataFileExport::PKCommandSettingsDataFileExport() {
  PKPageDocument::LoadDefaultOutputSettings(values);
}

void PKCommandSettingsDataFileExport::Describe(KxString& out, int line) {
  KxString format;
  switch (line) {
    case 0:
      LoadCommandString(format, 18095);
      out.Format(format.GetStr(), static_cast<int>(values.DstResolution));
      return;
    case 1:
      LoadCommandString(format, 18170);
      out.Format(format.GetStr(), values.Zoom);
      return;
    default:
      out = "...";
  }
}

void PKCommandSettingsDataFileExport::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* same = dynamic_cast<const PKCommandSettingsDataFileExport*>(&other);
  // A record of another type leaves the values as they are.
  if (same && same != this) values = same->values;
}

void PKCommandSettingsDataFileExport::ApplyTo(PKOutputSettings& block) const {
  // Only these four fields and the details are overwritten; what else the block holds about its
  // document stays.
  block.Spread = values.Spread;
  block.Side = values.Side;
  block.DstResolution = values.DstResolution;
  block.Zoom = values.Zoom;
  // The detail fields the caller fills stay the block's.
  const int32_t hasSelection = block.Details.HasSelection, hasTombow = block.Details.HasTombow;
  const double resolution = block.Details.Resolution;
  block.Details = values.Details;
  block.Details.HasSelection = hasSelection;
  block.Details.HasTombow = hasTombow;
  block.Details.Resolution = resolution;
}

void PKCommandSettingsDataFileExport::TakeFrom(const PKOutputSettings& block) { values = block; }

void PKCommandSettingsDataFileExport::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  PKOutputSettings& v = values;
  PKOutputDetails& d = v.Details;
  ar.BeginSection();
  Value(ar, v.Spread);
  Word(ar, v.Side);
  Value(ar, v.DstResolution);
  Value(ar, v.Zoom);
  for (int32_t* flag : {&d.OutputDraft, &d.OutputTemplate, &d.OutputFinish, &d.OutputTone, &d.OutputText,
                        &d.OutputTombow, &d.OutputEdge, &d.OutputGrid, &d.OutputPaperNumber, &d.OutputStoryName,
                        &d.OutputNombre})
    Value(ar, *flag);
  for (int32_t* word : {&d.ColorName, &d.ColorTemplate, &d.ColorText, &d.ColorOther, &d.ColorTombow, &d.ColorEdge,
                        &d.ColorGrid, &d.ColorPageNumber, &d.ColorStoryName, &d.ColorNombre, &d.OutputArea, &d.Color})
    Word(ar, *word);
  // HasSelection and HasTombow take their place in the layout, though ApplyTo keeps the block's
  // own values for them.
  for (int32_t* word : {&d.HasSelection, &d.HasTombow, &d.MonoTraceType, &d.MonoTraceThreshold, &d.ToneRevisionBlack})
    Value(ar, *word);
  Value(ar, d.ToneBlackValue);
  Value(ar, d.ToneRevisionWhite);
  Value(ar, d.ToneWhiteValue);
  Value(ar, d.ToneViewType);
  Value(ar, d.ToneLineType);
  // Older records end after the tone line type: the layered options are off.
  if (!ar.IsLoading() || ar.GetRemainingSectionSize() >= 3 * sizeof(int32_t)) {
    // The three words take 12 bytes; a loaded section with fewer left counts as an older record.
    Value(ar, d.PSLayerMerge);
    Value(ar, d.PSUseLayerSet);
    Value(ar, d.PSLayerClass);
  } else {
    d.PSLayerMerge = d.PSUseLayerSet = d.PSLayerClass = 0;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
