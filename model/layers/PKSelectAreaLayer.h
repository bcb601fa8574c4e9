// Selection layer (kLayerSelectArea): a selection kept as a layer of the page,
// saved with it and turned back into a selection later. It draws as a
// half-transparent raster layer (never in an output preview) and carries a
// list of seed records that is saved, moved and copied with it.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

// One seed: a position in pixels of the page's base resolution, a mark (the
// marked-seed operations look only at mark 1) and a value kept as it is.
struct _SEEDPOSINFO {
  int32_t x = 0;
  int32_t y = 0;
  int32_t mark = 0;
  int32_t value = 0;
};

class PKSelectAreaLayer : public PKBitmapFolderLayer {
public:
  PKSelectAreaLayer();
  ~PKSelectAreaLayer() override;

  void MoveBy(KxPoint offset) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKBitmapLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                            const char* nameSuffix) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  void ReleaseImage() override;

  // ---- Seeds (indices are trusted: 0 <= index < count) ----
  void MoveMarkedSeedsBy(KxPoint offset);
  void ClearSeeds() { m_seeds.SetSize(0); }
  void AddSeed(int x, int y, int mark, int value);
  void GetSeed(_SEEDPOSINFO* out, int index) const { *out = m_seeds[index]; }
  void SetSeed(const _SEEDPOSINFO& seed, int index) { m_seeds[index] = seed; }
  void SetSeedMark(int index, int mark) { m_seeds[index].mark = mark; }
  // The seed list needs no lock in memory: the records are left as they are.
  void TouchSeeds(int, int) {}
  int CountMarkedSeeds() const;
  int GetSeedCount() const { return m_seeds.GetSize(); }
  void RemoveMarkedSeeds();
  void SetSeedCount(int n) { m_seeds.SetSize(n); }

private:
  // A move at the page's high resolution in base-resolution pixels.
  KxPoint SeedOffset(KxPoint offset) const;
  void CopySeedsTo(PKLayer* copy) const;

  KxTArray<_SEEDPOSINFO> m_seeds;
};

}  // namespace PKTOOL
