// The program's own layer clipboard, independent of the system clipboard:
// layers cut or copied from a page, with the copied area and the geometry and
// base resolution of the page they came from. One per process, made on first
// use; the application empties it when it terminates. A paste never removes
// the contents, so one copy can be pasted many times.
#pragma once

#include <vector>

#include "KxRect.h"
#include "PKLayerClipboard.h"
#include "PKPageInfo.h"

namespace PKTOOL {

class PKLayer;

class PKClipboard : public PKLayerClipboard {
public:
  static PKClipboard& Instance();

  PKClipboard();
  ~PKClipboard() override;
  PKClipboard(const PKClipboard&) = delete;
  PKClipboard& operator=(const PKClipboard&) = delete;

  // Starts a new copy: area and resolution zero, the source page's geometry,
  // the previous layers deleted.
  void Reset(const PKPageInfo& pageInfo) override;
  // Takes ownership; the layer is given the clipboard's page information.
  void Add(PKLayer* layer) override;
  bool HasItems() const { return !m_items.empty(); }
  int GetItemCount() const override { return (int)m_items.size(); }
  // Throws std::out_of_range for an index outside the list.
  PKLayer* GetItem(int index) const override;
  // The layers held, a group counting its members.
  int GetLayerCount() const;
  // The largest output resolution of the items; 0 when empty.
  double GetMaxResolution(int forOutput) const override;
  bool HasPanelLayer() const override;
  bool HasMaskLayer() const override;
  KxRect GetArea() const override { return m_area; }
  void SetArea(const KxRect& area) override { m_area = area; }
  double GetResolution() const override { return m_resolution; }
  void SetResolution(double resolution) override { m_resolution = resolution; }
  void Clear();

  KxRect m_area;
  double m_resolution = 0.0;
  PKPageInfo m_pageInfo;

private:
  std::vector<PKLayer*> m_items;  // owned
};

}  // namespace PKTOOL
