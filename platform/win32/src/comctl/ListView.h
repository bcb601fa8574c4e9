// List view: items with sub-item texts, images, item data and states, shown as
// a report (rows under column headers) or as icons / small icons / a list on a
// grid. Selection and focus follow the mouse and the keyboard with
// LVN_ITEMCHANGING / LVN_ITEMCHANGED around each change; labels are edited in
// place; texts and images may come from the parent (LVN_GETDISPINFO).
#pragma once

#include <string>
#include <vector>

#include "ItemControl.h"
#include "LabelEditor.h"

namespace pkcomctl {

class ListView : public ItemControl {
 public:
  using ItemControl::ItemControl;

 private:
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;
  LRESULT OnCreate() override;
  void OnFontChanged() override;
  LRESULT OnSize() override;
  LRESULT OnStyleChanged() override;
  LRESULT OnButtonUp(POINT at, bool right) override;
  LRESULT OnMouseMove(POINT at) override;
  LRESULT OnNcDestroy() override;

  struct Item {
    std::vector<std::string> texts;  // [0] the label, then sub-items
    std::vector<bool> callback;      // the text comes from LVN_GETDISPINFO
    int image = 0;
    LPARAM data = 0;
    UINT state = 0;
    int indent = 0;
  };
  struct Column {
    int fmt = LVCFMT_LEFT;
    int cx = 60;
    std::string text;
    int subItem = 0;
  };
  int Count() const { return (int)m_items.size(); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  UINT View() const { return Style() & LVS_TYPEMASK; }
  bool Report() const { return View() == LVS_REPORT; }

  // Geometry.
  void Metrics();  // row height, header height and cell sizes from the font and images
  int HeaderHeight() const { return Report() && !(Style() & LVS_NOCOLUMNHEADER) ? m_header : 0; }
  int PerRow() const;   // items on one grid row (1 in report view)
  int PageRows() const override;
  int ScrollRows() override { return Count(); }
  RECT ItemBounds(int i) const;
  RECT ItemPart(int i, int code) const;
  int HitTest(POINT pt, UINT* flags, int* subItem) const;
  void SetTop(int top) override;
  void UpdateScroll();
  void EnsureVisible(int i);

  // Items.
  int Insert(const LVITEMA& item);
  bool SetItem(const LVITEMA& item);
  bool GetItem(LVITEMA* item) const;
  std::string Text(int i, int sub) const;  // asks the parent for callback texts
  int Image(int i) const;
  bool Delete(int i);
  void DeleteAll();
  bool SetState(int i, UINT state, UINT mask);  // -1: every item
  bool SetOneState(int i, UINT state, UINT mask);
  int NextItem(int start, UINT flags) const;
  int Find(int start, const LVFINDINFOA* info) const;
  void Sort(PFNLVCOMPARE compare, LPARAM lParam);
  void SelectOnly(int i);
  // Shift is down and the list allows several selected items.
  bool ExtendsSelection() const;
  // Selects the items between the selection mark and i and focuses i; the
  // others lose their selection unless keepOthers.
  void SelectRange(int i, bool keepOthers);
  void MoveFocus(int i);
  // Check boxes (LVS_EX_CHECKBOXES) are state images 1 (clear) and 2 (checked)
  // in a box left of the icon in the list and report views.
  bool HasCheckBoxes() const;
  int CheckBoxWidth() const;
  RECT CheckBoxRect(int i) const;
  void ToggleCheck(int i);
  // Items without a state image get the clear box.
  void GiveCheckBoxes();

  // The list view's own messages, decoded.
  BOOL SetItemText(int i, const LVITEMA* in);
  int GetItemText(int i, LVITEMA* out) const;
  BOOL SetItemState(int i, const LVITEMA* in);
  UINT ItemState(int i, UINT mask) const;
  int SelectedCount() const;
  int SetMark(int i);  // answers the old mark
  bool ValidColumn(int i) const { return i >= 0 && i < (int)m_columns.size(); }
  int InsertColumn(int at, const LVCOLUMNA* column);
  BOOL DeleteColumn(int i);
  BOOL GetColumn(int i, LVCOLUMNA* out) const;
  BOOL SetColumn(int i, const LVCOLUMNA* column);
  int ColumnWidth(int i) const;            // the cell width outside the report view
  BOOL SetColumnWidth(int i, int cx);      // cx may be LVSCW_AUTOSIZE(_USEHEADER)
  HIMAGELIST SetImageList(WPARAM which, HIMAGELIST list);  // answers the old list
  BOOL GetItemRect(int i, RECT* r) const;  // r->left names the part on the way in
  BOOL GetSubItemRect(int i, RECT* r) const;  // r->top names the sub-item, r->left the part
  BOOL GetItemPosition(int i, POINT* p) const;
  int HitTestInfo(LVHITTESTINFO* hit, bool subItems) const;
  BOOL ShowItem(int i);
  BOOL ScrollBy(int dy);  // dy in pixels, rounded away from zero to whole rows
  DWORD SetExtendedStyle(DWORD mask, DWORD style);  // answers the old style
  BOOL SetColour(COLORREF& slot, COLORREF colour);
  LRESULT SetIconSpacing(int cx, int cy);  // answers the old spacing; 0 or less keeps a side

  // Interaction.
  void MouseDown(POINT pt, bool right, bool dbl) override;
  void MouseUp(POINT pt, bool right);
  void KeyDown(WPARAM vk) override;
  HWND EditLabel(int i);
  HIMAGELIST DragImage(int i, POINT* origin);
  LRESULT NotifyItem(UINT code, int i, int sub, UINT newState, UINT oldState, UINT changed, POINT pt = {});

  void Paint() override;
  void PaintItem(HDC dc, int i, const RECT& clip);

  std::vector<Item> m_items;
  std::vector<Column> m_columns;
  HIMAGELIST m_images[3] = {};
  int m_focus = -1, m_mark = -1;
  int m_rowHeight = 16, m_header = 20, m_cellW = 75, m_cellH = 60, m_textHeight = 13;
  DWORD m_exStyle = 0;
  COLORREF m_bk = CLR_DEFAULT, m_text = CLR_DEFAULT, m_textBk = CLR_DEFAULT;
  LabelEditor m_editor;
  int m_editing = -1;
  bool m_editOnUp = false;  // the press may become a label edit
  int m_pressItem = -1;
  bool m_customItems = false;  // the parent asked for per-item custom draw
};

}  // namespace pkcomctl
