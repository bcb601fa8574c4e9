/*
 * Moves the export, print and print-order settings between their records and single named entries
 * of the preference file. Tables that tie key stems to fields of the output details serve loading
 * and storing alike, and a prefix keeps the export and print details apart. The three loaders
 * treat a missing key differently: export loading stops there, print loading falls back value by
 * value until it reaches the details, and print-order loading keeps the preset value and goes on.
 * A key must be spelled the same in a loader and its store function, or the setting is lost
 * between runs.
 */
#include "PKOutputPreferences.h"

#include <cstddef>
#include <string>

#include "KxPreferenceFile.h"
#include "KxString.h"

namespace PKTOOL {
namespace {

// Doubles are stored as text; enough digits that zooms and millimetres survive.
constexpr const char* kDoubleFormat = "%.4lf";

// What reading does when a detail key is missing.
enum class Missing {
  EndsReading,   // every later value keeps its default
  TakesDefault,  // this value alone falls back to its default
};

// One row serves both directions: the stem completes the key and the member pointer picks the
// field to read or write. Only int32_t fields fit, which is why the two tone percentages are
// handled outside the tables. A row added later should use TakesDefault; with EndsReading, a
// preference file written before the row existed would stop loading at it.
struct DetailKey {
  const char* stem;
  int32_t PKOutputDetails::*field;
  Missing missing;
};

// The number keys of the details, in the order they are stored.
constexpr DetailKey kDetailKeys[] = {
    {"OutputDraft", &PKOutputDetails::OutputDraft, Missing::EndsReading},
    {"OutputTemplate", &PKOutputDetails::OutputTemplate, Missing::EndsReading},
    {"OutputFinish", &PKOutputDetails::OutputFinish, Missing::EndsReading},
    {"OutputTone", &PKOutputDetails::OutputTone, Missing::EndsReading},
    {"OutputText", &PKOutputDetails::OutputText, Missing::EndsReading},
    {"OutputTombow", &PKOutputDetails::OutputTombow, Missing::EndsReading},
    {"OutputGrid", &PKOutputDetails::OutputGrid, Missing::EndsReading},
    {"OutputPaperNumber", &PKOutputDetails::OutputPaperNumber, Missing::EndsReading},
    {"OutputStoryName", &PKOutputDetails::OutputStoryName, Missing::EndsReading},
    {"ColorName", &PKOutputDetails::ColorName, Missing::EndsReading},
    {"ColorTemplate", &PKOutputDetails::ColorTemplate, Missing::EndsReading},
    {"ColorText", &PKOutputDetails::ColorText, Missing::EndsReading},
    {"ColorOther", &PKOutputDetails::ColorOther, Missing::EndsReading},
    {"ColorTombow", &PKOutputDetails::ColorTombow, Missing::EndsReading},
    {"ColorGrid", &PKOutputDetails::ColorGrid, Missing::EndsReading},
    {"ColorPageNumber", &PKOutputDetails::ColorPageNumber, Missing::EndsReading},
    {"ColorStoryName", &PKOutputDetails::ColorStoryName, Missing::EndsReading},
    {"OutputEdge", &PKOutputDetails::OutputEdge, Missing::TakesDefault},
    {"OutputNombre", &PKOutputDetails::OutputNombre, Missing::TakesDefault},
    {"ColorEdge", &PKOutputDetails::ColorEdge, Missing::TakesDefault},
    {"ColorNombre", &PKOutputDetails::ColorNombre, Missing::TakesDefault},
    {"Color", &PKOutputDetails::Color, Missing::TakesDefault},
    {"OutputArea", &PKOutputDetails::OutputArea, Missing::TakesDefault},
    {"MonoTraceType", &PKOutputDetails::MonoTraceType, Missing::TakesDefault},
    {"MonoTraceThreshold", &PKOutputDetails::MonoTraceThreshold, Missing::TakesDefault},
    {"ToneRevisionBlack", &PKOutputDetails::ToneRevisionBlack, Missing::TakesDefault},
    {"ToneRevisionWhite", &PKOutputDetails::ToneRevisionWhite, Missing::TakesDefault},
    {"ToneViewType", &PKOutputDetails::ToneViewType, Missing::TakesDefault},
    {"ToneLineType", &PKOutputDetails::ToneLineType, Missing::TakesDefault},
};

// Stored after the tone values, for the export defaults only.
constexpr DetailKey kLayeredExport[] = {
    {"PSLayerMerge", &PKOutputDetails::PSLayerMerge, Missing::TakesDefault},
    {"PSUseLayerSet", &PKOutputDetails::PSUseLayerSet, Missing::TakesDefault},
    {"PSLayerClass", &PKOutputDetails::PSLayerClass, Missing::TakesDefault},
};

// The prefix "PrefPrintDetails" and the stem "OutputTone" give the key
// "PrefPrintDetailsOutputTone".
std::string Key(const char* prefix, const char* stem) { return std::string(prefix) + stem; }

// Reads into a local first, so the caller's value changes only when the key was found. The
// print-order loader relies on this to keep its presets.
bool GetInt(KxPreferenceFile& f, const std::string& key, int32_t& value) {
  int v = 0;
  if (!f.GetPreferenceFile(key.c_str(), v)) return false;
  value = v;
  return true;
}

// Leaves the value alone when the key is missing.
void GetIntOr(KxPreferenceFile& f, const std::string& key, int32_t& value, int32_t fallback) {
  // A missing key overwrites whatever the record held before, so a reload does not keep stale
  // values.
  if (!GetInt(f, key, value)) value = fallback;
}
void GetDoubleOr(KxPreferenceFile& f, const std::string& key, double& value, double fallback) {
  if (!f.GetPreferenceFile(key.c_str(), value)) value = fallback;
}

// False when a key that ends the reading was missing.
template <size_t N>
bool LoadDetailKeys(KxPreferenceFile& f, const char* prefix, PKOutputDetails& d, const DetailKey (&keys)[N]) {
  // A fresh record supplies the fallbacks, so they follow the field initialisers: a missing
  // ColorNombre becomes 2, a missing OutputNombre 0.
  const PKOutputDetails defaults;
  for (const DetailKey& k : keys) {
    const std::string key = Key(prefix, k.stem);
    // Fields already read stay changed when the loop stops. If ColorTombow is missing, OutputDraft
    // to ColorOther hold stored values, while ColorTombow and everything after it keep what the
    // caller put there. Callers therefore reset the details first.
    if (k.missing == Missing::TakesDefault) GetIntOr(f, key, d.*k.field, defaults.*k.field);
    else if (!GetInt(f, key, d.*k.field)) return false;
  }
  return true;
}

// Writes each row whatever its value, so a file stored here has none of the table's keys missing
// at the next load.
template <size_t N>
void StoreDetailKeys(KxPreferenceFile& f, const char* prefix, const PKOutputDetails& d, const DetailKey (&keys)[N]) {
  for (const DetailKey& k : keys) f.SetPreferenceFile(Key(prefix, k.stem).c_str(), int(d.*k.field));
}

// The details under `prefix`; layered-export keys only for the export defaults.
// Answers false when a leading key was missing (the later keys are then not read).
bool LoadDetails(KxPreferenceFile& f, const char* prefix, PKOutputDetails& d, bool layered) {
  // Stopping here also skips the tone percentages and the layered keys, which then keep the
  // caller's values.
  if (!LoadDetailKeys(f, prefix, d, kDetailKeys)) return false;
  GetDoubleOr(f, Key(prefix, "ToneBlackValue"), d.ToneBlackValue, 0.0);
  GetDoubleOr(f, Key(prefix, "ToneWhiteValue"), d.ToneWhiteValue, 0.0);
  // The result can be ignored: each layered row takes its default when missing, so this call has
  // no way to answer false.
  if (layered) LoadDetailKeys(f, prefix, d, kLayeredExport);
  return true;
}

// `layered` has to match the flag given to LoadDetails for the same prefix; otherwise the three
// layered keys are written without being read, or read without being there.
void StoreDetails(KxPreferenceFile& f, const char* prefix, const PKOutputDetails& d, bool layered) {
  StoreDetailKeys(f, prefix, d, kDetailKeys);
  // Four decimals are kept, so 12.34567 is stored as 12.3457.
  f.SetPreferenceFile(Key(prefix, "ToneBlackValue").c_str(), d.ToneBlackValue, kDoubleFormat);
  f.SetPreferenceFile(Key(prefix, "ToneWhiteValue").c_str(), d.ToneWhiteValue, kDoubleFormat);
  if (layered) StoreDetailKeys(f, prefix, d, kLayeredExport);
}

void ResetDetails(PKOutputDetails& d) {
  // HasSelection and HasTombow belong to the caller, not to the stored defaults.
  const int32_t selection = d.HasSelection, tombow = d.HasTombow;
  // Also puts Resolution back to 600, a field that has no key in the tables.
  d = PKOutputDetails{};
  d.HasSelection = selection;
  d.HasTombow = tombow;
}

// Each of the five values falls back alone, so a prefix with no keys at all gives a disabled
// placement with zero centre and size.
void LoadPlacement(KxPreferenceFile& f, const std::string& prefix, PKPrintPlacement& p) {
  GetIntOr(f, prefix + "Enable", p.Enable, 0);
  GetDoubleOr(f, prefix + "CenterX", p.CenterX, 0.0);
  GetDoubleOr(f, prefix + "CenterY", p.CenterY, 0.0);
  GetDoubleOr(f, prefix + "Width", p.Width, 0.0);
  GetDoubleOr(f, prefix + "Height", p.Height, 0.0);
}

void StorePlacement(KxPreferenceFile& f, const std::string& prefix, const PKPrintPlacement& p) {
  f.SetPreferenceFile((prefix + "Enable").c_str(), int(p.Enable));
  f.SetPreferenceFile((prefix + "CenterX").c_str(), p.CenterX, kDoubleFormat);
  f.SetPreferenceFile((prefix + "CenterY").c_str(), p.CenterY, kDoubleFormat);
  f.SetPreferenceFile((prefix + "Width").c_str(), p.Width, kDoubleFormat);
  f.SetPreferenceFile((prefix + "Height").c_str(), p.Height, kDoubleFormat);
}

// Gives the prefix of one paper's placement: side "Left" and index 2 make "PrintLeftPaper2", to
// which the placement code adds "Enable" or "CenterX". The index becomes a single character, so it
// must stay within 0 to 9.
std::string PaperKey(const char* side, int i) { return std::string("Print") + side + "Paper" + char('0' + i); }

}  // namespace

// The plain details record starts with OutputNombre 0; print orders start with it on.
PKPrintOrderDefaults::PKPrintOrderDefaults() { Details.OutputNombre = 1; }

// Reads in a fixed order and returns at the first missing key. The defaults are therefore set
// before any reading, so that an early return leaves usable settings. The target's file name and
// folder are not reset and keep the caller's values when their keys are not reached.
void LoadExportDefaults(KxPreferenceFile& f, PKExportDefaults& out) {
  PKOutputSettings& s = out.Settings;
  s.DstResolution = 600.0;
  s.Zoom = 100.0;
  out.Preview = 0;
  ResetDetails(s.Details);
  s.Details.Resolution = 600.0;
  if (!f.GetPreferenceFile("WriteSettingsDstResolution", s.DstResolution)) return;
  // Without this key the stored resolution is used, but zoom stays 100 and the details stay at
  // their defaults, even if later keys exist.
  if (!f.GetPreferenceFile("WriteSettingsZoom", s.Zoom)) return;
  // The colour mode has a second key, "PrefWriteDetailsColor", in the details table. Storing
  // writes both from the same field; when loading gets as far as the table's colour row, that
  // later value is the one that stays.
  if (!GetInt(f, "WriteSettingsColor", s.Details.Color)) return;
  if (!f.GetPreferenceFile("WriteSettingsBaseFileName", out.Target.BaseFileName)) return;
  // The folder is stored as text, so it goes through a string and is assigned only once the key
  // was found.
  KxString folder;
  if (!f.GetPreferenceFile("WriteSettingsSelectFolder", folder)) return;
  out.Target.Folder = folder;
  if (!GetInt(f, "WriteSettingsPreview", out.Preview)) return;
  // A false answer needs no handling: details that were not read still hold the defaults set
  // above.
  LoadDetails(f, "PrefWriteDetails", s.Details, true);
}

// Writes all the keys the loader requires, so a file stored here does not end the next load early.
void StoreExportDefaults(KxPreferenceFile& f, const PKExportDefaults& in) {
  const PKOutputSettings& s = in.Settings;
  f.SetPreferenceFile("WriteSettingsDstResolution", s.DstResolution, kDoubleFormat);
  f.SetPreferenceFile("WriteSettingsZoom", s.Zoom, kDoubleFormat);
  f.SetPreferenceFile("WriteSettingsColor", int(s.Details.Color));
  f.SetPreferenceFile("WriteSettingsBaseFileName", in.Target.BaseFileName.GetStr());
  f.SetPreferenceFile("WriteSettingsSelectFolder", in.Target.Folder.GetPathString().GetStr());
  f.SetPreferenceFile("WriteSettingsPreview", int(in.Preview));
  f.SetPreferenceFile("WriteSettingsFileType", in.Target.FileType.GetStr());
  StoreDetails(f, "PrefWriteDetails", s.Details, true);
}

// Unlike export loading, a missing key here costs only its own value, and reading goes on. Only
// the details at the end can stop early.
void LoadPrintDefaults(KxPreferenceFile& f, PKPrintDefaults& out) {
  PKPrintSettings& s = out.Settings;
  GetIntOr(f, "PrintSettingsDocWidth", out.DocWidth, 0);
  GetIntOr(f, "PrintSettingsDocHeight", out.DocHeight, 0);
  GetDoubleOr(f, "PrintSettingsDocResolution", out.DocResolution, 0.0);
  GetIntOr(f, "PrintSettingsOutputSize", s.OutputSize, 0);
  GetIntOr(f, "PrintSettingsRotate90", s.Rotate90, 0);
  GetIntOr(f, "PrintSettingsSeparate", s.Separate, 0);
  // The one count that falls back to 2 instead of 0.
  GetIntOr(f, "PrintSettingsSeparateCount", s.SeparateCount, 2);
  GetIntOr(f, "PrintPrinterWidth", s.PrinterWidth, 0);
  GetIntOr(f, "PrintPrinterHeight", s.PrinterHeight, 0);
  GetDoubleOr(f, "PrintPrinterResolution", s.PrinterResolution, 0.0);
  LoadPlacement(f, "PrintLeftPage", s.LeftPage);
  LoadPlacement(f, "PrintRightPage", s.RightPage);
  // Four placements for each side, under digits 0 to 3; the store function must run over the same
  // range.
  for (int i = 0; i < 4; ++i) LoadPlacement(f, PaperKey("Left", i), s.LeftPaper[i]);
  for (int i = 0; i < 4; ++i) LoadPlacement(f, PaperKey("Right", i), s.RightPaper[i]);
  GetIntOr(f, "PrintSettingsPreview", out.Preview, 0);
  // Must come before the details are loaded, since a missing leading key leaves the remaining
  // fields as they are. The caller's selection and crop-mark flags survive the reset.
  ResetDetails(s.Details);
  LoadDetails(f, "PrefPrintDetails", s.Details, false);
  // No key holds this value, so it is fixed at 600 whatever the caller's record contained.
  s.Details.Resolution = 600.0;
}

void StorePrintDefaults(KxPreferenceFile& f, const PKPrintDefaults& in) {
  const PKPrintSettings& s = in.Settings;
  f.SetPreferenceFile("PrintSettingsDocWidth", int(in.DocWidth));
  f.SetPreferenceFile("PrintSettingsDocHeight", int(in.DocHeight));
  f.SetPreferenceFile("PrintSettingsDocResolution", in.DocResolution, kDoubleFormat);
  f.SetPreferenceFile("PrintSettingsOutputSize", int(s.OutputSize));
  f.SetPreferenceFile("PrintSettingsRotate90", int(s.Rotate90));
  f.SetPreferenceFile("PrintSettingsSeparate", int(s.Separate));
  f.SetPreferenceFile("PrintSettingsSeparateCount", int(s.SeparateCount));
  f.SetPreferenceFile("PrintPrinterWidth", int(s.PrinterWidth));
  f.SetPreferenceFile("PrintPrinterHeight", int(s.PrinterHeight));
  f.SetPreferenceFile("PrintPrinterResolution", s.PrinterResolution, kDoubleFormat);
  StorePlacement(f, "PrintLeftPage", s.LeftPage);
  StorePlacement(f, "PrintRightPage", s.RightPage);
  for (int i = 0; i < 4; ++i) StorePlacement(f, PaperKey("Left", i), s.LeftPaper[i]);
  for (int i = 0; i < 4; ++i) StorePlacement(f, PaperKey("Right", i), s.RightPaper[i]);
  f.SetPreferenceFile("PrintSettingsPreview", int(in.Preview));
  // The layered keys are left out, matching the false passed when loading.
  StoreDetails(f, "PrefPrintDetails", s.Details, false);
}

// Starts from a fresh record, so the caller's HasSelection and HasTombow are replaced too, unlike
// in the other two loaders. After that each key is independent: a missing one leaves its preset,
// and the results of the reads need no check.
void LoadPrintOrderDefaults(KxPreferenceFile& f, PKPrintOrderDefaults& out) {
  out = PKPrintOrderDefaults{};
  PKPrintOrderSettings& o = out.Order;
  PKOutputDetails& d = out.Details;
  GetInt(f, "WriteNCPSettingsSample", o.Sample);
  GetInt(f, "WriteNCPSettingsCheckOther", o.CheckOther);
  f.GetPreferenceFile("WriteNCPSettingsBaseFileName", o.BaseFileName);
  KxString folder;
  if (f.GetPreferenceFile("WriteNCPSettingsSelectFolder", folder)) o.Folder = folder;
  f.GetPreferenceFile("WriteNCPSettingsFileType", o.FileType);
  // The key text, doubled e included, has to stay identical to the one in StorePrintOrderDefaults;
  // changing either side alone would make the stored tone choice unreadable.
  GetInt(f, "WriteNCPSettingsOutputTonee", d.OutputTone);
  GetInt(f, "WriteNCPSettingsOutputText", d.OutputText);
  GetInt(f, "WriteNCPSettingsOutputNombre", d.OutputNombre);
  GetInt(f, "WriteNCPSettingsMonoTraceType", d.MonoTraceType);
  GetInt(f, "WriteNCPSettingsMonoTraceThreshold", d.MonoTraceThreshold);
  GetInt(f, "WriteNCPSettingsRevisionBlack", d.ToneRevisionBlack);
  f.GetPreferenceFile("WriteNCPSettingsBlackValue", d.ToneBlackValue);
  GetInt(f, "WriteNCPSettingsRevisionWhite", d.ToneRevisionWhite);
  f.GetPreferenceFile("WriteNCPSettingsWhiteValue", d.ToneWhiteValue);
  GetInt(f, "WriteNCPSettingsToneViewType", d.ToneViewType);
  GetInt(f, "WriteNCPSettingsToneLineType", d.ToneLineType);
  d.Resolution = 600.0;
}

// Uses its own key names instead of the tables and stores only part of the details. Fields without
// a key here, such as ColorText or OutputArea, come back with their initial values at the next
// load.
void StorePrintOrderDefaults(KxPreferenceFile& f, const PKPrintOrderDefaults& in) {
  const PKPrintOrderSettings& o = in.Order;
  const PKOutputDetails& d = in.Details;
  f.SetPreferenceFile("WriteNCPSettingsSample", int(o.Sample));
  f.SetPreferenceFile("WriteNCPSettingsCheckOther", int(o.CheckOther));
  f.SetPreferenceFile("WriteNCPSettingsBaseFileName", o.BaseFileName.GetStr());
  f.SetPreferenceFile("WriteNCPSettingsSelectFolder", o.Folder.GetPathString().GetStr());
  f.SetPreferenceFile("WriteNCPSettingsFileType", o.FileType.GetStr());
  f.SetPreferenceFile("WriteNCPSettingsOutputTonee", int(d.OutputTone));
  f.SetPreferenceFile("WriteNCPSettingsOutputText", int(d.OutputText));
  f.SetPreferenceFile("WriteNCPSettingsOutputNombre", int(d.OutputNombre));
  f.SetPreferenceFile("WriteNCPSettingsMonoTraceType", int(d.MonoTraceType));
  f.SetPreferenceFile("WriteNCPSettingsMonoTraceThreshold", int(d.MonoTraceThreshold));
  f.SetPreferenceFile("WriteNCPSettingsRevisionBlack", int(d.ToneRevisionBlack));
  f.SetPreferenceFile("WriteNCPSettingsBlackValue", d.ToneBlackValue, kDoubleFormat);
  f.SetPreferenceFile("WriteNCPSettingsRevisionWhite", int(d.ToneRevisionWhite));
  f.SetPreferenceFile("WriteNCPSettingsWhiteValue", d.ToneWhiteValue, kDoubleFormat);
  f.SetPreferenceFile("WriteNCPSettingsToneViewType", int(d.ToneViewType));
  f.SetPreferenceFile("WriteNCPSettingsToneLineType", int(d.ToneLineType));
}

}  // namespace PKTOOL
