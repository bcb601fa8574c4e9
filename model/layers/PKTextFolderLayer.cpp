/*
 * Merges the raster members of a text folder into one image, while text members are remembered by
 * id and drawn live when the folder is drawn in a view. SplitAndRebuild sorts members into these
 * two groups and fills m_image for a closed folder; BuildComposite does the same for output, into
 * a page-sized m_composite. Both end in MergeInto. Drawing without a view prefers the composite,
 * and drawing in a view uses the ids and m_image. Id lists are kept bottom first, as are the layer
 * lists given to MergeInto, so the collecting code, which works top first, reverses its results.
 */
#include "PKTextFolderLayer.h"

#include <algorithm>

#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKComposeHelpers.h"
#include "PKDrawRequest.h"
#include "PKGroupLayer.h"
#include "PKLayerChildren.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kComposingText = 20101;
constexpr uint32_t kConvertingText = 20102;
constexpr uint32_t kWhite = 0xFFFFFF;

bool IsText(const PKLayer* layer) { return layer->GetTypeCode() == kLayerText; }
// A balloon (text group) stands for its last text layer; its frame is raster.
bool IsBalloon(const PKLayer* layer) { return layer->GetTypeCode() == kLayerTextGroup; }
PKLayer* LastTextChild(const PKLayer* balloon) { return FindTopChildOfType(balloon, kLayerText); }

bool IsFolderKind(const PKLayer* layer) { return LayerTypeHas(layer->GetTypeCode(), kColFolder); }

// The children of a group, topmost first.
std::vector<PKLayer*> ChildrenTopFirst(const PKLayer* group) {
  // Goes from the last index down to First(), because the array holds the bottom layer first. A
  // group without a child array gives an empty list.
  std::vector<PKLayer*> out;
  if (PKLayerArray* children = group->GetChildArray())
    for (int i = children->GetCount() - 1; i >= children->First(); --i) out.push_back(children->GetLayer(i));
  return out;
}

// Merges layers (bottom first) into target within the rectangle (target pixels; the whole image
// when null). origin: page position of the target's pixel (0, 0), high-resolution pixels. Targets
// of 16 and 32 bits are drawn into directly; the others through a 16- or 32-bit image over white
// that is brought back into them block by block. Reverse layers invert what lies under them.
void MergeInto(PKBitmapLayer& drawer, KxVOffscreen* target, const std::vector<PKLayer*>& layers, const KxRect* rect,
               KxPoint origin) {
  const int width = target->GetWidth(), height = target->GetHeight();
  const double resolution = target->GetResolution();
  const int depth = target->GetBitCount();
  const KxRect area = rect ? *rect : KxRect(0, 0, width, height);
  // One mask the size of the target serves all blocks and both passes; it is not reset between
  // them, and ReverseImage reads it at the end.
  PKImagePtr mask = PKCreateWorkImage(8, width, height, resolution, 0);
  KxVOffscreenAutoLock lock(target, 1);
  KxVOffscreenAutoLock maskLock(mask.get(), 1);
  KxTArray<RECT, 0> blocks;
  const int n = target->GetBlockArea(area, blocks, 1);
  if (n == 0) return;
  const bool direct = depth == 16 || depth == 32;
  PKImagePtr work;
  // Depths 1, 2 and 8 are composed in 16 bits, other indirect ones in 32. A 2-bit target thus gets
  // a white 16-bit work image, which Monochromic later brings back to 2 bits.
  if (!direct) work = PKCreateWorkImage(depth == 1 || depth == 2 || depth == 8 ? 16 : 32, width, height, resolution, kWhite);
  KxVOffscreen* into = direct ? target : work.get();
  const int count = static_cast<int>(layers.size());
  {
    KxVOffscreenAutoLock workLock(work.get(), 1);
    KxWaitCursor wait;
    KxProgressBar progress(n, PKLayerText(kComposingText));
    for (int b = 0; b < n; ++b) {
      // The white of two-bit layers first, then every layer with the white of two-bit ones off.
      for (int i = count - 1; i >= 0; --i) {
        PKLayer* layer = layers[static_cast<size_t>(i)];
        if (layer->GetBitDepth() != 2) continue;
        // The guard is made before the draw flag is changed and lives for this one drawing, since
        // the change is meant for this call alone. The layers belong to the page and are only
        // borrowed here.
        PKLockLayerSettings guard(layer, 0, 0, 0);
        layer->SetDrawMainColor(0);
        drawer.DrawLayerIntoComposite(into, mask.get(), layer, blocks[b], origin.x, origin.y, direct ? 0 : 1, depth, 0);
      }
      // Counts down, so the topmost layer comes first; the list itself is bottom first. A caller
      // passing the opposite order would get the stacking upside down.
      for (int i = count - 1; i >= 0; --i) {
        PKLayer* layer = layers[static_cast<size_t>(i)];
        PKLockLayerSettings guard(layer, 0, 0, 0);
        if (layer->GetBitDepth() == 2) layer->SetDrawSubColor(0);
        drawer.DrawLayerIntoComposite(into, mask.get(), layer, blocks[b], origin.x, origin.y, direct ? 0 : 1, depth, 0);
      }
      if (!direct) progress.Step();
    }
    // Done once, after every block has been composed, and still within the scope of the lock on
    // the work image.
    into->ReverseImage(mask.get(), area.left, area.top, area.Width(), area.Height());
  }
  if (direct) return;
  // The earlier lock on the work image ended with the scope above, so Optimize runs between the
  // two locks.
  work->Optimize();
  KxVOffscreenAutoLock workLock(work.get(), 0);
  KxProgressBar progress(n, PKLayerText(kConvertingText));
  for (int b = 0; b < n; ++b) {
    const RECT& r = blocks[b];
    if (depth == 1 || depth == 2)
      target->Monochromic(r.left, r.top, r.right - r.left, r.bottom - r.top, work.get(), r.left, r.top, 0, 1);
    else
      target->Grayish(r.left, r.top, r.right - r.left, r.bottom - r.top, work.get(), r.left, r.top, 0);
    progress.Step();
  }
}

}  // namespace

// Depth 0 stands for a folder that has no image yet; SplitAndRebuild then takes 2 bits.
PKTextFolderLayer::PKTextFolderLayer() {
  m_typeCode = kLayerTextFolder;
  m_bitDepth = 0;
  m_drawable = 0;
  m_outputAttribute = 0;
  m_visible = 1;
  m_active = 1;
  m_open = 1;
  SetRoleKind(kLayerRaster);
}

PKTextFolderLayer::~PKTextFolderLayer() { FreeImages(); }

// The argument is ignored: the role stays raster whatever a caller asks for.
void PKTextFolderLayer::SetRoleKind(uint32_t) { PKFolderLayer::SetRoleKind(kLayerRaster); }

int PKTextFolderLayer::GetKindIconIndex() const { return m_open ? 25 : 26; }

void PKTextFolderLayer::DropGeneratedImage() {
  if (m_composite) KxVOffscreen::DeleteOffscreen(m_composite);
  m_composite = nullptr;
}

// Also resets size and resolution, so that a later rebuild does not take over the resolution of a
// deleted image.
void PKTextFolderLayer::FreeImages() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  DropGeneratedImage();
  DeleteThumbnail();
  m_width = m_height = 0;
  m_resolution = 0.0;
}

void PKTextFolderLayer::DrawOwnImage(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                     const PKDrawRequest& request) {
  if (!m_image) return;
  if (mask) PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
  else PKBitmapLayer::DrawInto(destination, view, request);
}

void PKTextFolderLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawIntoOverMask(destination, nullptr, view, request);
}

// Draws from one of two sources. With a view, or without a composite, a closed folder draws its
// text members and then its own image; without a view the members are left out. With a composite
// and no view, the composite is drawn in place of the image, whether the folder is open or closed.
void PKTextFolderLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                         const PKDrawRequest& request) {
  if (!IsVisible() || GetOpacity() == 0) return;
  if (view || !m_composite) {
    // An open folder draws nothing here, nor does one with a display mode other than 0.
    if (m_open || m_temporarilyShown != 0) return;
    if (view) {
      PKLayerArray* layers = view->GetLayerArray();
      // Inside an entered group the view's array is not the page's: ids are kept.
      const bool mayPrune = layers && !view->enteredGroup;
      // The list is bottom first, so counting down draws the topmost text first. It also keeps the
      // indices still to come valid when a stale id is removed.
      for (int k = m_memberIds.GetCount() - 1; k >= 0; --k) {
        PKLayer* member = layers ? layers->FindById(m_memberIds[k]) : nullptr;
        if (!member) {
          if (mayPrune) m_memberIds.RemoveAt(k);
          continue;
        }
        PKLockLayerSettings guard(member, 0, 0, 0);
        // Folds the folder's opacity into the member's, with 256 as full: 128 * 128 / 256 = 64,
        // while a folder at 256 leaves the member unchanged. The guard above has to come before
        // this change.
        member->SetOpacity(member->GetOpacity() * GetOpacity() / 256);
        if (mask) member->DrawIntoOverMask(destination, mask, view, request);
        else member->DrawInto(destination, view, request);
      }
    }
    DrawOwnImage(destination, mask, view, request);
    return;
  }
  // The composite stands in for the folder image for this drawing.
  struct Swap {
    PKTextFolderLayer& f;
    KxVOffscreen* image;
    int32_t depth, width, height;
    double resolution;
    KxPoint position;
    // Runs when the drawing throws, too. If m_image were left pointing to the composite,
    // FreeImages would delete the same image twice and the folder's real image would be lost.
    ~Swap() {
      f.m_image = image;
      f.m_bitDepth = depth;
      f.m_width = width;
      f.m_height = height;
      f.m_resolution = resolution;
      f.m_position = position;
    }
  } swap{*this, m_image, m_bitDepth, m_width, m_height, m_resolution, m_position};
  m_image = m_composite;
  m_bitDepth = m_composite->GetBitCount();
  m_width = m_composite->GetWidth();
  m_height = m_composite->GetHeight();
  m_resolution = m_composite->GetResolution();
  // The composite covers the whole page from its top left corner, so the folder's own position
  // must not shift it.
  m_position = KxPoint(0, 0);
  DrawOwnImage(destination, mask, nullptr, request);
}

void PKTextFolderLayer::DrawWithWorkLayer(PKLayer*, KxVOffscreen* destination, KxVOffscreen* mask,
                                          PKPageViewBase* view, const PKDrawRequest& request) {
  // The work layer offered by the caller is not used.
  DrawIntoOverMask(destination, mask, view, request);
}

// Replaces the folder image by a merge of layers, given bottom first. The image covers only the
// area the layers take up, and the folder is then positioned there. Null entries and the folder
// itself are dropped, since it cannot be merged into itself.
void PKTextFolderLayer::MergeLayers(const KxTArray<PKLayer*>& layers, int depth, double resolution) {
  std::vector<PKLayer*> list;
  for (int i = 0; i < layers.GetCount(); ++i)
    if (layers[i] && layers[i] != this) list.push_back(layers[i]);
  // Written as a negated comparison so that NaN is refused along with 0 and negative values.
  if (!(resolution > 0.0)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  const KxRect area = PKComposedArea(m_pageInfo, list.data(), static_cast<int>(list.size()), resolution,
                                     PKAreaRule::kDithered);
  if (area.IsRectEmpty()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  const KxString name = m_name;
  try {
    PKFolderLayer::CreateImage(area.Width(), area.Height(), depth, resolution, name.GetStr());
    // Only 16- and 32-bit images are drawn into directly and need the white ground themselves; for
    // other depths the work image in MergeInto supplies it.
    if (depth == 16 || depth == 32) m_image->SetClearColor(kWhite);
    const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
    // The area is in pixels of the merge resolution, while positions are in high-resolution ones:
    // a left edge of 150 at 300 becomes 300 when high is 600.
    const KxPoint origin = PKScalePoint(KxPoint(area.left, area.top), high, resolution);
    MergeInto(*this, m_image, list, nullptr, origin);
    m_storedRect = KxRect(0, 0, area.Width(), area.Height());
    SetPosition(origin.x, origin.y);
  } catch (...) {
    // A failed merge must not leave a partly drawn image behind.
    PKDropImage(*this);
    throw;
  }
}

// Sorts the members into text ids and rasters, chooses a depth, and merges the rasters into a new
// page-sized composite. A hidden folder returns at once and keeps the composite and ids it had.
void PKTextFolderLayer::BuildComposite(int destinationDepth, const KxTArray<PKLayer*>& members, double resolution) {
  if (!IsVisible()) return;
  DropGeneratedImage();
  m_memberIds.RemoveAll();
  std::vector<int32_t> ids;          // top first
  std::vector<PKLayer*> rasters;     // top first
  // The lambda receives itself as an argument so that it can call itself for nested groups; a
  // lambda held in an auto variable cannot name itself in its own body.
  auto add = [&](PKLayer* layer, auto& self) -> void {
    // Text is taken before the visibility test, so its id is listed even when the layer is hidden;
    // the other kinds must be visible.
    if (IsText(layer)) {
      ids.push_back(layer->GetId());
      return;
    }
    if (!layer->IsVisible()) return;
    if (IsBalloon(layer)) {
      // The last text is remembered by id and drawn live, so it must stay out of the rasters, or
      // it would show twice. The balloon's other visible children are merged.
      PKLayer* last = LastTextChild(layer);
      if (last) ids.push_back(last->GetId());
      for (PKLayer* child : ChildrenTopFirst(layer))
        if (child != last && child->IsVisible()) rasters.push_back(child);
      return;
    }
    if (layer->IsGroupLayer()) {
      for (PKLayer* child : ChildrenTopFirst(layer)) self(child, self);
      return;
    }
    if (IsFolderKind(layer)) return;
    rasters.push_back(layer);
  };
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i] && members[i] != this) add(members[i], add);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) m_memberIds.Add(*it);

  // For a 32-bit destination, one colour raster gives 32, an 8-bit grey one gives 16, and rasters
  // of 1 or 2 bits alone give 2. A destination below 16 bits gives 2 whatever the rasters are.
  int depth = 2;
  if (!rasters.empty() && destinationDepth >= 16) {
    bool colour = false, deep = false;
    for (PKLayer* layer : rasters) {
      colour = colour || layer->GetColorMode() != 0;
      deep = deep || layer->GetBitDepth() > 7;
    }
    depth = colour ? 32 : (deep ? 16 : 2);
  }
  if (!m_pageInfo || !(resolution > 0.0)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  // Held by the smart pointer until the merge is done. If something throws, the image is freed and
  // m_composite stays null, as the old one was dropped at the start.
  PKImagePtr composite(KxVOffscreen::CreateOffscreen(depth));
  if (!composite) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  composite->Create(pool, m_pageInfo->GetPageWidth().GetAsPixel(resolution),
                    m_pageInfo->GetPageHeight().GetAsPixel(resolution), resolution);
  if (depth >= 16) composite->SetClearColor(kWhite);
  std::vector<PKLayer*> bottomFirst(rasters.rbegin(), rasters.rend());
  MergeInto(*this, composite.get(), bottomFirst, nullptr, KxPoint(0, 0));
  m_composite = composite.release();
}

void PKTextFolderLayer::PrepareOutputImage(KxVOffscreen* pageImage, const KxTArray<PKLayer*>& members) {
  if (!pageImage) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  // Taking depth and resolution from the page image makes the composite match the destination it
  // is prepared for.
  BuildComposite(pageImage->GetBitCount(), members, pageImage->GetResolution());
}

void PKTextFolderLayer::CollectTextMembers(PKLayerArray* array) {
  // Emptied before the null test, so a call without an array clears the list.
  m_memberIds.RemoveAll();
  if (!array) return;
  KxTArray<PKLayer*> members;
  array->CollectFolderMembers(this, 0, members);
  // Members come topmost first; walking backwards stores the ids bottom first, the order
  // DrawIntoOverMask expects.
  for (int i = members.GetCount() - 1; i >= 0; --i) {
    PKLayer* member = members[i];
    if (!member->IsVisible()) continue;
    if (IsText(member)) {
      m_memberIds.Add(member->GetId());
    } else if (IsBalloon(member)) {
      if (PKLayer* last = LastTextChild(member)) m_memberIds.Add(last->GetId());
    }
  }
}

// Filters by effective visibility, which takes inherited flags into account. These must be up to
// date before the call, as ToggleOpenAndRebuild sees to.
void PKTextFolderLayer::RebuildFromVisibleMembers(PKLayerArray* array) {
  KxTArray<PKLayer*> members;
  array->CollectFolderMembers(this, 0, members);
  std::vector<PKLayer*> topFirst;
  for (int i = 0; i < members.GetCount(); ++i)
    if (members[i]->IsVisibleEffective()) topFirst.push_back(members[i]);
  SplitAndRebuild(topFirst, 0);
}

// Expects its layers topmost first and already filtered by the caller; the visibility test here
// concerns the children of balloons and groups. It replaces both the id list and the folder image.
void PKTextFolderLayer::SplitAndRebuild(const std::vector<PKLayer*>& topFirst, int includeHidden) {
  std::vector<int32_t> ids;
  std::vector<PKLayer*> rasters;
  auto passes = [&](PKLayer* layer) { return includeHidden || layer->IsVisible(); };
  for (PKLayer* layer : topFirst) {
    if (layer == this) continue;
    if (IsText(layer)) {
      ids.push_back(layer->GetId());
    } else if (IsBalloon(layer)) {
      PKLayer* last = LastTextChild(layer);
      if (last) ids.push_back(last->GetId());
      for (PKLayer* child : ChildrenTopFirst(layer))
        if (child != last && passes(child)) rasters.push_back(child);
    } else if (layer->IsGroupLayer()) {
      KxTArray<PKLayer*> leaves;
      if (includeHidden) layer->CollectLayers(leaves);
      else layer->CollectIfVisible(leaves, 1);
      // The collected leaves are taken as bottom first and appended in reverse to keep rasters top
      // first. The group itself is skipped.
      for (int k = leaves.GetCount() - 1; k >= 0; --k)
        if (leaves[k] != layer) rasters.push_back(leaves[k]);
    } else if (!IsFolderKind(layer)) {
      rasters.push_back(layer);
    }
  }
  m_memberIds.RemoveAll();
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) m_memberIds.Add(*it);
  // With text members only, there is nothing to merge: the image is emptied but kept, along with
  // its size and depth. MergeLayers would throw on an empty area.
  if (rasters.empty()) {
    if (m_image) m_image->DestroyAllBlock();
    return;
  }
  // Depth and resolution carry over from the former image. A folder that never had one starts with
  // 2 bits at the page's base resolution.
  const int depth = m_bitDepth > 0 ? m_bitDepth : 2;
  double resolution = m_resolution;
  if (!(resolution > 0.0) && m_pageInfo) resolution = m_pageInfo->GetBaseResolution();
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  // Set to null at once, because the merge below can throw and the destructor must not then meet a
  // deleted image.
  m_image = nullptr;
  DeleteThumbnail();
  KxTArray<PKLayer*> bottomFirst;
  for (auto it = rasters.rbegin(); it != rasters.rend(); ++it) bottomFirst.Add(*it);
  MergeLayers(bottomFirst, depth, resolution);
}

void PKTextFolderLayer::RebuildFromRange(PKLayerArray* array, int first, int count, int includeHidden) {
  if (!array) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  std::vector<PKLayer*> topFirst;
  // Clamps the range to the array: first = 7 and count = 5 in an array of 10 give indices 9, 8, 7,
  // and first = -2 with count = 5 gives 2, 1, 0.
  const int last = std::min(first + count, array->GetCount()) - 1;
  for (int i = last; i >= std::max(first, 0); --i) {
    PKLayer* layer = array->GetLayer(i);
    if (layer && (includeHidden || layer->IsVisibleEffective())) topFirst.push_back(layer);
  }
  SplitAndRebuild(topFirst, includeHidden);
}

void PKTextFolderLayer::RebuildFromList(PKLayerArray* array, const KxTArray<int32_t>& ids, int includeHidden) {
  if (!array) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  std::vector<PKLayer*> topFirst;
  // The ids are expected bottom first and are walked backwards to get the topmost layer first. Ids
  // that the array no longer holds are skipped.
  for (int i = ids.GetCount() - 1; i >= 0; --i) {
    PKLayer* layer = array->FindById(ids[i]);
    if (layer && (includeHidden || layer->IsVisibleEffective())) topFirst.push_back(layer);
  }
  SplitAndRebuild(topFirst, includeHidden);
}

int PKTextFolderLayer::ToggleOpen() {
  MarkModified();
  m_open = m_open ? 0 : 1;
  return 1;
}

int PKTextFolderLayer::ToggleOpenAndRebuild(PKLayerArray* array) {
  ToggleOpen();
  if (m_open) {
    // An open folder does not draw its merged image or its ids, so both are dropped; closing it
    // builds them again.
    if (m_image) m_image->DestroyAllBlock();
    m_memberIds.RemoveAll();
    return 1;
  }
  if (!array) return 1;
  // Members count as visible through this folder for the moment.
  struct Shown {
    PKTextFolderLayer& f;
    PKLayerArray* array;
    int32_t visible;
    // Puts the folder's own flag back and passes it down again, also when the rebuild throws.
    // Restoring the flag alone would leave the members with inherited flags worked out for a
    // visible folder.
    ~Shown() {
      f.m_visible = visible;
      array->UpdateInheritedFlags(&f);
    }
  } shown{*this, array, m_visible};
  m_visible = 1;
  // Must follow the change of m_visible and come before the rebuild; otherwise the members of a
  // hidden folder would fail the effective visibility test and the image would end up empty.
  array->UpdateInheritedFlags(this);
  RebuildFromVisibleMembers(array);
  return 1;
}

void PKTextFolderLayer::SetDisplayMode(int mode, PKLayerArray* array) {
  if (mode == m_temporarilyShown) return;
  // Mode 1 empties the merged image and ids. Another mode rebuilds them, but only for a closed
  // folder with an array at hand; otherwise just the mode is stored.
  if (mode == 1) {
    if (m_image) m_image->DestroyAllBlock();
    m_memberIds.RemoveAll();
  } else if (!m_open && array) {
    m_temporarilyShown = mode;
    RebuildFromVisibleMembers(array);
    MarkModified();
  }
  m_temporarilyShown = mode;
}

void PKTextFolderLayer::SetEditing(int on, PKLayerArray* array) {
  const int mode = on ? 1 : 0;
  // Only mode 1 counts as editing. Turning editing off in any other mode is therefore no change
  // and leaves that mode as it is.
  if (mode == (m_temporarilyShown == 1 ? 1 : 0)) return;
  // Editing can change the members, so a composite made before it would be out of date.
  if (mode == 1) DropGeneratedImage();
  SetDisplayMode(mode, array);
}

}  // namespace PKTOOL
