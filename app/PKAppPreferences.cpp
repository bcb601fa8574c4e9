/*
 * Holds the application's settings as fields and moves them between factory values, the preference
 * file, other copies of the object and callers that ask for cursors or layer defaults. Simple
 * values are driven by the table kKeys, whose groups share one set of helpers to reset, read,
 * write and copy them; values such as paths, cursors, layer kinds, zoom steps and ruler gaps are
 * handled by hand beside it. Read lays down a group's defaults before it puts the file's values
 * over them. A layer kind's position in kLayerKindOrder also numbers its keys in the file.
 */
#include "PKAppPreferences.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKDigiManager.h"
#include "PKLayerKindTable.h"
#include "PKPreferenceReader.h"
#include "win32/resources.h"
#include "win32/shell.h"

PK_DECLARE_RESOURCES(pkApp);

namespace PKTOOL {

namespace {

using P = PKAppPreferences;

// The groups of plain values, one a page of the preferences dialog.
enum class Group { Network, Memory, Undo, Ruler, Page, Print, Other };

// A stored value: its group, its key, its field and its factory value (a
// text's is empty).
struct Key {
  // Selects the rows that a helper call works on. A row put in the wrong group would be reset,
  // read and copied along with another page's settings.
  Group group;
  const char* key;
  // A pointer to the member, so one row serves any PKAppPreferences object. std::visit picks the
  // matching Get and writeValue overload by the field's type; a new field type needs an
  // alternative here and a writeValue for it.
  std::variant<int32_t P::*, uint32_t P::*, double P::*, KxString P::*> field;
  // A double holds every 32-bit integer exactly, so a colour such as 0xffc00000 (4290772992)
  // survives the cast back to the field's type in setDefaults.
  double value;
};

// The undo time as the earlier single-precision field held it.
const double kDefaultUndoTime = double(0.2f);

// The plain values, group by group, in the order the file stores them.
const Key kKeys[] = {
    {Group::Network, "PrefNetworkAccount", &P::NetworkAccount, 0},
    {Group::Network, "PrefNetworkPassword", &P::NetworkPassword, 0},
    {Group::Network, "PrefNetworkSavePassword", &P::NetworkSavePassword, 0},
    {Group::Network, "PrefNetworkRelaydeskListGetting", &P::NetworkListGetting, 0},
    {Group::Network, "PrefNetworkBeepSound", &P::NetworkBeepSound, 0},
    {Group::Network, "PrefNetworkRelaydeskCheck", &P::NetworkCheck, 0},
    {Group::Network, "PrefNetworkAutoDownload", &P::NetworkAutoDownload, 0},
    {Group::Network, "PrefNetworkRelaydeskCheckTime", &P::NetworkCheckTime, 60},
    {Group::Network, "PrefNetworkUseFTPPasv", &P::NetworkUseFtpPasv, 1},
    {Group::Network, "PrefNetworkRecvComment", &P::NetworkRecvComment, 0},
    {Group::Network, "PrefNetworkAlwaysInputRecvComment", &P::NetworkAlwaysInputRecvComment, 0},
    {Group::Network, "PrefNetworkRegistedFetchway", &P::NetworkRegisteredFetchway, 0},
    {Group::Network, "PrefNetworkRegistedExtranet", &P::NetworkRegisteredExtranet, 0},
    {Group::Network, "PrefNetworkFTPTLSServices", &P::NetworkFtpTlsServices, 0},
    {Group::Memory, "PrefMemoryFolderSetting", &P::MemoryFolderSetting, 0},
    {Group::Memory, "PrefMemoryAllocateProcess", &P::MemoryAllocateProcess, 0},
    {Group::Memory, "PrefMemoryAllocatePercent", &P::MemoryAllocatePercent, 50},
    {Group::Undo, "PrefUndoTime", &P::UndoTime, kDefaultUndoTime},
    {Group::Undo, "PrefUndoCount", &P::UndoCount, 10},
    {Group::Ruler, "PrefRulerFrameMargin", &P::RulerFrameMargin, 10},
    {Group::Ruler, "PrefRulerTransparency", &P::RulerTransparency, 80},
    {Group::Ruler, "PrefRulerShowRulerDivision", &P::RulerShowDivision, 1},
    {Group::Ruler, "PrefRulerShowRulerGuide", &P::RulerShowGuide, 0},
    {Group::Ruler, "PrefRulerOffsetParallel", &P::RulerOffsetParallel, 0},
    {Group::Ruler, "PrefRulerVertMove", &P::RulerVertMove, 5.0},
    {Group::Ruler, "PrefRulerHorzMove", &P::RulerHorzMove, 5.0},
    {Group::Ruler, "PrefRulerRotateDegree", &P::RulerRotateDegree, 5.0},
    {Group::Ruler, "PrefRulerZoom", &P::RulerZoom, 10.0},
    {Group::Ruler, "PrefRulerFrameLineWidth", &P::RulerFrameLineWidth, 1.0},
    {Group::Ruler, "PrefRulerFrameLineColor", &P::RulerFrameLineColor, 0xffc00000},
    {Group::Page, "PrefPageTransparenceArea", &P::PageTransparenceArea, 1},
    {Group::Page, "PrefPageAutoScroll", &P::PageAutoScroll, 1},
    {Group::Page, "PrefPageHandToolWholeSizeView", &P::PageHandToolWholeSize, 0},
    {Group::Page, "PrefPageUseTransformPreview", &P::PageUseTransformPreview, 1},
    {Group::Page, "PrefPagePageViewLink", &P::PagePageViewLink, 0},
    {Group::Page, "PrefPageQualityType", &P::PageQualityType, 0},
    {Group::Page, "PrefPageChangeVectorWidth", &P::PageChangeVectorWidth, 1},
    {Group::Page, "PrefPageTransparenceColor", &P::PageTransparenceColor, 0x00ff00ff},
    {Group::Page, "PrefPageQuickMaskColor", &P::PageQuickMaskColor, 0x000000c0},
    {Group::Page, "PrefPageCurrentRulerColor", &P::PageCurrentRulerColor, 0x00008000},
    {Group::Page, "PrefPageVertLayerMove", &P::PageVertLayerMove, 5.0},
    {Group::Page, "PrefPageHorzLayerMove", &P::PageHorzLayerMove, 5.0},
    {Group::Print, "PrefPrintLowMemory", &P::PrintLowMemory, 0},
    {Group::Print, "PrefPrintLowMemory2", &P::PrintLowMemory2, 0},
    {Group::Print, "PrefPrintSleep", &P::PrintSleep, 0},
    {Group::Other, "PrefOtherSelectedLayerColorColor", &P::OtherSelectedLayerColor, 0x00ff9696},
    {Group::Other, "PrefOtherTextUnit", &P::OtherTextUnit, 5},
    {Group::Other, "PrefOtherThumbnailDPIIndex", &P::OtherThumbnailDpiIndex, 1},
    {Group::Other, "PrefOtherTwainCloseOnScan", &P::OtherTwainCloseOnScan, 0},
};

// Fourteen values for the first slots of ScaleZoomSteps. SetDefaults and ReadGroup both fill the
// slots from 14 on with 0.
const int32_t kDefaultZoomSteps[14] = {32768, 16384, 8192, 6144, 4096, 2730, 2048, 1365, 1024, 512, 256, 128, 64, 32};

// Touches just the fields that have a row in kKeys. Fields stored by hand, such as the folder
// paths and the ruler gaps, have to be reset by the caller.
void setDefaults(P& p, Group group) {
  for (const Key& k : kKeys) {
    if (k.group != group) continue;
    std::visit(
        [&](auto field) {
          using T = std::decay_t<decltype(p.*field)>;
          if constexpr (std::is_same_v<T, KxString>) (p.*field).Empty();
          else p.*field = static_cast<T>(k.value);
        },
        k.field);
  }
}
// The result of Get is not looked at, so a missing key is no error here. Callers therefore run
// setDefaults for the same group first, which gives the field a known value whether or not the
// file has the key.
void readKeys(P& p, PKPreferenceReader& f, Group group) {
  for (const Key& k : kKeys) {
    if (k.group == group) std::visit([&](auto field) { f.Get(k.key, p.*field); }, k.field);
  }
}
// The overloads bring each field type to one that SetPreferenceFile is called with, so writeKeys
// can treat the rows alike.
void writeValue(KxPreferenceFile& f, const char* key, int32_t v) { f.SetPreferenceFile(key, int(v)); }
void writeValue(KxPreferenceFile& f, const char* key, uint32_t v) {
  f.SetPreferenceFile(key, static_cast<unsigned int>(v));
}
void writeValue(KxPreferenceFile& f, const char* key, double v) { f.SetPreferenceFile(key, v); }
void writeValue(KxPreferenceFile& f, const char* key, const KxString& v) { f.SetPreferenceFile(key, v.GetStr()); }
void writeKeys(const P& p, KxPreferenceFile& f, Group group) {
  for (const Key& k : kKeys) {
    if (k.group == group) std::visit([&](auto field) { writeValue(f, k.key, p.*field); }, k.field);
  }
}
void copyKeys(P& p, const P& o, Group group) {
  for (const Key& k : kKeys) {
    if (k.group == group) std::visit([&](auto field) { p.*field = o.*field; }, k.field);
  }
}

// Factory values of the 26 layer kinds.
struct FactoryKind {
  // The row is found by this value and not by its position, but each kind in kLayerKindOrder needs
  // a row to get a name and its own values.
  int32_t kind;
  // The id of a string resource in this module. Two kinds may share one, as the vector and the V3
  // raster rows do with 3149.
  uint32_t nameId;
  int32_t dpi, bitCount, opacity, colorize;
  uint32_t mainColor, subColor, maskColor;
  int32_t maskOpacity;
};

const FactoryKind kFactoryKinds[P::kLayerKindCount] = {
    {kUiKindRaster, 3120, 600, 2, 100, 0, 0xff3822a9, 0xffffffff, 0xffff0000, 100},
    {kUiKindDraft, 3121, 300, 1, 70, 0, 0xffec8c3e, 0xffffffff, 0xffff0000, 100},
    {kUiKindTone, 3200, 1200, 2, 100, 0, 0xffffff00, 0xffff0000, 0xffff0000, 70},
    {kUiKindText, 3201, 600, 2, 100, 0, 0xffffff00, 0xffffffff, 0xffff0000, 100},
    {kUiKindGroup, 3124, 600, 2, 100, 0, 0xff000000, 0xffffffff, 0xffff0000, 100},
    {kUiKindPanel, 3125, 600, 2, 100, 0, 0xff000000, 0xffffffff, 0xffff0000, 100},
    {kUiKindTextGroup, 3135, 600, 2, 100, 0, 0xff000000, 0xffffffff, 0xffff0000, 100},
    {kUiKindVector, 3149, 600, 2, 100, 0, 0xff3822a9, 0xffffffff, 0xffff0000, 100},
    {kUiKindSelectArea, 3126, 1200, 2, 50, 1, 0xff008000, 0xff000000, 0xffff0000, 100},
    {kUiKindRuler, 3127, 600, 2, 40, 1, 0xffff0080, 0xff0000ff, 0xffff0000, 100},
    {kUiKindRulerVanish, 3136, 600, 2, 70, 1, 0xffff0080, 0xff0000ff, 0xffff0000, 100},
    {kUiKindRulerRadial, 3137, 600, 2, 70, 1, 0xffff0080, 0xff0000ff, 0xffff0000, 100},
    {kUiKindRulerParallel, 3138, 600, 2, 70, 1, 0xffff0080, 0xff0000ff, 0xffff0000, 100},
    {kUiKindFrameLine, 3128, 600, 2, 70, 1, 0xffff8000, 0xff0000ff, 0xffff0000, 100},
    {kUiKind3DRuler, 3150, 600, 2, 70, 1, 0xffff0080, 0xff0000ff, 0xffff0000, 100},
    {kUiKindGuide, 3129, 600, 2, 100, 1, 0xff969696, 0xff969696, 0xffff0000, 100},
    {kUiKindGrid, 3130, 600, 2, 50, 1, 0xff808080, 0xffc0c0c0, 0xffff0000, 100},
    {kUiKindTombow, 3131, 600, 2, 70, 1, 0xffff0000, 0xffff0000, 0xffff0000, 100},
    {kUiKindTemplate, 3202, 150, 2, 100, 1, 0x00000000, 0x00000000, 0x00000000, 100},
    {kUiKindMask, 3134, 1200, 2, 50, 1, 0xff0000fa, 0xff000000, 0xffff0000, 100},
    {kUiKindGreyTone, 3139, 300, 8, 100, 0, 0xffffff00, 0xffff0000, 0xffff0000, 70},
    {kUiKindColor, 3142, 300, 8, 100, 1, 0x00000000, 0x00000000, 0x00000000, 100},
    {kUiKindReverse, 3143, 1200, 1, 100, 0, 0xff000000, 0xff000000, 0xffff0000, 100},
    {kUiKindFolder, 3144, 600, 2, 100, 0, 0xff000000, 0xffffffff, 0xffff0000, 100},
    {kUiKindTextFolder, 3145, 600, 2, 100, 0, 0xff000000, 0xffffffff, 0xffff0000, 100},
    {kUiKindRasterV3, 3149, 600, 2, 100, 0, 0xffec8c3e, 0xffffffff, 0xffff0000, 70},
};

// Looked up on the first call and kept for the rest of the run, since SetDefaults alone asks for
// it once for each layer kind.
HMODULE ownModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkApp());
  return module;
}

// Which stored bit counts a kind accepts.
bool bitCountAccepted(int32_t kind, int32_t bitCount) {
  // A refused bit count rejects the whole stored entry in readLayerEntry. The draft kind takes 1
  // or 8, so a stored 2 leaves that kind at its factory settings; kinds not listed take any value.
  switch (kind) {
    case kUiKindDraft: return bitCount == 1 || bitCount == 8;
    case kUiKindGroup: case kUiKindPanel: case kUiKindTextGroup: return bitCount == 2 || bitCount == 32;
    case kUiKindGreyTone: return bitCount == 8;
    default: return true;
  }
}

// Entries are numbered with at least two digits: PrefLayerDpi and entry 3 give PrefLayerDpi_03.
// Callers pass the table index plus 1, so the first kind is _01.
std::string entryKey(const char* stem, int entry) {
  char key[64];
  std::snprintf(key, sizeof key, "%s_%02d", stem, entry);
  return key;
}

// One entry's seventeen values in the order they are looked up; false at the
// first missing one (nothing is stored then).
bool readLayerEntry(PKPreferenceReader& f, int entry, int32_t kind, PKLayerProperties& r) {
  // The two lambdas differ in the field type alone, which selects the Get overload for signed
  // values or for colours and flags.
  auto i32 = [&](const char* stem, int32_t& v) { return f.Get(entryKey(stem, entry).c_str(), v); };
  auto u32 = [&](const char* stem, uint32_t& v) { return f.Get(entryKey(stem, entry).c_str(), v); };
  // The && chain stops at the first key that is missing or refused, which leaves r partly filled.
  // That does no harm as long as r is a temporary, as in ReadGroup, and is stored only on true.
  return f.Get(entryKey("PrefLayerName", entry).c_str(), r.name) && i32("PrefLayerDpi", r.resolution) &&
         i32("PrefLayerBitCount", r.bitDepth) && bitCountAccepted(kind, r.bitDepth) &&
         i32("PrefLayerOpacity", r.opacity) && i32("PrefLayerMaskOpacity", r.toneAreaOpacity) &&
         i32("PrefLayerColorize", r.colorMode) && u32("PrefLayerMainColor", r.mainColor) &&
         u32("PrefLayerSubColor", r.subColor) && u32("PrefLayerMaskColor", r.toneAreaColor) &&
         u32("PrefLayerPaletteColor", r.paletteColor) && i32("PrefLayerLock", r.lock) &&
         u32("PrefLayerPrintability", r.outputAttribute) && i32("PrefLayerVisibleMaskArea", r.toneType) &&
         i32("PrefLayerLayerizeRuler", r.rulerAsLayer) && i32("PrefLayerInvisibleRuler", r.rulerHidden) &&
         i32("PrefLayerMonoTraceType", r.subtractiveMethod) && i32("PrefLayerThreshold", r.threshold);
}

// Has to write each key that readLayerEntry asks for. A key left out here would make the reader
// reject the whole entry at the next start.
void writeLayerEntry(KxPreferenceFile& f, int entry, const PKLayerProperties& r) {
  auto i32 = [&](const char* stem, int32_t v) { f.SetPreferenceFile(entryKey(stem, entry).c_str(), int(v)); };
  auto u32 = [&](const char* stem, uint32_t v) {
    f.SetPreferenceFile(entryKey(stem, entry).c_str(), static_cast<unsigned int>(v));
  };
  f.SetPreferenceFile(entryKey("PrefLayerName", entry).c_str(), r.name.GetStr());
  i32("PrefLayerDpi", r.resolution);
  i32("PrefLayerBitCount", r.bitDepth);
  i32("PrefLayerOpacity", r.opacity);
  i32("PrefLayerMaskOpacity", r.toneAreaOpacity);
  i32("PrefLayerColorize", r.colorMode);
  u32("PrefLayerMainColor", r.mainColor);
  u32("PrefLayerSubColor", r.subColor);
  u32("PrefLayerMaskColor", r.toneAreaColor);
  u32("PrefLayerPaletteColor", r.paletteColor);
  i32("PrefLayerLock", r.lock);
  u32("PrefLayerPrintability", r.outputAttribute);
  i32("PrefLayerVisibleMaskArea", r.toneType);
  i32("PrefLayerLayerizeRuler", r.rulerAsLayer);
  i32("PrefLayerInvisibleRuler", r.rulerHidden);
  i32("PrefLayerMonoTraceType", r.subtractiveMethod);
  i32("PrefLayerThreshold", r.threshold);
}

// A gap as whole millimetres for earlier versions; values a file could hold
// outside the integer range are cut to it.
int wholeMillimetres(double mm) {
  // The test is written with a negation so that NaN, for which any comparison fails, also lands
  // here and becomes 0. Converting NaN or a number outside the range straight to int would be
  // undefined.
  if (!(mm > -2147483648.0)) return mm != mm ? 0 : INT32_MIN;
  if (mm >= 2147483647.0) return INT32_MAX;
  // The fraction is cut off towards zero: 3.7 becomes 3 and -3.7 becomes -3. The exact value is
  // stored beside it under a key ending in 2.
  return int(mm);
}

// No padding and no separator, counted from 0: PrefCursorType and 3 give PrefCursorType3. This
// differs from entryKey, and files depend on both forms.
std::string indexedKey(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

// The position in this list is both the index into LayerKinds and, plus 1, the entry number in the
// preference file. Reordering it or inserting in the middle would make existing files load one
// kind's settings into another.
const int32_t PKAppPreferences::kLayerKindOrder[kLayerKindCount] = {
    kUiKindRaster, kUiKindDraft, kUiKindTone, kUiKindText, kUiKindGroup, kUiKindPanel, kUiKindTextGroup,
    kUiKindVector, kUiKindSelectArea, kUiKindRuler, kUiKindRulerVanish, kUiKindRulerRadial, kUiKindRulerParallel,
    kUiKindFrameLine, kUiKind3DRuler, kUiKindGuide, kUiKindGrid, kUiKindTombow, kUiKindTemplate, kUiKindMask,
    kUiKindGreyTone, kUiKindColor, kUiKindReverse, kUiKindFolder, kUiKindTextFolder, kUiKindRasterV3};

// Starts from factory values, so the object is usable before Read or when there is no file. The
// context has to be in place first because SetDefaults takes the swap and data folders from it.
PKAppPreferences::PKAppPreferences(const PKAppPreferencesContext& context) : m_context(context) { SetDefaults(); }

// SetDefaults is not run here, so CopyAll has to cover every stored field; one that it misses
// would start without a value taken from other.
PKAppPreferences::PKAppPreferences(const PKAppPreferences& other) : m_context(other.m_context) { CopyAll(other); }

PKAppPreferences& PKAppPreferences::operator=(const PKAppPreferences& other) {
  if (this != &other) {
    // The context goes along with the settings, so a later reset of this object uses the folders
    // of the one it was assigned from.
    m_context = other.m_context;
    CopyAll(other);
  }
  return *this;
}

PKAppPreferences::~PKAppPreferences() = default;

// A context value of 0 or more decides by itself; a negative one means unknown and asks
// PKDigiManager. The defaults set exactly one of the two flags: with support it is the Tablet PC
// interface, without it Wintab.
void PKAppPreferences::SetTabletDefaults() {
  int supported = m_context.tabletPCSupported;
  if (supported < 0) supported = PKDigiManager::IsTabletPCComponentsSupported();
  TabletUseWintab = supported ? 0 : 1;
  TabletUseTabletPC = supported ? 1 : 0;
}

void PKAppPreferences::SetDefaults() {
  setDefaults(*this, Group::Network);
  // The folder path has no row in kKeys, so setDefaults for the memory group would leave it as it
  // was.
  MemoryFolderPath = m_context.swapFolder;
  setDefaults(*this, Group::Memory);
  for (int i = 0; i < kCursorSlots; ++i) CursorType[i] = CursorDirection[i] = 0;
  ResetLayerSettings();
  setDefaults(*this, Group::Undo);
  ResetRulerSettings();
  ResetPageSettings();
  ScaleAngleStep = 90;
  for (int i = 0; i < kZoomSteps; ++i) ScaleZoomSteps[i] = i < 14 ? kDefaultZoomSteps[i] : 0;
  setDefaults(*this, Group::Print);
  ResetOtherSettings();
  SetTabletDefaults();
}

void PKAppPreferences::ResetLayerSettings() {
  LayerPaletteThumbnailMode = 0;
  // LayerKinds[i] is given the kind at position i of kLayerKindOrder. LayerIndex relies on this
  // pairing, since it searches the order list and not the entries.
  for (int i = 0; i < kLayerKindCount; ++i) MakeFactoryLayerKindDefault(LayerKinds[i], kLayerKindOrder[i]);
}

// The two gaps are set here by hand because each is stored under two keys, an integer one and an
// exact one, which a single row of kKeys cannot express.
void PKAppPreferences::ResetRulerSettings() {
  RulerHorzGap = 3.0;
  RulerVertGap = 5.0;
  setDefaults(*this, Group::Ruler);
}

void PKAppPreferences::ResetPageSettings() {
  setDefaults(*this, Group::Page);
  // The print scale view is reset with the page settings although it is read, written and copied
  // with the scale and angle settings. In ReadGroup this means that group 6 has to come before
  // group 7.
  ScalePrintScaleView = 0.0;
}

// The data folder falls back to the one in the context and the frame editor path to empty.
// ReadGroup starts group 9 from here, so a refused stored folder leaves the context's folder in
// place.
void PKAppPreferences::ResetOtherSettings() {
  OtherDataFolderPath = m_context.dataFolder;
  OtherFrameEditorPath.Empty();
  setDefaults(*this, Group::Other);
}

namespace {
// A hand-edited or damaged file may hold anything: what is read is brought
// into the range the preferences dialog allows.
template <class T>
void Limit(T& value, T low, T high, T fallback) {
  // Infinity and NaN take the fallback instead of a bound. NaN would pass through std::clamp
  // unchanged, because it compares neither below nor above. For integer types the fallback is not
  // used.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) value = fallback;
  // A finite number goes to the nearer bound: an undo count of 50 becomes 20 and one of 0 becomes
  // 1.
  value = std::clamp(value, low, high);
}
}  // namespace

// Handles one group, numbered 0 to 10, and starts with its defaults so that an exception halfway
// leaves usable values. Other numbers do nothing. Groups 2, 7 and 10 list their keys by hand, as
// do the parts of other groups that have no row in kKeys.
void PKAppPreferences::ReadGroup(int group, PKPreferenceReader& f) {
  switch (group) {
    case 0:  // network
      setDefaults(*this, Group::Network);
      readKeys(*this, f, Group::Network);
      // A stored 5 becomes 15 and a stored 1000 becomes 480.
      Limit(NetworkCheckTime, 15, 480, 60);
      break;
    case 1:  // memory: a stored folder is taken as it stands
      MemoryFolderPath = m_context.swapFolder;
      setDefaults(*this, Group::Memory);
      // The folder is not checked when it is read. GetSwapFolder tests it at the time of use, so a
      // drive that is absent at start-up does not cost the user the setting.
      f.Get("PrefMemoryFolderPath", MemoryFolderPath);
      readKeys(*this, f, Group::Memory);
      Limit(MemoryAllocatePercent, 20u, 80u, 50u);
      break;
    case 2:  // cursors
      for (int i = 0; i < kCursorSlots; ++i) CursorType[i] = CursorDirection[i] = 0;
      for (int i = 0; i < kCursorSlots; ++i) {
        f.Get(indexedKey("PrefCursorType", i).c_str(), CursorType[i]);
        f.Get(indexedKey("PrefCursorDirection", i).c_str(), CursorDirection[i]);
      }
      break;
    case 3:  // layers: an entry is taken whole or not at all
      ResetLayerSettings();
      f.Get("PrefLayerPaletteThumbnailMode", LayerPaletteThumbnailMode);
      for (int i = 0; i < kLayerKindCount; ++i) {
        // A fresh record for each entry: an entry that breaks off halfway is dropped with it, and
        // LayerKinds keeps the factory values from ResetLayerSettings.
        PKLayerProperties read;
        if (readLayerEntry(f, i + 1, kLayerKindOrder[i], read)) StoreLayerKindSettings(read, kLayerKindOrder[i]);
      }
      break;
    case 4:  // undo
      setDefaults(*this, Group::Undo);
      readKeys(*this, f, Group::Undo);
      Limit(UndoTime, 0.0, 2.0, kDefaultUndoTime);
      Limit(UndoCount, 1, 20, 10);
      break;
    case 5: {  // rulers: the gaps fall back on the integer keys of older files
      ResetRulerSettings();
      // The integers start from the default gaps, 3 and 5, so a file with neither key still ends
      // at 3.0 and 5.0.
      int32_t horz = int32_t(RulerHorzGap), vert = int32_t(RulerVertGap);
      f.Get("PrefRulerHorzSet", horz);
      f.Get("PrefRulerVertSet", vert);
      readKeys(*this, f, Group::Ruler);
      // The exact key wins. A file with 3 under the old key and 3.5 under the new one gives 3.5; a
      // file with just 4 under the old key gives 4.0.
      if (!f.Get("PrefRulerHorzSet2", RulerHorzGap)) RulerHorzGap = horz;
      if (!f.Get("PrefRulerVertSet2", RulerVertGap)) RulerVertGap = vert;
      break;
    }
    case 6:  // page
      // This also sets ScalePrintScaleView to 0.0. Group 7 reads that field afterwards; the other
      // way round the stored value would be lost.
      ResetPageSettings();
      readKeys(*this, f, Group::Page);
      break;
    case 7:  // scale and angle
      ScaleAngleStep = 90;
      for (int i = 0; i < kZoomSteps; ++i) ScaleZoomSteps[i] = i < 14 ? kDefaultZoomSteps[i] : 0;
      // The key without a number holds the angle step, while the same stem followed by 0, 1 and so
      // on holds the zoom steps. The shared stem is part of the file format.
      f.Get("PrefScaleAngleDegreeStep", ScaleAngleStep);
      Limit(ScaleAngleStep, 1, 180, 90);
      for (int i = 0; i < kZoomSteps; ++i) f.Get(indexedKey("PrefScaleAngleDegreeStep", i).c_str(), ScaleZoomSteps[i]);
      f.Get("PrefScaleAnglePrintScaleView", ScalePrintScaleView);
      break;
    case 8:  // print
      setDefaults(*this, Group::Print);
      readKeys(*this, f, Group::Print);
      break;
    case 9: {  // other
      ResetOtherSettings();
      readKeys(*this, f, Group::Other);
      KxFilePath folder;
      // A stored folder counts only if it exists now and is a folder. Otherwise the context's data
      // folder, set by the reset above, remains.
      if (f.Get("PrefOtherDataFolderPath", folder) && !folder.IsEmpty() && folder.IsExistence() && folder.IsFolder())
        OtherDataFolderPath = folder;
      f.Get("PrefOtherFrameEditorPath", OtherFrameEditorPath);
      // With no stored path, and tonesReset set in the context, the editor is looked for beside
      // the install folder: GetFolderPath gives the parent, and the sibling folder is appended to
      // it. The path is taken only if the program file exists.
      if (OtherFrameEditorPath.IsEmpty() && m_context.tonesReset && !m_context.installFolder.IsEmpty()) {
        KxFilePath editor;
        m_context.installFolder.GetFolderPath(editor);
        editor += "FRAME EDITOR";
        editor += "PK_FEdit.exe";
        if (editor.IsExistence()) OtherFrameEditorPath = editor;
      }
      break;
    }
    case 10:  // tablet
      // The defaults depend on the machine. The two stored flags are then read independently, so a
      // file can turn both on or both off.
      SetTabletDefaults();
      f.Get("PrefTabletUseWintab", TabletUseWintab);
      f.Get("PrefTabletUseTabletPC", TabletUseTabletPC);
      break;
    default:
      break;
  }
}

// Ascending order is needed, since group 6 resets a field that group 7 reads.
void PKAppPreferences::Read(PKPreferenceReader& f) {
  // Each group under its own guard: a failure keeps what was read and the rest
  // of the group at its defaults.
  for (int group = 0; group <= 10; ++group) {
    try {
      ReadGroup(group, f);
    } catch (const KxException&) {
      // The damage is noted on the reader, so whoever opened the file can find out about it
      // although Read returns nothing and goes on with the next group.
      f.MarkDamaged();
      if (group == 10) return;
    }
  }
}

// Not const, because it can empty this object's NetworkPassword when NetworkSavePassword is 0. The
// key is still written then, with an empty text.
void PKAppPreferences::Write(KxPreferenceFile& f) {
  try {
    // The password stays only in memory unless the user chose to keep it.
    if (!NetworkSavePassword) NetworkPassword.Empty();
    writeKeys(*this, f, Group::Network);
    f.SetPreferenceFile("PrefMemoryFolderPath", MemoryFolderPath.GetPathString().GetStr());
    writeKeys(*this, f, Group::Memory);
    for (int i = 0; i < kCursorSlots; ++i) {
      f.SetPreferenceFile(indexedKey("PrefCursorType", i).c_str(), int(CursorType[i]));
      f.SetPreferenceFile(indexedKey("PrefCursorDirection", i).c_str(), int(CursorDirection[i]));
    }
    f.SetPreferenceFile("PrefLayerPaletteThumbnailMode", int(LayerPaletteThumbnailMode));
    for (int i = 0; i < kLayerKindCount; ++i) {
      // The settings are fetched by kind and written under i + 1, the same number that ReadGroup
      // uses for that kind.
      PKLayerProperties r;
      CopyLayerKindSettings(r, kLayerKindOrder[i]);
      writeLayerEntry(f, i + 1, r);
    }
    writeKeys(*this, f, Group::Undo);
    // The gaps also as whole millimetres for earlier versions.
    f.SetPreferenceFile("PrefRulerHorzSet", wholeMillimetres(RulerHorzGap));
    // ReadGroup uses these whole numbers only when the exact keys below are missing, so a fraction
    // is not lost on the way through the file.
    f.SetPreferenceFile("PrefRulerVertSet", wholeMillimetres(RulerVertGap));
    writeKeys(*this, f, Group::Ruler);
    f.SetPreferenceFile("PrefRulerHorzSet2", RulerHorzGap);
    f.SetPreferenceFile("PrefRulerVertSet2", RulerVertGap);
    writeKeys(*this, f, Group::Page);
    // ReadGroup limits this value to 1 to 180 on the way in; here it goes out as it stands.
    f.SetPreferenceFile("PrefScaleAngleDegreeStep", int(ScaleAngleStep));
    for (int i = 0; i < kZoomSteps; ++i)
      f.SetPreferenceFile(indexedKey("PrefScaleAngleDegreeStep", i).c_str(), int(ScaleZoomSteps[i]));
    f.SetPreferenceFile("PrefScaleAnglePrintScaleView", ScalePrintScaleView);
    writeKeys(*this, f, Group::Print);
    writeKeys(*this, f, Group::Other);
    // A record that knows no data folder (made without the program's folders)
    // leaves the stored one alone rather than writing an empty path.
    if (!OtherDataFolderPath.IsEmpty())
      f.SetPreferenceFile("PrefOtherDataFolderPath", OtherDataFolderPath.GetPathString().GetStr());
    f.SetPreferenceFile("PrefOtherFrameEditorPath", OtherFrameEditorPath.GetPathString().GetStr());
    f.SetPreferenceFile("PrefTabletUseWintab", int(TabletUseWintab));
    f.SetPreferenceFile("PrefTabletUseTabletPC", int(TabletUseTabletPC));
  } catch (const KxException&) {
    // The keys written so far stay in the file being built.
  }
}

// The group copies let a caller take over one set of settings and leave the others alone. They do
// not touch m_context.
void PKAppPreferences::CopyNetworkSettings(const PKAppPreferences& o) { copyKeys(*this, o, Group::Network); }

void PKAppPreferences::CopyMemorySettings(const PKAppPreferences& o) {
  MemoryFolderPath = o.MemoryFolderPath;
  copyKeys(*this, o, Group::Memory);
}

void PKAppPreferences::CopyCursorSettings(const PKAppPreferences& o) {
  for (int i = 0; i < kCursorSlots; ++i) {
    CursorType[i] = o.CursorType[i];
    CursorDirection[i] = o.CursorDirection[i];
  }
}

void PKAppPreferences::CopyLayerSettings(const PKAppPreferences& o) {
  LayerPaletteThumbnailMode = o.LayerPaletteThumbnailMode;
  // Whole entries are copied, kind included. Both objects use the same kLayerKindOrder, so
  // position i means the same kind in each.
  for (int i = 0; i < kLayerKindCount; ++i) LayerKinds[i] = o.LayerKinds[i];
}

void PKAppPreferences::CopyUndoSettings(const PKAppPreferences& o) { copyKeys(*this, o, Group::Undo); }

void PKAppPreferences::CopyRulerSettings(const PKAppPreferences& o) {
  RulerHorzGap = o.RulerHorzGap;
  RulerVertGap = o.RulerVertGap;
  copyKeys(*this, o, Group::Ruler);
}

void PKAppPreferences::CopyPageSettings(const PKAppPreferences& o) {
  copyKeys(*this, o, Group::Page);
}

void PKAppPreferences::CopyScaleAngleSettings(const PKAppPreferences& o) {
  // The print scale view is copied here and not in CopyPageSettings, although ResetPageSettings
  // clears it.
  ScalePrintScaleView = o.ScalePrintScaleView;
  ScaleAngleStep = o.ScaleAngleStep;
  for (int i = 0; i < kZoomSteps; ++i) ScaleZoomSteps[i] = o.ScaleZoomSteps[i];
}

void PKAppPreferences::CopyPrintSettings(const PKAppPreferences& o) { copyKeys(*this, o, Group::Print); }

void PKAppPreferences::CopyOtherSettings(const PKAppPreferences& o) {
  OtherDataFolderPath = o.OtherDataFolderPath;
  OtherFrameEditorPath = o.OtherFrameEditorPath;
  copyKeys(*this, o, Group::Other);
}

// The tablet flags have no copy method of their own and are copied at the end. A new field that
// has no row in kKeys must be added to this method or to one it calls, or copies and assignments
// will leave it out.
void PKAppPreferences::CopyAll(const PKAppPreferences& o) {
  CopyNetworkSettings(o);
  CopyMemorySettings(o);
  CopyCursorSettings(o);
  CopyLayerSettings(o);
  CopyUndoSettings(o);
  CopyRulerSettings(o);
  CopyPageSettings(o);
  CopyScaleAngleSettings(o);
  CopyPrintSettings(o);
  CopyOtherSettings(o);
  TabletUseWintab = o.TabletUseWintab;
  TabletUseTabletPC = o.TabletUseTabletPC;
}

bool PKAppPreferences::GetSwapFolder(KxFilePath& out) const {
  // The user's folder applies only while its switch is on and the folder exists at this moment. On
  // false, out is left as the caller passed it, so a default can be put there beforehand.
  if (!MemoryFolderSetting || MemoryFolderPath.IsEmpty() || !MemoryFolderPath.IsExistence() ||
      !MemoryFolderPath.IsFolder())
    return false;
  out = MemoryFolderPath;
  return true;
}

int PKAppPreferences::GetCursorType(int toolKind) const {
  // Tool kinds 15 to 20 use slots 0 to 5, so kind 17 reads slot 2. Any other kind gives 0, which
  // GetToolCursorResource treats as the tool's own cursor.
  return toolKind >= 15 && toolKind <= 20 ? CursorType[toolKind - 15] : 0;
}

int PKAppPreferences::GetCursorDirection(int toolKind) const {
  return toolKind >= 15 && toolKind <= 20 ? CursorDirection[toolKind - 15] : 0;
}

void PKAppPreferences::SetCursorType(int toolKind, int type) {
  // A kind outside 15 to 20 has no slot and is ignored, which also keeps the index inside the
  // array. The type itself is not checked; GetToolCursorResource copes with unknown ones.
  if (toolKind >= 15 && toolKind <= 20) CursorType[toolKind - 15] = type;
}

void PKAppPreferences::SetCursorDirection(int toolKind, int direction) {
  if (toolKind >= 15 && toolKind <= 20) CursorDirection[toolKind - 15] = direction;
}

int PKAppPreferences::GetToolCursorResource(int type, int direction) {
  // Indexed by direction, and the ids do not run in sequence. Direction 3 gives 457; a direction
  // outside 0 to 7 falls back to the first entry, 453.
  static const int kArrow[8] = {453, 454, 452, 457, 456, 458, 459, 455};
  switch (type) {
    case 1: return kArrow[direction >= 0 && direction <= 7 ? direction : 0];
    case 2: return 460;
    case 3: return 141;
    case 4: return 465;
    default: return 0;  // 0 and 5: the tool's own cursor; unknown types likewise
  }
}

int PKAppPreferences::GetToolCursorId(int toolKind) const {
  // A result of 0 tells the caller that there is no replacement cursor, be it for a kind without a
  // slot or for a type of 0.
  if (toolKind < 15 || toolKind > 20) return 0;
  return GetToolCursorResource(GetCursorType(toolKind), GetCursorDirection(toolKind));
}

// Gives -1 for a kind that is not in the list. Callers have to test for it before they index
// LayerKinds.
int PKAppPreferences::LayerIndex(int kind) const {
  for (int i = 0; i < kLayerKindCount; ++i) {
    if (kLayerKindOrder[i] == kind) return i;
  }
  return -1;
}

void PKAppPreferences::GetLayerKindDefaults(PKLayerKindDefault& out, int kind) const {
  int i = LayerIndex(kind);
  if (i < 0) {
    // A kind without an entry still gets a usable answer, built from the factory rules, so callers
    // need no error path.
    MakeFactoryLayerKindDefault(out, kind);
  } else {
    out = LayerKinds[i];
  }
}

void PKAppPreferences::CopyLayerKindSettings(PKLayerProperties& out, int kind) const {
  PKLayerKindDefault entry;
  GetLayerKindDefaults(entry, kind);
  out = entry.properties;
}

void PKAppPreferences::CopyLayerSettingsForLayer(PKLayerProperties& out, const PKLayer* layer) const {
  // The layer is first reduced to its kind, so two layers of the same kind get the same defaults
  // whatever their own settings are.
  CopyLayerKindSettings(out, GetLayerUiKind(layer));
}

void PKAppPreferences::SetLayerKindDefault(const PKLayerKindDefault& entry) {
  // The entry's own kind decides where it goes, which keeps LayerKinds in the order of the list.
  // An unlisted kind is dropped without notice.
  int i = LayerIndex(entry.kind);
  if (i >= 0) LayerKinds[i] = entry;
}

void PKAppPreferences::StoreLayerKindSettings(const PKLayerProperties& properties, int kind) {
  int i = LayerIndex(kind);
  // Replaces the properties alone and leaves the entry's kind as it was. ReadGroup uses this to
  // put a complete stored entry over the factory one.
  if (i >= 0) LayerKinds[i].properties = properties;
}

void PKAppPreferences::MakeFactoryLayerKindDefault(PKLayerKindDefault& out, int kind) {
  // Clears whatever the caller's record held, so nothing of it shows through where the table has
  // no row for the kind.
  out = PKLayerKindDefault();
  out.kind = kind;
  PKLayerProperties& r = out.properties;
  // These values are the same for each kind and are set ahead of the search. For a kind missing
  // from the table they are set all the same, while the name is not loaded.
  r.paletteColor = 0xffc0c0c0;
  r.lock = r.toneType = r.rulerAsLayer = r.rulerHidden = 0;
  r.subtractiveMethod = 2;
  r.threshold = 127;
  for (const FactoryKind& k : kFactoryKinds) {
    if (k.kind != kind) continue;
    r.name.LoadStringA(k.nameId, 0, ownModule());
    r.resolution = k.dpi;
    r.bitDepth = k.bitCount;
    r.opacity = k.opacity;
    r.colorMode = k.colorize;
    r.mainColor = k.mainColor;
    r.subColor = k.subColor;
    r.toneAreaColor = k.maskColor;
    r.toneAreaOpacity = k.maskOpacity;
    // The output attribute comes from the layer kind table and not from a column here, so the two
    // sources must both know a new kind.
    r.outputAttribute = GetLayerKindOutput(kind);
    break;
  }
}

// The search runs once in a run of the program and its outcome is kept, a failed one included, so
// a folder that appears later is not noticed. On false, out is not changed.
bool FindPreviousVersionDataFolder(KxFilePath& out) {
  static bool searched = false;
  static bool found = false;
  static KxFilePath folder;
  if (!searched) {
    searched = true;
    char base[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base) == S_OK) {
      // The order of the names is the order of preference, and folders that do not exist are
      // passed over.
      for (const char* edition : {"Max", "Grand", "Lite"}) {
        KxFilePath preference(base);
        for (const char* level : {"HARBROOK", "Quillpage", edition, "2.0", "Preference"}) preference += level;
        if (!preference.IsExistence()) continue;
        // The first edition folder decides, usable or not.
        try {
          KxFilePath file(preference);
          file += "Quillpage.pff";
          PKPreferenceReader reader;
          KxFilePath stored;
          // The stored path counts only if the file opens, has the key, and the path is not empty
          // and exists. If one of these fails, found stays false.
          if (reader.Open(file) && reader.Get("PrefGeneralDataFolderPath", stored) && !stored.IsEmpty() &&
              stored.IsExistence()) {
            folder = stored;
            found = true;
          }
        } catch (const KxException&) {
        }
        // Leaves the loop after the first edition folder that exists. If the Max folder is there
        // without a usable path, Grand and Lite are not tried.
        break;
      }
    }
  }
  if (found) out = folder;
  return found;
}

}  // namespace PKTOOL
