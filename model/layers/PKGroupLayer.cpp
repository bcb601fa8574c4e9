// The group layer's structure: its children, the document operations passed
// on to them, grouping and ungrouping, and the output settings of a panel.
#include "PKGroupLayer.h"

#include <algorithm>
#include <climits>

#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKLayerArray.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"

namespace PKTOOL {

namespace {

// Kinds whose children are asked for their own changed state; any other
// child also counts as changed while it has no file yet.
bool ChildChanged(const PKLayer* child) {
  // A child group goes by IsModified alone, which looks into its own children; having no file yet
  // does not count for it.
  if (child->IsGroupLayer()) return child->IsModified();
  return child->IsModified() || child->IsNewDocument();
}

// Returns INT_MAX when no child counts: an empty array, or nothing but masks with skipMasks set.
// MakeGroup and Ungroup test for that value before they shift any child's depth.
int LowestDepth(const PKLayerArray& children, bool skipMasks) {
  int lowest = INT_MAX;
  for (int i = 0; i < children.GetCount(); ++i) {
    const PKLayer* c = children.GetLayer(i);
    if (skipMasks && c->IsMaskLayer()) continue;
    lowest = std::min(lowest, c->GetFolderDepth());
  }
  return lowest;
}

}  // namespace

PKGroupLayer::PKGroupLayer() : m_children(nullptr) {
  // Made once every member is: a member that fails to construct leaves no
  // member list behind.
  m_children = new PKLayerArray();
  // Starts as a plain group; MakeGroup replaces the type code when it builds a panel.
  m_typeCode = kLayerGroup;
  m_drawable = 0;
  m_outputAttribute = 0;
  m_bitDepth = 0;
  m_visible = m_active = m_lockable = m_thumbnailEnabled = 1;
  m_colorDisplayCapable = 0;
  m_classFlag = 0;
  m_drawOwnImage = 0;
  m_partCode = m_recordWordC = m_recordWordD = m_recordWordE = 0;
}

PKGroupLayer::~PKGroupLayer() {
  // ReleaseImage empties the child array through m_children, so the array object itself has to be
  // deleted last.
  End3DEdit();
  ReleaseImage();
  delete m_children;
}

// ---- Document operations ----

void PKGroupLayer::SetSerializeVersion(uint16_t version) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->SetSerializeVersion(version);
  PKBitmapLayer::SetSerializeVersion(version);
}

void PKGroupLayer::ClearSerializeVersion() {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->ClearSerializeVersion();
  PKBitmapLayer::ClearSerializeVersion();
}

void PKGroupLayer::SetSaveMode(uint16_t mode) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->SetSaveMode(mode);
  PKBitmapLayer::SetSaveMode(mode);
}

void PKGroupLayer::PushBackup() {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->PushBackup();
  PKBitmapLayer::PushBackup();
}

void PKGroupLayer::PopBackup() {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->PopBackup();
  PKBitmapLayer::PopBackup();
}

bool PKGroupLayer::IsModified() const {
  if (PKBitmapLayer::IsModified()) return true;
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (ChildChanged(m_children->GetLayer(i))) return true;
  return false;
}

// Pushes a modification on the group and on the layers beneath it. A child group gets MarkModified
// rather than PushModify, since PushModify would not be passed on to that group's children.
void PKGroupLayer::MarkModified() {
  PushModify();
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* c = m_children->GetLayer(i);
    if (c->IsGroupLayer())
      c->MarkModified();
    else
      c->PushModify();
  }
}

// ---- Position and page ----

void PKGroupLayer::SetPositionLengths(const KxLength& x, const KxLength& y) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->SetPositionLengths(x, y);
  PKBitmapLayer::SetPositionLengths(x, y);
}

// Children receive the same absolute point as the group, not an offset; MoveContentBy is the
// relative counterpart.
void PKGroupLayer::SetPosition(int x, int y) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->SetPosition(x, y);
  PKBitmapLayer::SetPosition(x, y);
}

// Names the PKLayer version explicitly, because this class's own SetPosition would move the
// children too.
void PKGroupLayer::SetOwnPosition(KxPoint point) { PKLayer::SetPosition(point.x, point.y); }

void PKGroupLayer::MoveContentBy(int dx, int dy) {
  // Shifts the children alone; the group's own position and composite image stay as they are.
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->MoveContentBy(dx, dy);
}

void PKGroupLayer::SetPageInfo(PKPageInfo* pageInfo) {
  PKBitmapLayer::SetPageInfo(pageInfo);
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->SetPageInfo(pageInfo);
}

// ---- Collections and queries ----

void PKGroupLayer::CollectLayers(KxTArray<PKLayer*>& out) {
  // Flattens the tree in index order: a child group is replaced by its contents and is not listed
  // itself. Children A, group (B, C), D add A, B, C, D. Entries already in out are kept.
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* c = m_children->GetLayer(i);
    if (c->IsGroupLayer())
      c->CollectLayers(out);
    else
      out.Add(c);
  }
}

// The group itself adds nothing to the count, so an empty group gives 0.
int PKGroupLayer::CountLayers() const {
  int n = 0;
  for (int i = 0; i < m_children->GetCount(); ++i) n += m_children->GetLayer(i)->CountLayers();
  return n;
}

double PKGroupLayer::GetOutputResolution(int forOutput) const {
  // Starting from the group's own value means a child can raise the result but not lower it: a
  // group at 600 with children at 300 and 1200 gives 1200.
  double r = m_resolution;
  for (int i = 0; i < m_children->GetCount(); ++i)
    r = std::max(r, m_children->GetLayer(i)->GetOutputResolution(forOutput));
  return r;
}

// Also 1 for a plain group with a panel as a direct child. A panel nested deeper is not found,
// because the children's type codes are compared without recursion. Code that needs this very
// group to be a panel tests m_typeCode instead.
int PKGroupLayer::IsPanelLayer() const {
  if (m_typeCode == kLayerPanel) return 1;
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (m_children->GetLayer(i)->GetTypeCode() == kLayerPanel) return 1;
  return 0;
}

void PKGroupLayer::CollectIfVisible(KxTArray<PKLayer*>& out, int effective) {
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* c = m_children->GetLayer(i);
    // A child group that fails the test is skipped with everything inside it, even layers that are
    // visible by their own flag.
    if (!(effective ? c->IsVisibleEffective() : c->IsVisible())) continue;
    if (c->IsGroupLayer())
      c->CollectIfVisible(out, effective);
    else
      out.Add(c);
  }
}

// The value is free when neither this group's m_recordWordE nor a layer below it holds it; the
// first holder found ends the search.
int PKGroupLayer::IsFreeOfTag(uint32_t value) const {
  if (value == m_recordWordE) return 0;
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (!m_children->GetLayer(i)->IsFreeOfTag(value)) return 0;
  return 1;
}

uint64_t PKGroupLayer::GetImageMemorySize(int flag) const {
  uint64_t size = PKBitmapLayer::GetImageMemorySize(flag);
  for (int i = 0; i < m_children->GetCount(); ++i) size += m_children->GetLayer(i)->GetImageMemorySize(flag);
  return size;
}

int PKGroupLayer::HasLayerSettings() const { return (m_typeCode == kLayerPanel || m_infoFlags) ? 1 : 0; }

// Returns 2 whether or not a window was asked for, so the result does not tell the caller which
// case applied.
int PKGroupLayer::EditLayerSettings() {
  if (m_typeCode == kLayerPanel) pkGetAppHost()->OpenPanelInPageWindow();
  return 2;
}

// The 3D flag is tested first, so a group with both flags set gives 5. A panel with neither flag
// gives 0 here, although HasLayerSettings gives 1 for it.
int PKGroupLayer::GetLayerSettingsKind() const {
  if (m_infoFlags & kInfo3D) return 5;
  if (m_infoFlags & kInfo2D) return 4;
  return 0;
}

void PKGroupLayer::GetLayerFilePath(const KxFilePath& pageFolder) {
  PKBitmapLayer::GetLayerFilePath(pageFolder);
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->GetLayerFilePath(pageFolder);
}

int PKGroupLayer::IsSameFile(const KxFilePath& path) const {
  if (PKBitmapLayer::IsSameFile(path)) return 1;
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (m_children->GetLayer(i)->IsSameFile(path)) return 1;
  return 0;
}

void PKGroupLayer::Delete2DImages() {
  if (m_info2D.firstImage) KxVOffscreen::DeleteOffscreen(m_info2D.firstImage);
  if (m_info2D.sourceImage) KxVOffscreen::DeleteOffscreen(m_info2D.sourceImage);
  // Clearing the pointers lets ReleaseImage run again, as the destructor does after an earlier
  // release, without deleting an image twice.
  m_info2D.firstImage = m_info2D.sourceImage = nullptr;
}

// The child array object survives, empty, so other methods can still use it. The panel rectangle,
// information flags and 3D record are left unchanged.
void PKGroupLayer::ReleaseImage() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  m_children->DeleteAll();
  m_resolution = 0.0;
  m_width = m_height = 0;
  Delete2DImages();
}

// ---- Grouping ----

void PKGroupLayer::Begin3DEdit(PKLayer* baseGroup, void* view) {
  if (!m_edit3D) m_edit3D = std::make_unique<PK3DRXEditContext>();
  Free3DEditImages();
  // Both are kept as plain pointers; ending the edit does not delete what they point to.
  m_edit3D->baseGroup = baseGroup;
  m_edit3D->view = view;
}

void PKGroupLayer::Free3DEditImages() {
  if (!m_edit3D) return;
  for (KxVOffscreen*& image : m_edit3D->outImages) {
    if (image) KxVOffscreen::DeleteOffscreen(image);
    image = nullptr;
  }
}

void PKGroupLayer::End3DEdit() {
  // The context holds raw image pointers and would not delete them on reset, so they are freed
  // first. Without an edit both steps do nothing.
  Free3DEditImages();
  m_edit3D.reset();
}

// Index 0 is the bottom of the array; AddChildOnTop passes -1 for the top.
int PKGroupLayer::InsertChildAtBottom(PKLayer* layer) {
  return m_children->InsertLayerAt(layer, layer->IsActive(), 0, 0);
}

int PKGroupLayer::AddChildOnTop(PKLayer* layer) { return m_children->InsertLayerAt(layer, layer->IsActive(), -1, 0); }

void PKGroupLayer::MoveLayersIntoGroup(PKLayerArray* pageArray, const std::vector<int32_t>& ids) {
  if (!pageArray) return;
  std::vector<PKLayer*> found;
  for (int32_t id : ids) {
    PKLayer* layer = pageArray->FindById(id);
    // Ids that find nothing, the group itself and repeats are skipped, so ids 3, 7, 3 yield two
    // layers. The group must not become its own child, and a repeated layer would be inserted
    // twice.
    if (!layer || layer == this || std::find(found.begin(), found.end(), layer) != found.end()) continue;
    found.push_back(layer);
  }
  // Out of the page first: once a layer is a child, a deep removal from a page
  // that holds this group could take it out of the group again.
  for (PKLayer* layer : found) pageArray->RemoveLayerDeep(layer, 0);
  for (PKLayer* layer : found) {
    layer->SetSelected(0);
    // Each layer goes on top of the previous one, so the order of ids becomes the bottom-to-top
    // order. The entry's active flag is 0 here, whatever the layer's own flag says.
    m_children->InsertLayerAt(layer, 0, -1, 0);
  }
}

void PKGroupLayer::AdoptLayers(PKLayerArray* pageArray, const std::vector<int32_t>& ids, const char*) {
  MoveLayersIntoGroup(pageArray, ids);
  // Taken over all children now in the group, earlier ones and masks included. The children's
  // depths stay as they are, whereas MakeGroup makes them relative.
  SetFolderDepth(LowestDepth(*m_children, false));
}

KxRect PKGroupLayer::WithMinimumPanelSize(const KxRect& rect, double resolution) {
  KxRect r = rect;
  const int f = KxLength(10.0, KxLength::kUnitMillimeter).GetAsPixel(resolution);
  if (r.Width() < f) {
    // Integer halving drops a pixel when the shortfall is odd: with a minimum of 100, a width of
    // 40 grows by 30 on each side to 100, but 41 grows by 29 to 99.
    const int grow = (f - r.Width()) / 2;
    r.left -= grow;
    r.right += grow;
  }
  if (r.Height() < f) {
    const int grow = (f - r.Height()) / 2;
    r.top -= grow;
    r.bottom += grow;
  }
  return r;
}

void PKGroupLayer::ApplyMinimumPanelSize() { m_panelRect = WithMinimumPanelSize(m_panelRect, m_resolution); }

void PKGroupLayer::MakeGroup(const PKMakeGroupRecord& record) {
  try {
    if (record.depth == 16 || record.depth == 32) m_groupImage = 1;
    m_name = record.name ? record.name : "";
    m_resolution = record.resolution;
    m_bitDepth = record.depth;
    if (record.panelFlag == 1) {
      const KxRect& given = record.rect;
      // A non-empty rectangle is taken as given, without the minimum size being applied; so is an
      // empty one when there is no margin. Otherwise the area is measured from the composed
      // content.
      if ((given.left < given.right && given.top < given.bottom) || !record.margin) {
        m_panelRect = given;
      } else {
        ComposeImageFromList(record.layers, record.ids, 1);
        // Stays empty when composing leaves no image or no content, which leads to the whole page
        // below, or to an empty rectangle without a page. With content from 100 to 500 and a
        // margin of 20 pixels, the panel runs from 80 to 520.
        RECT extent{0, 0, 0, 0};
        if (m_image) m_image->GetExtentRect(extent);
        if (extent.left < extent.right && extent.top < extent.bottom) {
          const int m = record.margin->GetAsPixel(m_resolution);
          m_panelRect = KxRect(extent.left - m, extent.top - m, extent.right + m, extent.bottom + m);
        } else if (m_pageInfo) {
          m_panelRect = KxRect(0, 0, m_pageInfo->GetPageWidth().GetAsPixel(m_resolution),
                               m_pageInfo->GetPageHeight().GetAsPixel(m_resolution));
        } else {
          m_panelRect = KxRect();
        }
        ApplyMinimumPanelSize();
      }
      m_typeCode = kLayerPanel;
    } else {
      m_panelRect = KxRect();
      m_typeCode = kLayerGroup;
    }
    // Must come before the move: the ids are looked up in record.layers, and MoveLayersIntoGroup
    // takes the layers out of it. This pass gives includeHidden as 0, while the measuring pass
    // above gives 1.
    ComposeImageFromList(record.layers, record.ids, 0);
    MoveLayersIntoGroup(record.layers, record.ids);
    const int lowest = LowestDepth(*m_children, false);
    SetFolderDepth(lowest);
    // Makes the children's depths relative to the group: depths 2, 3, 2 give the group 2 and the
    // children 0, 1, 0. INT_MAX means there are no children, and at 0 there is nothing to
    // subtract.
    if (lowest > 0 && lowest != INT_MAX)
      for (int i = 0; i < m_children->GetCount(); ++i) {
        PKLayer* c = m_children->GetLayer(i);
        c->SetFolderDepth(c->GetFolderDepth() - lowest);
      }
    // Comes after composing, which needs the children's pixels. A panel's children are left out.
    if (record.panelFlag == 0)
      for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->UnloadImageIfLowMemory(0, 0);
  } catch (...) {
    // Only the composite image is rolled back; fields already set and layers already moved stay as
    // they are when the exception goes on to the caller.
    if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
    throw;
  }
}

void PKGroupLayer::InitPanel(PKLayerArray* array, const std::vector<int32_t>& ids, const PKLayerProperties& settings,
                             double resolution, const KxLength& margin, const KxRect& rect) {
  // A separate copy, because record.name points into it while MakeGroup overwrites m_name.
  const KxString name = settings.name.IsEmpty() ? m_name : settings.name;
  PKMakeGroupRecord record;
  record.layers = array;
  record.ids = ids;
  // A panel's preview depth is one of its kind's: 2, 16 or 32 bits.
  const int32_t depth = settings.bitDepth;
  record.depth = depth == 16 || depth == 32 ? depth : 2;
  record.resolution = resolution;
  record.name = name.GetStr();
  record.panelFlag = 1;
  record.rect = rect;
  record.margin = &margin;
  MakeGroup(record);
  constexpr uint32_t kOpacity = 0x8, kColors = 0x20 | 0x40 | 0x80, kOutput = 0x400, kToneArea = 0x800;
  // Follows MakeGroup and is limited by the mask to opacity, colours, output and tone area; name
  // and depth have already gone in through the record.
  ApplyProperties(settings, kOpacity | kColors | kOutput | kToneArea);
}

void PKGroupLayer::Ungroup(PKLayerArray* pageArray) {
  if (!pageArray) return;
  // Taken before the removal, since this index is where the children go. If the group is not found
  // in pageArray, nothing is changed.
  const int groupIndex = pageArray->IndexOf(this);
  if (groupIndex < 0) return;
  pageArray->RemoveAt(groupIndex, 0);
  const int lowest = LowestDepth(*m_children, true);
  // Brings the lowest non-mask child to the group's depth and keeps the differences: a group at 2
  // with children at 0 and 1 gives a shift of 2 and depths 2 and 3. With no such child the shift
  // is 0, which keeps INT_MAX out of the subtraction.
  const int shift = lowest == INT_MAX ? 0 : GetFolderDepth() - lowest;
  int current = -1;
  int placed = 0;
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* c = m_children->GetLayer(i);
    if (c->IsMaskLayer()) continue;
    c->SetFolderDepth(c->GetFolderDepth() + shift);
    c->SetSelected(1);
    // Counted by the children put back, not by child index: a mask layer left
    // behind would otherwise push the layers above it past the group's place.
    // The entry takes the layer's own active flag, as every other insertion does.
    current = pageArray->InsertLayerAt(c, c->IsActive(), groupIndex + placed, 0);
    ++placed;
  }
  // The last child inserted, the topmost, becomes current; when none was put back, 1 is passed
  // instead.
  pageArray->SetCurrentLayer(current >= 0 ? current : 1, 1, 0);
  // Until here the restored children stand in both arrays. Their entries are removed with 0, so
  // the layers live on in the page, and masks with 1, which deletes them. Taking index 0 each time
  // avoids skipping entries as the rest move down.
  while (m_children->GetCount() > 0) {
    PKLayer* c = m_children->GetLayer(0);
    m_children->RemoveAt(0, c->IsMaskLayer() ? 1 : 0);
  }
}

KxRect PKGroupLayer::GetLayerRect() const {
  return m_typeCode == kLayerPanel ? m_panelRect : PKBitmapLayer::GetLayerRect();
}

// Unlike ChildChanged, this also counts a child group that has no file yet. The stored flag
// matters only when no child has changed, and only at exactly 1.
int PKGroupLayer::NeedsRebuild() const {
  for (int i = 0; i < m_children->GetCount(); ++i) {
    const PKLayer* c = m_children->GetLayer(i);
    if (c->IsModified() || c->IsNewDocument()) return 1;
  }
  return m_needsRebuild == 1 ? 1 : 0;
}

// ---- Filter steps ----

void PKGroupLayer::GetLineToneEntry(int index, int32_t& kind, PKLineToneStep& record) const {
  // For an index outside 0 to 7, kind and record keep the caller's values, so the caller should
  // set them beforehand.
  if (index < 0 || index >= 8) return;
  kind = m_stepKinds[index];
  record = m_steps[index];
}

void PKGroupLayer::SetLineToneEntry(int index, int32_t kind, const PKLineToneStep& record) {
  if (index < 0 || index >= 8) return;
  m_stepKinds[index] = kind;
  m_steps[index] = record;
}

// ---- Output settings ----

void PKGroupLayer::SetOutputSettings(const PKGroupOutputSettings& record) {
  // All comparisons run before m_output is overwritten, and each difference pushes a modification
  // of its own. The first store pushes at least one, even if the settings equal the initial ones.
  if (!m_outputStored) PushModify();
  if (!m_output.SameIntegers(record)) PushModify();
  auto differs = [](const PKGroupPlacement& stored, const PKGroupPlacement& given) {
    // A block that arrives disabled is no change, because it is not stored below either.
    return given.enabled && !(stored == given);
  };
  if (differs(m_output.blockA, record.blockA)) PushModify();
  if (differs(m_output.blockB, record.blockB)) PushModify();
  for (int k = 0; k < 8; ++k)
    if (differs(m_output.sub[k], record.sub[k])) PushModify();
  m_output.side = record.side;
  m_output.outputSize = record.outputSize;
  m_output.rotate90 = record.rotate90;
  m_output.separate = record.separate;
  m_output.separateCount = record.separateCount;
  m_output.printerWidth = record.printerWidth;
  m_output.printerHeight = record.printerHeight;
  m_output.scale = record.scale;
  // A disabled block leaves the stored placement standing, enabled flag included;
  // ResetOutputSettings is what returns placements to their defaults.
  if (record.blockA.enabled) m_output.blockA = record.blockA;
  if (record.blockB.enabled) m_output.blockB = record.blockB;
  for (int k = 0; k < 8; ++k)
    if (record.sub[k].enabled) m_output.sub[k] = record.sub[k];
  m_outputStored = 1;
}

void PKGroupLayer::GetOutputSettings(PKGroupOutputSettings& record) const {
  if (m_outputStored) {
    record = m_output;
    return;
  }
  int32_t width = 0, height = 0;
  double resolution = 0.0;
  if (m_pageInfo && pkGetAppHost()->GetOutputPixelSize(width, height, resolution)) {
    const double base = m_pageInfo->GetBaseResolution();
    // When the host's output size and resolution equal the page's exactly, record is left
    // untouched and the caller's values stand.
    if (resolution == base && width == m_pageInfo->GetPageWidth().GetAsPixel(base) &&
        height == m_pageInfo->GetPageHeight().GetAsPixel(base))
      return;
  }
  // Printer size and scale are not among these defaults; they keep what the caller put in record.
  record.side = 0;
  record.outputSize = 0;
  record.rotate90 = 0;
  record.separate = 0;
  record.separateCount = 2;
  record.blockA = PKGroupPlacement();
  record.blockB = PKGroupPlacement();
  for (PKGroupPlacement& s : record.sub) s = PKGroupPlacement();
}

// Leaves side, output size, rotation, separation and m_outputStored alone and pushes no
// modification. While nothing has been stored, GetOutputSettings does not hand these values out.
void PKGroupLayer::ResetOutputSettings(int32_t printerWidth, int32_t printerHeight, double scale) {
  m_output.scale = scale;
  m_output.printerWidth = printerWidth;
  m_output.printerHeight = printerHeight;
  m_output.blockA = PKGroupPlacement();
  m_output.blockB = PKGroupPlacement();
  for (PKGroupPlacement& s : m_output.sub) s = PKGroupPlacement();
}

}  // namespace PKTOOL
