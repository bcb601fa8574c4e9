// Guide layer (type 1024): infinite horizontal and vertical lines at exact
// lengths from the page's top-left corner, drawn over the page (never into
// output), selected and moved by the object tools, with moves optionally
// pulled onto a step counted from the grid's origin. Each guide is a position,
// a direction (1 vertical: a line at x = position; 0 horizontal) and a
// selected word (1 = selected); the list keeps insertion order.
#pragma once

#include <vector>

#include "KxRect.h"
#include "PKLayer.h"

namespace PKTOOL {

class PKBitmap;

struct PKGuide {
  KxLength position;
  int32_t orientation = 0;  // 1 vertical, 0 horizontal
  int32_t selected = 0;
};

class PKGuideLayer : public PKLayer {
public:
  PKGuideLayer();
  ~PKGuideLayer() override;

  // Locking the layer, directly or through a folder, drops the selection.
  void SetLocked(int locked) override;
  void SetInheritedLock(int locked) override;
  // Moves every guide across its line by an offset in pixels of the page's
  // high resolution.
  void MoveBy(KxPoint offset) override;
  // A copy with the same guides (with withImage 1), named with nameSuffix
  // appended when one is given.
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  // The copy takes the target page's high resolution for its positions.
  using PKLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                            const char* nameSuffix) override;
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  // Draws the guides into the view's display bitmap unless the view shows an
  // output preview or the layer is hidden.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // The layer's section of its file: the guide count, then per guide its
  // position (value, unit, resolution), direction and selected word. Counts,
  // positions and words that no guide can have are refused as format errors.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // Selection by a rectangle of page pixels (base resolution): a guide counts
  // when its pixel position lies within the rectangle's span on its own axis,
  // edges included. Mode 0 selects only those, 1 adds them, 2 removes them;
  // the answer is whether any selected word changed.
  int SelectGuides(const KxRect& rect, int mode);
  int SelectOnly(const KxRect& rect);
  int AddToSelection(const KxRect& rect);
  int RemoveFromSelection(const KxRect& rect);
  int CountSelectedGuides() const;
  // 1 when no guide (no selected guide) lies within the rectangle's span. An
  // empty rectangle is clear of all guides; of the selected ones only when
  // none is selected.
  int IsRectClearOfGuides(const KxRect& rect) const;
  int IsRectClearOfSelectedGuides(const KxRect& rect) const;

  // A new guide layer of the page: the page's high resolution, the name, the
  // count entries appended in order, the position (0, 0).
  void Setup(const PKGuide* entries, int count, const char* name);
  void ClearGuides();
  // Moves every guide (with selectedOnly, every selected guide) by an offset
  // in pixels of the page's high resolution. With snap 1 and a step above 0,
  // each moved position is pulled to the nearest multiple of the step counted
  // from the origin of the grid in the view's layers (from the page's corner
  // when there is none).
  void MoveGuides(KxPoint offset, int selectedOnly, int snap, const KxLength& step, PKPageViewBase* view);
  // Sets the layer up empty with the name, then appends the guides of every
  // layer in order.
  void MergeFromLayers(const std::vector<const PKGuideLayer*>& layers, const char* name);
  void DrawGuidesOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update);

  // Appends a copy of the record as the last guide.
  void AddGuide(const PKGuide& guide);
  // Removes every guide whose selected word is 1, keeping the others' order.
  void DeleteSelectedGuides();
  int GetGuideCount() const { return static_cast<int>(m_guides.size()); }
  const PKGuide& GetGuide(int index) const { return m_guides[index]; }
  // The whole list, as undo saves and restores it.
  const std::vector<PKGuide>& GetGuides() const { return m_guides; }
  void SetGuides(const std::vector<PKGuide>& guides) { m_guides = guides; }

private:
  // The guide's position in page pixels of the base resolution.
  int PixelPosition(const PKGuide& guide) const;
  bool Inside(const PKGuide& guide, const KxRect& rect) const;
  void DeselectAll();

  std::vector<PKGuide> m_guides;
};

}  // namespace PKTOOL
