// Automatic scanning: the adjustments made to the first scanned page (the
// free-transform steps and the conversion settings) are recorded, kept in
// "AutoScanSetting.dat" between runs, and every further scanned image goes
// to the next page of the story with the same settings. The application
// object owns the one instance; while it records, the tools write the
// placement into it as their placement recorder. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPointD.h"
#include "KxString.h"
#include "PKPlacementRecorder.h"
#include "win32/base.h"

class KxArchive;
class KxFilePath;
class KxPreferenceFile;
class KxVOffscreen;

namespace PKTOOL {

class PKAutoScanHost;
class PKPageDocument;
class PKTransform;
struct _ADJUSTPARAM;

class PKAutoScan : public PKPlacementRecorder {
public:
  static constexpr int kMaxPage = 99;
  static constexpr uint32_t kAlertPageLimit = 0x840004b3;
  static constexpr uint32_t kAlertReadOnly = 0x820000c8;
  static constexpr uint32_t kAlertPageOpen = 0x800004b0;

  struct _TRANSFORM_ITEM {
    int32_t kind = 0;
    int32_t anchor = 0;
    KxPointD centre;
    KxPointD move;
    double angle = 0;
    KxPointD scale;
    KxPointD cornerOffsets[4];
    uint32_t fitFlags = 0;
    int32_t keepAspect = 0;
    int32_t scaleValue = 0;
  };

  explicit PKAutoScan(PKAutoScanHost* host);
  virtual ~PKAutoScan();
  PKAutoScan(const PKAutoScan&) = delete;
  PKAutoScan& operator=(const PKAutoScan&) = delete;

  // The settings file in the "AutoScan" data folder, then the three keys of
  // the main preference file over the initial values (a value out of its
  // range keeps the initial one); the layer name becomes the default name of
  // the layer kind of imported images. Write: the file, then the keys.
  void ReadSettings(KxPreferenceFile& file, const KxFilePath& folder, const char* defaultLayerName);
  void WriteSettings(KxPreferenceFile& file, const KxFilePath& folder);
  // "AutoScanSetting.dat" in the folder: read (appending its steps) when it
  // exists, written through a temporary file renamed over it. Neither
  // reports a failure; a damaged file ends the read where it is damaged.
  void ReadSettingsFile(const KxFilePath& folder);
  void WriteSettingsFile(const KxFilePath& folder);
  void SerializeSettingsFile(KxArchive& ar);

  // ---- Recording ----
  void RecordMove(const KxPointD& offset, int merge, int replace) override;
  void RecordRotation(double angle, int merge, int absolute) override;
  void RecordCentre(const KxPointD& position, int merge) override;
  void RecordTransform(const KxPointD offsets[4], int merge, int replace) override;
  void RecordStart() override;
  void RecordFit(uint32_t fitFlags, int keepAspect);
  void RecordMoveScale(const KxPointD& move, double scaleX, double scaleY, int anchor);
  void RecordScaleValue(int value);
  void KeepFromLastStart() override;
  int HasFitStep() const;
  // Replays the steps on the transform of an import (positions from mm to
  // pixels at the page's resolution). width and height are the frame's
  // initial size in pixels; transformerScale is the scale factor of the
  // page's image transformer, which a scale-value step multiplies in.
  void ApplyTransforms(PKTransform& transform, PKPageDocument& page, double width, double height,
                       double transformerScale = 1.0);

  // ---- Scanning ----
  // The whole scan run into the story of the story window: the dialog, the
  // first page set up in a page window while recording, then the scanner
  // filling the following pages; back to the dialog until it is cancelled or
  // the run stops. 1 when the run ended by the dialog's Cancel, 0 when it
  // could not start or stopped.
  int Run(HWND storyWindow);
  // The scanner part of a scan run into the story of the notify window:
  // starts the scanner and waits while it delivers pages; with
  // "PrefOtherTwainCloseOnScan" 1 it starts it again until the abort key,
  // a stop or a scanner run that brought nothing. 1 to go back to the scan
  // dialog, 0 when the run is over.
  int RunScanner(HWND notify);
  // One image from the scanner (owned by this call). With the first-page
  // flag it becomes a layer of the page in the opened page window; without
  // it, a layer of the next page of the story, which is saved.
  void OnScannedImage(KxVOffscreen* image, int firstPage);

  int GetNextPage() const { return m_nextPage; }
  void SetNextPage(int page) { m_nextPage = page; }
  int GetPageKind() const { return m_pageKind; }
  void SetPageKind(int kind) { m_pageKind = kind; }
  int GetImportType() const { return m_importType; }
  void SetImportType(int type) { m_importType = type; }
  int GetPageOpen() const { return m_pageOpen; }
  void SetPageOpen(int open) { m_pageOpen = open; }
  int IsRunning() const { return m_running; }
  void SetRunning(int running) { m_running = running; }
  int IsRecording() const { return m_recording; }
  void SetRecording(int recording) { m_recording = recording; }
  const KxString& GetLayerName() const { return m_layerName; }
  void SetLayerName(const char* name) override { m_layerName = name; }
  int32_t GetSlotMode(int slot) const { return m_slotModes[slot]; }
  void SetSlotMode(int slot, int32_t mode) override { m_slotModes[slot] = mode; }
  PKAutoScanSlot& GetSlot(int slot) override { return m_slots[slot]; }
  // A copy of slot index (0 to 7) as the image transformer's step record;
  // another index is refused (invalid parameter). The slot's mode is
  // GetSlotMode.
  void GetTransformStep(int index, _ADJUSTPARAM& out) const;
  const std::vector<_TRANSFORM_ITEM>& GetSteps() const { return m_steps; }
  int GetMergeAllowed() const { return m_mergeAllowed; }
  void SetMergeAllowed(int allowed) { m_mergeAllowed = allowed; }

  HWND GetStoryWindow() const { return m_storyWindow; }

private:
  template <class Absorb>
  _TRANSFORM_ITEM* MergeOrAppend(int32_t kind, int merge, bool canMerge, Absorb absorb);
  // Next page past the story's end: pages appended, or the page-limit alert
  // (0) above the last page.
  int MakeRoomForNextPage();
  // The end of a run: the flags cleared and the interface enabled again.
  void EndRun();
  void AdvancePage();
  void Fail();

  PKAutoScanHost* m_host;
  int32_t m_nextPage = 1;
  int32_t m_pageKind = 0;
  int32_t m_importType = 0;
  int32_t m_pageOpen = 1;
  int32_t m_running = 0;
  int32_t m_recording = 0;
  HWND m_storyWindow = nullptr;
  KxString m_layerName;
  int32_t m_slotModes[kSlotCount] = {};
  PKAutoScanSlot m_slots[kSlotCount];
  std::vector<_TRANSFORM_ITEM> m_steps;
  int32_t m_mergeAllowed = 0;
};

}  // namespace PKTOOL
