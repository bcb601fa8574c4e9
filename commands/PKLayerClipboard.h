// The program's layer clipboard as the edit commands use it: whole layers cut
// or copied from a page, with the copied area, the source page's base
// resolution and its geometry. The application core keeps the one clipboard
// of the process and hands it out through the command host; the commands
// never reach the system clipboard.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;
class PKPageInfo;

class PKLayerClipboard {
public:
  virtual ~PKLayerClipboard() = default;
  // Starts a new copy: area and resolution zero, the source page's geometry,
  // the previous layers deleted.
  virtual void Reset(const PKPageInfo& pageInfo) = 0;
  // Takes ownership; the layer is pointed at the clipboard's page geometry.
  virtual void Add(PKLayer* layer) = 0;
  virtual int GetItemCount() const = 0;
  // Item 0 is the topmost layer copied.
  virtual PKLayer* GetItem(int index) const = 0;
  // The largest output resolution of the items; 0 when empty.
  virtual double GetMaxResolution(int forOutput) const = 0;
  virtual bool HasPanelLayer() const = 0;
  virtual bool HasMaskLayer() const = 0;
  // The selection's bounds when copied (page pixels at the source's base
  // resolution) and that resolution.
  virtual KxRect GetArea() const = 0;
  virtual void SetArea(const KxRect& area) = 0;
  virtual double GetResolution() const = 0;
  virtual void SetResolution(double resolution) = 0;
};

}  // namespace PKTOOL
