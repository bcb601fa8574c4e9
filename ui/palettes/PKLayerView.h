// What the layer palette's list does with a press of the primary button: it
// finds the row and the part of it under the point, follows the pointer while
// the button is held where the part is a button, and then runs the matching
// action: show or hide a category's rows, a new layer of the category's kind,
// the selection commands, the quick mask and exclusion switches, opening or
// closing a layer that holds members, the layer settings, a change of the
// selection or a drag of rows.
//
// A pane is one of the layer palette's two lists: it is no window of its own
// but draws into a rectangle of the palette window's client area, with its
// own scroll bar (a child of the palette window), its own open or closed
// categories and its own copy of the active page's layer list (the layers are
// the page's; the pane owns none). Rows are drawn into an off-screen picture
// and painting copies the damaged part of it.
//
// The page windows are reached through the operations under "The page
// windows"; the pointer and the keys are polled from the window system unless
// a derived class answers them (the tests do). User-interface thread only:
// the tracking loops do not return to the message loop.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxWToolHintContainer.h"
#include "PKCommandTable.h"
#include "PKLayerArray.h"
#include "win32/base.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;

class PKLayerView {
public:
  // Categories by index.
  enum { kImage = 0, kMask = 1, kSelection = 2, kRuler = 3, kGuide = 4, kTemplate = 5, kCategories = 6 };
  // Part flags of a hit.
  enum : uint32_t {
    kHeader = 0x1, kShowButton = 0x2, kLayerRow = 0x4, kVisibilityMark = 0x8, kSelectionMark = 0x10,
    kThumbnailPart = 0x20, kKindIconPart = 0x40, kNewLayerButton = 0x80, kSelectionToLayerButton = 0x1000,
    kLayerToSelectionButton = 0x2000, kQuickMaskButton = 0x4000, kExclusionButton = 0x8000,
  };
  // Page window menu commands the header buttons run.
  enum {
    kCommandQuickMask = kCmdSelectQuickMaskOn,
    kCommandExclusion = kCmdSelectExclusionOn,
    kCommandSelectToLayer = kCmdSelectToLayer,
    kCommandSelectToSelect = kCmdSelectToSelect,
    kCommandSelectAddSelect = kCmdSelectAddSelect,
    kCommandSelectDelSelect = kCmdSelectDelSelect,
    kCommandLayerSetting = kNumLayerSetting,
  };

  enum { kHeaderHeight = 14, kIndent = 15 };
  // The pane's hints, keys from its hint key base: +0 to +4 the new-layer
  // icons of the image, mask, selection, ruler and guide categories; +5 to +8
  // the selection category's four buttons; +9 to +14 the categories' open and
  // close triangles.
  enum { kHintNewLayer = 0, kHintSelectionButtons = 5, kHintTriangles = 9, kHints = 15 };
  // Notifications to the palette: 1 the pane changed layers or their states;
  // 3 dragged layers are over a screen point (data: DropQuery, the palette
  // sets over); 4 they were dropped there.
  enum { kNotifyChanged = 1, kNotifyDragOver = 3, kNotifyDrop = 4 };
  // The pointer shown while a dragged layer can be dropped.
  enum { kDropCursor = 268 };
  struct DropQuery {
    POINT screen;
    int32_t over;
  };
  using Notify = void (*)(void* context, PKLayerView* pane, int code, void* data);

  // What the list's hit test answers.
  struct LayerViewHit {
    int32_t category = 0;
    int32_t position = 0;  // the row within its category, bottom layer 0; -1 for the header
    uint32_t parts = 0;
    KxRect row;  // the part's rectangle, or the row's (client coordinates)
  };

  PKLayerView();
  virtual ~PKLayerView();
  PKLayerView(const PKLayerView&) = delete;
  PKLayerView& operator=(const PKLayerView&) = delete;

  // ---- The pane in the palette window ----
  // Attaches to the palette window (none: a pane that only draws), makes the
  // scroll bar and the hints and lays the pane out.
  void Create(HWND palette, int scrollBarId, int hintBase, const KxRect& rect, int active);
  void SetRect(const KxRect& rect, int render);
  const KxRect& GetRect() const { return m_rect; }
  void SetActive(int active, int update);
  int IsActive() const { return m_active; }
  int GetScrollBarId() const { return m_scrollBarId; }
  HWND GetScrollBar() const { return m_scrollBar; }
  void SetNotify(Notify notify, void* context) {
    m_notify = notify;
    m_notifyContext = context;
  }
  // Scroll bar, rendering and invalidation.
  void Update();
  // Copies the picture into the pane's rectangle (clipped to update when given).
  void Paint(HDC dc, const RECT* update);
  // The off-screen picture (its top-left is the pane's top-left).
  HDC GetPictureDC() const { return m_pictureDC; }
  // The hints of the header parts, over the palette window.
  KxWToolHintContainer& GetHints() { return m_hints; }
  int GetHintBase() const { return m_hintBase; }

  // ---- The list ----
  void Rebuild();
  void CopyFrom(const PKLayerArray& list);
  void Clear();
  PKLayerArray& GetList();
  // The category's layers, bottom to top, from the list or from the active
  // page view's own array.
  void CollectSectionLayers(int category, KxTArray<PKLayer*>& out, int fromView);
  int CountSectionLayers(int category, int fromView);
  // Whether the list holds layers of the category.
  int HasSectionLayers(int category) { return CountSectionLayers(category, 0) > 0 ? 1 : 0; }
  PKLayer* GetRowLayer(int category, int row, int fromView);
  // Layer rows of an open category (0 when closed); -1: all categories.
  int CountRows(int category);
  int IsSectionOpen(int category) const { return m_open[category]; }
  int GetRowHeight() const;
  int GetThumbnailSize() const;
  int GetContentHeight();
  // The first row whose bottom lies below the scroll position: its category,
  // its row (-1: header) and its top (pane top added with client set).
  int FindFirstVisibleRow(int& category, int& row, int& top, int client);
  // Hit test of every part (rowsOnly: the rows alone); client coordinates.
  int HitTestPoint(int x, int y, int rowsOnly, LayerViewHit* hit);
  int GetScrollPos() const { return m_scroll; }
  void UpdateScrollBar();
  // By pixels, or by rows (amount's sign gives the direction); 1 when moved.
  int ScrollBy(int amount, int byRows);
  void Render();
  // Draws only the rows that reach into client rows [fromY, toY) (the rest
  // of the picture is kept).
  void RenderRows(int fromY, int toY);
  // Rectangles of a layer row's parts (client coordinates).
  struct RowParts {
    KxRect visibility, selection, triangle, thumbnail, kind, swatch, lock, name;
  };
  void GetRowParts(PKLayer* layer, const KxRect& row, RowParts& out);
  static uint32_t SectionRoleKind(int category);
  static int SectionOf(const PKLayer* layer);
  static int GetLayerKindBitmapId(int uiKind);

  // ---- Input (client coordinates; failures are shown, never passed on) ----
  void OnLButtonDown(int x, int y, int doubleClick);
  void OnButtonPress(int x, int y, int doubleClick) { OnLButtonDown(x, y, doubleClick); }
  void OnRButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  const KxRect& GetHoverRect() const { return m_hover; }
  void ToggleSection(int category);
  // A plain (or Ctrl/Shift) click on a layer row.
  void ClickRow(const LayerViewHit& hit);
  // Runs a context menu's item: the eye menu 565 (34200..34202) and the
  // selection menu 561 (34100..34102) over the row's layer.
  void RunColumnMenuItem(const LayerViewHit& hit, int id);
  // Whether the dragged set may go in at the drop row (see DragLayers).
  int CanDrop(int upward, const LayerViewHit& drop, int ordinary, int rulers, PKLayer* folder);
  // Moves the category's selected layers from one row to another, or into
  // the folder; one undo step.
  void MoveLayers(int category, int fromRow, int toRow, PKLayer* folder);

  // The category's new-layer menu command; 0 for the template category.
  static int NewLayerMenuCommand(int category);
  // Whether a header button can be pressed now.
  int IsHeaderButtonAvailable(int category, uint32_t button);

protected:
  // ---- The list's own parts ----
  // Whether the list's own copy of the page's layer list is empty.
  virtual int IsLayerListEmpty();
  virtual void RebuildLayerList() { Rebuild(); }
  // 0 when nothing lies under the point.
  virtual int HitTest(int x, int y, LayerViewHit* hit) { return HitTestPoint(x, y, 0, hit); }
  virtual void ToggleCategory(int category) { ToggleSection(category); }
  virtual int CountCategoryLayers(int category) { return CountSectionLayers(category, 0); }
  virtual PKLayer* GetCategoryLayer(int category, int position) { return GetRowLayer(category, position, 0); }
  virtual void PressRowMark(int x, int y, uint32_t parts) { PaintColumn(x, y, parts); }
  virtual KxRect GetOpenMarkRect(const KxRect& row, PKLayer* layer);
  virtual void SelectRow(const LayerViewHit& hit) { ClickRow(hit); }
  virtual void Repaint();
  virtual void DragRows(int x, int y) { DragLayers(x, y); }
  // The list's surface is taken and locked while a header button is followed.
  virtual void BeginButtonFeedback() {}
  virtual void EndButtonFeedback() {}
  virtual void DrawHeaderButton(int category, uint32_t button, int pressed);

  // ---- The page windows ----
  virtual PKPageDocument* GetActivePageDocument();
  // The active page edit view, and the edit view of the top page window.
  virtual PKPageEditViewBase* GetActivePageView();
  virtual PKPageEditViewBase* GetTopPageView();
  // The top page window runs a menu command, or a command by its number.
  virtual void RunPageMenuCommand(int id);
  virtual void RunPageCommand(int number);
  // Pops up a menu at the screen point and answers the chosen id (0: none).
  virtual int TrackMenu(int menuId, int x, int y, int disableAll);

  // ---- Pointer, keys and failures (the window system's unless answered) ----
  virtual int IsPrimaryButtonDown();
  // In list coordinates.
  virtual KxPoint GetPointerPos();
  virtual int IsKeyDown(int virtualKey);
  // Takes the waiting messages out and dispatches them; 1 when the release of
  // the left button was among them or the primary button is up after one.
  virtual int DispatchWaitingMessages();
  // Called from a catch block.
  virtual void ShowFailure();
  // The list window (pointer coordinates); null without one.
  virtual void* GetListWindow() { return m_window; }
  // Waits between the scroll steps of a drag out of the pane.
  virtual void Pause(int milliseconds);

  void NotifyOthers(int code, void* data);
  // Paints the visibility or selection column from the press over the rows
  // the pointer passes while the button is held.
  void PaintColumn(int x, int y, uint32_t parts);
  // Drags the category's selected layers from the press until the release.
  void DragLayers(int x, int y);

private:
  // The steps of DragLayers, over the drag's state.
  struct LayerDrag;
  class DragMarks;
  int TakeDraggedLayers(LayerDrag& drag, PKLayerArray& viewArray);
  void RestoreDragSelection(LayerDrag& drag);
  void MakeDragOutlines(LayerDrag& drag);
  void FollowLayerDrag(LayerDrag& drag);
  void FollowPointerOutside(LayerDrag& drag, DragMarks& marks, const KxPoint& p);
  void AimLayerDrop(LayerDrag& drag, const KxPoint& p);
  void FinishLayerDrag(LayerDrag& drag, PKPageEditViewBase* view);

  void PressHeader(int x, int y, int doubleClick, const LayerViewHit& hit);
  void PressLayerRow(int x, int y, int doubleClick, const LayerViewHit& hit);
  // Follows the pointer while the button is held; 1 when it was last over
  // the same button of the same category.
  int TrackHeaderButton(int category, uint32_t button);
  void RunHeaderButton(int category, uint32_t button);
  void RunNewLayerButton(int category);
  // Opens or closes the folder in the top page window's layer array, makes
  // it current and tells the page's views.
  void ToggleFolder(PKLayer* layer);
  // The top page window's page takes a mask layer: opened on a panel layer
  // whose list holds no mask layer.
  int TopWindowTakesMaskLayer();
  void DrawHeaderRow(HDC dc, int category, const KxRect& row, int topLine);
  // Moves the drawn rows by the scroll distance and draws the rows it uncovered.
  void ScrollPicture(int distance);
  // below: the next lower layer of the category (null: none).
  void DrawLayerRow(HDC dc, PKLayer* layer, PKLayer* below, const KxRect& rect, int topLine);
  void DrawHeaderPart(HDC dc, int category, uint32_t part, const KxRect& rect, int hovered, int pressed);
  // The rectangle of a header part (client coordinates).
  KxRect HeaderPartRect(const KxRect& row, int category, uint32_t part) const;
  void UpdateHover(int x, int y);
  void ApplyVisibility(PKLayer* layer, int visible, PKLayerArray* viewArray);
  // The header parts' hints where the parts lie now (client rectangles,
  // clipped to the pane, empty when scrolled out), and the quick mask and
  // exclusion hints in the page's present mode.
  void UpdateHintRects();
  void SetHintRect(int key, const KxRect& rect);
  void MakeSelectedLayerPictures();
  void EnsureThumbnail(PKLayer* layer);
  KxRect DrawingArea() const;

  HWND m_window = nullptr;
  HWND m_scrollBar = nullptr;
  HDC m_pictureDC = nullptr;
  HBITMAP m_picture = nullptr;
  HGDIOBJ m_oldPicture = nullptr;
  KxRect m_rect;
  int32_t m_scroll = 0;
  int32_t m_scrollBarId = 0;
  int32_t m_hintBase = 0;
  int32_t m_active = 0;
  int32_t m_open[kCategories] = {1, 1, 1, 1, 1, 1};
  Notify m_notify = nullptr;
  void* m_notifyContext = nullptr;
  PKLayerArray m_list;
  KxRect m_hover;
  KxWToolHintContainer m_hints;
  KxRect m_hintRects[kHints];
  // The strings the quick mask and exclusion hints show now (0: not yet set).
  uint32_t m_quickMaskHint = 0, m_exclusionHint = 0;
  // The list's layers per category, counted once per change of the list.
  int32_t m_counts[kCategories] = {};
  int32_t m_countsValid = 0;
};

}  // namespace PKTOOL
