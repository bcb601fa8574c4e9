// The layer folder (type kLayerFolder) the user makes in the layer palette, and
// base of the text folder and of the raster kinds that hold rulers. Folders
// live in the flat layer array: a folder's members are the entries directly
// below it with a greater folder depth and the same role kind.
#pragma once

#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKLayerArray;

class PKFolderLayer : public PKBitmapLayer {
public:
  PKFolderLayer();
  ~PKFolderLayer() override;

  uint32_t GetRoleKind() const override;
  // Also sets the draw-own-image flag: 0 for raster and mask roles, else 1.
  void SetRoleKind(uint32_t kind) override;
  void SetVisible(int visible) override;
  void SetLocked(int locked) override;
  int GetKindIconIndex() const override;
  void SetSelected(int selected) override;
  int SearchPolygon(const KxPoint* points, int count) override;
  void UpdateExtent() override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  void CreateImage(int width, int height, int depth, double resolution, const char* name) override;
  int IsOpen() const override { return m_open; }
  int IsTemporarilyShown() const override { return m_temporarilyShown; }
  void SetTemporarilyShown(int shown) { m_temporarilyShown = shown; }
  virtual int ToggleOpenInArray(PKLayerArray*) { return ToggleOpen(); }
  virtual int ToggleOpen();
  int GetFolderKindCode() const { return 2; }

protected:
  void ReadFolderData(KxArchive& ar);
  void WriteFolderData(KxArchive& ar);

  int32_t m_open = 1;
  int32_t m_temporarilyShown = 0;
};

}  // namespace PKTOOL
