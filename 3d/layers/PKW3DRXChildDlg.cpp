/*
 * Runs the child dialogs of the 3D layer page and keeps the object tree, the scene's marked
 * objects and the viewport's selection in step. Button clicks are passed on to the page, and a
 * moved tree selection goes through OnTreeSelectionChanged, which rewrites m_marked and then
 * selects one object in the viewport. In the other direction, SelectTreeItems rebuilds the tree
 * from the scene. An object's item holds the object's pointer and the object holds its item, so
 * the two must be kept in agreement; the camera's item holds 0 and stands for index -1.
 */
#include "PKW3DRXChildDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "CMTImport3DPreview.h"
#include "JM3DScene.h"
#include "KxWControl.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PK3DLayersModule.h"
#include "PK3DRXUndo.h"
#include "PKW3DRXView.h"
#include "win32/codepage.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

// ---- PKW3DRXChildDlg ----

PKW3DRXChildDlg::PKW3DRXChildDlg(PKW3DRXView& view)
    : m_page(&view), m_viewport(&view.GetViewport()), m_scene(&view.GetScene()) {}

PKW3DRXChildDlg::~PKW3DRXChildDlg() { DestroyWindowNow(); }

const PkDialogTemplate* PKW3DRXChildDlg::GetTemplate() { return Load3DLayersTemplate(GetTemplateId()); }

void PKW3DRXChildDlg::RegisterPresentControls(std::initializer_list<ControlItem> items) {
  // A control the template lacks is skipped, so its member gets no window; later code tests the
  // handle before using it.
  for (const ControlItem& item : items)
    if (::GetDlgItem(m_hWnd, item.id)) RegisterControl(item.control, item.id);
}

void PKW3DRXChildDlg::RegisterControls() { RegisterPresentControls({{&m_previewButton, kPreviewButton}}); }

int PKW3DRXChildDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && LOWORD(wParam) == kPreviewButton && HIWORD(wParam) == BN_CLICKED) {
    OnPreview();
    *result = 0;
    return 1;
  }
  // The framework's own controls among the page's children (the flat tool
  // and slider buttons) draw and act on their notifications, reflected back
  // to them; the window system's controls are left alone.
  if (mapId == 0) {
    HWND child = nullptr;
    // WM_COMMAND from a menu or an accelerator carries no window in lParam, so child stays null
    // and the message goes to the default handler.
    if (message == WM_COMMAND || message == WM_CTLCOLORBTN) child = reinterpret_cast<HWND>(lParam);
    if (message == WM_DRAWITEM && lParam) child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    if (child && ::GetParent(child) == hwnd &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(child, GWLP_WNDPROC)) == reinterpret_cast<WNDPROC>(&KxWControlProc) &&
        ReflectToChildControl(hwnd, child, message, wParam, lParam, result))
      return 1;
  }
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}

void PKW3DRXChildDlg::OnSettingsChanged(int modified) {
  // Before the page is initialised a change still redraws, but it does not count as a modification
  // and leaves m_modified as it is.
  m_page->RedrawViewport(modified && m_page->IsInitialised() ? 1 : 0);
  if (modified && m_page->IsInitialised()) m_page->m_modified = 1;
}

void PKW3DRXChildDlg::OnPreview() { m_page->RenderPreview(); }

void PKW3DRXChildDlg::NotifyChanged(int modified) { m_page->RedrawViewport(modified ? 1 : 0); }

void PKW3DRXChildDlg::RefreshOutlineOffset(JM3DObject* object) { m_page->UpdateVertexOffset(object); }

// ---- PKW3DRXChildDlg2 ----

PKW3DRXChildDlg2::PKW3DRXChildDlg2(PKW3DRXView& view) : PKW3DRXChildDlg(view) {}

PKW3DRXChildDlg2::~PKW3DRXChildDlg2() {
  // The window is destroyed here, not left to the base destructor, so that messages sent meanwhile
  // still reach this class's overrides and live members. The image list follows, because the tree
  // does not own it and may use it until its window is gone.
  DestroyWindowNow();
  if (m_images) ImageList_Destroy(m_images);
}

void PKW3DRXChildDlg2::RegisterControls() {
  PKW3DRXChildDlg::RegisterControls();
  RegisterPresentControls({{&m_tree, kTree}});
  // The first eleven buttons have consecutive ids, so the slot of a button is its id minus
  // kImportButton; the twelfth has an id of its own.
  for (int i = 0; i < 12; ++i) RegisterPresentControls({{&m_toolButtons[i], i < 11 ? kImportButton + i : kExtraToolButton}});
}

int PKW3DRXChildDlg2::OnInitDialog() {
  if (!m_tree.GetHandle()) return 0;
  m_tree.SetOwner(this);
  // The tree's pictures: 0 a shown object, 1 a hidden one (white is clear).
  if (!m_images) {
    m_images = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 2, 0);
    if (!m_images) return 0;
    HBITMAP bitmap = ::LoadBitmapA(pk3DLayersModule(), MAKEINTRESOURCEA(kTreeBitmap));
    if (!bitmap) return 0;
    const int added = ImageList_AddMasked(m_images, bitmap, RGB(255, 255, 255));
    ::DeleteObject(bitmap);
    if (added < 0) return 0;
  }
  ::SendMessageA(m_tree.GetHandle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
  // The buttons that work show their picture (bitmap of the button's own id,
  // magenta clear) and say their name as a hint.
  constexpr int kPictured[] = {kImportButton, kDeleteButton, kResetButton, kSaveButton,
                               kUndoButton,   kRedoButton,   kFourPlaneButton};
  for (int k = 0; k < int(std::size(kPictured)); ++k) {
    KxWFlatButton& button = m_toolButtons[kPictured[k] - kImportButton];
    if (!button.GetHandle()) continue;
    if (HBITMAP picture = ::LoadBitmapA(pk3DLayersModule(), MAKEINTRESOURCEA(kPictured[k]))) {
      button.SetBitmap(picture, 0, 0, 0, 0, RGB(255, 0, 255));
      ::DeleteObject(picture);
    }
    KxString hint;
    // Hints go by the place in kPictured, pictures by the button's id: import takes kFirstToolHint
    // + 0, the four-plane button kFirstToolHint + 6. Reordering the array would give buttons the
    // wrong hints.
    hint.LoadStringA(kFirstToolHint + k, 0, pk3DLayersModule());
    button.SetItemHint(hint.GetStr(), 0, nullptr, 1);
  }
  FillTree(-1);
  UpdateToolButtons();
  return 1;
}

void PKW3DRXChildDlg2::InsertObjectItem(int index) {
  JM3DObject* object = m_scene->Object(index);
  if (!object) return;
  HTREEITEM parent = TVI_ROOT;
  if (object->m_parent && object->m_parent->m_treeItem) parent = static_cast<HTREEITEM>(object->m_parent->m_treeItem);
  const char* name = object->m_name[0] ? object->m_name : object->m_secondName;
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<char*>(name);
  insert.item.iImage = insert.item.iSelectedImage = object->m_hidden == 1 ? 1 : 0;
  // ObjectOfItem looks up the present index from this pointer, so the item stays right when
  // indices shift.
  insert.item.lParam = reinterpret_cast<LPARAM>(object);
  object->m_treeItem = m_tree.InsertItem(&insert);
  // Expanding comes after the insertion, since an item without children has nothing to expand.
  if (parent != TVI_ROOT) m_tree.Expand(parent, TVE_EXPAND);
}

// A negative start rebuilds the whole tree with the camera first; otherwise items are added just
// for the objects from start on, and the existing ones stay.
void PKW3DRXChildDlg2::FillTree(int start) {
  if (!m_tree.GetHandle()) return;
  if (start < 0) {
    m_tree.DeleteItem(TVI_ROOT);
    // The old handles died with the items. Left in place, they would make InsertObjectItem hang
    // children under items that no longer exist.
    for (int i = 0; i < m_scene->ObjectCount(); ++i) m_scene->Object(i)->m_treeItem = nullptr;
    const std::string camera = pkUtf8ToAnsi("照相机");
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(camera.c_str());
    insert.item.lParam = 0;
    m_cameraItem = m_tree.InsertItem(&insert);
    m_viewport->m_cameraItem = m_cameraItem;
    start = 0;
  }
  // Parents before their children: an object whose parent has no item yet
  // waits for a later round.
  std::vector<int> waiting;
  for (int i = start; i < m_scene->ObjectCount(); ++i) waiting.push_back(i);
  // If object 0 has parent 1, and 1 has parent 2, the first round inserts 2, the second 1 and the
  // third 0. A parent with an index below start is not waited for, as this call will not insert
  // it; without an item of its own it leaves the child at the root.
  while (!waiting.empty()) {
    std::vector<int> next;
    for (int i : waiting) {
      JM3DObject* object = m_scene->Object(i);
      if (object->m_parent && !object->m_parent->m_treeItem && m_scene->IndexOfObject(object->m_parent) >= start)
        next.push_back(i);
      else
        InsertObjectItem(i);
    }
    // A round that placed nothing means the parents form a loop, and further rounds would never
    // end. The rest goes in as it stands: if 0 and 1 are each other's parent, 0 lands at the root
    // and 1 under it.
    if (next.size() == waiting.size()) {
      for (int i : next) InsertObjectItem(i);
      break;
    }
    waiting.swap(next);
  }
}

HTREEITEM PKW3DRXChildDlg2::ItemOfObject(int index) const {
  JM3DObject* object = m_scene->Object(index);
  return object ? static_cast<HTREEITEM>(object->m_treeItem) : nullptr;
}

int PKW3DRXChildDlg2::ObjectOfItem(HTREEITEM item) const {
  if (!item || item == m_cameraItem) return -1;
  const auto* object = reinterpret_cast<const JM3DObject*>(m_tree.GetItemData(item));
  return object ? m_scene->IndexOfObject(object) : -1;
}

void PKW3DRXChildDlg2::DeleteObjectItem(int index) {
  JM3DObject* object = m_scene->Object(index);
  if (!object || !object->m_treeItem) return;
  if (m_tree.GetHandle()) m_tree.DeleteItem(static_cast<HTREEITEM>(object->m_treeItem));
  object->m_treeItem = nullptr;
}

void PKW3DRXChildDlg2::UpdateToolButtons() {
  if (!m_hWnd) return;
  const bool hasObject = m_viewport->GetSelectedObject() >= 0;
  const bool any = m_scene->ObjectCount() > 0;
  auto enable = [&](int id, bool on) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(button, on);
  };
  enable(kImportButton, true);
  enable(kDeleteButton, hasObject);
  enable(kResetButton, true);
  enable(kSaveButton, true);
  enable(kUndoButton, m_page->GetUndo() && m_page->GetUndo()->CanUndo());
  enable(kRedoButton, m_page->GetUndo() && m_page->GetUndo()->CanRedo());
  enable(kFourPlaneButton, any);  // the view opens only on a scene with objects
  enable(kPreviewButton, any);
}

int PKW3DRXChildDlg2::SelectTreeItems() {
  if (!m_tree.GetHandle()) return 0;
  // A copy is needed because rebuilding the tree and moving the caret can send TVN_SELCHANGED,
  // whose handler empties m_marked unless m_refreshingPage is set. The marks are set after the
  // caret for the same reason: the handler may clear them.
  const std::vector<JM3DObject*> marked = m_scene->m_marked;
  FillTree(-1);
  const int current = m_viewport->GetSelectedObject();
  HTREEITEM caret = current >= 0 ? ItemOfObject(current) : m_cameraItem;
  if (caret) m_tree.SelectItem(caret);
  int count = 0;
  for (JM3DObject* object : marked)
    if (object && object->m_treeItem) {
      m_tree.SetMark(static_cast<HTREEITEM>(object->m_treeItem), true);
      ++count;
    }
  return count;
}

void PKW3DRXChildDlg2::OnTreeSelectionChanged() {
  m_scene->m_marked.clear();
  HTREEITEM caret = m_tree.GetSelectedItem();
  int current = -1;
  bool caretMarked = false;
  for (HTREEITEM item = m_tree.GetFirstMarkedItem(); item; item = m_tree.GetNextMarkedItem(item)) {
    const int index = ObjectOfItem(item);
    if (index < 0) continue;
    m_scene->m_marked.push_back(m_scene->Object(index));
    if (item == caret) caretMarked = true;
  }
  // The camera is never in m_marked, so an empty list selects it as -1. Otherwise the caret's
  // object wins if it is marked, and else the first marked one: with 2 and 5 marked in that order,
  // a caret on 5 selects 5, a caret on an unmarked item selects 2.
  if (m_scene->m_marked.empty()) {
    if (m_cameraItem) m_tree.SetMark(m_cameraItem, true);
    current = -1;
  } else if (caretMarked) {
    current = ObjectOfItem(caret);
  } else {
    current = m_scene->IndexOfObject(m_scene->m_marked.front());
  }
  m_viewport->SelectObject(current, 1);
}

void PKW3DRXChildDlg2::OnSave() { m_page->Guard(&PKW3DRXView::SaveSceneSettingsAs); }

void PKW3DRXChildDlg2::OnUndo() {
  HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  m_page->UndoOneStep();
  ::SetCursor(old);
  RefreshAfterStep();
}

void PKW3DRXChildDlg2::OnRedo() {
  HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  m_page->RedoOneStep();
  ::SetCursor(old);
  RefreshAfterStep();
}

// A step may have changed size, position or rotation, so all three are shown again; the buttons
// follow because the undo cursor has moved.
void PKW3DRXChildDlg2::RefreshAfterStep() {
  ShowSize();
  ShowPosition();
  ShowRotation();
  UpdateToolButtons();
}

int PKW3DRXChildDlg2::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kImportButton: m_page->OpenImportDialog(); *result = 0; return 1;
      case kDeleteButton: m_page->Guard(&PKW3DRXView::DeleteSelectedObject); UpdateToolButtons(); *result = 0; return 1;
      case kResetButton: m_page->Guard(&PKW3DRXView::ResetView); *result = 0; return 1;
      case kSaveButton: OnSave(); UpdateToolButtons(); *result = 0; return 1;
      case kUndoButton: OnUndo(); *result = 0; return 1;
      case kRedoButton: OnRedo(); *result = 0; return 1;
      case kFourPlaneButton: m_page->Guard(&PKW3DRXView::OpenFourPlaneView); UpdateToolButtons(); *result = 0; return 1;
      default: break;
    }
  }
  if (mapId == 0 && message == WM_NOTIFY && lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // While the page refreshes itself, selection changes come from code and must not overwrite the
    // marks or the viewport's selection.
    if (static_cast<int>(header->idFrom) == kTree && header->code == TVN_SELCHANGED && !m_page->m_refreshingPage) {
      // A caret moved by a click or by keys marks its item alone.
      if (HTREEITEM caret = m_tree.GetSelectedItem(); caret && !m_tree.IsMarked(caret)) {
        m_tree.ClearMarks();
        m_tree.SetMark(caret, true);
      }
      OnTreeSelectionChanged();
      *result = 0;
      return 1;
    }
  }
  // The preview button also arrives here, since the switch above leaves it to the base class.
  return PKW3DRXChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
