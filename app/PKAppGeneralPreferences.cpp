/*
 * Loads and saves the application's main preference file and handles the start-up reset.
 * CheckStartPreferences comes first, because the reset flags and choices it leaves behind feed the
 * later read. ReadPreferences then runs the general keys as one ordered chain, in which a missing
 * key throws MissingKey and stops everything after it, and goes on to the frame keys, default
 * page, record, text settings and templates. WritePreferences stores the same keys under the same
 * names, so a key added to one side must be added to the other. Two things pass between these
 * calls in members: the choices made at this start, and whether a damaged file must stay
 * untouched.
 */
#include "PKAppGeneralPreferences.h"

#include <climits>
#include <ctime>
#include <string>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKAppFolders.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "PKPageTemplateState.h"
#include "PKPreferenceReader.h"
#include "win32/user_sys.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

using S = PKAppGeneralSettings;

// A chain key that is missing ends the chain.
struct MissingKey {};

// Turns a failed Get into a MissingKey throw, so that a long run of required keys reads as plain
// calls. Values read before the throw stay in their targets; whoever catches it decides what to
// reset. MissingKey is local to this file, so a catch for it sees nothing but these chains and the
// explicit throws below.
struct Chain {
  PKPreferenceReader& f;
  template <typename T>
  void operator()(const char* key, T& value) {
    if (!f.Get(key, value)) throw MissingKey{};
  }
};

// The index here is the folder index used in Folders, SetFolderPath and GetFolderPath, so the
// order must not change. Entries 0-5 are read at the head of the general chain and 6-8 much later
// in it.
const char* const kFolderKeys[S::kFolderCount] = {
    "FilePathOpen",      "FilePathSave",       "FilePathOpenDoc",  "FilePathSaveDoc", "FilePathOpenImage",
    "FilePathSaveImage", "FilePathImportPSD", "FilePathActionFile", "FilePathOpen3DRX"};
const char* const kFilterKeys[3] = {"FilterIndexDefault", "FilterIndexOpenImage", "FilterIndexSaveImage"};
// Parallel to PageView: entry i names the key of PageView[i].
const char* const kPageViewKeys[8] = {"PageViewRuler",      "PageViewFrameArea",  "PageViewTextArea",
                                      "PageViewStoryName",  "PageViewPageNumber", "PageViewNombre",
                                      "PageViewTransmit",   "PageViewRulerManipulator"};
// Entry i names the key of PK3DViewSettings::Values[i]. One name too many does not compile, but a
// missing one leaves a null pointer at the end of the table, so kCount and this list must grow
// together.
const char* const k3DViewKeys[PK3DViewSettings::kCount] = {
    "3DRXMoveXSlider",  "3DRXMoveYSlider",   "3DRXMoveZSlider",   "3DRXScaleSlider",     "3DRXShadeRender",
    "3DRXWireRender",   "3DRXCameraView",    "3DRXCameraFrameView", "3DRXPersMeshView",  "3DRXOrthoMeshView",
    "3DRXViewZoom",     "3DRXCameraMode",    "3DRXTool",          "3DRXTreeView",        "3DRXSplitCenterX",
    "3DRXSplitCenterY", "3DRXWindowLeft",    "3DRXWindowTop",     "3DRXWindowRight",     "3DRXWindowBottom",
    "3DRXWindowShowCmd"};

// The format must hold exactly one %d. A key longer than 63 characters would be cut off without an
// error; the longest one used here, "InitStartTypeCheck_9", has 20.
std::string numbered(const char* format, int i) {
  char key[64];
  std::snprintf(key, sizeof key, format, i);
  return key;
}

// "ReadImageLeft1", "ReadImageTop1", ... "ReadImageTop4".
std::string positionKey(const char* stem, int i) {
  // Even indexes are Left and odd ones Top, two per pair: i = 5 gives 5 % 2 = 1, so "Top", and 5 /
  // 2 + 1 = 3, so "ReadImageTop3".
  return std::string(stem) + (i % 2 ? "Top" : "Left") + std::to_string(i / 2 + 1);
}

void writeString(KxPreferenceFile& f, const char* key, const KxString& s) { f.SetPreferenceFile(key, s.GetStr()); }
void writePath(KxPreferenceFile& f, const char* key, const KxFilePath& p) {
  f.SetPreferenceFile(key, p.GetPathString().GetStr());
}

// With a null rectangle it asks for the primary monitor, whose top left corner is the origin of
// the desktop coordinates; otherwise for the monitor nearest to the rectangle. On failure it
// returns false and leaves work as it was, so callers need a fallback of their own.
bool workAreaOf(const RECT* near, RECT& work) {
  RECT origin = {0, 0, 1, 1};
  HMONITOR monitor = MonitorFromRect(near ? near : &origin, near ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info = {};
  // GetMonitorInfo fails unless cbSize is filled in beforehand.
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return false;
  // rcWork leaves out the taskbar and docked bars, unlike rcMonitor.
  work = info.rcWork;
  return true;
}

// Pairs of a dialog choice and the reset flag it sets. Choices 3, 4 and 5 have no pair: they raise
// no flag and act only through DeleteDataFolders, which gets the whole array.
const int kChoiceToFlag[][2] = {{9, S::kResetTones},     {2, S::kResetActions},     {8, S::kResetGraySets},
                                {7, S::kResetColorSets}, {1, S::kResetCustomTools}, {0, S::kResetTools},
                                {6, S::kResetEffectLines}};

}  // namespace

void PKAppGeneralPreferences::SetDefaultPreferences(PKAppGeneralSettings& s) const {
  // Stops one short because the last folder, index 8, gets its default from the data folder on the
  // next line instead.
  for (int i = 0; i < S::kFolderCount - 1; ++i) s.Folders[i].SetDefaultPath();
  m_folders.GetDataFolderPath(s.Folders[8], 26);
  // This also runs after a broken chain, so whatever is set in this method is lost whenever one
  // required key is missing. Settings that should survive that do not belong here.
  s.FilterIndex[0] = 4;
  s.FilterIndex[1] = s.FilterIndex[2] = 0;
  s.RecentFiles.clear();
  s.CopySave = 0;
}

void PKAppGeneralPreferences::SetDefaultFrameSettings(PKMainFrameSettings& frame) {
  // Start from a fresh object so that the tool bar placement and the dialog options go back to
  // their factory values too.
  frame = PKMainFrameSettings();
  // The fixed 1024 by 768 rectangle is used when no monitor information can be had.
  if (!workAreaOf(nullptr, frame.Normal)) frame.Normal = RECT{0, 0, 1024, 768};
  frame.FirstLaunchTime = int64_t(std::time(nullptr));
}

// Edges are cut, not shifted, so a window that sticks out gets smaller. With a work area of
// 0,0,1920,1040 the rectangle 100,-20,2000,900 becomes 100,0,1920,900.
void PKAppGeneralPreferences::ClampToWorkArea(RECT& r, const RECT& work) {
  if (r.left < work.left) r.left = work.left;
  if (r.top < work.top) r.top = work.top;
  if (r.right > work.right) r.right = work.right;
  if (r.bottom > work.bottom) r.bottom = work.bottom;
}

void PKAppGeneralPreferences::MakeRecordContext(const PKAppGeneralSettings& s, PKAppPreferencesContext& out) {
  m_folders.GetTempFolder(out.swapFolder);
  m_folders.GetDefaultUserDataFolder(out.dataFolder);
  m_folders.GetInstallFolder(out.installFolder);
  // Comes from the flags set by CheckStartPreferences, so a context made before that call would
  // miss a reset of the tones.
  out.tonesReset = s.ResetFlags[S::kResetTones];
}

void PKAppGeneralPreferences::CheckStartPreferences(PKAppGeneralSettings& s, bool shiftHeld,
                                                    PKStartResetPrompt* prompt) {
  if (!m_files.AppPreferenceFileExists()) {
    // With no file there is nothing to ask the user about, so this branch passes over the prompt
    // even when Shift is held.
    for (int32_t& flag : s.ResetFlags) flag = 1;
  } else if (shiftHeld && prompt && prompt->ConfirmReset() && EditStartChoices(s, *prompt)) {
    // The order in the condition above matters: the question comes first, then the choices, and
    // data is deleted only after both were answered with yes. A null prompt skips the reset
    // altogether.
    m_files.DeleteDataFolders(s.InitStartTypeCheck);
    // Choice 9 does two things: it removes the preference files here and raises kResetTones
    // through the table below.
    if (s.InitStartTypeCheck[9]) m_files.DeletePreferenceFiles();
    for (const auto& pair : kChoiceToFlag) {
      if (s.InitStartTypeCheck[pair[0]]) s.ResetFlags[pair[1]] = 1;
    }
  }
  // Made after the reset, so a folder that the reset took away is there again before anything is
  // written to it.
  for (int kind : {PKAppFolders::kPrefRoot, PKAppFolders::kPrefDocument, PKAppFolders::kPrefPalette,
                   PKAppFolders::kPrefOther}) {
    KxFilePath folder;
    m_folders.GetPreferenceFolder(folder, kind);
    folder.CreateFolder2();
  }
}

bool PKAppGeneralPreferences::EditStartChoices(PKAppGeneralSettings& s, PKStartResetPrompt& prompt) {
  // The dialog offers the choices of the last reset, which the main file
  // keeps; the preferences are read only after the reset.
  PKPreferenceReader f;
  // When the file cannot be opened, the dialog simply starts from the choices already in the
  // settings.
  if (m_files.OpenAppPreferenceFile(f)) {
    for (int i = 0; i < 10; ++i) {
      // Read through a copy, so a choice whose key is missing keeps its present value whatever Get
      // leaves in its argument.
      int32_t remembered = s.InitStartTypeCheck[i];
      if (f.Get(numbered("InitStartTypeCheck_%d", i).c_str(), remembered)) s.InitStartTypeCheck[i] = remembered;
    }
    // Closed before the dialog opens, and so before the caller may delete the preference files.
    f.ClosePreferenceFile();
  }
  // On Cancel nothing is kept for later, so ReadPreferences goes by the file's choices as usual.
  if (!prompt.EditChoices(s.InitStartTypeCheck)) return false;
  // ReadPreferences would put the file's older choices back.
  m_keepStartChoices = true;
  // Copied into the object because ReadPreferences overwrites the settings, and in the damaged
  // case replaces them completely.
  for (int i = 0; i < 10; ++i) m_startChoices[i] = s.InitStartTypeCheck[i];
  return true;
}

// ---- the setting groups kept here ------------------------------------------------

bool PKAppGeneralPreferences::ReadImageConversionSettings(PKPreferenceReader& f, PKImageConversionSettings& c) {
  // The exception is caught within the group, so a key missing here stops the group but not the
  // general chain, which ignores the result. Fields read before the gap have their new values and
  // later ones keep the old.
  try {
    Chain get{f};
    get("Pref2DRXInfoImageLeft", c.ImageLeft);
    get("Pref2DRXInfoImageTop", c.ImageTop);
    get("Pref2DRXInfoImageWidth", c.ImageWidth);
    get("Pref2DRXInfoImageHeight", c.ImageHeight);
    get("Pref2DRXInfoThreshold", c.Threshold);
    get("Pref2DRXInfoThickness", c.Thickness);
    get("Pref2DRXInfoShave", c.Shave);
    get("Pref2DRXInfoSmooth", c.Smooth);
    get("Pref2DRXInfoToneLine", c.ToneLine);
    // One row for each variable-length list: where its count is stored, the stem of its entry keys
    // and the two targets in c.
    struct List {
      const char* countKey;
      const char* stem;
      int32_t* count;
      int32_t* values;
    };
    for (const List& l : {List{"Pref2DRXInfoDensityCount", "Pref2DRXInfoDensity", &c.DensityCount, c.Density},
                          List{"Pref2DRXInfoToneCount", "Pref2DRXInfoTone", &c.ToneCount, c.Tone},
                          List{"Pref2DRXInfoFakeCount", "Pref2DRXInfoFake", &c.FakeCount, c.Fake}}) {
      // Read into a local first, so that the count in c never holds a number outside the table.
      int32_t count = 0;
      get(l.countKey, count);
      // The lists hold 11 entries; a larger or negative count is cut to the table.
      if (count < 0) count = 0;
      // A stored count of 15 becomes 11, and then the entries 0 to 10 are read; the loop below
      // relies on this cut to stay inside the array.
      if (count > PKImageConversionSettings::kListSize) count = PKImageConversionSettings::kListSize;
      *l.count = count;
      // Each entry below the count is required. If one is missing the group ends with the new
      // count already set and the remaining entries at their former values.
      for (int i = 0; i < count; ++i) get((std::string(l.stem) + std::to_string(i)).c_str(), l.values[i]);
    }
    get("Pref2DRXInfoFlags", c.Flags);
    get("Pref2DRXInfoLineWidth", c.LineWidth);
    get("Pref2DRXInfoBlack", c.Black);
    get("Pref2DRXInfoBlackPos", c.BlackPos);
    get("Pref2DRXInfoUseAlgorithm1", c.UseAlgorithm1);
    get("Pref2DRXInfoLineThreshold", c.LineThreshold);
    get("Pref2DRXInfoLineLeft", c.LineLeft);
    get("Pref2DRXInfoLineTop", c.LineTop);
    get("Pref2DRXInfoLineRight", c.LineRight);
    get("Pref2DRXInfoLineBottom", c.LineBottom);
    get("Pref2DRXInfoNoise", c.Noise);
    get("Pref2DRXInfoLowThreshold", c.LowThreshold);
    get("Pref2DRXInfoHighThreshold", c.HighThreshold);
    get("Pref2DRXInfoShadeArea", c.ShadeArea);
    get("Pref2DRXInfoLayersType", c.LayersType);
    get("Pref2DRXInfoBitCount", c.BitCount);
    get("Pref2DRXInfoResolution", c.Resolution);
    get("Pref2DRXInfoResolutionIndex", c.ResolutionIndex);
    get("Pref2DRXInfoLinkGradation", c.LinkGradation);
    return true;
  } catch (const MissingKey&) {
    return false;
  }
}

void PKAppGeneralPreferences::WriteImageConversionSettings(KxPreferenceFile& f, const PKImageConversionSettings& c) {
  f.SetPreferenceFile("Pref2DRXInfoImageLeft", c.ImageLeft);
  f.SetPreferenceFile("Pref2DRXInfoImageTop", c.ImageTop);
  f.SetPreferenceFile("Pref2DRXInfoImageWidth", c.ImageWidth);
  f.SetPreferenceFile("Pref2DRXInfoImageHeight", c.ImageHeight);
  f.SetPreferenceFile("Pref2DRXInfoThreshold", int(c.Threshold));
  f.SetPreferenceFile("Pref2DRXInfoThickness", int(c.Thickness));
  f.SetPreferenceFile("Pref2DRXInfoShave", int(c.Shave));
  f.SetPreferenceFile("Pref2DRXInfoSmooth", int(c.Smooth));
  f.SetPreferenceFile("Pref2DRXInfoToneLine", c.ToneLine);
  // Cuts the count the same way as the reader, so the stored count matches the number of entry
  // keys that follow. A count larger than the entries written would make the reader stop at the
  // first absent one.
  auto list = [&](const char* countKey, const char* stem, int32_t count, const int32_t* values) {
    if (count < 0) count = 0;
    if (count > PKImageConversionSettings::kListSize) count = PKImageConversionSettings::kListSize;
    f.SetPreferenceFile(countKey, int(count));
    for (int i = 0; i < count; ++i) f.SetPreferenceFile((std::string(stem) + std::to_string(i)).c_str(), int(values[i]));
  };
  list("Pref2DRXInfoDensityCount", "Pref2DRXInfoDensity", c.DensityCount, c.Density);
  list("Pref2DRXInfoToneCount", "Pref2DRXInfoTone", c.ToneCount, c.Tone);
  list("Pref2DRXInfoFakeCount", "Pref2DRXInfoFake", c.FakeCount, c.Fake);
  // Passed as unsigned, so flags that use the top bit are not handed over as a negative number.
  f.SetPreferenceFile("Pref2DRXInfoFlags", static_cast<unsigned int>(c.Flags));
  f.SetPreferenceFile("Pref2DRXInfoLineWidth", int(c.LineWidth));
  f.SetPreferenceFile("Pref2DRXInfoBlack", int(c.Black));
  f.SetPreferenceFile("Pref2DRXInfoBlackPos", int(c.BlackPos));
  f.SetPreferenceFile("Pref2DRXInfoUseAlgorithm1", int(c.UseAlgorithm1));
  f.SetPreferenceFile("Pref2DRXInfoLineThreshold", int(c.LineThreshold));
  f.SetPreferenceFile("Pref2DRXInfoLineLeft", int(c.LineLeft));
  f.SetPreferenceFile("Pref2DRXInfoLineTop", int(c.LineTop));
  f.SetPreferenceFile("Pref2DRXInfoLineRight", int(c.LineRight));
  f.SetPreferenceFile("Pref2DRXInfoLineBottom", int(c.LineBottom));
  f.SetPreferenceFile("Pref2DRXInfoNoise", int(c.Noise));
  f.SetPreferenceFile("Pref2DRXInfoLowThreshold", c.LowThreshold);
  f.SetPreferenceFile("Pref2DRXInfoHighThreshold", c.HighThreshold);
  f.SetPreferenceFile("Pref2DRXInfoShadeArea", c.ShadeArea);
  f.SetPreferenceFile("Pref2DRXInfoLayersType", int(c.LayersType));
  f.SetPreferenceFile("Pref2DRXInfoBitCount", int(c.BitCount));
  f.SetPreferenceFile("Pref2DRXInfoResolution", c.Resolution);
  f.SetPreferenceFile("Pref2DRXInfoResolutionIndex", int(c.ResolutionIndex));
  f.SetPreferenceFile("Pref2DRXInfoLinkGradation", int(c.LinkGradation));
}

bool PKAppGeneralPreferences::Read3DViewSettings(PKPreferenceReader& f, PK3DViewSettings& v) {
  for (int i = 0; i < PK3DViewSettings::kCount; ++i) {
    // Stops at the first missing key: the values before it are already replaced and those from it
    // on stay as they were.
    if (!f.Get(k3DViewKeys[i], v.Values[i])) return false;
  }
  return true;
}

void PKAppGeneralPreferences::Write3DViewSettings(KxPreferenceFile& f, const PK3DViewSettings& v) {
  for (int i = 0; i < PK3DViewSettings::kCount; ++i) f.SetPreferenceFile(k3DViewKeys[i], int(v.Values[i]));
}

void PKAppGeneralPreferences::ReadPropertyPalettePositions(PKPreferenceReader& f, PKAppGeneralSettings& s) {
  // Emptied first because the positions are appended below; reading twice would otherwise put the
  // new ones behind the old.
  s.PropertyPositions.clear();
  s.PropertyViewImage = 1;
  int32_t count = 0;
  // The result is not checked: a count left at 0 just gives a list made up of unset positions.
  f.GetCount("PrefPropertyPosCount", count, S::kPropertyPositions);
  for (int i = 0; i < count; ++i) {
    // INT32_MAX in both coordinates marks a position that is not set. A missing X or Y key keeps
    // that mark for its own coordinate and does not end the loop.
    POINT p{INT32_MAX, INT32_MAX};
    f.Get(numbered("PrefPropertyPosX_%d", i).c_str(), p.x);
    f.Get(numbered("PrefPropertyPosY_%d", i).c_str(), p.y);
    s.PropertyPositions.push_back(p);
  }
  // Brings the list to exactly kPropertyPositions entries, so an index below that number is valid
  // after a read however few positions the file had.
  s.PropertyPositions.resize(S::kPropertyPositions, POINT{INT32_MAX, INT32_MAX});
  f.Get("PrefPropertyViewImage", s.PropertyViewImage);
}

void PKAppGeneralPreferences::WritePropertyPalettePositions(KxPreferenceFile& f, const PKAppGeneralSettings& s) {
  // A KxException raised here gives up the rest of this group alone, and WriteGeneralPreferences
  // goes on with the keys that follow.
  try {
    f.SetPreferenceFile("PrefPropertyPosCount", int(s.PropertyPositions.size()));
    for (size_t i = 0; i < s.PropertyPositions.size(); ++i) {
      f.SetPreferenceFile(numbered("PrefPropertyPosX_%d", int(i)).c_str(), int(s.PropertyPositions[i].x));
      f.SetPreferenceFile(numbered("PrefPropertyPosY_%d", int(i)).c_str(), int(s.PropertyPositions[i].y));
    }
    f.SetPreferenceFile("PrefPropertyViewImage", int(s.PropertyViewImage));
  } catch (const KxException&) {
  }
}

// ---- the general chain --------------------------------------------------------------

bool PKAppGeneralPreferences::ReadGeneralPreferences(PKPreferenceReader& f, PKAppGeneralSettings& s) {
  // The order of the keys decides what a gap costs. If "TailLineColor" is missing, the page view
  // and tail group goes back to factory values, the layer names and widths read earlier stay, the
  // import, start choice and 3D keys are not reached, and SetDefaultPreferences resets the
  // folders, filters and recent files.
  Chain get{f};
  try {
    for (int i = 0; i < 6; ++i) get(kFolderKeys[i], s.Folders[i]);
    for (int i = 0; i < 3; ++i) get(kFilterKeys[i], s.FilterIndex[i]);
    // The inner try drops a half-read list before passing the exception on, so a partial list of
    // recent files does not leave this block.
    try {
      s.RecentFiles.clear();
      int32_t count = 0;
      if (!f.GetCount("RecentPathCount", count, S::kRecentReadLimit)) throw MissingKey{};
      for (int i = 0; i < count; ++i) {
        KxFilePath path;
        get(numbered("RecentPath%d", i).c_str(), path);
        s.RecentFiles.push_back(path);
      }
    } catch (const MissingKey&) {
      s.RecentFiles.clear();
      throw;
    }
    // Uses Get directly because this key is optional: without it the option is off and the chain
    // goes on.
    if (!f.Get("CopySave", s.CopySave)) s.CopySave = 0;
    // These three loaders cannot throw MissingKey, and no result of theirs is looked at, so a gap
    // in their keys does not end the chain by that route.
    LoadExportDefaults(f, s.Output.exports);
    LoadPrintOrderDefaults(f, s.PrintOrder);
    LoadPrintDefaults(f, s.Output.print);
    get("UserParallelDitch", s.UserParallelDitch);
    get("UserRulerLineWidth", s.UserRulerLineWidth);
    get("UserHorzSeparate", s.UserHorzSeparate);
    get("UserVertSeparate", s.UserVertSeparate);
    // The result is dropped on purpose of the chain rule: this group and the palette positions
    // below deal with their own missing keys.
    ReadImageConversionSettings(f, s.ImageConversion);
    ReadPropertyPalettePositions(f, s);
    try {
      get("DrawEdgeDrawType", s.DrawEdgeDrawType);
      get("DrawEdgeLineWidth", s.DrawEdgeLineWidth);
    } catch (const MissingKey&) {
      // Both values are set even if just the second key was missing, so a type from the file is
      // not combined with a default width. The rethrow then ends the whole chain.
      s.DrawEdgeDrawType = 1;
      s.DrawEdgeLineWidth = 1.0;
      throw;
    }
    try {
      get("ChangeFrameLineRasterLayerName", s.ChangeFrameLineRasterLayerName);
      get("ChangeFrameLineRulerLayerName", s.ChangeFrameLineRulerLayerName);
      get("ChangeFrameLineFrameLayerName", s.ChangeFrameLineFrameLayerName);
      get("ChangeFrameLineFrameSingle", s.ChangeFrameLineFrameSingle);
      get("ChangeFrameLineLeaveLayer", s.ChangeFrameLineLeaveLayer);
      get("ChangeFrameLineOutputRaster", s.ChangeFrameLineOutputRaster);
      get("ChangeFrameLineOutputRuler", s.ChangeFrameLineOutputRuler);
      get("ChangeFrameLineOutputFrame", s.ChangeFrameLineOutputFrame);
      get("ChangeRulerRasterLayerName", s.ChangeRulerRasterLayerName);
      get("ChangeRulerLineWidth", s.ChangeRulerLineWidth);
      get("ChangeRulerLeaveLayer", s.ChangeRulerLeaveLayer);
      get("ChangeLayerLeaveLayer", s.ChangeLayerLeaveLayer);
      get("MergeLayerLeaveLayer", s.MergeLayerLeaveLayer);
      get("VectorizeMaxLineWidth", s.VectorizeMaxLineWidth);
      get("VectorizeSamplingLevel", s.VectorizeSamplingLevel);
      get("VectorizeWhite", s.VectorizeWhite);
      get("LayerPropertySimple", s.LayerPropertySimple);
    } catch (const MissingKey&) {
      // The names and the vectorising values stay.
      const S factory;
      // Copied field by field from a default-constructed object, since assigning the whole object
      // would also wipe the groups already read.
      s.ChangeRulerLineWidth = factory.ChangeRulerLineWidth;
      s.ChangeFrameLineFrameSingle = factory.ChangeFrameLineFrameSingle;
      s.ChangeFrameLineLeaveLayer = factory.ChangeFrameLineLeaveLayer;
      s.ChangeFrameLineOutputRaster = factory.ChangeFrameLineOutputRaster;
      s.ChangeFrameLineOutputRuler = factory.ChangeFrameLineOutputRuler;
      s.ChangeFrameLineOutputFrame = factory.ChangeFrameLineOutputFrame;
      s.ChangeRulerLeaveLayer = s.ChangeLayerLeaveLayer = s.MergeLayerLeaveLayer = 1;
      s.LayerPropertySimple = 1;
      throw;
    }
    // These sit after the layer group, so a file in which that group is incomplete does not get as
    // far as these three folders.
    for (int i = 6; i < 9; ++i) get(kFolderKeys[i], s.Folders[i]);
    try {
      for (int i = 0; i < 8; ++i) get(kPageViewKeys[i], s.PageView[i]);
      get("TailLineWidth", s.TailLineWidth);
      get("TailTailWidth", s.TailTailWidth);
      get("TailLineColor", s.TailLineColor);
      get("TailFillInside", s.TailFillInside);
      get("TailInsideColor", s.TailInsideColor);
      for (int i = 0; i < 8; ++i) get(positionKey("ReadImage", i).c_str(), s.ReadImage[i]);
      for (int i = 0; i < 8; ++i) get(positionKey("ReadTemplate", i).c_str(), s.ReadTemplate[i]);
      get("VectorSelectType", s.VectorSelectType);
      get("TransformFixRatio", s.TransformFixRatio);
    } catch (const MissingKey&) {
      // Resets the whole group, page view included, even when the gap was only at its last key.
      const S factory;
      for (int i = 0; i < 8; ++i) s.PageView[i] = factory.PageView[i];
      s.TailLineWidth = factory.TailLineWidth;
      s.TailTailWidth = factory.TailTailWidth;
      s.TailLineColor = factory.TailLineColor;
      s.TailFillInside = factory.TailFillInside;
      s.TailInsideColor = factory.TailInsideColor;
      for (int i = 0; i < 8; ++i) s.ReadImage[i] = s.ReadTemplate[i] = 0.0;
      s.VectorSelectType = factory.VectorSelectType;
      s.TransformFixRatio = factory.TransformFixRatio;
      throw;
    }
    int32_t layerKind = 0;
    get("PrefImportImageLayerKind", layerKind);
    // A stored kind of 0 means the six keys after it are not required, and the settings keep the
    // import values they had, kind included.
    if (layerKind != 0) {
      // Read into a scratch object, so a key missing halfway leaves all seven import values
      // untouched instead of mixing old and new.
      S read;
      get("PrefImportImageResolution", read.ImportImageResolution);
      get("PrefImportImageBitCount", read.ImportImageBitCount);
      get("PrefImportImageDraft", read.ImportImageDraft);
      get("PrefImportImageMonoTraceType", read.ImportImageMonoTraceType);
      get("PrefImportImageThreshold", read.ImportImageThreshold);
      get("PrefImportImageWhiteTrans", read.ImportImageWhiteTrans);
      s.ImportImageLayerKind = layerKind;
      s.ImportImageResolution = read.ImportImageResolution;
      s.ImportImageBitCount = read.ImportImageBitCount;
      s.ImportImageDraft = read.ImportImageDraft;
      s.ImportImageMonoTraceType = read.ImportImageMonoTraceType;
      s.ImportImageThreshold = read.ImportImageThreshold;
      s.ImportImageWhiteTrans = read.ImportImageWhiteTrans;
    }
    // Optional keys: a missing choice keeps its value and does not end the chain.
    for (int i = 0; i < 10; ++i) f.Get(numbered("InitStartTypeCheck_%d", i).c_str(), s.InitStartTypeCheck[i]);
    // A gap in the 3D group does not turn a complete chain into a failed one.
    Read3DViewSettings(f, s.View3D);
    return true;
  } catch (const MissingKey&) {
    // Resets just the folders, filter indexes, recent files and copy-save option; the other groups
    // keep what they read or what their own handler put back.
    SetDefaultPreferences(s);
    return false;
  }
}

void PKAppGeneralPreferences::WriteGeneralPreferences(KxPreferenceFile& f, const PKAppGeneralSettings& s,
                                                      PKAppPreferences& record) {
  // Every key required by ReadGeneralPreferences has to be written below, as one left out would
  // make each later read end in defaults.
  for (int i = 0; i < 6; ++i) writePath(f, kFolderKeys[i], s.Folders[i]);
  for (int i = 0; i < 3; ++i) f.SetPreferenceFile(kFilterKeys[i], int(s.FilterIndex[i]));
  // The reader demands a path for each number below the count it uses, so the count and the loop
  // must come from the same list.
  f.SetPreferenceFile("RecentPathCount", int(s.RecentFiles.size()));
  for (size_t i = 0; i < s.RecentFiles.size(); ++i) writePath(f, numbered("RecentPath%d", int(i)).c_str(), s.RecentFiles[i]);
  f.SetPreferenceFile("CopySave", int(s.CopySave));
  StoreExportDefaults(f, s.Output.exports);
  StorePrintOrderDefaults(f, s.PrintOrder);
  StorePrintDefaults(f, s.Output.print);
  f.SetPreferenceFile("UserParallelDitch", s.UserParallelDitch);
  f.SetPreferenceFile("UserRulerLineWidth", s.UserRulerLineWidth);
  f.SetPreferenceFile("UserHorzSeparate", int(s.UserHorzSeparate));
  f.SetPreferenceFile("UserVertSeparate", int(s.UserVertSeparate));
  WriteImageConversionSettings(f, s.ImageConversion);
  WritePropertyPalettePositions(f, s);
  f.SetPreferenceFile("DrawEdgeDrawType", int(s.DrawEdgeDrawType));
  f.SetPreferenceFile("DrawEdgeLineWidth", s.DrawEdgeLineWidth);
  // The default page, the record and the text settings go into the same file but are read back by
  // ReadPreferences, not by the general chain.
  s.DefaultPage.SavePreferences(f, "PKApp");
  writeString(f, "ChangeFrameLineRasterLayerName", s.ChangeFrameLineRasterLayerName);
  writeString(f, "ChangeFrameLineRulerLayerName", s.ChangeFrameLineRulerLayerName);
  writeString(f, "ChangeFrameLineFrameLayerName", s.ChangeFrameLineFrameLayerName);
  f.SetPreferenceFile("ChangeFrameLineFrameSingle", int(s.ChangeFrameLineFrameSingle));
  f.SetPreferenceFile("ChangeFrameLineLeaveLayer", int(s.ChangeFrameLineLeaveLayer));
  f.SetPreferenceFile("ChangeFrameLineOutputRaster", int(s.ChangeFrameLineOutputRaster));
  f.SetPreferenceFile("ChangeFrameLineOutputRuler", int(s.ChangeFrameLineOutputRuler));
  f.SetPreferenceFile("ChangeFrameLineOutputFrame", int(s.ChangeFrameLineOutputFrame));
  writeString(f, "ChangeRulerRasterLayerName", s.ChangeRulerRasterLayerName);
  f.SetPreferenceFile("ChangeRulerLineWidth", s.ChangeRulerLineWidth);
  f.SetPreferenceFile("ChangeRulerLeaveLayer", int(s.ChangeRulerLeaveLayer));
  f.SetPreferenceFile("ChangeLayerLeaveLayer", int(s.ChangeLayerLeaveLayer));
  f.SetPreferenceFile("MergeLayerLeaveLayer", int(s.MergeLayerLeaveLayer));
  f.SetPreferenceFile("VectorizeMaxLineWidth", s.VectorizeMaxLineWidth);
  f.SetPreferenceFile("VectorizeSamplingLevel", int(s.VectorizeSamplingLevel));
  f.SetPreferenceFile("VectorizeWhite", int(s.VectorizeWhite));
  f.SetPreferenceFile("LayerPropertySimple", int(s.LayerPropertySimple));
  for (int i = 6; i < 9; ++i) writePath(f, kFolderKeys[i], s.Folders[i]);
  for (int i = 0; i < 8; ++i) f.SetPreferenceFile(kPageViewKeys[i], int(s.PageView[i]));
  f.SetPreferenceFile("TailLineWidth", s.TailLineWidth);
  f.SetPreferenceFile("TailTailWidth", s.TailTailWidth);
  // Colours are passed as unsigned for the same reason as the conversion flags.
  f.SetPreferenceFile("TailLineColor", static_cast<unsigned int>(s.TailLineColor));
  f.SetPreferenceFile("TailFillInside", int(s.TailFillInside));
  f.SetPreferenceFile("TailInsideColor", static_cast<unsigned int>(s.TailInsideColor));
  for (int i = 0; i < 8; ++i) f.SetPreferenceFile(positionKey("ReadImage", i).c_str(), s.ReadImage[i]);
  for (int i = 0; i < 8; ++i) f.SetPreferenceFile(positionKey("ReadTemplate", i).c_str(), s.ReadTemplate[i]);
  f.SetPreferenceFile("VectorSelectType", int(s.VectorSelectType));
  f.SetPreferenceFile("TransformFixRatio", int(s.TransformFixRatio));
  // The six import values are written even when the kind is 0, although the reader passes over
  // them in that case.
  f.SetPreferenceFile("PrefImportImageLayerKind", int(s.ImportImageLayerKind));
  f.SetPreferenceFile("PrefImportImageResolution", int(s.ImportImageResolution));
  f.SetPreferenceFile("PrefImportImageBitCount", int(s.ImportImageBitCount));
  f.SetPreferenceFile("PrefImportImageDraft", int(s.ImportImageDraft));
  f.SetPreferenceFile("PrefImportImageMonoTraceType", static_cast<unsigned int>(s.ImportImageMonoTraceType));
  f.SetPreferenceFile("PrefImportImageThreshold", int(s.ImportImageThreshold));
  f.SetPreferenceFile("PrefImportImageWhiteTrans", int(s.ImportImageWhiteTrans));
  for (int i = 0; i < 10; ++i) f.SetPreferenceFile(numbered("InitStartTypeCheck_%d", i).c_str(), int(s.InitStartTypeCheck[i]));
  record.Write(f);
  s.TextSettings.Write(f, "PKApp");
  Write3DViewSettings(f, s.View3D);
}

// ---- the main frame's keys ----------------------------------------------------------

bool PKAppGeneralPreferences::ReadMainFrameKeys(PKPreferenceReader& f, PKMainFrameSettings& frame) {
  // Everything is read into a copy that replaces frame at the very end, so a missing key leaves
  // the caller's frame as it was.
  PKMainFrameSettings read = frame;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t firstLaunch = 0;
  // The placement record counts only when it has exactly its size.
  if (!f.Get("MainFrameWndLeft", left) || !f.Get("MainFrameWndTop", top) || !f.Get("MainFrameWndRight", right) ||
      !f.Get("MainFrameWndBottom", bottom) || !f.Get("MainFrameWndShowCmd", read.ShowCmd) ||
      !f.GetBlock("ToolBarPlacement", int(sizeof(PKToolBarPlacement)), &read.ToolBar) ||
      !f.Get("StatusBarVisible", read.StatusBarVisible) || !f.Get("FirstLaunchTime", firstLaunch) ||
      !f.Get("HideRequirementsDlg", read.HideRequirementsDlg) || !f.Get("PreviewFPIDlg", read.PreviewFPIDlg))
    return false;
  read.Normal = RECT{left, top, right, bottom};
  RECT work;
  // If the monitor cannot be queried, the stored rectangle is used unchanged.
  if (workAreaOf(&read.Normal, work)) ClampToWorkArea(read.Normal, work);
  // A hidden (0) or minimised (2) state would start the program without a visible window, so both
  // become normal (1). Other values, such as maximised (3), are kept.
  if (read.ShowCmd == 0 || read.ShowCmd == SW_SHOWMINIMIZED) read.ShowCmd = SW_SHOWNORMAL;
  // Stored as 32 bits without sign, so times after 2038 come back whole.
  read.FirstLaunchTime = int64_t(firstLaunch);
  frame = read;
  return true;
}

void PKAppGeneralPreferences::WriteMainFrameKeys(KxPreferenceFile& f, const PKMainFrameSettings& frame) {
  f.SetPreferenceFile("MainFrameWndLeft", int(frame.Normal.left));
  f.SetPreferenceFile("MainFrameWndTop", int(frame.Normal.top));
  f.SetPreferenceFile("MainFrameWndRight", int(frame.Normal.right));
  f.SetPreferenceFile("MainFrameWndBottom", int(frame.Normal.bottom));
  f.SetPreferenceFile("MainFrameWndShowCmd", static_cast<unsigned int>(frame.ShowCmd));
  // Stored as the raw bytes of the structure. Changing its size makes blocks already stored fail
  // the size check in ReadMainFrameKeys, and that resets the whole frame along with the remembered
  // folders.
  f.SetPreferenceFile("ToolBarPlacement", int(sizeof(PKToolBarPlacement)), static_cast<const void*>(&frame.ToolBar));
  f.SetPreferenceFile("StatusBarVisible", int(frame.StatusBarVisible));
  int64_t t = frame.FirstLaunchTime;
  // Limited to the unsigned 32-bit range before the cast, which would otherwise wrap: -5 is stored
  // as 0 and 5000000000 as 4294967295.
  f.SetPreferenceFile("FirstLaunchTime", static_cast<unsigned int>(t < 0 ? 0 : t > int64_t(UINT32_MAX) ? UINT32_MAX : t));
  f.SetPreferenceFile("HideRequirementsDlg", int(frame.HideRequirementsDlg));
  f.SetPreferenceFile("PreviewFPIDlg", int(frame.PreviewFPIDlg));
}

// ---- the whole file -------------------------------------------------------------------

PKAppGeneralPreferences::ReadResult PKAppGeneralPreferences::ReadPreferences(PKAppGeneralSettings& s,
                                                                               PKAppPreferences& record,
                                                                               PKMainFrameSettings* frame,
                                                                               PKPageTemplateState* templates) {
  PKPreferenceReader f;
  const int opened = m_files.OpenAppPreferenceFile(f);
  bool complete = false;
  if (opened) {
    // Gives the result its first value; a missing frame key can still turn it to false, but
    // nothing later turns it back to true.
    complete = ReadGeneralPreferences(f, s);
    // The frame's keys are read after the general chain whatever became of it;
    // one missing resets both.
    if (frame && !ReadMainFrameKeys(f, *frame)) {
      complete = false;
      // A gap in the frame keys also costs the remembered folders and recent files, even if the
      // general chain had read them completely.
      SetDefaultPreferences(s);
      SetDefaultFrameSettings(*frame);
    }
  } else {
    SetDefaultPreferences(s);
    if (frame) SetDefaultFrameSettings(*frame);
  }
  // The record gets its context before Read or SetDefaults, because its defaults depend on the
  // folders and the tone reset flag in it.
  PKAppPreferencesContext context;
  MakeRecordContext(s, context);
  record.SetContext(context);
  KxFilePath stored;
  if (opened) {
    s.DefaultPage.LoadPreferences(f, "PKApp");
    record.Read(f);
    s.TextSettings.Read(f, "PKApp");
    f.Get("PrefOtherDataFolderPath", stored);
    if (templates) templates->ReadPreferences(f);
  } else {
    record.SetDefaults();
    s.TextSettings.Reset();
    if (templates) *templates = PKPageTemplateState();
  }

  // Checked after all the reading, so damage noticed at any point discards everything read so far,
  // including parts that looked complete.
  if (f.IsDamaged()) {
    // Closed first, since Windows normally refuses to move or rename a file that is still open.
    f.ClosePreferenceFile();
    // Factory values everywhere; the damaged file is kept beside for the user.
    const int32_t flags[S::kResetFlagCount] = {s.ResetFlags[0], s.ResetFlags[1], s.ResetFlags[2], s.ResetFlags[3],
                                                s.ResetFlags[4], s.ResetFlags[5], s.ResetFlags[6]};
    s = PKAppGeneralSettings();
    // The flags come from the start-up check and not from the file, so they must outlive the
    // replacement of the settings.
    for (int i = 0; i < S::kResetFlagCount; ++i) s.ResetFlags[i] = flags[i];
    SetDefaultPreferences(s);
    record.SetDefaults();
    if (frame) SetDefaultFrameSettings(*frame);
    if (templates) *templates = PKPageTemplateState();
    // If the file could not be set aside, this makes WritePreferences leave it alone, so the
    // user's only copy is not overwritten.
    m_keepDamagedFile = !m_files.SetAsideDamagedFile(f.GetPath());
    // A path taken from a damaged file must not decide where the user's data folder is.
    stored.Empty();
  }
  m_folders.ChooseUserDataFolder(stored, record.OtherDataFolderPath);
  KxFilePath chosen;
  m_folders.GetUserDataFolder(chosen);
  // The folder actually chosen is put back into the record, so the next write stores it; one that
  // does not exist leaves the record's path as it is.
  if (chosen.IsExistence()) record.OtherDataFolderPath = chosen;
  // Last of all, since both the chain and the damaged case may have replaced the choices made at
  // this start.
  if (m_keepStartChoices)
    for (int i = 0; i < 10; ++i) s.InitStartTypeCheck[i] = m_startChoices[i];
  // Damage outranks the chain's result: a file whose keys were all found is still reported as
  // kDamaged.
  if (f.IsDamaged()) return kDamaged;
  return complete ? kRead : kDefaults;
}

bool PKAppGeneralPreferences::WritePreferences(PKAppGeneralSettings& s, PKAppPreferences& record,
                                               const PKMainFrameSettings* frame,
                                               const PKPageTemplateState* templates) {
  bool written = false;
  if (!m_keepDamagedFile) {
    try {
      KxPreferenceFile f;
      if (m_files.OpenAppPreferenceFile(f, PKAppPreferenceFiles::kModeWrite)) {
        WriteGeneralPreferences(f, s, record);
        if (frame) WriteMainFrameKeys(f, *frame);
        if (templates) templates->WritePreferences(f);
        f.ClosePreferenceFile();
        // Set after the close, so an exception while closing counts as a failed write too.
        written = true;
      }
    } catch (const KxException&) {
      // The exception ends here; callers learn of a failure only through the return value.
      written = false;
    }
  }
  // A second write without a read in between therefore stores a recent-file count of 0, unless the
  // caller fills the list again.
  s.RecentFiles.clear();
  return written;
}

// ---- remembered folders and filters ---------------------------------------------------

void PKAppGeneralPreferences::SetFolderPath(PKAppGeneralSettings& s, const KxFilePath& path, int index) {
  if (index >= 0 && index < S::kFolderCount) s.Folders[index] = path;
}

void PKAppGeneralPreferences::GetFolderPath(PKAppGeneralSettings& s, KxFilePath& out, int index) {
  // For an index out of range out is not touched, so the caller should give it a usable value
  // beforehand.
  if (index < 0 || index >= S::kFolderCount) return;
  // The replacement is stored in the settings as well, so the next write saves the default path in
  // place of the vanished folder.
  if (!s.Folders[index].IsExistence()) s.Folders[index].SetDefaultPath();
  out = s.Folders[index];
}

int PKAppGeneralPreferences::GetFilterIndex(const PKAppGeneralSettings& s, int kind) {
  // An unknown kind gives 0, which is also a valid stored index, so the caller cannot tell the two
  // apart.
  return kind >= 0 && kind < 3 ? s.FilterIndex[kind] : 0;
}

void PKAppGeneralPreferences::SetFilterIndex(PKAppGeneralSettings& s, int index, int kind) {
  if (kind >= 0 && kind < 3) s.FilterIndex[kind] = index;
}

}  // namespace PKTOOL
