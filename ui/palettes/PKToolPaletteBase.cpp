/*
 * Keeps the ordered items of a tool palette, places them in rows, and carries a tool choice from a
 * button to the tool manager. The item list owns its items, and most operations find the button
 * through the tool it holds. Rebuilding clears the list, lets the derived class fill it, lays it
 * out and then creates the controls. Selecting first marks the button and then activates the tool,
 * which ends work in progress before the manager switches. Every palette enters a shared list for
 * its lifetime, and the free functions at the end walk that list to keep the palettes in step.
 */
#include "PKToolPaletteBase.h"

#include <algorithm>

#include "KxGdi.h"
#include "KxWFlatButton.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKPageWindowHost.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolCategory.h"
#include "PKToolManager.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolService.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {

// Created on first use, so it exists by the time the first palette's constructor adds itself.
std::vector<PKToolPaletteBase*>& Palettes() {
  static std::vector<PKToolPaletteBase*> palettes;
  return palettes;
}

// Compares pointers, so two tools of the same kind are told apart.
bool Holds(const PKToolCategory& list, const PKTool* tool) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetToolAt(i) == tool) return true;
  return false;
}

}  // namespace

PKToolPaletteBase::PKToolPaletteBase(uint32_t flags) : styleFlags(flags) { Palettes().push_back(this); }

// A derived override of RemoveAllItems is not reached from here, so a class that must save
// something while clearing has to clear in its own destructor, as PKToolPalette does. The palette
// also leaves the shared list here, or later walks would call a destroyed object.
PKToolPaletteBase::~PKToolPaletteBase() {
  PKToolPaletteBase::RemoveAllItems();
  auto& all = Palettes();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<PKToolPaletteBase*>& PKToolPaletteBase::AllPalettes() { return Palettes(); }

int PKToolPaletteBase::BuildItems(const char*) { return 1; }

PKToolManager* PKToolPaletteBase::GetToolManager() const { return pkGetToolManager(); }

void PKToolPaletteBase::SetDigitizingMode(int on) {
  pkGetPageWindowHost()->SetDigitizingMode(on);
}

// Takes the item out without deleting it; the caller owns it afterwards. Answers 0 when the item
// is not in this palette.
int PKToolPaletteBase::RemoveItem(PKToolPaletteItem* item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return 0;
  items.erase(it);
  return 1;
}

void PKToolPaletteBase::RemoveAllItems() {
  for (PKToolPaletteItem* item : items) delete item;
  items.clear();
}

// RemoveAllItems is virtual, so a derived palette can save its state before BuildItems reads it
// back. The result of BuildItems is not looked at, and the answer is 1 even for an empty palette.
int PKToolPaletteBase::Rebuild(const char* setting) {
  RemoveAllItems();
  BuildItems(setting);
  CreateItemWindows();
  return 1;
}

void PKToolPaletteBase::CreateItemWindows() {
  // The layout comes first so that each item has its rectangle when its control is created.
  // Separators get no control; DrawSeparators paints them. The window size is taken last, from the
  // finished rectangles.
  const KxRect r = GetLayoutRect(0);
  LayoutItems(r.left, r.top, r.right, r.bottom);
  for (PKToolPaletteItem* item : items) {
    switch (item->kind) {
      case PKToolPaletteItem::kColor: CreateColorControl(item); break;
      case PKToolPaletteItem::kMenu: CreateMenuButton(item); break;
      case PKToolPaletteItem::kTool: CreateToolButton(item); break;
      case PKToolPaletteItem::kCustom: CreateCustomItemWindow(item); break;
      default: break;
    }
  }
  ResizeWindow(GetWindowSize());
}

KxSize PKToolPaletteBase::RelayoutAndResize() {
  const KxRect r = GetLayoutRect(1);
  LayoutItems(r.left, r.top, r.right, r.bottom);
  LayoutControls();
  const KxSize size = GetWindowSize();
  ResizeWindow(size);
  return size;
}

// ---- Layout ----

void PKToolPaletteBase::LayoutItems(int left, int top, int right, int) {
  const int w = right - left;
  int x = left, y = top, h = 0;
  bool wrapped = false;
  for (size_t i = 0; i < items.size(); ++i) {
    PKToolPaletteItem* item = items[i];
    if (!item->IsSeparator()) {
      // With a left edge of 0, a width of 100 and buttons of 30 by 30, three buttons end at 90.
      // The fourth would end at 120, so it starts a new row at y 30.
      if (x + item->width > w) {
        // The row height carries over: the new row is as high as the tallest
        // item since the last full-width line.
        x = left;
        y += h;
        wrapped = true;
      }
      item->rect = KxRect(x, y, x + item->width, y + item->height);
      x += item->width;
      h = std::max(h, static_cast<int>(item->height));
      continue;
    }
    // Measures the separator with all items up to the next separator. Take a width of 100, a
    // separator 5 wide and x at 60: one more 30-wide button ends at 95 and the separator stands
    // upright, while two end at 125 and it becomes a full-width line with the next row below it.
    int run = x + item->width;
    for (size_t j = i + 1; j < items.size() && !items[j]->IsSeparator(); ++j) run += items[j]->width;
    // A section that has already wrapped also ends in a full-width line, since an upright one
    // would stand beside its last row only.
    if (wrapped || run > w) {
      item->rect = KxRect(left, y + h, w, y + h + item->height);
      x = left;
      y += h + item->height;
      // The next row starts below the line, so its height is counted afresh.
      h = 0;
      wrapped = false;
      continue;
    }
    // An upright separator is as high as the tallest item on its row, including those still to
    // come. The loop looks ahead until the width is used up: with 30 so far and a 40-high button
    // next, the line is 40 high.
    int tallest = h;
    int width = x + item->width;
    for (size_t j = i + 1; j < items.size(); ++j) {
      width += items[j]->width;
      if (width > w) break;
      tallest = std::max(tallest, static_cast<int>(items[j]->height));
    }
    item->rect = KxRect(x, y, x + item->width, y + tallest);
    x += item->width;
  }
}

KxRect PKToolPaletteBase::GetItemsBounds() const {
  KxRect bounds(0, 0, 0, 0);
  for (const PKToolPaletteItem* item : items) {
    // A lying separator spans the whole layout width and would keep the window from closing in on
    // its buttons. Items with an empty rectangle have no place in the layout and do not count.
    if (item->IsSeparator() || item->rect.IsRectEmpty()) continue;
    if (bounds.IsRectEmpty())
      bounds = item->rect;
    else
      bounds |= item->rect;
  }
  return bounds;
}

// A palette with no placed buttons has empty bounds, which leaves just the frame's share.
KxSize PKToolPaletteBase::GetWindowSize() const {
  const KxRect b = GetItemsBounds();
  const KxSize extra = GetFrameExtra();
  return KxSize(b.Width() + extra.cx, b.Height() + extra.cy);
}

void PKToolPaletteBase::DrawSeparators(KxGdi* gdi) const {
  for (const PKToolPaletteItem* item : items) {
    if (!item->IsSeparator()) continue;
    const KxRect& r = item->rect;
    // The shape of the rectangle tells the direction. One from (0, 30) to (100, 35) gets a
    // horizontal line at y 32; one from (60, 0) to (65, 30) gets a vertical line at x 62.
    if (r.right - r.left > r.bottom - r.top)
      gdi->DrawLine2(r.left, r.top + 2, r.right, r.top + 2, 1, kSeparatorColor);
    else
      gdi->DrawLine2(r.left + 2, r.top, r.left + 2, r.bottom, 1, kSeparatorColor);
  }
}

// ---- Items ----

PKToolPaletteItem* PKToolPaletteBase::FindItemById(int id) const {
  for (PKToolPaletteItem* item : items)
    if (item->controlId == id) return item;
  return nullptr;
}

PKToolPaletteToolItem* PKToolPaletteBase::FindItemByTool(const PKTool* tool) const {
  for (PKToolPaletteItem* item : items)
    if (item->kind == PKToolPaletteItem::kTool) {
      auto* t = static_cast<PKToolPaletteToolItem*>(item);
      if (Holds(t->tools, tool)) return t;
    }
  return nullptr;
}

// The list is part of the button's item, so the pointer is good only until that item is deleted,
// for example by a rebuild.
PKToolCategory* PKToolPaletteBase::GetToolListOf(const PKTool* tool) const {
  PKToolPaletteToolItem* item = FindItemByTool(tool);
  return item ? &item->tools : nullptr;
}

// Looks at every tool behind a button, not just the one shown, and answers the first button that
// has the kind.
PKToolPaletteToolItem* PKToolPaletteBase::FindItemByToolKind(int kind) const {
  for (PKToolPaletteItem* item : items)
    if (item->kind == PKToolPaletteItem::kTool) {
      auto* t = static_cast<PKToolPaletteToolItem*>(item);
      for (int i = 0; i < t->tools.GetCount(); ++i)
        if (t->tools.GetToolAt(i) && t->tools.GetToolAt(i)->kind == kind) return t;
    }
  return nullptr;
}

// The pointers still belong to the palette; nothing is copied.
void PKToolPaletteBase::CollectItems(std::vector<PKToolPaletteItem*>& out, int unfixedOnly) const {
  out.clear();
  for (PKToolPaletteItem* item : items)
    if (!unfixedOnly || !item->fixed) out.push_back(item);
}

// Each kind appears once, in palette order: a button with three settings of one kind adds a single
// entry.
int PKToolPaletteBase::CollectToolKinds(std::vector<int>& out) const {
  out.clear();
  for (PKToolPaletteItem* item : items) {
    if (item->kind != PKToolPaletteItem::kTool) continue;
    const PKToolCategory& list = static_cast<PKToolPaletteToolItem*>(item)->tools;
    for (int i = 0; i < list.GetCount(); ++i) {
      const PKTool* tool = list.GetToolAt(i);
      if (tool && std::find(out.begin(), out.end(), tool->kind) == out.end()) out.push_back(tool->kind);
    }
  }
  return static_cast<int>(out.size());
}

// The caller owns the new items. Menu and custom items are not copied.
void PKToolPaletteBase::CopyItemsForEditing(std::vector<PKToolPaletteItem*>& out, int skipFixed) const {
  out.clear();
  for (PKToolPaletteItem* item : items) {
    if (skipFixed && item->fixed) continue;
    if (item->IsSeparator()) {
      out.push_back(new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
    } else if (item->kind == PKToolPaletteItem::kColor) {
      out.push_back(new PKToolPaletteColorItem(static_cast<PKToolPaletteColorItem*>(item)->colorKind));
    } else if (item->kind == PKToolPaletteItem::kTool) {
      auto* t = static_cast<PKToolPaletteToolItem*>(item);
      if (t->CurrentHasSetting()) {
        auto* copy = new PKToolPaletteToolItem;
        copy->CopyFrom(*t);
        // The copy must not stand for the original's window or answer to its control id.
        copy->window = nullptr;
        copy->controlId = 0;
        out.push_back(copy);
        continue;
      }
      // The dialog edits single tools: one button per tool of the list.
      for (int i = 0; i < t->tools.GetCount(); ++i) {
        // A group button with kinds 4 and 5 becomes two buttons here, so the grouping is not kept
        // in the copies.
        auto* single = new PKToolPaletteToolItem;
        single->tools.AddTool(t->tools.GetToolAt(i));
        out.push_back(single);
      }
    }
  }
}

// The palette takes over the items of the list and deletes them when it is next cleared. The
// unfixed items it held before drop out without being deleted, so a caller who needs their
// pointers has to collect them first. Nothing is laid out here.
void PKToolPaletteBase::ReplaceEditableItems(const std::vector<PKToolPaletteItem*>& list, int afterFixed) {
  std::vector<PKToolPaletteItem*> fixedItems;
  for (PKToolPaletteItem* item : items)
    if (item->fixed) fixedItems.push_back(item);
  items.clear();
  if (afterFixed) items = fixedItems;
  items.insert(items.end(), list.begin(), list.end());
  if (!afterFixed) items.insert(items.end(), fixedItems.begin(), fixedItems.end());
}

// ---- Selection ----

PKTool* PKToolPaletteBase::SelectItemTool(PKToolPaletteToolItem* item) {
  PKTool* tool = item ? item->tools.GetCurrentTool() : nullptr;
  if (!tool) return nullptr;
  PKToolManager* manager = GetToolManager();
  // Activating again would finish the pending drawing and cancel the running operation, so a tool
  // that is already selected is just returned.
  if (manager && manager->GetSelectedTool() == tool) return tool;
  ShowToolSelection(tool);
  ActivateTool(tool);
  return tool;
}

void PKToolPaletteBase::SelectTool(PKTool* tool) {
  PKToolManager* manager = GetToolManager();
  if (!tool || (manager && manager->GetSelectedTool() == tool)) return;
  ShowToolSelection(tool);
  ActivateTool(tool);
}

void PKToolPaletteBase::SelectToolKind(int kind) {
  PKToolPaletteToolItem* item = FindItemByToolKind(kind);
  if (!item) return;
  PKTool* current = item->tools.GetCurrentTool();
  // A current tool of the right kind stays, which keeps the setting shown on a button with several
  // settings of one kind. Otherwise the search from the end takes the last tool of that kind.
  if (!current || current->kind != kind) {
    for (int i = item->tools.GetCount() - 1; i >= 0; --i)
      if (item->tools.GetToolAt(i)->kind == kind) {
        item->tools.SetCurrentIndex(i);
        break;
      }
  }
  SelectTool(item->tools.GetCurrentTool());
}

// Changes only what the buttons show and which tool is current behind them; the manager is not
// told. A tool without a button here leaves every tool button unpressed.
void PKToolPaletteBase::ShowToolSelection(PKTool* tool) {
  PKToolPaletteToolItem* holder = FindItemByTool(tool);
  for (PKToolPaletteItem* item : items)
    if (item->kind == PKToolPaletteItem::kTool) item->SetButtonState(item == holder ? 1 : 0, -1);
  if (!holder) return;
  for (int i = 0; i < holder->tools.GetCount(); ++i)
    if (holder->tools.GetToolAt(i) == tool) {
      holder->tools.SetCurrentIndex(i);
      holder->SetButtonState(1, i);
      break;
    }
}

int PKToolPaletteBase::ActivateTool(PKTool* tool) {
  PKToolManager* manager = GetToolManager();
  // This has to come before the manager selects the new tool, because GetActiveTool must still
  // answer the old one, whose operation is to be cancelled. Without an active document both steps
  // are skipped.
  if (PKPageDocument* doc = PKPageWindowBase::GetActiveDocument()) {
    if (PKUndoManager* undo = doc->GetUndoManager()) undo->FinishPendingDraw(1);
    if (manager)
      if (PKTool* active = manager->GetActiveTool()) active->CancelOperation();
  }
  if (manager) manager->SelectTool(tool);
  // A null tool also turns the digitizing mode off.
  SetDigitizingMode(tool && IsDigitizingToolKind(tool->kind) ? 1 : 0);
  RebuildOptionViews(tool);
  return 1;
}

int PKToolPaletteBase::RefreshToolButton(PKTool* tool) {
  PKToolPaletteToolItem* item = FindItemByTool(tool);
  return item ? RecreateToolButton(item) : 0;
}

void PKToolPaletteBase::AddToolToButton(PKTool* newTool, PKTool* holder) {
  PKToolPaletteToolItem* item = FindItemByTool(holder);
  if (!item) return;
  item->tools.AddTool(newTool);
  RecreateToolButton(item);
}

// The button is found through the holder before anything is removed, so the holder may be the
// removed tool itself. While tools remain, the button is just recreated.
int PKToolPaletteBase::RemoveToolFromButton(PKTool* removed, PKTool* holder) {
  PKToolPaletteToolItem* item = FindItemByTool(holder);
  if (!item) return 0;
  for (int i = 0; i < item->tools.GetCount(); ++i)
    if (item->tools.GetToolAt(i) == removed) {
      item->tools.RemoveAt(i);
      break;
    }
  if (item->tools.GetCount() > 0) return RecreateToolButton(item);
  // The item leaves the list before it is deleted, so the layout below does not touch a deleted
  // item. The layout then closes the gap.
  if (!RemoveItem(item)) return 0;
  delete item;
  const KxRect r = GetLayoutRect(0);
  LayoutItems(r.left, r.top, r.right, r.bottom);
  LayoutControls();
  ResizeWindow(GetWindowSize());
  return 1;
}

void PKToolPaletteBase::RefreshToolHints() {
  for (PKToolPaletteItem* item : items) {
    if (item->kind != PKToolPaletteItem::kTool || !item->window) continue;
    auto* toolItem = static_cast<PKToolPaletteToolItem*>(item);
    PKToolCategory& tools = toolItem->tools;
    // A settings button shows one tool at a time and has a single hint at index 0. A group button
    // has one hint for each of its tools.
    if (toolItem->CurrentHasSetting()) {
      SetToolButtonHint(item->window, 0, tools.GetCurrentTool());
      continue;
    }
    for (int i = 0; i < tools.GetCount(); ++i) SetToolButtonHint(item->window, i, tools.GetToolAt(i));
  }
}

// ---- Every palette ----

void RefreshOtherToolPalettes(PKToolPaletteBase* except) {
  // A null exception reaches every palette, as it matches none of them.
  for (PKToolPaletteBase* p : PKToolPaletteBase::AllPalettes())
    if (p != except) p->RefreshPalette();
}

void RefreshColorControlsOnAllPalettes(int toneOnly) {
  for (PKToolPaletteBase* p : PKToolPaletteBase::AllPalettes()) {
    if (toneOnly)
      p->RefreshToneControl();
    else
      p->RefreshColorControls();
  }
}

void RefreshToolButtonOnOtherPalettes(PKTool* tool, PKToolPaletteBase* except) {
  for (PKToolPaletteBase* p : PKToolPaletteBase::AllPalettes())
    if (p != except) p->RefreshToolButton(tool);
}

void RemoveToolFromOtherPalettes(PKTool* removed, PKTool* holder, PKToolPaletteBase* except) {
  // A palette may lose a button on the way: walk a copy of the list.
  const std::vector<PKToolPaletteBase*> all = PKToolPaletteBase::AllPalettes();
  for (PKToolPaletteBase* p : all)
    if (p != except) p->RemoveToolFromButton(removed, holder);
}

void RefreshToolHintsOnOtherPalettes(PKToolPaletteBase* except) {
  for (PKToolPaletteBase* p : PKToolPaletteBase::AllPalettes())
    if (p != except) p->RefreshToolHints();
}

void ShowToolSelectionOnOtherPalettes(PKTool* tool, PKToolPaletteBase* except) {
  // Marking is enough here, since the calling palette has already activated the tool.
  for (PKToolPaletteBase* p : PKToolPaletteBase::AllPalettes())
    if (p != except) p->ShowToolSelection(tool);
}

}  // namespace PKTOOL
