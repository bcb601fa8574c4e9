/*
 * Runs a pixel filter over a layer's image block by block, inside the page area and the selection.
 * The constructor copies the image, works out the area in layer pixels, builds the selection mask
 * and lists the blocks the area touches. Run and PreviewStep work through that list and share
 * m_done, m_doneCount and m_scan, so a run goes on where the preview stopped. A PKFPFilterRecord
 * must exist before a filtering is constructed, since it supplies page and layer; the current
 * PKFPFilterProcess supplies the title and the parameter file. Unless m_finished is set, the
 * destructor puts the copied image back.
 */
#include "PKFPFiltering.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "KxFilePath.h"
#include "KxGdi.h"
#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "qzw/qzAbort.h"
#include "win32/user.h"

using PKTOOL::PKLayer;
using PKTOOL::PKPageDocument;

namespace {

// Tops of two stacks linked through m_below: constructing an object pushes it, destroying it pops
// it. Objects must therefore go in the reverse order of their making, or the top would point at a
// destroyed one.
PKFPFilterRecord* g_record = nullptr;
PKFPFilterProcess* g_process = nullptr;

// Page pixels and the pixels of a layer: the layer sits at its position (in its base
// resolution's pixels) and has its own resolution.
struct LayerScale {
  double page = 0, layer = 0, base = 0;
  KxPoint origin;
};

LayerScale ScaleOf(PKPageDocument* page, const PKLayer* layer) {
  LayerScale s;
  s.page = page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 0;
  s.layer = layer->GetResolution();
  s.base = layer->GetBaseResolution();
  s.origin = layer->GetPosition();
  // The order of the fallbacks matters: base may take over page, which must have its own fallback
  // by then. Past the check on the layer's resolution no divisor in the conversions below is zero.
  if (!(s.page > 0)) s.page = s.layer;
  if (!(s.base > 0)) s.base = s.page;
  if (!(s.layer > 0)) PKFPError::Raise(1);
  return s;
}

KxPoint PageToLayer(const LayerScale& s, int x, int y) {
  // With page and base at 600, the layer at 300 and origin.x = 100, page x 500 becomes 500 * 300 /
  // 600 - 100 * 300 / 600 = 200.
  return KxPoint(int(x * s.layer / s.page - s.origin.x * s.layer / s.base),
                 int(y * s.layer / s.page - s.origin.y * s.layer / s.base));
}

KxPoint LayerToPage(const LayerScale& s, int x, int y) {
  // The way back for the same numbers: 100 + 200 * 600 / 300 = 500. Position and pixel are
  // truncated separately, so a round trip need not hit the same pixel at other ratios.
  return KxPoint(int(s.origin.x * s.page / s.base) + int(x * s.page / s.layer),
                 int(s.origin.y * s.page / s.base) + int(y * s.page / s.layer));
}

KxRect PageToLayerRect(const LayerScale& s, const KxRect& r) {
  return KxRect(PageToLayer(s, r.left, r.top), PageToLayer(s, r.right, r.bottom));
}

KxRect LayerToPageRect(const LayerScale& s, const KxRect& r) {
  return KxRect(LayerToPage(s, r.left, r.top), LayerToPage(s, r.right, r.bottom));
}

KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom));
  // Rectangles that don't meet would give right < left; they become all zeros instead.
  if (r.IsRectEmpty()) r.SetRectEmpty();
  return r;
}

// The page's selection when it selects something.
PKTOOL::PKSelectArea* ActiveSelection(PKPageDocument* page, KxRect* bounds) {
  PKTOOL::PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  KxRect r;
  // A selection without a layer or an image counts as none, so callers may use both unchecked.
  // bounds is left alone when the answer is null.
  if (!area || !area->GetLayer() || !area->GetImage() || !area->GetAreaRect(0, &r) || r.IsRectEmpty())
    return nullptr;
  if (bounds) *bounds = r;
  return area;
}

}  // namespace

void PKFPCopyName(char* destination, const char* text) {
  // destination must hold 64 bytes; longer text is cut to 63 characters and a terminator.
  std::snprintf(destination, 64, "%s", text ? text : "");
}

// ---- PKFPProgressBar ----

PKFPProgressBar::PKFPProgressBar(int steps, const char* title) {
  // Without a create hook m_open stays false, and Step and End then do nothing.
  if (!KxProgressBar::s_pCreateProc) return;
  m_open = true;
  KxProgressBar::s_pCreateProc(steps, title ? title : "");
}

PKFPProgressBar::~PKFPProgressBar() { End(); }

void PKFPProgressBar::Step() {
  if (m_open && KxProgressBar::s_pStepProc) KxProgressBar::s_pStepProc();
}

void PKFPProgressBar::End() {
  if (!m_open) return;
  // Cleared first, so End followed by the destructor closes the bar once.
  m_open = false;
  if (KxProgressBar::s_pDestroyProc) KxProgressBar::s_pDestroyProc();
}

// ---- PKFPFilterRecord ----

PKFPFilterRecord::PKFPFilterRecord(PKPageDocument* page, PKLayer* layer)
    : m_below(g_record), m_page(page), m_layer(layer) {
  g_record = this;
}

PKFPFilterRecord::~PKFPFilterRecord() { g_record = m_below; }

PKFPFilterRecord* PKFPFilterRecord::GetCurrent() { return g_record; }

void PKFPFilterRecord::GetHostDataFolder(char* path, int size) const {
  if (!path || size <= 0) return;
  // The framework keeps its data in the user's "Filter" folder.
  KxFilePath folder;
  PKTOOL::pkGetAppHost()->GetDataFolderPath(&folder, PKTOOL::PKAppHost::kFilterDataFolder);
  std::snprintf(path, static_cast<size_t>(size), "%s", folder.GetPathString().GetStr());
}

HWND PKFPFilterRecord::GetMainWindow() const { return ::GetActiveWindow(); }

int PKFPFilterRecord::IsAborted() const {
  if (qzAbort()) return 1;
  // Escape pressed during the run stops it; the key goes no further.
  MSG msg;
  // The first look leaves the message queued, so a key other than Escape stays for its window;
  // only Escape is taken out below.
  if (::PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && msg.wParam == VK_ESCAPE) {
    ::PeekMessageA(&msg, msg.hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    return 1;
  }
  return 0;
}

void PKFPFilterRecord::UpdateView() const {
  if (!m_page) return;
  if (PKTOOL::PKPageServices* services = PKTOOL::pkGetPageServices())
    services->UpdatePageViews(m_page, PKTOOL::PageViewUpdate::Invalidate);
}

// ---- PKFPFilterProcess ----

PKFPFilterProcess::PKFPFilterProcess(const char* prefix, const char* shortName, uint32_t filterId, int kind)
    : m_below(g_process), m_filterId(filterId), m_kind(kind) {
  // A name longer than m_name is cut, not overrun.
  std::snprintf(m_name, sizeof m_name, "%s%s", prefix ? prefix : "", shortName ? shortName : "");
  g_process = this;
}

PKFPFilterProcess::~PKFPFilterProcess() { g_process = m_below; }

PKFPFilterProcess* PKFPFilterProcess::GetCurrent() { return g_process; }

// ---- PKFPFiltering ----

PKFPFiltering::PKFPFiltering() : m_record(PKFPFilterRecord::GetCurrent()) {
  PKFPBuildUnpackTables();
  PKLayer* layer = m_record ? m_record->GetLayer() : nullptr;
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  // Also catches a missing record, since image is null then too; below this line m_record can be
  // used unchecked.
  if (!image) PKFPError::Raise(1);
  m_image.Attach(image, false);
  PKPageDocument* page = m_record->GetPage();

  // Taken before any block is filtered: RestoreImage copies these pixels back for a new pass or an
  // abandoned filter.
  m_snapshot.Create(image->GetWidth(), image->GetHeight(), image->GetBitCount(), image->GetResolution());
  m_snapshot.GetImage()->CopyAll(image);

  // The area in page pixels: the page, cut to the selection's bounds.
  const LayerScale scale = ScaleOf(page, layer);
  KxRect area(0, 0, 0, 0);
  if (page && page->GetPageInfo())
    area = KxRect(0, 0, page->GetPageInfo()->GetPagePixelWidth(), page->GetPageInfo()->GetPagePixelHeight());
  else
    area = LayerToPageRect(scale, KxRect(0, 0, image->GetWidth(), image->GetHeight()));
  KxRect bounds;
  // The selection's layer can have its own resolution and position, so its bounds go through page
  // pixels before they are intersected.
  if (PKTOOL::PKSelectArea* selection = ActiveSelection(page, &bounds))
    area = Intersect(area, LayerToPageRect(ScaleOf(page, selection->GetLayer()), bounds));

  m_info.width = image->GetWidth();
  m_info.height = image->GetHeight();
  m_info.depth = image->GetBitCount();
  // Kept as 16.16 fixed point: 600 dpi is stored as 39321600.
  m_info.resolution = static_cast<int32_t>(image->GetResolution() * 65536.0);
  const KxRect a = PageToLayerRect(scale, area);
  // Where the page's corner lies in layer pixels; negative when the layer starts right of or below
  // it.
  const KxPoint origin = PageToLayer(scale, 0, 0);
  m_info.originX = origin.x;
  m_info.originY = origin.y;
  m_info.left = std::clamp<int32_t>(a.left, 0, m_info.width);
  m_info.right = std::clamp<int32_t>(a.right, 0, m_info.width);
  m_info.top = std::clamp<int32_t>(a.top, 0, m_info.height);
  m_info.bottom = std::clamp<int32_t>(a.bottom, 0, m_info.height);
  // An area empty in one direction is zeroed in both, so testing one direction is enough later, as
  // BuildMask does.
  if (m_info.left >= m_info.right || m_info.top >= m_info.bottom)
    m_info.left = m_info.top = m_info.right = m_info.bottom = 0;

  // Needs the area in m_info, so it can't move further up.
  BuildMask(area);

  const KxRect filterArea(m_info.left, m_info.top, m_info.right, m_info.bottom);
  const int count = image->GetBlockCount(nullptr, nullptr);
  // At least one element is kept even when no block is listed.
  m_blocks.Resize(static_cast<size_t>(std::max(count, 1)));
  int n = 0;
  for (int i = 0; i < count && !filterArea.IsRectEmpty(); ++i) {
    RECT r{};
    // If the area touches only blocks 4, 5 and 8, m_blocks starts 4, 5, 8 and n ends at 3. m_done
    // and m_scan go by the position in this list, not by block number.
    if (image->GetBlockArea(filterArea, i, &r, 1)) m_blocks[n++] = i;
  }
  m_done.Resize(static_cast<size_t>(std::max(n, 1)));
  m_done.Fill(0);
  m_doneCount = 0;
  m_scan = 0;
  m_listed = n;
}

PKFPFiltering::~PKFPFiltering() {
  if (!m_finished) {
    try {
      RestoreImage();
    } catch (...) {
      // Nothing more can be done for the layer from a destructor.
    }
  }
}

void PKFPFiltering::BuildMask(const KxRect& pageArea) {
  PKPageDocument* page = m_record->GetPage();
  KxRect bounds;
  PKTOOL::PKSelectArea* selection = ActiveSelection(page, &bounds);
  // Returning here leaves m_mask without an image, which ProcessBlock takes to mean that the whole
  // area is filtered.
  if (!selection || selection->IsRectFullySelected()) return;
  if (m_info.right <= m_info.left) return;
  PKLayer* maskLayer = selection->GetLayer();
  KxVOffscreen* source = selection->GetImage();
  const LayerScale maskScale = ScaleOf(page, maskLayer);
  const LayerScale layerScale = ScaleOf(page, m_record->GetLayer());
  const KxRect area(m_info.left, m_info.top, m_info.right, m_info.bottom);
  // The area goes from layer pixels through page pixels to the selection's own pixels.
  KxRect src = PageToLayerRect(maskScale, LayerToPageRect(layerScale, area));
  (void)pageArea;

  // As large as the image, because ProcessBlock uses one block index and one rectangle for both.
  m_mask.Create(m_info.width, m_info.height, 1, m_image.GetImage()->GetResolution());
  KxVOffscreen* mask = m_mask.GetImage();
  KxVOffscreenAutoLock sourceLock(source, 0);
  if (source->GetResolution() == m_image.GetImage()->GetResolution()) {
    int dx = area.left, dy = area.top;
    // A part of the area left of the selection image has no source pixels, so the copy starts
    // further right: src.left = -20 with area.left = 0 gives dx = 20 and src.left = 0.
    if (src.left < 0) {
      dx -= src.left;
      src.left = 0;
    }
    if (src.top < 0) {
      dy -= src.top;
      src.top = 0;
    }
    src.right = std::min<LONG>(src.right, source->GetWidth());
    src.bottom = std::min<LONG>(src.bottom, source->GetHeight());
    if (!src.IsRectEmpty()) mask->Copy(dx, dy, src.Width(), src.Height(), source, src.left, src.top, 0);
    return;
  }
  // Another resolution: nearest neighbour.
  const int64_t sx = (int64_t(src.right - src.left) * 65536) / area.Width();
  const int64_t sy = (int64_t(src.bottom - src.top) * 65536) / area.Height();
  PKFPProgressBar progress(mask->GetBlockCount(nullptr, nullptr), "");
  const int count = mask->GetBlockCount(nullptr, nullptr);
  PKFPBlockImage view;
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (mask->GetBlockArea(area, i, &r, 1)) {
      PKFPBlock block(&m_mask, i, 1);
      view.Attach(block, KxRect(r.left, r.top, r.right, r.bottom), 0);
      for (int y = r.top; y < r.bottom; ++y) {
        const int64_t ty = ((int64_t(y - area.top) * sy) >> 16) + src.top;
        uint8_t* out = view.PixelAt(r.left, y);
        for (int x = r.left; x < r.right; ++x, ++out) {
          const int64_t tx = ((int64_t(x - area.left) * sx) >> 16) + src.left;
          // Positions outside the selection image are skipped, and out still advances because it
          // is stepped in the loop header.
          if (tx < 0 || ty < 0 || tx >= source->GetWidth() || ty >= source->GetHeight()) continue;
          source->MoveCursor(int(tx), int(ty));
          *out = source->Get1BitColor() ? 1 : 0;
        }
      }
      view.WriteBack(block);
    }
    progress.Step();
  }
}

void PKFPFiltering::RestoreImage() {
  if (m_image.GetImage() && m_snapshot.GetImage()) m_image.GetImage()->CopyAll(m_snapshot.GetImage());
}

void PKFPFiltering::DescribeParams(PKFPParam&) {}
void PKFPFiltering::LoadParams(const PKFPParam&, int) {}
void PKFPFiltering::SaveParams(PKFPParam&) {}
// The 0 answers that no value was changed; a filter with settings overrides what it needs.
int PKFPFiltering::SetValue(int, int32_t) { return 0; }
int PKFPFiltering::SetPair(int, int32_t, int32_t) { return 0; }

void PKFPFiltering::SetCenterFromPixels(const POINT& point) {
  PKPageDocument* page = m_record ? m_record->GetPage() : nullptr;
  const double r = page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 0;
  if (!(r > 0)) return;
  // 1664614.4 is 25.4 * 65536, millimetres per inch in 16.16. Pixel 300 at 600 dpi becomes 832307.
  SetCenterMM(static_cast<int32_t>(point.x / r * 1664614.4), static_cast<int32_t>(point.y / r * 1664614.4));
}

void PKFPFiltering::GetCenterInPixels(POINT& out) {
  PKPageDocument* page = m_record ? m_record->GetPage() : nullptr;
  // Without a page resolution r is 0 and the point comes out as (0, 0).
  const double r = page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 0;
  int32_t x = 0, y = 0;
  GetCenterMM(x, y);
  out.x = static_cast<LONG>(r * x * 6.007397268700787e-7);
  out.y = static_cast<LONG>(r * y * 6.007397268700787e-7);
}

void PKFPFiltering::DrawCenterMark(HDC dc, const POINT& p) {
  KxGdi gdi(dc);
  // Two crossing diagonals reaching 3 pixels to each side of p.
  gdi.DrawLine2(p.x - 3, p.y - 3, p.x + 3, p.y + 3, 2, 255);
  gdi.DrawLine2(p.x + 3, p.y - 3, p.x - 3, p.y + 3, 2, 255);
}

void PKFPFiltering::BeginPass() {
  // Blocks already done are kept, which lets Run continue a preview. With none done the pass
  // starts from the copied image, so that a filter isn't applied on top of its own earlier result.
  if (m_doneCount != 0) return;
  RestoreImage();
  m_scan = 0;
  m_done.Fill(0);
}

void PKFPFiltering::ProcessBlock(int blockIndex) {
  KxVOffscreen* image = m_image.GetImage();
  RECT r{};
  const KxRect area(m_info.left, m_info.top, m_info.right, m_info.bottom);
  // The block is cut to the filter's area; pixels of the block outside it aren't handed to the
  // filter.
  if (!image->GetBlockArea(area, blockIndex, &r, 1)) return;
  const KxRect part(r.left, r.top, r.right, r.bottom);
  if (m_mask.GetImage()) {
    PKFPBlock maskBlock(&m_mask, blockIndex, 0);
    // A block without selected pixels keeps its image as it is; the callers still count it as
    // done.
    if (!maskBlock.HasPixels()) return;
    PKFPBlock block(&m_image, blockIndex, 1);
    m_workView.Attach(block, part, 1);
    m_maskView.Attach(maskBlock, part, 1);
    FilterMaskedBlock(m_workView, m_maskView);
    // The result goes back only after the filter has returned, so an exception from it skips this
    // step.
    m_workView.WriteBack(block);
    return;
  }
  PKFPBlock block(&m_image, blockIndex, 1);
  m_workView.Attach(block, part, 1);
  FilterBlock(m_workView);
  m_workView.WriteBack(block);
}

void PKFPFiltering::LoadLastParams() {
  PKFPFilterProcess* process = PKFPFilterProcess::GetCurrent();
  if (!process) return;
  try {
    PKFPParam block;
    // LoadParams is virtual, so this belongs in the concrete filter's constructor; called while
    // this base class is being constructed, it would reach the empty version above.
    if (process->ReadFile(block, "param.fpf")) LoadParams(block, 1);
  } catch (...) {
    // A damaged file leaves the filter's defaults.
  }
}

uint32_t PKFPFiltering::GetFilterId() const {
  PKFPFilterProcess* process = PKFPFilterProcess::GetCurrent();
  return process ? process->GetFilterId() : 0;
}

int PKFPFiltering::Run() {
  PKFPFilterProcess* process = PKFPFilterProcess::GetCurrent();
  try {
    PKFPParam block;
    // Stored before the first block, so the values are kept even when the user stops the run.
    SaveParams(block);
    if (process) process->WriteFile(block, "param.fpf");
  } catch (...) {
    // The last used values are a convenience; the run goes on without them.
  }
  BeginPass();
  char title[64] = {};
  PKFPCopyName(title, process ? process->GetTitle() : "");
  PKFPProgressBar progress(m_listed, title);
  // Brings the bar level with the preview: with 12 blocks listed and 3 done, 3 steps come here and
  // 9 in the loop.
  for (int i = 0; i < m_doneCount; ++i) progress.Step();
  for (int i = m_scan; i < m_listed; ++i) {
    // m_scan is the position finished last, not the next one, so a continued run meets a done
    // block first.
    if (m_done[i]) continue;
    ProcessBlock(m_blocks[i]);
    m_done[i] = 1;
    m_scan = i;
    ++m_doneCount;
    progress.Step();
    // Asked between blocks, so at least one block is processed per call that has work left. The
    // blocks done so far stay filtered and counted; a stop after the last block also answers 0.
    if (m_record && m_record->IsAborted()) {
      progress.End();
      return 0;
    }
    if (m_record) m_record->UpdateView();
  }
  progress.End();
  return 1;
}

void PKFPFiltering::PreviewStep() {
  // Once all listed blocks are done, or when none is listed, a call does nothing.
  if (m_doneCount >= m_listed) return;
  BeginPass();
  for (int i = m_scan; i < m_listed; ++i) {
    if (m_done[i]) continue;
    ProcessBlock(m_blocks[i]);
    m_done[i] = 1;
    m_scan = i;
    ++m_doneCount;
    // One block per call, which lets the caller handle other work between steps.
    return;
  }
  // Reached when no undone block is left from m_scan on; the full count makes later calls return
  // at once.
  m_doneCount = m_listed;
  m_scan = m_listed;
}

bool PKFPFiltering::ClipToArea(KxRect& rect) const {
  // rect is changed in place and is all zeros when the answer is false.
  rect = Intersect(rect, KxRect(m_info.left, m_info.top, m_info.right, m_info.bottom));
  return !rect.IsRectEmpty();
}
