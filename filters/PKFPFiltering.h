// One run of a framework filter on the current raster layer of a page.
//
// A filtering snapshots the layer image when it is made, works out the filter area (the
// page, cut to the selection's bounds) and, for a selection that is not a plain
// rectangle, a one-bit mask of the layer's size, and lists the image blocks that meet the
// area. It then processes them one at a time: all at once with a progress display (Run)
// or a few per call for a dialog's live preview (PreviewStep). Every pass starts from the
// snapshot: a parameter change (RestartPreview) makes the next step put the snapshot back
// first. Unless the owner marks it finished after a successful Run, the destructor puts
// the snapshot back, so a cancelled dialog, an abort or an exception leaves the layer as
// it was. User-interface thread only; one framework call at a time.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKFPMemory.h"
#include "PKFPParam.h"
#include "PKFPRaster.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {
class PKLayer;
class PKPageDocument;
}  // namespace PKTOOL

// The current call: which page and layer the framework works for. Records nest; the
// newest is current.
class PKFPFilterRecord {
 public:
  PKFPFilterRecord(PKTOOL::PKPageDocument* page, PKTOOL::PKLayer* layer);
  virtual ~PKFPFilterRecord();
  PKFPFilterRecord(const PKFPFilterRecord&) = delete;
  PKFPFilterRecord& operator=(const PKFPFilterRecord&) = delete;

  static PKFPFilterRecord* GetCurrent();

  // The filter settings folder; empty when none was set.
  void GetHostDataFolder(char* path, int size) const;
  HWND GetMainWindow() const;
  void SetResult(int value) { m_result = value; }
  int GetResult() const { return m_result; }
  // The user asked to stop: the program's abort test, or Escape waiting in the queue.
  int IsAborted() const;
  void UpdateView() const;

  PKTOOL::PKPageDocument* GetPage() const { return m_page; }
  PKTOOL::PKLayer* GetLayer() const { return m_layer; }

 private:
  PKFPFilterRecord* m_below;
  PKTOOL::PKPageDocument* m_page;
  PKTOOL::PKLayer* m_layer;
  int m_result = 0;
};

class PKFPFilterProcess {
 public:
  PKFPFilterProcess(const char* prefix, const char* shortName, uint32_t filterId, int kind);
  virtual ~PKFPFilterProcess();
  PKFPFilterProcess(const PKFPFilterProcess&) = delete;
  PKFPFilterProcess& operator=(const PKFPFilterProcess&) = delete;

  static PKFPFilterProcess* GetCurrent();

  virtual int GetDataFolder(char* buffer, int size) = 0;
  virtual int FileExists(const char* name) = 0;
  virtual void DeleteFile(const char* name) = 0;
  virtual int WriteFile(const PKFPParam& block, const char* name) = 0;
  virtual int ReadFile(PKFPParam& block, const char* name) = 0;
  virtual int ReadProgramFile(PKFPParam& block, const char* extension) = 0;
  virtual HBITMAP LoadIcon() = 0;
  virtual uint32_t GetTime() = 0;
  virtual int ShowMessage(const char* text, const char* caption) = 0;

  uint32_t GetFilterId() const { return m_filterId; }
  int GetKind() const { return m_kind; }
  const char* GetName() const { return m_name; }
  const char* GetTitle() const { return m_title; }
  const char* GetDescription() const { return m_description; }

 protected:
  char m_title[64] = {};
  char m_description[64] = {};

 private:
  PKFPFilterProcess* m_below;
  uint32_t m_filterId;
  int m_kind;
  char m_name[64] = {};
};

// The cut-to-63-characters copy into a 64-byte field.
void PKFPCopyName(char* destination, const char* text);

// The host's progress display for the length of one framework run: the program's one
// progress window, reached through the same three entries the host gives filter plug-ins
// (KxProgressBar's procedures; none installed, nothing is shown). Whichever way the run
// ends (done, aborted, an exception), the display ends exactly once.
class PKFPProgressBar {
 public:
  // Opens the display with that many steps and the title.
  PKFPProgressBar(int steps, const char* title);
  virtual ~PKFPProgressBar();
  PKFPProgressBar(const PKFPProgressBar&) = delete;
  PKFPProgressBar& operator=(const PKFPProgressBar&) = delete;

  void Step();
  // Ends the display now; the destructor then has nothing left to do.
  void End();

 private:
  bool m_open = false;
};

struct PKFPImageInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t resolution = 0;  // 16.16 dots per inch
  int32_t originX = 0;     // the page's (0, 0) in image pixels
  int32_t originY = 0;
  int32_t left = 0;  // the filter area in image pixels, right and bottom exclusive
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class PKFPFiltering {
 public:
  // Made while a PKFPFilterRecord for the target layer is current.
  PKFPFiltering();
  virtual ~PKFPFiltering();
  PKFPFiltering(const PKFPFiltering&) = delete;
  PKFPFiltering& operator=(const PKFPFiltering&) = delete;

  virtual void RestoreImage();
  virtual void DescribeParams(PKFPParam& block);
  virtual void LoadParams(const PKFPParam& block, int fromFile);
  virtual void SaveParams(PKFPParam& block);
  // tag, 16.16 value. Filters restart the preview when the value changed.
  virtual int SetValue(int tag, int32_t value);
  virtual int SetPair(int tag, int32_t first, int32_t second);
  virtual int IsOneShot() { return 0; }
  virtual void SetCenterFromPixels(const POINT& point);
  virtual void GetCenterInPixels(POINT& out);
  int CanRunOneShot(int flag) { return flag && IsOneShot(); }
  virtual void DrawCenterMark(HDC dc, const POINT& point);
  virtual void SetCenterMM(int32_t, int32_t) {}
  virtual void GetCenterMM(int32_t&, int32_t&) {}
  virtual void RestartPreview() { m_doneCount = 0; }
  virtual void BeginPass();
  virtual void ProcessBlock(int blockIndex);
  virtual void FilterBlock(PKFPBlockImage& view) = 0;
  virtual void FilterMaskedBlock(PKFPBlockImage& view, PKFPBlockImage& mask) = 0;

  void LoadLastParams();
  uint32_t GetFilterId() const;
  // 1 when every listed block was processed, 0 when the user aborted.
  int Run();
  void PreviewStep();
  // Intersects the rectangle with the area in place; true when something is left.
  bool ClipToArea(KxRect& rect) const;

  void SetFinished(int finished) { m_finished = finished; }
  const PKFPImageInfo& GetImageInfo() const { return m_info; }
  int GetDoneCount() const { return m_doneCount; }
  int GetListedCount() const { return m_listed; }
  bool HasMask() const { return m_mask.GetImage() != nullptr; }
  KxVOffscreen* GetSnapshot() const { return m_snapshot.GetImage(); }
  KxVOffscreen* GetLayerImage() const { return m_image.GetImage(); }

 protected:
  int32_t m_pasteModeA = 0;
  int32_t m_pasteModeB = 0;

 private:
  void BuildMask(const KxRect& pageArea);

  PKFPFilterRecord* m_record;
  PKFPOffscreen m_image;     // the layer's image (not owned)
  PKFPOffscreen m_snapshot;  // an owned copy taken at construction
  PKFPOffscreen m_mask;      // an owned 1-bit image, or none
  PKFPImageInfo m_info;
  int m_doneCount = 0;
  int m_scan = 0;
  int m_listed = 0;
  PKFPTMemory<int32_t> m_done;
  PKFPTMemory<int32_t> m_blocks;
  PKFPBlockImage m_workView;
  PKFPBlockImage m_maskView;
  int m_finished = 0;
};
