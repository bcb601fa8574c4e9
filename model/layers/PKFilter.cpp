#include "PKFilter.h"

#include <algorithm>
#include <cstring>

#include "KxAlert.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKPixelConvert.h"
#include "PKRasterEditRecorder.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {
// Effect lines are oversampled up to this resolution.
constexpr double kLowResolutionLimit = 720.0;
}  // namespace

void PKFilter::ImageDeleter::operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }

PKFilter::PKFilter() = default;

PKFilter::~PKFilter() = default;

PKFilter* PKFilter::Create(uint32_t kind) {
  PKFilter* (*make)(uint32_t) = pkServices().makeFilter;
  return make ? make(kind) : nullptr;
}

void PKFilter::Begin(PKBitmapLayer* target, PKBitmapLayer* source, PKFilter* attached, const KxRect& area,
                     double coordinateResolution) {
  m_target = target;
  m_source = source;
  m_attached = attached;
  m_area = area;
  m_coordinateResolution = coordinateResolution;
  m_quality = kFullQuality;
  m_layerResolution = target ? target->GetResolution() : 0.0;
  FreeCopies();
  m_backup.reset();
  KxVOffscreen* image = target ? target->GetImage() : nullptr;
  // A copy of the same depth, size, resolution and blocks in the image
  // memory pool: an empty image gives an empty copy.
  if (image) m_backup.reset(image->CreateAndCopyAll());
  m_undo.reset();
  m_undoLayer = nullptr;
}

void PKFilter::End() {
  if (m_target) m_target->SetResolution(m_layerResolution);
  m_backup.reset();
  FreeCopies();
}

void PKFilter::FreeCopies() {
  m_half.reset();
  m_quarter.reset();
}

void PKFilter::SetPreviewQuality(int quality) {
  if (!m_target) return;
  static constexpr double kDivisor[] = {1.0, 2.0, 4.0};
  if (quality < kFullQuality || quality > kQuarterQuality) return;
  m_target->SetResolution(m_layerResolution / kDivisor[quality]);
  m_quality = quality;
}

KxVOffscreen* PKFilter::ReducedCopy(int quality) {
  ImagePtr& copy = quality == kHalfQuality ? m_half : m_quarter;
  if (copy || !m_backup) return copy.get();
  const int divisor = quality == kHalfQuality ? 2 : 4;
  ImagePtr made(KxVOffscreen::CreateOffscreen(m_backup->GetBitCount()));
  if (!made) return nullptr;
  try {
    made->Create(m_backup->GetVirtualMemory(), m_backup->GetWidth() / divisor, m_backup->GetHeight() / divisor,
                 m_backup->GetResolution() / divisor);
    if (divisor == 2) made->ChangeResolutionHalfAll(m_backup.get());
    else made->ChangeResolutionQuarterAll(m_backup.get());
  } catch (...) {
    // The preview then starts from the image as it is.
    return nullptr;
  }
  copy = std::move(made);
  return copy.get();
}

void PKFilter::RestoreImage() {
  KxVOffscreen* image = m_target ? m_target->GetImage() : nullptr;
  if (!image) return;
  if (m_clearLayer) {
    image->DestroyAllBlock();
    return;
  }
  if (!m_backup) return;
  if (m_target->GetResolution() == m_layerResolution || m_quality == kFullQuality) {
    if (m_backup->GetWidth() == image->GetWidth() && m_backup->GetHeight() == image->GetHeight() &&
        m_backup->GetBitCount() == image->GetBitCount())
      image->CopyAll(m_backup.get());
    return;
  }
  KxVOffscreen* reduced = ReducedCopy(m_quality);
  if (!reduced) return;
  // The reduced preview draws into the image's top-left part at the
  // lowered resolution; nothing of the full image stays beside it.
  image->DestroyAllBlock();
  image->Copy(0, 0, reduced->GetWidth(), reduced->GetHeight(), reduced, 0, 0, 0);
}

KxPoint PKFilter::ToLayerPixels(int x, int y) const {
  if (!m_target || m_coordinateResolution == 0.0) return KxPoint(x, y);
  const double res = m_target->GetResolution();
  const double base = m_target->GetBaseResolution();
  const KxPoint at = m_target->GetPosition();
  const double ox = base == 0.0 ? 0.0 : res * (at.x / base);
  const double oy = base == 0.0 ? 0.0 : res * (at.y / base);
  return KxPoint(pkTruncToInt(x * res / m_coordinateResolution - ox),
                 pkTruncToInt(y * res / m_coordinateResolution - oy));
}

KxRect PKFilter::ToLayerRect(int left, int top, int right, int bottom) const {
  const KxPoint a = ToLayerPixels(left, top);
  const KxPoint b = ToLayerPixels(right, bottom);
  return KxRect(a.x, a.y, b.x, b.y);
}

bool PKFilter::IsLowResolution() const { return m_target && m_target->GetResolution() <= kLowResolutionLimit; }

void PKFilter::BeginUndo(PKPageDocument* page) {
  m_undo.reset();
  m_undoLayer = nullptr;
  PKRasterEditRecorder* (*make)(PKPageDocument*, const char*, int) = pkServices().makeFilterStep;
  if (!make || !page || !m_target) return;
  KxString name;
  GetName(name);
  m_undo.reset(make(page, name.GetStr(), 1));
  if (!m_undo) return;
  m_undoLayer = m_target;
  try {
    m_undo->BeginEdit(m_target);
  } catch (...) {
    // A layer whose state cannot be kept is drawn without an undo step.
    m_undo.reset();
    m_undoLayer = nullptr;
  }
}

bool PKFilter::DrewIntoTarget() const {
  KxVOffscreen* image = m_target ? m_target->GetImage() : nullptr;
  if (!image || !m_backup) return true;
  return pkImagesDiffer(*m_backup, *image);
}

int PKFilter::CommitUndo() {
  std::unique_ptr<PKRasterEditRecorder> undo = std::move(m_undo);
  PKBitmapLayer* layer = m_undoLayer;
  m_undoLayer = nullptr;
  // Lines that landed nowhere (outside the selection, transparent on an
  // empty layer) changed nothing: no step.
  if (!DrewIntoTarget()) return 0;
  if (!undo || !layer) return 1;
  KxRect whole;
  if (KxVOffscreen* image = layer->GetImage()) whole = image->GetRect();
  try {
    undo->FinishEdit(layer, whole);
  } catch (...) {
    // A step that cannot be recorded is dropped; the drawing stays.
  }
  return 1;
}

void PKFilter::SayNothingDrawn(const char* name, int withSelection) {
  KxAlert alert;
  alert.SetAlertID(withSelection ? kAlertLinesOutsideSelection : kAlertLinesChangedNothing, 0, name);
  alert.doAlert(nullptr);
}

bool pkImagesDiffer(KxVOffscreen& a, KxVOffscreen& b) {
  if (a.GetBitCount() != b.GetBitCount() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
    return true;
  KxTArray<RECT> blocks;
  const int count = a.GetBlockArea(KxRect(0, 0, a.GetWidth(), a.GetHeight()), blocks, 0);
  const size_t bytes = static_cast<size_t>(a.GetBlockBytes());
  KxVOffscreenAutoLock lockA(&a, 0), lockB(&b, 0);
  // A block's bytes, or null for a block the image does not hold.
  auto block = [](KxVOffscreen& image, const RECT& r) -> const uint8_t* {
    if (!image.GetBlockExist(r.left, r.top)) return nullptr;
    image.MoveCursor(r.left, r.top);
    KxRect rect;
    uint8_t* address = nullptr;
    return image.GetCurrentBlock(rect, address) ? address : nullptr;
  };
  auto blank = [bytes](const uint8_t* p) { return std::all_of(p, p + bytes, [](uint8_t v) { return v == 0; }); };
  for (int i = 0; i < count; ++i) {
    const uint8_t* pa = block(a, blocks[i]);
    const uint8_t* pb = block(b, blocks[i]);
    if (!pa && !pb) continue;
    // A block one image lacks reads as zero bytes in it.
    if (!pa || !pb) {
      if (!blank(pa ? pa : pb)) return true;
      continue;
    }
    if (std::memcmp(pa, pb, bytes) != 0) return true;
  }
  return false;
}

}  // namespace PKTOOL
