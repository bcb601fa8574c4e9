/*
 * Joins two page files into one spread document and splits a spread file into two pages. Both
 * directions set up a fresh target, take its top layer out, insert clones of the source layers in
 * the gap and put the top layer back only if no content arrived. Source lists are walked from the
 * top down and each clone goes in at the same position, pushing the earlier ones up, which keeps
 * the stacking order. Entry 0 of a list is never copied or removed.
 */
#include "PKPageCombine.h"

#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxTArray.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKTextLayer.h"
#include "PKVectorData.h"

namespace PKTOOL {

namespace {

constexpr double kVectorUnitsPerInch = 4800.0;

bool isStoryInfoText(const PKLayer* layer) {
  if (layer->GetTypeCode() != kLayerText) return false;
  int kind = layer->GetTextKind();
  return kind >= 1 && kind <= 8;
}

// The page a story-information text belongs to follows where it lands:
// right-page kinds are 5-8, single or left-page kinds 1-4.
void setInfoSide(PKLayer* copy, const PKLayer* source, bool rightPage) {
  auto* text = dynamic_cast<PKTextLayer*>(copy);
  if (!text || source->GetTypeCode() != kLayerText) return;
  // Layer copies do not carry the text kind: it comes from the source.
  text->SetTextKind(StoryInfoKindForSide(source->GetTextKind(), rightPage));
}

// dx page pixels in the layer's own position unit.
KxPoint toLayerOffset(const PKLayer* layer, const PKPageInfo& page, KxPoint pageOffset) {
  // Fractions are cut off: 425 page pixels on a 600 dpi page are 212 for a layer at 300 dpi.
  double ratio = layer->GetBaseResolution() / page.GetBaseResolution();
  return KxPoint(static_cast<int>(pageOffset.x * ratio), static_cast<int>(pageOffset.y * ratio));
}

// The fresh page's top layer and its members, taken out in list order.
struct TakenTop {
  std::vector<PKLayer*> layers;  // bottom first; the top layer last
  int position = 0;
};

// Detaches the layers without deleting them, so the caller owns them until restoreTop or its own
// error path disposes of them. The members are collected while the top layer is still in the list,
// since they are found by their place below it. A list with nothing above entry 0 gives an empty
// result whose position is the end of the list.
TakenTop takeTop(PKPageDocument& doc) {
  TakenTop taken;
  PKLayerArray& list = doc.GetLayers();
  int topIndex = list.GetCount() - 1;
  if (topIndex < 1) {
    taken.position = list.GetCount();
    return taken;
  }
  PKLayer* top = list.GetLayer(topIndex);
  // Members come from the entry just below the top layer downwards.
  KxTArray<PKLayer*> members;
  list.CollectFolderMembers(top, 0, members);
  list.RemoveLayer(top, 0);
  for (int i = members.GetCount() - 1; i >= 0; --i) {
    list.RemoveLayer(members[i], 0);
    taken.layers.push_back(members[i]);
  }
  taken.layers.push_back(top);
  taken.position = list.GetCount();
  return taken;
}

// Ends the ownership begun by takeTop: the layers are either deleted or inserted again. The
// content test runs while they are still out of the list, so they can't count as content
// themselves.
void restoreTop(PKPageDocument& doc, TakenTop& taken) {
  if (taken.layers.empty()) return;
  if (HasContentLayer(doc)) {
    for (PKLayer* l : taken.layers) delete l;
  } else {
    // Stored bottom first, so counting upwards rebuilds the order: with position 1, two members
    // and the top layer go to 1, 2 and 3.
    int at = taken.position;
    for (PKLayer* l : taken.layers) doc.GetLayers().InsertLayer(l, l->IsActive(), at++);
    PKLayer* top = taken.layers.back();
    top->SetSelected(1);
  }
  taken.layers.clear();
}

// Needs the final layer list, because the topmost entry becomes the current layer and is the one
// backed up.
void finishPage(PKPageDocument& doc) {
  doc.GetLayers().UpdateAllInheritedFlagsDeep();
  doc.GetLayers().SetCurrentLayer(doc.GetLayers().GetCount() - 1, 0, 0);
  pkGetPageServices()->NotifyLayerListChanged(&doc, 1);
  doc.BackupLayer(doc.GetLayers().GetCurrentLayer());
}

// Copies source into target at position, moved by a page offset, with its
// name (and its members' names) and its information side.
void copyInto(PKPageDocument& target, int position, PKLayer* source, KxPoint pageOffset, bool rightPage) {
  std::unique_ptr<PKLayer> copy(source->CloneForDocument(1, source->GetResolution(), nullptr, nullptr));
  if (!copy) return;
  copy->SetPageInfo(target.GetPageInfo());
  PKLayer::CopyLayerNames(copy.get(), source);
  setInfoSide(copy.get(), source, rightPage);
  KxPoint offset = toLayerOffset(copy.get(), *target.GetPageInfo(), pageOffset);
  copy->MoveBy(offset);
  // Vector data keeps an extent of its own in finer units, which is shifted here in addition to
  // the layer's position.
  if (offset.x || offset.y) {
    if (copy->IsGroupLayer())
      OffsetVectorLayersIn(copy->GetChildArray(), offset);
    else
      OffsetVectorLayer(copy.get(), offset);
  }
  PKLayer* added = copy.release();
  target.GetLayers().InsertLayer(added, added->IsActive(), position);
}

// Empty raster layers and the page-bound guides (crop marks, grid) stay behind.
bool keptWhenCombining(const PKLayer* layer) {
  if (LayerTypeHas(layer->GetTypeCode(), kColDroppedWhenCombining)) return false;
  const uint32_t type = layer->GetTypeCode();
  // A plain raster layer must have content to be kept; other kinds that get this far are kept even
  // when empty.
  if (LayerTypeHas(type, kColPlainRaster)) return !layer->GetContentRect().IsRectEmpty();
  return true;
}

void addPage(PKPageDocument& target, int position, const KxFilePath* file, KxPoint pageOffset, bool rightPage) {
  // A null or missing file adds nothing, so a spread can be made from one page alone.
  if (!file || !file->IsExistence()) return;
  PKPageDocument source;
  KxFilePath path = *file;
  source.OnOpenDocument(path);
  PKLayerArray& list = source.GetLayers();
  std::vector<char> skip(list.GetCount(), 0);
  for (int i = list.GetCount() - 1; i >= 1; --i) {
    if (skip[i]) continue;
    PKLayer* layer = list.GetLayer(i);
    if (!keptWhenCombining(layer)) {
      KxTArray<PKLayer*> members;
      list.CollectFolderMembers(layer, 0, members);
      // A dropped folder takes its members with it. They lie below it, so the downward walk meets
      // their marks after they are set.
      for (PKLayer* m : members) skip[list.IndexOf(m)] = 1;
      continue;
    }
    copyInto(target, position, layer, pageOffset, rightPage);
  }
}

// Layers that can hold rulers are left out: they are drawing layers that count even without
// members.
bool isPlainFolder(const PKLayer* layer) { return layer->CanHoldMembers() && !layer->CanHoldRulers(); }

void removeEmptyFolders(PKPageDocument& doc) {
  // Going downwards keeps the remaining indexes valid after a removal.
  for (int i = doc.GetLayers().GetCount() - 1; i >= 1; --i) {
    PKLayer* layer = doc.GetLayers().GetLayer(i);
    if (isPlainFolder(layer) && doc.GetLayers().CountFolderMembers(layer, 0) == 0) doc.GetLayers().RemoveAt(i, 1);
  }
}

}  // namespace

// Keeps the place within the group of four and changes only the side: 3 becomes 7 for a right
// page, 7 becomes 3 for a left one. Values outside 1 to 8 come back unchanged.
int StoryInfoKindForSide(int kind, int rightPage) {
  if (kind < 1 || kind > 8) return kind;
  int base = (kind - 1) % 4 + 1;
  return rightPage ? base + 4 : base;
}

void OffsetVectorLayer(PKLayer* layer, KxPoint offset) {
  if (!layer || layer->GetTypeCode() != kLayerVector) return;
  PKVectorData* data = layer->GetVectorData();
  if (!data) return;
  double base = layer->GetBaseResolution();
  // Written as a negation so that NaN is refused along with zero and negative values before the
  // division.
  if (!(base > 0.0)) return;
  // At 600 dpi one pixel is 8 units, so an offset of 300 pixels moves the extent by 2400.
  int ex = static_cast<int>(offset.x * kVectorUnitsPerInch / base);
  int ey = static_cast<int>(offset.y * kVectorUnitsPerInch / base);
  KxRect extent = data->GetExtent();
  extent.OffsetRect(ex, ey);
  data->SetExtent(extent);
}

void OffsetVectorLayersIn(PKLayerArray* members, KxPoint offset) {
  if (!members) return;
  for (int i = members->First(); i < members->GetCount(); ++i) {
    PKLayer* layer = members->GetLayer(i);
    if (layer->IsGroupLayer())
      OffsetVectorLayersIn(layer->GetChildArray(), offset);
    else
      OffsetVectorLayer(layer, offset);
  }
}

int HasContentLayer(const PKPageDocument& doc) {
  for (int i = 1; i < doc.GetLayers().GetCount(); ++i) {
    const PKLayer* layer = doc.GetLayers().GetLayer(i);
    if (layer->GetBaseKind() == kLayerRaster && !isStoryInfoText(layer)) return 1;
  }
  return 0;
}

void CombinePageFiles(PKPageDocument& target, const PKPageInfo& storyPageInfo, const KxFilePath* leftFile,
                      const KxFilePath* rightFile) {
  PKPageInfo info = storyPageInfo;
  info.SetSpread(0, 1);
  target.SetupNewPage(info);
  TakenTop top = takeTop(target);
  try {
    addPage(target, top.position, leftFile, KxPoint(0, 0), false);
    int half = target.GetPageInfo()->GetPagePixelWidth() / 2;
    // Inserted at the same position as the left page's layers, so the right page's layers end up
    // beneath them. On a spread 1700 pixels wide they move right by 850.
    addPage(target, top.position, rightFile, KxPoint(half, 0), true);
  } catch (...) {
    // The taken layers are in no list at this point, so nothing else would free them.
    for (PKLayer* l : top.layers) delete l;
    throw;
  }
  restoreTop(target, top);
  finishPage(target);
}

void SplitPageFile(PKPageDocument& left, PKPageDocument& right, const PKPageInfo& storyPageInfo,
                   const KxFilePath& spreadFile) {
  PKPageDocument source;
  KxFilePath path = spreadFile;
  source.OnOpenDocument(path);

  PKPageInfo info = storyPageInfo;
  if (info.IsSpread()) info.SetSpread(1, 1);
  left.SetupNewPage(info);
  right.SetupNewPage(info);
  TakenTop leftTop = takeTop(left);
  TakenTop rightTop = takeTop(right);
  try {
    // Serves as the dividing line and as the shift for the right page: with a width of 850, x =
    // 1000 on the spread lands at 150.
    const int width = info.GetPagePixelWidth();
    PKLayerArray& list = source.GetLayers();
    std::vector<char> done(list.GetCount(), 0);
    for (int i = list.GetCount() - 1; i >= 1; --i) {
      if (done[i]) continue;
      PKLayer* layer = list.GetLayer(i);
      if (LayerTypeHas(layer->GetTypeCode(), kColPageMark)) continue;
      // A layer that can hold rulers travels with its attached rulers.
      std::vector<PKLayer*> travelling{layer};
      if (layer->CanHoldRulers()) {
        KxTArray<PKLayer*> members;
        list.CollectFolderMembers(layer, 0, members);
        // Members lie below the layer: from the one just below it downwards,
        // each inserted under the one before.
        for (int m = 0; m < members.GetCount(); ++m) {
          travelling.push_back(members[m]);
          // Marked so that the outer loop doesn't copy the rulers a second time on their own.
          done[list.IndexOf(members[m])] = 1;
        }
      }
      bool toLeft = false, toRight = false;
      // The content rectangle picks the side. With a width of 850, content from 100 to 400 goes
      // left, 900 to 1200 goes right, and 800 to 900 goes to both pages as whole copies, uncut.
      // Plain folders go to both, because their members are placed one by one later.
      if (!layer->CanHoldMembers() || layer->CanHoldRulers()) {
        KxRect r = layer->GetContentRect();
        if (r.right < width) {
          toLeft = true;
        } else {
          toRight = true;
          toLeft = r.left <= width;
        }
      } else {
        toLeft = toRight = true;
      }
      for (PKLayer* l : travelling) {
        if (toLeft) copyInto(left, leftTop.position, l, KxPoint(0, 0), false);
        if (toRight) copyInto(right, rightTop.position, l, KxPoint(-width, 0), true);
      }
    }
  } catch (...) {
    for (PKLayer* l : leftTop.layers) delete l;
    for (PKLayer* l : rightTop.layers) delete l;
    throw;
  }
  // Clears the folders copied to a side that received none of their members. It runs before
  // restoreTop, while the fresh page's own layers are out of the list and can't be removed by it.
  removeEmptyFolders(left);
  removeEmptyFolders(right);
  restoreTop(left, leftTop);
  restoreTop(right, rightTop);
  finishPage(left);
  finishPage(right);
}

}  // namespace PKTOOL
