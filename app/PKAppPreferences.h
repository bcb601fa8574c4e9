// The record of the user's settings that the preferences dialog edits: the
// exchange-service account, the image memory pool, the pressure tools' cursors,
// the defaults of new layers for each of the 26 layer kinds, undo, panel frames
// and rulers, page display, zoom and angle steps, printing, folders and the
// tablet interface; with their keys in the main preference file. The
// application object owns one; the dialog works on a copy and moves one group
// back at a time.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKLayerProperties.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKLayer;
class PKPreferenceReader;

// A layer UI kind code and the properties a new layer of that kind gets.
struct PKLayerKindDefault {
  int32_t kind = 0;
  PKLayerProperties properties;
};

// What the defaults depend on outside the record.
struct PKAppPreferencesContext {
  KxFilePath swapFolder;     // default swap folder: the temporary folder
  KxFilePath dataFolder;     // default user data folder
  KxFilePath installFolder;  // the frame editor is searched beside it
  int32_t tonesReset = 0;    // first run or tone reset chosen at start-up
  int32_t tabletPCSupported = -1;  // -1: ask the digitizer library
};

class PKAppPreferences {
public:
  static constexpr int kLayerKindCount = 26;
  static constexpr int kCursorSlots = 6;  // tool kinds 15-20
  static constexpr int kZoomSteps = 30;
  static const int32_t kLayerKindOrder[kLayerKindCount];

  explicit PKAppPreferences(const PKAppPreferencesContext& context = PKAppPreferencesContext());
  PKAppPreferences(const PKAppPreferences& other);
  PKAppPreferences& operator=(const PKAppPreferences& other);
  ~PKAppPreferences();

  void SetContext(const PKAppPreferencesContext& context) { m_context = context; }
  const PKAppPreferencesContext& GetContext() const { return m_context; }

  void SetDefaults();
  void ResetLayerSettings();
  void ResetRulerSettings();
  void ResetPageSettings();
  void ResetOtherSettings();

  // Loads every group; a key that is missing leaves its default. Never throws.
  void Read(PKPreferenceReader& file);
  // Stores every key; a failure ends the write silently.
  void Write(KxPreferenceFile& file);

  void CopyNetworkSettings(const PKAppPreferences& o);
  void CopyMemorySettings(const PKAppPreferences& o);
  void CopyCursorSettings(const PKAppPreferences& o);
  void CopyLayerSettings(const PKAppPreferences& o);
  void CopyUndoSettings(const PKAppPreferences& o);
  void CopyRulerSettings(const PKAppPreferences& o);
  void CopyPageSettings(const PKAppPreferences& o);
  void CopyScaleAngleSettings(const PKAppPreferences& o);
  void CopyPrintSettings(const PKAppPreferences& o);
  void CopyOtherSettings(const PKAppPreferences& o);
  void CopyAll(const PKAppPreferences& o);

  // Cursor slots of the pressure tools (kinds 15-20); 0 and ignored for others.
  int GetCursorType(int toolKind) const;
  int GetCursorDirection(int toolKind) const;
  void SetCursorType(int toolKind, int type);
  void SetCursorDirection(int toolKind, int direction);
  static int GetToolCursorResource(int type, int direction);
  int GetToolCursorId(int toolKind) const;

  // Layer-kind defaults; a code outside the 26 gives the factory result.
  void GetLayerKindDefaults(PKLayerKindDefault& out, int kind) const;
  void CopyLayerKindSettings(PKLayerProperties& out, int kind) const;
  void CopyLayerSettingsForLayer(PKLayerProperties& out, const PKLayer* layer) const;
  void SetLayerKindDefault(const PKLayerKindDefault& entry);
  void StoreLayerKindSettings(const PKLayerProperties& properties, int kind);
  static void MakeFactoryLayerKindDefault(PKLayerKindDefault& out, int kind);

  // The folder the image memory pool puts its swap file in: the stored one only
  // when the folder setting asks for it and the folder exists (false: let the
  // pool choose).
  bool GetSwapFolder(KxFilePath& out) const;

  int GetPageQualityType() const { return PageQualityType; }
  void SetPageQualityType(int type) { PageQualityType = type; }

  // Network
  KxString NetworkAccount;
  KxString NetworkPassword;
  int32_t NetworkSavePassword = 0;
  int32_t NetworkListGetting = 0;
  int32_t NetworkBeepSound = 0;
  int32_t NetworkCheck = 0;
  int32_t NetworkAutoDownload = 0;
  int32_t NetworkCheckTime = 60;
  int32_t NetworkUseFtpPasv = 1;
  KxString NetworkRecvComment;
  int32_t NetworkAlwaysInputRecvComment = 0;
  int32_t NetworkRegisteredFetchway = 0;
  int32_t NetworkRegisteredExtranet = 0;
  KxString NetworkFtpTlsServices;  // the FTP services that offered TLS ("host:port,...")
  // Memory
  KxFilePath MemoryFolderPath;
  int32_t MemoryFolderSetting = 0;
  int32_t MemoryAllocateProcess = 0;
  uint32_t MemoryAllocatePercent = 50;
  // Cursor
  int32_t CursorType[kCursorSlots] = {};
  int32_t CursorDirection[kCursorSlots] = {};
  // Layer
  int32_t LayerPaletteThumbnailMode = 0;
  PKLayerKindDefault LayerKinds[kLayerKindCount];
  // Undo
  double UndoTime = 0.0;
  int32_t UndoCount = 10;
  // Ruler
  double RulerHorzGap = 3.0;
  double RulerVertGap = 5.0;
  int32_t RulerFrameMargin = 10;
  double RulerVertMove = 5.0;
  double RulerHorzMove = 5.0;
  double RulerRotateDegree = 5.0;
  double RulerZoom = 10.0;
  int32_t RulerTransparency = 80;
  double RulerFrameLineWidth = 1.0;
  uint32_t RulerFrameLineColor = 0xffc00000;
  int32_t RulerShowDivision = 1;
  int32_t RulerShowGuide = 0;
  int32_t RulerOffsetParallel = 0;
  // Page
  int32_t PageTransparenceArea = 1;
  uint32_t PageTransparenceColor = 0x00ff00ff;
  uint32_t PageQuickMaskColor = 0x000000c0;
  uint32_t PageCurrentRulerColor = 0x00008000;
  int32_t PageAutoScroll = 1;
  int32_t PageHandToolWholeSize = 0;
  int32_t PageUseTransformPreview = 1;
  int32_t PageChangeVectorWidth = 1;
  int32_t PagePageViewLink = 0;
  int32_t PageQualityType = 0;
  double PageVertLayerMove = 5.0;
  double PageHorzLayerMove = 5.0;
  // Scale and angle
  double ScalePrintScaleView = 0.0;
  int32_t ScaleAngleStep = 90;
  int32_t ScaleZoomSteps[kZoomSteps] = {};
  // Print
  int32_t PrintLowMemory = 0;
  int32_t PrintLowMemory2 = 0;
  int32_t PrintSleep = 0;
  // Other
  KxFilePath OtherDataFolderPath;
  KxFilePath OtherFrameEditorPath;
  uint32_t OtherSelectedLayerColor = 0x00ff9696;
  int32_t OtherTextUnit = 5;
  int32_t OtherThumbnailDpiIndex = 1;
  int32_t OtherTwainCloseOnScan = 0;
  // Tablet
  int32_t TabletUseWintab = 1;
  int32_t TabletUseTabletPC = 0;

private:
  int LayerIndex(int kind) const;
  void SetTabletDefaults();
  void ReadGroup(int group, PKPreferenceReader& file);

  PKAppPreferencesContext m_context;
};

// The user data folder of an installed earlier version (2.0) found under the
// configuration folder, or false. Searched once per process.
bool FindPreviousVersionDataFolder(KxFilePath& out);

}  // namespace PKTOOL
