// What the two aligning dialogs of selected ruler sides share. Each side is
// an entry: its ruler object and the index of the side's first vertex, or -1
// for a whole ellipse ruler, whose side is one of its axes. Preparing takes a
// clone of every entry's object and the layers' rulers as they were for the
// pending undo group; every change of the dialog lays the sides out again
// from the ends taken at preparation and shows the result on the rulers at
// once. OK keeps the result as one undo step of the page, Cancel puts every
// object back from its clone. One long-lived instance of each dialog, run as
// a looped modeless dialog while the page view stays live.
#pragma once

#include <memory>
#include <vector>

#include "KxPointD.h"
#include "KxTArray.h"
#include "PKWModelessDlg.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKDoItemRuler;
class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;
class PKRulerObject;

class PKWRulerAlignDlgBase : public PKWModelessDlg {
public:
  enum : int { kSwapBaseId = 1251, kMajorAxisId = 1569, kMinorAxisId = 1570 };

  PKWRulerAlignDlgBase();
  ~PKWRulerAlignDlgBase() override;

  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The page whose history takes the finished step; null: the view's page,
  // else the active page.
  PKPageDocument* m_targetDocument = nullptr;

  struct Entry {
    PKRulerObject* object = nullptr;  // not owned
    int index = -1;                   // first vertex of the side; -1: an ellipse
    std::unique_ptr<PKRulerObject> clone;
    KxPointD start[2];  // the side's ends at preparation (ruler units)
    KxPointD ends[2];   // their working copies
  };
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  const Entry& GetEntry(int index) const { return m_entries[index]; }
  int GetBaseIndex() const { return m_base; }
  // 1: an ellipse's major axis is its side, 0: the minor axis.
  int GetEllipseChoice() const { return m_ellipseMajor; }
  // The undo group OK would hand over; null when none is pending.
  const PKDoItemMulti* GetPendingGroup() const { return m_pending.get(); }

  // The next entry becomes the base (after the last, the first) and the
  // sides are laid out again.
  void SwapBase();
  // Every object back from its clone, the sides taken again with the axis
  // choice (the base kept), and laid out again.
  void SetEllipseChoice(int major);
  // Drops the pending group, the entries, the layers and the view: after a
  // run the dialog keeps nothing of the page.
  void Release();

protected:
  // Stores the view, the layers and the entries, clones the objects, opens
  // the pending group named by the string and chooses the base.
  void PrepareEntries(const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
                      const KxTArray<int>& indices, PKPageEditViewBase* view, uint32_t undoName);
  // Lays the sides out from their preparation ends and shows the result.
  virtual void Arrange(int refreshFrames) = 0;
  // Takes every entry's side ends from its object into start.
  void CollectSides();
  // The base side's direction in whole degrees (0 to 359, counter-clockwise
  // with y down) and whether it counts as horizontal.
  int BaseDegrees() const;
  static bool IsHorizontalDegrees(int degrees);
  // The working ends put on the objects: a side moves its two vertices, an
  // ellipse is placed at the middle of its ends turned to degrees (its own
  // side's direction for the base entry).
  void ApplyEnds(double ellipseDegrees);
  // Frame-line layers draw their frames again (when asked) and the view shows the rulers.
  void Refresh(int refreshFrames);
  PKPageDocument* TargetDocument() const;

  PKPageEditViewBase* m_view = nullptr;  // not owned
  std::vector<PKLayer*> m_layers;        // not owned
  std::vector<Entry> m_entries;
  int m_base = 0;
  int m_ellipseMajor = 0;
  std::unique_ptr<PKDoItemMulti> m_pending;
  std::vector<PKDoItemRuler*> m_items;  // the pending group's children, one per layer
  int m_ready = 0;
};

}  // namespace PKTOOL
