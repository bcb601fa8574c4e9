/*
 * Lays selected ruler sides out against a base side, with a live result that can be undone.
 * PrepareEntries must run first: it clones the objects, records the layers' state in a pending
 * undo group, reads the side ends and picks the base. SwapBase and SetEllipseChoice then call the
 * derived class's Arrange, for which ApplyEnds and Refresh put working ends on the rulers and
 * update the view. OnOK hands the group to the page's history, OnCancel restores from the clones,
 * and both finish with Release.
 */
#include "PKWRulerAlignDlgBase.h"

#include <climits>
#include <cmath>

#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRuler.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindow.h"
#include "PKRulerObject.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 8) gives
// 7 and Wrap(8, 8) gives 0. The count n must not be 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

PKWRulerAlignDlgBase::PKWRulerAlignDlgBase() = default;

PKWRulerAlignDlgBase::~PKWRulerAlignDlgBase() = default;

// The pointers in m_items belong to the pending group and dangle once it is gone, so they are
// cleared with it. The axis choice and m_targetDocument are left as they are for the next run.
void PKWRulerAlignDlgBase::Release() {
  m_pending.reset();
  m_items.clear();
  m_entries.clear();
  m_layers.clear();
  m_view = nullptr;
  m_ready = 0;
}

void PKWRulerAlignDlgBase::PrepareEntries(const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
                                          const KxTArray<int>& indices, PKPageEditViewBase* view, uint32_t undoName) {
  Release();
  m_view = view;
  for (PKLayer* layer : layers) m_layers.push_back(layer);
  // Objects and indices are paired by position; what the longer array has beyond the shorter one
  // is ignored.
  const int count = objects.GetCount() < indices.GetCount() ? objects.GetCount() : indices.GetCount();
  for (int i = 0; i < count; ++i) {
    PKRulerObject* object = objects[i];
    if (!object) continue;
    Entry entry;
    entry.object = object;
    // Any negative index on an ellipse becomes -1, the one value the other methods test for. On
    // other objects it stays negative and the check below drops the entry.
    entry.index = object->IsEllipse() && indices[i] < 0 ? -1 : indices[i];
    // A side index outside the object, or a whole object that is no ellipse, has no side.
    if (entry.index < -1 || entry.index >= object->GetVertexCount() || object->GetVertexCount() < 2 ||
        (entry.index == -1 && !object->IsEllipse()))
      continue;
    // The clone has to be taken before the first Arrange, because Cancel and the axis choice
    // restore from it. An object that yields no clone is left out.
    entry.clone.reset(object->Clone());
    if (!entry.clone) continue;
    m_entries.push_back(std::move(entry));
  }

  m_pending = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadDialogsString(name, undoName);
  m_pending->SetName(name.GetStr());
  for (PKLayer* layer : m_layers) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SetName(name.GetStr());
    item->SaveBefore(layer, nullptr);
    // The group owns the item from the next line on; the plain pointer stays so that OnOK can find
    // the item of m_layers[i] at m_items[i].
    m_items.push_back(item.get());
    m_pending->AddChild(item.release());
  }

  CollectSides();
  // The base is the side selected first (the lowest stamp); an ellipse takes it whenever it comes.
  int lowest = INT_MAX;
  m_base = 0;
  for (int i = 0; i < GetEntryCount(); ++i) {
    const Entry& e = m_entries[i];
    if (e.index == -1) {
      m_base = i;
      lowest = i;
    } else if (const int stamp = e.object->GetSegmentStamp(e.index); stamp < lowest) {
      m_base = i;
      lowest = stamp;
    }
  }
  // With no usable entry the dialog stays inert: SwapBase and SetEllipseChoice arrange nothing,
  // and OK and Cancel only release and close.
  m_ready = GetEntryCount() > 0 ? 1 : 0;
}

// Reads the objects as they stand now, so it may run only while they are unarranged: at
// preparation, or just after they were restored from their clones.
void PKWRulerAlignDlgBase::CollectSides() {
  for (Entry& e : m_entries) {
    const int n = e.object->GetVertexCount();
    int a = 0, b = 0;
    if (e.index == -1) {
      const int k = e.object->GetAxisIndex() < 0 ? 0 : e.object->GetAxisIndex();
      // An ellipse's side joins two opposite vertices. With 8 vertices and axis index 1 the major
      // axis runs from vertex 1 to 5; the minor axis starts a quarter earlier, at -1 wrapped to 7,
      // and ends at 3.
      if (m_ellipseMajor == 1) {
        a = Wrap(k, n);
        b = Wrap(k + n / 2, n);
      } else {
        a = Wrap(k - n / 4, n);
        b = Wrap(k + n / 4, n);
      }
    } else {
      a = e.index;
      // The side after the last vertex closes back to vertex 0.
      b = Wrap(e.index + 1, n);
    }
    e.start[0] = e.object->GetVertex(a);
    e.start[1] = e.object->GetVertex(b);
    e.ends[0] = e.start[0];
    e.ends[1] = e.start[1];
  }
}

int PKWRulerAlignDlgBase::BaseDegrees() const {
  if (m_entries.empty()) return 0;
  const Entry& b = m_entries[m_base];
  // DirectionCode divides the full turn into 4096 steps, so a code of 1024 gives 1024 * 360 / 4096
  // = 90 degrees.
  return DirectionCode(std::trunc(b.start[0].x), std::trunc(b.start[0].y), std::trunc(b.start[1].x),
                       std::trunc(b.start[1].y)) *
         360 / 4096;
}

// Horizontal are 0 to 44, 135 to 224 and 315 to 359. The limits themselves, 45 and 134, already
// count as vertical, as do 225 and 314.
bool PKWRulerAlignDlgBase::IsHorizontalDegrees(int h) { return h < 45 || (134 < h && h < 225) || h > 314; }

void PKWRulerAlignDlgBase::ApplyEnds(double ellipseDegrees) {
  // When the minor axis is the side, the ellipse is placed a quarter turn further, so that its
  // minor axis lies along the wanted direction.
  const double turn = m_ellipseMajor ? 0.0 : 90.0;
  for (int i = 0; i < GetEntryCount(); ++i) {
    Entry& e = m_entries[i];
    // The base is the reference for the others, so whatever Arrange did to its working ends is
    // undone and it stays in place.
    if (i == m_base) e.ends[0] = e.start[0], e.ends[1] = e.start[1];
    const KxPointD middle((e.ends[0].x + e.ends[1].x) / 2, (e.ends[0].y + e.ends[1].y) / 2);
    if (e.index == -1) {
      double degrees = ellipseDegrees;
      if (i == m_base)
        degrees = std::atan2(e.start[1].y - e.start[0].y, e.start[1].x - e.start[0].x) * 180.0 / kPi;
      // Only the middle and the direction of the ends reach an ellipse; their distance is not
      // used.
      e.object->PlaceEllipse(degrees + turn, middle);
    } else {
      const int n = e.object->GetVertexCount();
      e.object->SetVertex(e.index, e.ends[0].x, e.ends[0].y);
      e.object->SetVertex(Wrap(e.index + 1, n), e.ends[1].x, e.ends[1].y);
    }
    e.object->UpdateBounds();
  }
}

PKPageDocument* PKWRulerAlignDlgBase::TargetDocument() const {
  if (m_targetDocument) return m_targetDocument;
  if (m_view && m_view->GetDocument()) return m_view->GetDocument();
  return GetActivePageDocument();
}

void PKWRulerAlignDlgBase::Refresh(int refreshFrames) {
  int rebuilt = 0;
  if (refreshFrames)
    for (PKLayer* layer : m_layers)
      if (layer->GetTypeCode() == kLayerFrameLine && layer->RebuildImage()) rebuilt = 1;
  // The first argument tells the view whether any frame image was in fact rebuilt, not merely
  // whether that was asked for.
  if (m_view) m_view->Update(rebuilt, 1);
}

void PKWRulerAlignDlgBase::SwapBase() {
  if (!m_ready) return;
  // m_ready guarantees at least one entry, so the remainder is never taken by 0. With three
  // entries the base goes 0, 1, 2 and back to 0.
  m_base = (m_base + 1) % GetEntryCount();
  Arrange(1);
}

void PKWRulerAlignDlgBase::SetEllipseChoice(int major) {
  m_ellipseMajor = major ? 1 : 0;
  if (!m_ready) return;
  // The objects go back first: CollectSides would otherwise take the already arranged positions as
  // the new starting ends, and each switch would move the sides further.
  for (Entry& e : m_entries) e.object->CopyFrom(*e.clone);
  CollectSides();
  Arrange(1);
}

int PKWRulerAlignDlgBase::OnInitDialog() {
  bool ellipse = false;
  for (const Entry& e : m_entries)
    if (e.index == -1) ellipse = true;
  ::CheckDlgButton(m_hWnd, kMajorAxisId, m_ellipseMajor ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kMinorAxisId, m_ellipseMajor ? BST_UNCHECKED : BST_CHECKED);
  // The axis choice means something only when a whole ellipse is among the entries.
  for (int id : {int(kMajorAxisId), int(kMinorAxisId)}) ::EnableWindow(::GetDlgItem(m_hWnd, id), ellipse);
  return PKWModelessDlg::OnInitDialog();
}

int PKWRulerAlignDlgBase::OnOK() {
  if (m_ready && m_pending) {
    for (size_t i = 0; i < m_layers.size(); ++i) {
      PKDoItemRuler* item = m_items[i];
      // A layer whose rulers did not change yields no after state; its item is taken out of the
      // group and deleted here, so the undo step holds changed layers only.
      if (item->SaveAfter(m_layers[i], nullptr)) {
        m_layers[i]->PushModify();
      } else {
        m_pending->RemoveChild(item);
        delete item;
      }
    }
    m_items.clear();
    PKPageDocument* page = TargetDocument();
    // A group left without children is not added to the history; Release below then destroys it.
    if (page && m_pending->HasChildren())
      page->AddUndoItem(m_pending.release(), m_view ? static_cast<PKPageViewBase*>(m_view)
                                                    : PKPageDocument::FindPageEditView(page));
  }
  Release();
  return EndOk();
}

int PKWRulerAlignDlgBase::OnCancel() {
  if (m_ready) {
    // Nothing reaches the history on Cancel, so the group is dropped before the objects are
    // restored.
    m_pending.reset();
    m_items.clear();
    for (Entry& e : m_entries) e.object->CopyFrom(*e.clone);
    // This must come before Release, which clears the layers and the view it works on. Frame
    // images are rebuilt because they were drawn from the arranged rulers.
    Refresh(1);
  }
  Release();
  return EndCancel();
}

int PKWRulerAlignDlgBase::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kSwapBaseId || id == kMajorAxisId || id == kMinorAxisId) {
      if (id == kSwapBaseId)
        SwapBase();
      else
        SetEllipseChoice(id == kMajorAxisId);
      if (result) *result = 0;
      return 1;
    }
  }
  if (PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId)) return 1;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
