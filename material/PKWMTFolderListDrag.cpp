// Dragging rows of the folder list: the list keeps the mouse capture while a
// merged picture of the rows follows the pointer over the screen; the tree's
// node or the list's sub-folder under it is highlighted, and the release
// decides: copy or move into a material folder, the exchange service's send
// queue or upload box, or the material put into the document window under
// the pointer. Files dropped from the shell are registered in the folder shown.
#include <algorithm>
#include <cstring>
#include <string>

#include "KxAlert.h"
#include "KxWaitCursor.h"
#include "PKDocWindow.h"
#include "PKMaterialInternal.h"
#include "PKPageDocument.h"
#include "PKPageView.h"
#include "PKPageViewUpdates.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"
#include "PKWMTFolderListView.h"
#include "PKWindow.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

HWND Desktop() { return ::GetDesktopWindow(); }

// False for a null window or when no class name can be read. The whole name has to match, case
// included.
bool IsClass(HWND window, const char* name) {
  char text[64] = "";
  return window && ::GetClassNameA(window, text, sizeof text) > 0 && !std::strcmp(text, name);
}

// The window a material dropped at the screen point goes to: the story, page
// or action palette window holding the point (its child views included), the
// main window's document area (1 in *documentArea), or null.
HWND DropWindowAt(POINT screen, int* documentArea) {
  *documentArea = 0;
  // The innermost window at the point is often a child view, so the loop climbs the parents until
  // a known class turns up. An MDICLIENT counts only directly under the main window; running out
  // of parents gives null.
  for (HWND w = ::WindowFromPoint(screen); w; w = ::GetParent(w)) {
    if (IsClass(w, "PKStory") || IsClass(w, "PKPage") || IsClass(w, "PKActionPalette")) return w;
    if (IsClass(w, "MDICLIENT") && ::GetParent(w) == kxwGetMainWnd()) {
      *documentArea = 1;
      return w;
    }
  }
  return nullptr;
}

// Null as soon as one link is missing: no page window, no document, no select area, or an empty
// one. Callers then need just one test.
PKPageDocument* TopPageWithSelection() {
  auto* window = dynamic_cast<PKPageWindow*>(GetFirstDocWindow(PKWindow::kPageWindow));
  PKPageDocument* page = window ? window->GetPageDocument() : nullptr;
  const PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  return area && !area->IsEmpty() ? page : nullptr;
}

}  // namespace

void PKWMTFolderListView::SetSelectionAnimation(int on) {
  if (PKPageDocument* page = TopPageWithSelection()) SetSelectionDisplayMode(page, on, 1);
}

// Merges the pictures of the selected rows into one image and starts tracking with the mouse
// captured. Without a single picture it returns before capture and cursor are touched, so no drag
// begins.
void PKWMTFolderListView::OnBeginDrag(int row, POINT at) {
  ResetDrag();
  m_dragBeginRow = row;
  POINT corner{};
  for (int selected : GetSelectedRows()) {
    POINT upperLeft{};
    auto image = reinterpret_cast<HIMAGELIST>(
        ::SendMessageA(m_hWnd, LVM_CREATEDRAGIMAGE, selected, reinterpret_cast<LPARAM>(&upperLeft)));
    // A row without a picture is also left out of m_dragRows, so the drop does not touch it.
    if (!image) continue;
    if (!m_dragImages) {
      m_dragImages = image;
      corner = upperLeft;
    } else {
      // Offsets are measured from the merged picture's corner: with the corner at (20,30), a row
      // picture at (20,48) goes in at (0,18). The merge makes a new list, so both sources are
      // destroyed once it has succeeded.
      HIMAGELIST merged = ::ImageList_Merge(m_dragImages, 0, image, 0, upperLeft.x - corner.x, upperLeft.y - corner.y);
      ::ImageList_Destroy(image);
      // On failure the picture built so far stays in use and this row is not dragged.
      if (!merged) continue;
      ::ImageList_Destroy(m_dragImages);
      m_dragImages = merged;
      // A picture further left or up moves the corner of the merged image, and later offsets and
      // the hot spot count from there.
      corner.x = std::min(corner.x, upperLeft.x);
      corner.y = std::min(corner.y, upperLeft.y);
    }
    m_dragRows.push_back(selected);
  }
  if (!m_dragImages) return;
  // Distance from the picture's corner to the pointer: a press at (50,40) with the corner at
  // (20,30) gives (30,10). Each later position is the pointer minus this.
  m_hotSpot = POINT{at.x - corner.x, at.y - corner.y};
  ::ImageList_DragShowNolock(TRUE);
  ::ImageList_SetDragCursorImage(m_dragImages, 0, 0, 0);
  ::ImageList_BeginDrag(m_dragImages, 0, 0, 0);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ImageList_DragEnter(Desktop(), cursor.x - m_hotSpot.x, cursor.y - m_hotSpot.y);
  ::ImageList_DragMove(cursor.x - m_hotSpot.x, cursor.y - m_hotSpot.y);
  m_targetKind = 0;
  m_targetRow = -1;
  m_targetNode = nullptr;
  ::SetCapture(m_hWnd);
  ::ShowCursor(FALSE);
  SetSelectionAnimation(0);
}

// Kind 0 is neither tree nor list, 1 a tree node, 2 this list; in kind 2 a row of -1 means the
// folder shown. Either pointer may be null.
int PKWMTFolderListView::GetDropTarget(int* row, HTREEITEM* node) const {
  if (row) *row = m_targetRow;
  if (node) *node = m_targetNode;
  return m_targetKind;
}

// Looks in the tree first and in this list only when no node was hit, then stores the target that
// EndDrag acts on.
void PKWMTFolderListView::OnDragMove() {
  if (!IsDragging() || ::GetCapture() != m_hWnd) return;
  POINT screen{};
  ::GetCursorPos(&screen);
  const POINT image{screen.x - m_hotSpot.x, screen.y - m_hotSpot.y};
  int kind = 0, row = -1;
  HTREEITEM node = nullptr;
  HWND tree = m_palette ? m_palette->GetTree().GetHandle() : nullptr;
  if (tree && ::IsWindowVisible(tree)) {
    TVHITTESTINFO hit{};
    hit.pt = screen;
    ::ScreenToClient(tree, &hit.pt);
    RECT client{};
    ::GetClientRect(tree, &client);
    if (::PtInRect(&client, hit.pt))
      node = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (node) kind = 1;
  }
  if (!node) {
    POINT local = screen;
    ::ScreenToClient(m_hWnd, &local);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (::PtInRect(&client, local)) {
      LVHITTESTINFO hit{};
      hit.pt = local;
      row = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      // Only sub-folders are targets. Over a material or blank space the kind is still 2 with row
      // -1, which drops into the folder shown.
      if (!IsFolderRow(row)) row = -1;
      kind = 2;
    }
  }
  // The drag picture is taken off the screen while highlights are repainted and put back after, or
  // the repaint would leave traces of it. With an unchanged target it is simply moved.
  if (node != m_targetNode || row != m_targetRow) {
    ::ImageList_DragLeave(Desktop());
    if (tree) {
      ::SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(node));
      ::UpdateWindow(tree);
    }
    if (m_targetRow >= 0) SetItemState(m_targetRow, 0, LVIS_DROPHILITED);
    if (row >= 0) SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
    ::UpdateWindow(m_hWnd);
    ::ImageList_DragEnter(Desktop(), image.x, image.y);
  } else {
    ::ImageList_DragMove(image.x, image.y);
  }
  m_targetKind = kind;
  m_targetRow = row;
  m_targetNode = node;
}

// Forgets the target without clearing its highlight, so the callers that end a drag remove
// LVIS_DROPHILITED first. Capture and cursor are theirs to restore too.
void PKWMTFolderListView::ResetDrag() {
  if (m_dragImages) {
    ::ImageList_Destroy(m_dragImages);
    m_dragImages = nullptr;
  }
  m_dragBeginRow = 0;
  m_dragRows.clear();
  m_targetKind = 0;
  m_targetRow = -1;
  m_targetNode = nullptr;
}

// Cancels the drag with nothing copied or moved. It undoes what OnBeginDrag set up: picture,
// highlights, capture, the hidden cursor and the selection animation.
void PKWMTFolderListView::OnButtonDown() {
  ::ImageList_DragLeave(Desktop());
  ::ImageList_EndDrag();
  if (m_targetRow >= 0) SetItemState(m_targetRow, 0, LVIS_DROPHILITED);
  if (m_palette) ::SendMessageA(m_palette->GetTree().GetHandle(), TVM_SELECTITEM, TVGN_DROPHILITE, 0);
  ResetDrag();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::ShowCursor(TRUE);
  SetSelectionAnimation(1);
}

// Takes the picture, capture and hidden cursor away before the drop, since the drop may open a
// menu or an alert. The target and m_dragRows stay until finish, because the drop methods read
// them.
void PKWMTFolderListView::EndDrag(POINT at, int right) {
  ::ImageList_DragLeave(Desktop());
  ::ImageList_EndDrag();
  ::ImageList_Destroy(m_dragImages);
  // Nulled so that ResetDrag does not destroy the list a second time.
  m_dragImages = nullptr;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::ShowCursor(TRUE);
  const auto finish = [&] {
    if (m_targetRow >= 0) SetItemState(m_targetRow, 0, LVIS_DROPHILITED);
    if (m_palette) {
      PKWMaterialTreeView& tree = m_palette->GetTree();
      ::SendMessageA(tree.GetHandle(), TVM_SELECTITEM, TVGN_DROPHILITE, 0);
      tree.RefreshItems(TVI_ROOT);
      ::InvalidateRect(tree.GetHandle(), nullptr, TRUE);
    }
    ResetDrag();
    SetSelectionAnimation(1);
  };
  try {
    // The node's kind picks the action; a node of another kind takes nothing. Kinds 0 and 2 both
    // go to DropRows.
    if (m_targetKind == 1 && m_palette) {
      const uint32_t kind = m_palette->GetTree().GetItemKind(m_targetNode);
      if (kind & PKWMTItem::kKindFolder)
        DropRows(at, right);
      else if (kind & PKWMTItem::kKindSendQueue)
        DropOnSendBox();
      else if (kind & PKWMTItem::kKindUploadBox)
        DropOnUploadBox();
    } else {
      DropRows(at, right);
    }
  } catch (...) {
    // The highlights and drag state are cleared on failure too, then the exception goes on to the
    // guard around EndDrag.
    finish();
    throw;
  }
  finish();
}

// True only when CopyFrom succeeded; DropRows removes a moved row on that answer.
bool PKWMTFolderListView::CopyRowTo(int row, const KxFilePath& target, int move) {
  const PKWMaterialListRow* record = GetItemData(row);
  if (!record) return false;
  if (record->material) {
    PKMaterial copy;
    return copy.CopyFrom(target, *record->material, move);
  }
  // A folder never goes into itself (the copy would copy itself on).
  if (record->folder && !IsPathWithinFolder(record->folder->GetPath(), target)) {
    PKMaterialFolder copy;
    return copy.CopyFrom(target, *record->folder, move);
  }
  return false;
}

void PKWMTFolderListView::DropRows(POINT at, int right) {
  // Materials of the factory folder may go into a document window (kind 0), but not into another
  // folder.
  if (m_targetKind != 0 && InFactory()) return;
  const PKWMTFolderItem* targetItem = nullptr;
  if (m_targetKind == 1 && m_palette) {
    targetItem = dynamic_cast<const PKWMTFolderItem*>(m_palette->GetTree().GetItemObject(m_targetNode));
    if (!targetItem) return;
    if (targetItem->IsInFactoryFolder() || targetItem->IsInReceivedFolder() || targetItem->IsInVersion2Folder()) {
      KxAlert alert;
      alert.SetAlertID(PKWMaterialPalette::kAlertFolderTakesNoMaterials, 0);
      alert.doAlert(nullptr);
      return;
    }
  }
  POINT screen = at;
  ::ClientToScreen(m_hWnd, &screen);
  int move = 1;
  if (right) {
    if (m_targetKind == 0) return;
    HMENU bar = ::LoadMenuA(pkMaterialModule(), MAKEINTRESOURCEA(kMenuDrop));
    if (!bar) return;
    // The menu returns the chosen command itself. Dismissing it gives 0, which is neither copy nor
    // move and ends the drop.
    const int chosen = ::TrackPopupMenu(::GetSubMenu(bar, 0), TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0,
                                        m_hWnd, nullptr);
    ::DestroyMenu(bar);
    if (chosen == kDropCopy) move = 0;
    else if (chosen != kDropMove) return;
  }
  KxWaitCursor wait;
  // A copy of the indices, because a move changes them: with rows 2 and 5, deleting 2 turns 5 into
  // 4. A row whose move failed stays and shifts nothing.
  std::vector<int> rows = m_dragRows;
  const auto moveOrCopyAll = [&](const KxFilePath& target) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!CopyRowTo(rows[i], target, move) || !move) continue;
      DeleteItem(rows[i]);
      for (size_t j = i + 1; j < rows.size(); ++j)
        if (rows[j] > rows[i]) --rows[j];
    }
  };
  if (m_targetKind == 1) {
    const KxFilePath target = targetItem->GetPath();
    if (move && target == m_path) return;
    moveOrCopyAll(target);
  } else if (m_targetKind == 2) {
    const PKWMaterialListRow* targetRow = m_targetRow >= 0 ? GetItemData(m_targetRow) : nullptr;
    const KxFilePath target = targetRow && targetRow->folder ? targetRow->folder->GetPath() : m_path;
    // One row already lying in the target calls off the whole move. A copy into the same folder is
    // allowed.
    if (move) {
      for (int row : rows) {
        const PKWMaterialListRow* record = GetItemData(row);
        if (!record) continue;
        KxFilePath parent;
        record->path.GetFolderPath(parent);
        if (parent == target) return;
      }
    }
    moveOrCopyAll(target);
  } else {
    // A document window takes exactly one material, never a sub-folder.
    if (rows.size() != 1 || !IsMaterialRow(rows[0])) return;
    int documentArea = 0;
    HWND window = DropWindowAt(screen, &documentArea);
    if (!window) return;
    PKMaterial* material = GetItemData(rows[0])->material.get();
    if (documentArea)
      material->OpenItem();
    else
      material->LoadIntoPage(window, ::GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
    return;
  }
  // Moved rows are already gone from the list. After a copy into the folder shown there may be new
  // entries, which Fill adds and selects.
  if (!move) Fill(1);
}

void PKWMTFolderListView::DropOnSendBox() {
  if (InFactory() || !m_palette) return;
  KxWaitCursor wait;
  AddToSendQueue(m_dragRows, true);
}

void PKWMTFolderListView::DropOnUploadBox() {
  // The upload box takes a single material, and none from the factory or received folders.
  if (InFactory() || InReceived() || m_dragRows.size() != 1) return;
  if (IsMaterialRow(m_dragRows[0])) AddToUploadBox(m_dragRows[0]);
}

void PKWMTFolderListView::RegisterDroppedFiles(const std::vector<KxFilePath>& files) {
  if (InFactory() || InReceived() || InVersion2() || m_path.IsEmpty()) return;
  KxWaitCursor wait;
  for (const KxFilePath& file : files) {
    // Dropped folders are skipped; only files become materials.
    if (file.IsEmpty() || IsExistingFolder(file)) continue;
    PKMaterial material;
    material.CreateFromFile(m_path, file, nullptr);
  }
  Fill(1);
  ::SetFocus(m_hWnd);
}

}  // namespace PKTOOL
