/*
 * Adds a list of seed records to the inherited raster layer and keeps it in step when the layer is
 * moved, copied, saved, loaded or released; those overrides run the inherited step first and then
 * treat the seeds. Seeds are in base-resolution pixels while moves arrive in high-resolution ones,
 * so both move methods go through SeedOffset. Both copy methods share CopySeedsTo, and writing and
 * reading must agree on one record layout.
 */
#include "PKSelectAreaLayer.h"

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"

namespace PKTOOL {

namespace {
// Stored size of one seed: four int32_t fields, 4 * 4 = 16 bytes. It must change together with the
// fields WriteClassData writes, because the count check on reading divides by it.
constexpr uint32_t kSeedBytes = 16;
}

PKSelectAreaLayer::PKSelectAreaLayer() {
  m_typeCode = kLayerSelectArea;
  m_colorDisplayCapable = 0;
  m_drawOwnImage = 1;
  m_opacity = 128;
  m_outputAttribute = 3;
  m_colorMode = 1;
}

PKSelectAreaLayer::~PKSelectAreaLayer() = default;

// Scales by base / high and cuts toward zero: with base 150 and high 600, (40, -10) becomes (10,
// -2). Without page info or a positive high resolution the offset comes back unscaled.
KxPoint PKSelectAreaLayer::SeedOffset(KxPoint offset) const {
  const PKPageInfo* info = GetPageInfo();
  if (!info || info->GetHighResolution() <= 0) return offset;
  const double base = info->GetBaseResolution(), high = info->GetHighResolution();
  return KxPoint(int(base * offset.x / high), int(base * offset.y / high));
}

void PKSelectAreaLayer::MoveBy(KxPoint offset) {
  PKBitmapFolderLayer::MoveBy(offset);
  const KxPoint d = SeedOffset(offset);
  for (int i = 0; i < m_seeds.GetSize(); ++i) {
    m_seeds[i].x += d.x;
    m_seeds[i].y += d.y;
  }
}

void PKSelectAreaLayer::MoveMarkedSeedsBy(KxPoint offset) {
  const KxPoint d = SeedOffset(offset);
  for (int i = 0; i < m_seeds.GetSize(); ++i) {
    if (m_seeds[i].mark != 1) continue;
    m_seeds[i].x += d.x;
    m_seeds[i].y += d.y;
  }
}

void PKSelectAreaLayer::AddSeed(int x, int y, int mark, int value) {
  _SEEDPOSINFO seed;
  seed.x = x, seed.y = y, seed.mark = mark, seed.value = value;
  m_seeds.Add(seed);
}

int PKSelectAreaLayer::CountMarkedSeeds() const {
  int n = 0;
  for (int i = 0; i < m_seeds.GetSize(); ++i) n += m_seeds[i].mark == 1;
  return n;
}

void PKSelectAreaLayer::RemoveMarkedSeeds() {
  // Runs from the end, because a removal shifts the later seeds down and a forward walk would skip
  // the next one.
  for (int i = m_seeds.GetSize() - 1; i >= 0; --i)
    if (m_seeds[i].mark == 1) m_seeds.RemoveAt(i);
}

void PKSelectAreaLayer::CopySeedsTo(PKLayer* copy) const {
  // A null copy or one of another type is left alone.
  auto* layer = dynamic_cast<PKSelectAreaLayer*>(copy);
  if (!layer) return;
  layer->ClearSeeds();
  for (int i = 0; i < m_seeds.GetSize(); ++i) {
    _SEEDPOSINFO seed;
    GetSeed(&seed, i);
    layer->AddSeed(seed.x, seed.y, seed.mark, seed.value);
  }
}

PKLayer* PKSelectAreaLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                      const char* nameSuffix) {
  PKLayer* copy = PKBitmapFolderLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  CopySeedsTo(copy);
  return copy;
}

PKLayer* PKSelectAreaLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                                             const char* nameSuffix) {
  PKLayer* copy = PKBitmapFolderLayer::CloneForDocument(withImage, target, whiteArea, nameSuffix);
  CopySeedsTo(copy);
  return copy;
}

void PKSelectAreaLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (view && view->outputPreviewMode != 0) return;
  PKBitmapFolderLayer::DrawInto(destination, view, request);
}

void PKSelectAreaLayer::ReleaseImage() {
  PKBitmapFolderLayer::ReleaseImage();
  ClearSeeds();
}

void PKSelectAreaLayer::WriteClassData(KxArchive& ar) {
  PKBitmapFolderLayer::WriteClassData(ar);
  ar.BeginSection();
  ar << int32_t(m_seeds.GetSize());
  for (int i = 0; i < m_seeds.GetSize(); ++i)
    ar << m_seeds[i].x << m_seeds[i].y << m_seeds[i].mark << m_seeds[i].value;
  ar.EndSection();
}

void PKSelectAreaLayer::ReadClassData(KxArchive& ar) {
  PKBitmapFolderLayer::ReadClassData(ar);
  // Cleared before the size test, so a section too short for a count leaves an empty list and not
  // the former seeds.
  ClearSeeds();
  ar.BeginSection();
  if (ar.GetRemainingSectionSize() >= 4) {
    // With 40 bytes left after the count, 40 / 16 = 2 whole seeds fit, so a count of 3 throws
    // before a seed is added.
    int32_t n = 0;
    ar >> n;
    // The count is checked against what the section still holds.
    if (n < 0 || uint32_t(n) > ar.GetRemainingSectionSize() / kSeedBytes) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    for (int32_t i = 0; i < n; ++i) {
      _SEEDPOSINFO seed;
      ar >> seed.x >> seed.y >> seed.mark >> seed.value;
      m_seeds.Add(seed);
    }
  }
  ar.EndSection();
}

}  // namespace PKTOOL
