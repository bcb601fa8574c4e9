// The base of the undo items that belong to one layer's drawing: the layer
// they concern (by id and, when a creator sets it, by file) and the rectangle
// (layer pixels) the drawing touched.
#pragma once

#include "KxFilePath.h"
#include "KxRect.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKDoItemDraw : public PKDoItem {
public:
  explicit PKDoItemDraw(int kind = kKindDraw) : PKDoItem(kind) {}

  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }
  int RefersToFile(const KxFilePath& path) const override { return !m_file.IsEmpty() && path == m_file; }
  void RenameFile(const KxFilePath& oldPath, const KxFilePath& newPath) override;
  int IsDrawItem() const override { return 1; }

  // Widens the changed rectangle by rect (becomes rect while it is empty).
  void AddChangedRect(const KxRect& rect);
  const KxRect& GetChangedRect() const { return m_changed; }
  void SetLayerId(int id) { m_layerId = id; }
  int GetLayerId() const { return m_layerId; }
  void SetFilePath(const KxFilePath& path) { m_file = path; }

protected:
  KxFilePath m_file;
  int m_layerId = -1;
  KxRect m_changed;
};

}  // namespace PKTOOL
