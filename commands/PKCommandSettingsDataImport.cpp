#include "PKCommandSettingsDataImport.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"
#include "PKImageImportHost.h"
#include "PKLayerKindTable.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {

void FormatNumber(KxString& out, uint32_t id, int value) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), value);
}

// One slot as a section: the record's fields in order, its spare word left
// out (a loaded slot keeps the spare word and the tail it had).
void SerializeSlot(KxArchive& ar, _ADJUSTPARAM& p) {
  ar.BeginSection();
  ArchiveFields(ar, p.brightness, p.contrast, p.reserved1, p.threshold, p.levelsCount, p.reserved2);
  for (double& v : p.levelInput) ArchiveFields(ar, v);
  for (int32_t& v : p.levelOutput) ArchiveFields(ar, v);
  ArchiveFields(ar, p.reserved3, p.reserved4);
  for (int32_t& v : p.reserved5) ArchiveFields(ar, v);
  ArchiveFields(ar, p.pointCount);
  for (_ADJUSTPARAM::Point& point : p.points) ArchiveFields(ar, point.x, point.y);
  if (ar.IsLoading())
    ar.Read(p.curve, sizeof p.curve);
  else
    ar.Write(p.curve, sizeof p.curve);
  ar.EndSection();
}

}  // namespace

// ---- The conversion slots ---------------------------------------------------

PKCommandSettingsDataImport::PKCommandSettingsDataImport() = default;

void PKCommandSettingsDataImport::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataTransform::CopyFrom(other);
  const auto* same = dynamic_cast<const PKCommandSettingsDataImport*>(&other);
  if (!same || same == this) return;
  for (int i = 0; i < kSlots; ++i) {
    modes[i] = same->modes[i];
    slots[i] = same->slots[i];
  }
}

void PKCommandSettingsDataImport::Serialize(KxArchive& ar) {
  PKCommandSettingsDataTransform::Serialize(ar);
  ar.BeginSection();
  for (int32_t& mode : modes) ArchiveFields(ar, mode);
  ar.EndSection();
  for (_ADJUSTPARAM& slot : slots) SerializeSlot(ar, slot);
  PatchLength(ar);
}

void PKCommandSettingsDataImport::TakeSlots(const PKImageTransformer& job) {
  for (int i = 0; i < kSlots; ++i) job.GetStepParams(i, &modes[i], &slots[i]);
}

void PKCommandSettingsDataImport::GetSlot(int index, int& mode, _ADJUSTPARAM& params) const {
  if (index < 0 || index >= kSlots) return;
  mode = modes[index];
  params = slots[index];
}

// ---- The image file ------------------------------------------------------------

PKCommandSettingsDataImportImageFile::PKCommandSettingsDataImportImageFile() {
  _IMPORTSETTINGS words;
  pkGetPageServices()->GetImageImportHost().GetImportDefaults(words);
  SetWords(words);
}

void PKCommandSettingsDataImportImageFile::GetWords(_IMPORTSETTINGS& out) const {
  out.kind = layerKind;
  out.resolution = resolution;
  out.depth = bitCount;
  out.rasterKind = draft;
  out.binarisation = static_cast<int32_t>(monoTraceType);
  out.threshold = threshold;
  out.whiteTransparent = whiteTransparent;
}

void PKCommandSettingsDataImportImageFile::SetWords(const _IMPORTSETTINGS& words) {
  layerKind = words.kind;
  resolution = words.resolution;
  bitCount = words.depth;
  draft = words.rasterKind;
  monoTraceType = static_cast<uint32_t>(words.binarisation);
  threshold = words.threshold;
  whiteTransparent = words.whiteTransparent;
}

void PKCommandSettingsDataImportImageFile::Describe(KxString& out, int line) {
  switch (line) {
    case 0:
      FormatNumber(out, 18056, baseResolution);
      return;
    case 1: {
      KxString kind;
      GetUiKindName(kind, static_cast<int>(layerKind));
      FormatCommandString(out, 18100, kind.GetStr());
      return;
    }
    case 2:
      FormatNumber(out, 18095, resolution);
      return;
    default:
      out = "...";
  }
}

void PKCommandSettingsDataImportImageFile::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataImport::CopyFrom(other);
  const auto* same = dynamic_cast<const PKCommandSettingsDataImportImageFile*>(&other);
  if (!same || same == this) return;
  layerKind = same->layerKind;
  resolution = same->resolution;
  bitCount = same->bitCount;
  draft = same->draft;
  monoTraceType = same->monoTraceType;
  threshold = same->threshold;
  whiteTransparent = same->whiteTransparent;
  baseResolution = same->baseResolution;
}

void PKCommandSettingsDataImportImageFile::Serialize(KxArchive& ar) {
  PKCommandSettingsDataImport::Serialize(ar);
  ar.BeginSection();
  ArchiveFields(ar, layerKind, resolution, bitCount, draft, monoTraceType, threshold, whiteTransparent);
  // Older records end before the base resolution: it takes its default.
  ArchiveTrailingField(ar, baseResolution, kDefaultBaseResolution);
  ar.EndSection();
  PatchLength(ar);
}

// ---- The Photoshop file ----------------------------------------------------------

void PKCommandSettingsDataImportPSD::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataImportImageFile::CopyFrom(other);
  const auto* same = dynamic_cast<const PKCommandSettingsDataImportPSD*>(&other);
  if (same && same != this) recorded = same->recorded;
}

void PKCommandSettingsDataImportPSD::Serialize(KxArchive& ar) {
  PKCommandSettingsDataImportImageFile::Serialize(ar);
  ar.BeginSection();
  ArchiveFields(ar, recorded);
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
