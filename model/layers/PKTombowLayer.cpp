#include "PKTombowLayer.h"

#include <algorithm>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxPaintBehind.h"
#include "PKDoItemTombowLayerSetting.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"
#include "PKUndoReceiver.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kSettingsHistoryText = 17054;  // "change layer settings"
constexpr int kCodeOutside = 1, kCodeCropMark = 2, kCodeFrame = 3;

// Colour words written into page images of any depth. 2-bit images take the
// nearest of their values; 1- and 8-bit ones convert the word themselves.
uint32_t ReadWord(KxVOffscreen* image) {
  return image->GetBitCount() >= 16 ? image->GetColor() : image->Get32BitColor();
}

void WriteWord(KxVOffscreen* image, uint32_t color) {
  switch (image->GetBitCount()) {
    case 2: image->Set2BitColor(KxVOffscreen::QZCOLORREFtoBYTE2(color)); break;
    case 16: case 24: case 32: image->SetColor(color); break;
    default: image->Set32BitColor(color); break;
  }
}

// The destination d keeps what it covers; the colour m fills the room left.
uint32_t BlendBehind(uint32_t d, uint32_t m) { return kxPaintBehind(d, d >> 24, m); }

}  // namespace

PKTombowLayer::PKTombowLayer() {
  m_typeCode = kLayerTombow;
  m_roleKind = kLayerTemplate;  // kept with the template layers in the layer array
  m_drawable = 0;
  m_outputAttribute = 0;
  m_lockable = 0;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_active = 0;
  m_colorMode = 1;
  m_drawOwnImage = 1;
}

PKTombowLayer::~PKTombowLayer() { delete m_pending; }

void PKTombowLayer::Setup(const char* name) {
  m_typeCode = kLayerTombow;
  const double res = m_pageInfo ? m_pageInfo->GetBaseResolution() : (m_resolution > 0 ? m_resolution : 600.0);
  m_resolution = res;
  SetName(name ? name : "");
  SetPositionLengths(KxLength(0.0, KxLength::kUnitMillimeter, res), KxLength(0.0, KxLength::kUnitMillimeter, res));
}

// ---------------------------------------------------------------------------
// Settings edit: one undo record spans a dialog session.

void PKTombowLayer::DiscardPendingSettings() {
  delete m_pending;
  m_pending = nullptr;
}

void PKTombowLayer::BeginSettingsEdit() {
  DiscardPendingSettings();
  auto item = std::make_unique<PKDoItemTombowLayerSetting>();
  item->SetNameById(kSettingsHistoryText);
  if (m_pageInfo) {
    item->SetBefore(m_id, *m_pageInfo);
  } else {
    item->SetBefore(m_id, PKPageInfo());
  }
  m_pending = item.release();
}

// commit 1: the change is final; with a window the pending record gets the new
// state and goes to the window's undo manager. commit 0 with a window: the
// dialog was cancelled, the record is dropped. commit 0 without a window: a
// live preview, the record stays pending.
int PKTombowLayer::ApplySettings(const PKPageInfo& info, int commit, PKUndoReceiver* window) {
  int changed = 0;
  if (m_pageInfo) {
    PKPageInfo& page = *m_pageInfo;
    changed = page.GetFinishDimensions() != info.GetFinishDimensions() ||
              page.GetEffectiveFinishWidth() != info.GetEffectiveFinishWidth() ||
              page.GetEffectiveFinishHeight() != info.GetEffectiveFinishHeight() ||
              page.GetEffectiveBleed() != info.GetEffectiveBleed() ||
              page.GetEffectiveFrameWidth() != info.GetEffectiveFrameWidth() ||
              page.GetEffectiveFrameHeight() != info.GetEffectiveFrameHeight() ||
              page.GetFrameOffset() != info.GetFrameOffset() || page.GetUnit() != info.GetUnit();
    const int on = info.GetFinishDimensions();
    page.SetFinishDimensions(on);
    page.SetFinishSize(info.GetEffectiveFinishWidth(), on ? info.GetFinishHeight() : info.GetPageHeight());
    page.SetBleed(info.GetEffectiveBleed());
    page.SetFrameSize(info.GetEffectiveFrameWidth(), on ? info.GetFrameHeight() : info.GetPageHeight());
    page.SetFrameOffset(info.GetFrameOffset());
    page.SetUnit(info.GetUnit());
  }
  if (commit == 1) {
    PushModify();
    if (window && m_pending) {
      if (m_pageInfo) m_pending->SetAfter(*m_pageInfo);
      PKDoItemTombowLayerSetting* item = m_pending;
      m_pending = nullptr;
      window->AddItem(item);
    }
  } else if (window) {
    DiscardPendingSettings();
  }
  return changed;
}

// ---------------------------------------------------------------------------
// Mark image into a page image.

namespace {

// Walks the mark image's existing blocks inside the rectangle (missing blocks
// hold only code 0) and calls fn(code, x, y) for every non-zero pixel with the
// page image's cursor standing on it.
template <typename Fn>
void ForEachMark(KxVOffscreen* marks, KxVOffscreen* page, KxRect rect, Fn fn) {
  rect.left = std::max<LONG>(rect.left, 0);
  rect.top = std::max<LONG>(rect.top, 0);
  rect.right = std::min<LONG>(rect.right, std::min(marks->GetWidth(), page->GetWidth()));
  rect.bottom = std::min<LONG>(rect.bottom, std::min(marks->GetHeight(), page->GetHeight()));
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  KxVOffscreenAutoLock markLock(marks, 0);
  KxVOffscreenAutoLock pageLock(page, 1);
  constexpr int E = KxVOffscreen::kBlockEdge;
  for (int by = rect.top / E * E; by < rect.bottom; by += E) {
    for (int bx = rect.left / E * E; bx < rect.right; bx += E) {
      if (!marks->GetBlockExist(bx, by)) continue;
      const int x0 = std::max<int>(bx, rect.left), x1 = std::min<int>(bx + E, rect.right);
      const int y0 = std::max<int>(by, rect.top), y1 = std::min<int>(by + E, rect.bottom);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          marks->MoveCursor(x, y);
          const int code = marks->Get8BitColor();
          if (code == 0) continue;
          page->MoveCursor(x, y);
          fn(code);
        }
      }
    }
  }
}

bool CanDraw(const PKLayer& layer, const KxVOffscreen* marks, const KxVOffscreen* page) {
  return page && marks && layer.GetOpacity() != 0 && layer.IsVisible() &&
         marks->GetResolution() == page->GetResolution();
}

}  // namespace

void PKTombowLayer::DrawInto(KxVOffscreen* pageImage, PKPageViewBase*, const PKDrawRequest& request) {
  if (!CanDraw(*this, m_image, pageImage)) return;
  const uint32_t main = m_mainColor;
  const bool twoBit = pageImage->GetBitCount() == 2;
  const KxRect rect(request.left, request.top, request.right, request.bottom);
  if (request.word3 == 1) {
    ForEachMark(m_image, pageImage, rect, [&](int code) {
      if (code == kCodeCropMark || code == kCodeFrame) WriteWord(pageImage, main);
    });
    return;
  }
  ForEachMark(m_image, pageImage, rect, [&](int code) {
    if (code == kCodeCropMark) {
      WriteWord(pageImage, main);
    } else if (code == kCodeOutside) {
      // Masked outside: nothing further may show through.
      if (twoBit) {
        if (pageImage->Get2BitColor() == 0) WriteWord(pageImage, 0xFFFFFFFFu);
      } else {
        WriteWord(pageImage, ReadWord(pageImage) | 0xFF000000u);
      }
    }
  });
}

void PKTombowLayer::BlendBasicFrameInto(KxVOffscreen* pageImage, PKPageViewBase*, const PKDrawRequest& request) {
  if (!CanDraw(*this, m_image, pageImage)) return;
  const uint32_t main = m_mainColor;
  const bool twoBit = pageImage->GetBitCount() == 2;
  const KxRect rect(request.left, request.top, request.right, request.bottom);
  ForEachMark(m_image, pageImage, rect, [&](int code) {
    if (code != kCodeFrame) return;
    if (twoBit) {
      if (pageImage->Get2BitColor() == 0) WriteWord(pageImage, main);
    } else {
      WriteWord(pageImage, BlendBehind(ReadWord(pageImage), main));
    }
  });
}

}  // namespace PKTOOL
