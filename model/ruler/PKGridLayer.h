// Grid layer (type 2048): a square drawing grid over the page. Lines run at a
// fixed interval from the origin (the layer's position), every divisions-th
// one a main line in the layer's main colour and the lines between in its sub
// colour. The page view draws it over the page at any zoom, thinned so that
// neighbouring lines keep at least 8 screen pixels apart; output draws it into
// a 2-bit image of its own, made for the output and dropped after it. Settings
// change in a bracket: BeginSettingsChange opens one undo step, ApplySettings
// previews, then either commits the step or drops it.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKLayer.h"

namespace PKTOOL {

class PKBitmap;
class PKDoItem;
class PKDoItemGridLayerSetting;

// What a new grid starts from.
struct PKGridSetupInfo {
  KxLength originX;
  KxLength originY;
  KxLength interval;
  int32_t divisions = 0;
  KxString name;
};

// A grid's settings as the settings page and the undo step keep them.
struct PKGridSettings {
  KxLength originX;
  KxLength originY;
  KxLength interval;
  int32_t divisions = 0;
};

// Where a finished settings change goes: the history of the grid's page.
class PKGridUndoTarget {
public:
  virtual ~PKGridUndoTarget() = default;
  // Takes the item.
  virtual void AddSettingsUndoItem(PKDoItem* item) = 0;
};

struct PKGridApplyInfo {
  int32_t moveOrigin = 0;  // 1: take the origin below
  KxLength originX;
  KxLength originY;
  KxLength interval;
  int32_t divisions = 0;
  int32_t commit = 0;                 // 1: the change is final
  PKGridUndoTarget* page = nullptr;   // the edited page; null while previewing
};

class PKGridLayer : public PKLayer {
public:
  PKGridLayer();
  ~PKGridLayer() override;

  // Moves the origin by an offset in pixels of the page's high resolution.
  void MoveBy(KxPoint offset) override;
  // Composites the output image (RenderGridImage) into a page image over the
  // request's rectangle.
  void DrawInto(KxVOffscreen* target, PKPageViewBase* view, const PKDrawRequest& request) override;
  // Draws the lines into the view's display bitmap, when it has one.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // The same into a bitmap, within an update rectangle of bitmap pixels.
  void DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update);
  // The layer's section of its file: the interval (value, unit, resolution)
  // and the divisions, none for a grid never set up. Settings that cannot be
  // drawn are refused as a format error; a grid read without settings takes
  // the page's usual 10 mm in four divisions.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  int HasLayerSettings() const override { return 1; }
  int GetLayerSettingsKind() const override { return 10; }

  // A new grid of the page: the interval and divisions, the page's base
  // resolution, the name, and the origin as the layer's position.
  void Setup(const PKGridSetupInfo& info);
  void DiscardSettingsUndo();
  // Opens the undo step of a settings change with the settings as they are.
  void BeginSettingsChange();
  // Takes the interval and divisions (and with moveOrigin the origin); an
  // interval or division count of 0 or below is refused and changes nothing
  // (answer 0). commit 1 with a page hands the open undo step, completed, to
  // the page; commit 0 with a page drops it; commit 0 without one previews.
  int ApplySettings(const PKGridApplyInfo& info);
  void GetSettings(PKGridSettings& out) const;
  // Sets what undo and redo restore; no check, no view refresh.
  void SetSettings(const PKGridSettings& settings);

  // The step at a zoom (screen pixels per layer pixel) in a unit (0: layer
  // pixels) and the divisions in effect; 0 when the grid is not drawable.
  int ComputeLineStep(double zoom, int unit, double& step, int32_t& divisions) const;
  // Builds the output image for a page image (nothing while hidden).
  void RenderGridImage(const KxVOffscreen* target);

  int32_t GetDivisions() const { return m_divisions; }
  const KxLength& GetInterval() const { return m_interval; }
  KxLength GetOriginX() const;
  KxLength GetOriginY() const;
  // The area the last drawing covered, in layer pixels.
  const double* GetDrawnBounds() const { return m_bounds; }
  PKDoItemGridLayerSetting* GetPendingSettingsUndo() const { return m_pending; }

private:
  void DrawGridIntoImage(KxVOffscreen* image);
  void DrawLineOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update, int vertical, double position,
                      uint32_t color, KxPoint offset, KxPoint bitmapOrigin, double toBase);

  KxLength m_interval{0.0, KxLength::kUnitMillimeter, 0.0};
  int32_t m_divisions = 0;
  double m_bounds[4] = {0, 0, 0, 0};
  PKDoItemGridLayerSetting* m_pending = nullptr;  // owned
};

}  // namespace PKTOOL
