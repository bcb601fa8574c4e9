// New page set-up and the page's layer builders: guides, imported text, text
// layers at a point, group layers, tone display changes and opening a panel
// frame.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFile.h"
#include "KxFilePath.h"
#include "KxLength.h"
#include "PKDocumentStrings.h"
#include "PKDoItemGuide.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDoItemMulti.h"
#include "PKDoItemToneLayerSetting.h"
#include "PKLayerKindTable.h"
#include "PKLayerUndoItems.h"
#include "PKUndoManager.h"
#include "PKBitmapLayer.h"
#include "PKGridLayer.h"
#include "PKGroupLayer.h"
#include "PKGuideLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageLayerBuilders.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKRulerManipulator.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKTextImportLines.h"
#include "PKTextLayer.h"
#include "PKToneLayer.h"
#include "PKTombowLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/user_dlg.h"

namespace PKTOOL {
namespace {


constexpr uint32_t kAddGuideName = 17071;       // "add guide"
constexpr uint32_t kImportTextName = 17012;     // "import text file"
constexpr uint32_t kAskContinueImport = 0xD2000840u;  // string 2112, one insert, Yes/No
constexpr uint32_t kFrameOutsidePage = 0x800007FCu;  // string 2044
constexpr uint32_t kFrameTooSmall = 0x800007FDu;     // string 2045
constexpr int kImportBatch = 100;     // layers between continue questions
constexpr int kTextStartInset = 200;  // high-resolution pixels from the right edge
constexpr double kMinFrameMm = 5.0;

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

}  // namespace



// Flattens the layer tree depth first: a group with a child list is replaced by its contents, and
// a group without one counts as a leaf. The target receives the same layer pointers, not copies,
// with the active state each had in its own list.
void CollectLeafLayers(PKLayerArray* target, const PKLayerArray* source) {
  if (!target || !source) return;
  for (int i = source->First(); i < source->GetCount(); ++i) {
    const PKLayerArray::_LAYERINFO& entry = source->GetEntry(i);
    PKLayerArray* children = entry.layer->IsGroupLayer() ? entry.layer->GetChildArray() : nullptr;
    if (children) {
      CollectLeafLayers(target, children);
    } else {
      target->InsertLayer(entry.layer, entry.active, -1);
    }
  }
}

// ---------------------------------------------------------------------------

void PKPageDocument::SetupNewPage(const PKPageInfo& info) {
  // Set before anything else, because the sizes and resolutions below are read from m_pageInfo,
  // and the marks layer is given the address of this member rather than of the argument.
  m_pageInfo = info;
  const double base = m_pageInfo.GetBaseResolution();
  if (m_selectArea) {
    m_selectArea->CreateLayers(nullptr, this, m_pageInfo.GetPagePixelWidth(), m_pageInfo.GetPagePixelHeight(), base);
  }
  auto add = [&](uint32_t type, double resolution, const char* name, int rasterKind) {
    // AddLayer only makes the layer; it joins the page through InsertLayer. Turning a null into an
    // exception sends each failure through the one catch block below.
    PKLayer* layer = AddLayer(0, 0, 2, resolution, name, type, rasterKind);
    if (!layer) kxThrowError(KXERR_OUT_OF_MEMORY);
    return layer;
  };
  try {
    InsertLayer(add(kLayerRaster, m_pageInfo.GetReducedResolution(1), "DummyLayer", -1), -1, 0);
    // AddGuide snaps only while the page has exactly one grid layer, so adding a second one here
    // would switch snapping off.
    InsertLayer(add(kLayerGrid, base, nullptr, -1), -1, 0);
    PKLayer* marks = add(kLayerTombow, base, nullptr, -1);
    marks->SetPageInfo(&m_pageInfo);
    if (auto* tombow = dynamic_cast<PKTombowLayer*>(marks)) tombow->Setup(marks->GetName().GetStr());
    InsertLayer(marks, -1, 0);

    PKLayer* drawing = add(kLayerRasterV3, 0.0, nullptr, 1);
    drawing->SetOutputAttribute(1);
    drawing->SetSelected(1);
    // InsertLayer puts it into the first view's working list while that view
    // has a frame opened, else into the page's own list.
    const int index = InsertLayer(drawing, -1, 0);
    if (PKLayer* ruler = drawing->CreateAttachedRuler(kLayerRuler)) {
      // A ruler belongs to the entry above it: it goes in at its owner's place.
      ruler->SetFolderDepth(drawing->GetFolderDepth() + 1);
      InsertLayer(ruler, index, 0);
    }
    // The drawing layer is made current only after it and its ruler are in the list.
    SetCurrentLayer(drawing);
    BackupLayer(drawing);
    // The ruler manipulator starts at the page's centre.
    if (m_rulerManipulator)
      m_rulerManipulator->PlaceAt(KxLength(m_pageInfo.GetPagePixelWidth() / 2.0, KxLength::kUnitPixel, base),
                                  KxLength(m_pageInfo.GetPagePixelHeight() / 2.0, KxLength::kUnitPixel, base));
  } catch (...) {
    // A failed set-up leaves the page with no layers rather than some of them. The backup is then
    // pointed at the view's current layer, or at none, since the drawing layer may have been the
    // one backed up. The new m_pageInfo stays in place.
    m_layers.DeleteAll();
    pkGetPageServices()->NotifyLayerListChanged(this, 1);
    PKPageEditViewBase* view = FindPageEditView(this);
    BackupLayer(view ? view->GetCurrentLayer() : nullptr);
    throw;
  }
}

// ---------------------------------------------------------------------------

int PKPageDocument::AddGuide(const PKGuideRequest& request) {
  // Snapping alters this copy, so the caller's request keeps the position it asked for.
  PKGuide guide = request.guide;
  const double base = m_pageInfo.GetBaseResolution();
  if (request.snap == 1 && m_layers.CountByType(kLayerGrid) == 1) {
    auto* grid = dynamic_cast<PKGridLayer*>(m_layers.GetByType(kLayerGrid, 0));
    const double s = grid ? Mm(grid->GetInterval()) : 0.0;
    // An interval of zero or one that is not finite would spoil the division below; the guide then
    // stays where it was requested.
    if (grid && s > 0.0 && std::isfinite(s)) {
      // A vertical guide (1) lies at an x, a horizontal one at a y.
      const double o = Mm(guide.orientation == 1 ? grid->GetOriginX() : grid->GetOriginY());
      // Measured from the grid's origin in whole intervals. With origin 2, interval 5 and position
      // 13, (13 - 2) / 5 = 2.2 rounds to 2 and the guide lands at 12 mm. At position -0.5 the
      // quotient is -0.5, which rounds to -1 and gives -3 mm.
      const double p = Mm(guide.position);
      // std::round rounds halves away from zero, as every rounding here does.
      guide.position.Set(o + s * std::round((p - o) / s), KxLength::kUnitMillimeter, base);
    }
  }
  PKPageEditViewBase* view = FindPageEditView(this);
  auto* current = dynamic_cast<PKGuideLayer*>(GetCurrentLayer());
  // An unlocked guide layer that is current takes the guide itself; in every other case a new
  // guide layer is made. The type code is tested as well because the cast alone would also accept
  // a derived class.
  if (current && current->GetTypeCode() == kLayerGuide && !current->IsLocked()) {
    auto item = std::make_unique<PKDoItemGuide>(this);
    NameDoItem(*item, kAddGuideName);
    // The item compares two states, so this must come before AddGuide and SaveAfter must follow
    // both changes. When SaveAfter answers 0 the item is freed here and no undo step is added, yet
    // the guide stays and the result is 1.
    item->SaveBefore(*current);
    current->AddGuide(guide);
    current->SetVisible(1);
    if (item->SaveAfter(*current)) AddUndoItem(item.release(), view);
    return 1;
  }
  PKLayer* made = AddLayer(0, 0, 2, base, nullptr, kLayerGuide, -1);
  auto* layer = dynamic_cast<PKGuideLayer*>(made);
  if (!layer) {
    // Reached both when no layer was made and when it is of another class; deleting a null pointer
    // does nothing.
    delete made;
    return 0;
  }
  // The guide goes in before the layer joins the page, so views told by InsertLayer already find
  // it there.
  layer->AddGuide(guide);
  InsertLayer(layer, -1, 0);  // the list of the active-array rule; views are told
  BackupLayer(GetCurrentLayer());
  // Without an item the layer still stays on the page, only with no undo step.
  if (PKDoItem* added = CreateLayerAddedItem(this, layer, nullptr)) {
    NameDoItem(*added, kAddGuideName);
    AddUndoItem(added, view);
  }
  return 1;
}

// ---------------------------------------------------------------------------

namespace {

std::vector<char> ReadWholeFile(const KxFilePath& file) {
  KxFile f;
  f.Open(file);
  const uint64_t size = f.GetLength();
  // A text file beyond this is not one a page can take as layers.
  if (size > 0x7FFFFFFFu) kxThrowError(KXERR_OUT_OF_MEMORY);
  // The limit above makes both casts lossless. An empty file gives an empty vector and skips the
  // read, as data() may then be null.
  std::vector<char> data(static_cast<size_t>(size));
  if (size) f.Read(data.data(), static_cast<uint32_t>(size));
  return data;
}

bool AskToContinue(int made) {
  KxAlert alert;
  // The temporary string lives until the end of this statement, so the pointer is good only during
  // the call.
  alert.SetAlertID(kAskContinueImport, 0, std::to_string(made).c_str());
  return alert.doAlert(nullptr) == IDYES;
}

}  // namespace

int PKPageDocument::ImportTextFile(const KxFilePath& file) {
  auto group = std::make_unique<PKDoItemMulti>();
  NameDoItem(*group, kImportTextName);
  // Reading and splitting come before the first change to the page, so a failure in either leaves
  // the layers as they were.
  const std::vector<char> data = ReadWholeFile(file);
  const std::vector<KxString> lines = PKTextImportLines::Split(data.data(), data.size());

  const double base = m_pageInfo.GetBaseResolution();
  const double high = m_pageInfo.GetHighResolution();
  PKPageEditViewBase* view = FindPageEditView(this);
  int x0, y0, leftLimit;
  if (view && view->GetOpenedFrame()) {
    const KxRect frame = GetFrameRect();  // page pixels
    // Frame coordinates are base pixels and text positions are high-resolution pixels. With k = 2,
    // a frame from 100 to 1100 with top 50 gives x0 = 200 + 2000 - 200 = 2000, y0 = 100 and
    // leftLimit = 200.
    const double k = high / base;
    x0 = static_cast<int>(frame.left * k) + static_cast<int>((frame.right - frame.left) * k) - kTextStartInset;
    y0 = static_cast<int>(frame.top * k);
    leftLimit = static_cast<int>(frame.left * k);
  } else {
    x0 = m_pageInfo.GetPageWidth().GetAsPixel(high) - kTextStartInset;
    y0 = 0;
    leftLimit = 0;
  }
  int x = x0, y = y0, column = x0;
  int made = 0;
  for (const KxString& line : lines) {
    // Answering No ends the import but keeps the layers already made; they still form one undo
    // step.
    if (made > 0 && made % kImportBatch == 0 && !AskToContinue(made)) break;
    // The layer is freed by owned if anything throws before the release below. Afterwards text
    // stays usable because the page holds the layer.
    std::unique_ptr<PKLayer> owned(CreateLayer(kLayerText, -1, &m_pageInfo));
    auto* text = dynamic_cast<PKTextLayer*>(owned.get());
    if (!text) kxThrowError(KXERR_OUT_OF_MEMORY);
    text->SetResolution(base);
    text->SetPosition(x, y);
    text->SetText(line.GetStr());
    text->SetName(PKTextImportLines::MakeLayerName(line).GetStr());
    const int index = PlaceLayerAboveCurrent(text);
    InsertLayer(owned.release(), index, 0);
    ++made;
    group->AddChild(CreateLayerAddedItem(this, text, nullptr));
    const double r = text->GetResolution() > 0 ? text->GetResolution() : base;
    // The layer's width, converted to high-resolution pixels, is the step both left and down, so
    // the lines form a diagonal staircase.
    const int w = static_cast<int>(text->GetWidth() / r * high);
    x -= w;
    y += w;
    // Starts a new staircase one width left of the last start. With x0 = 2000, leftLimit = 200 and
    // widths of 40, the 46th layer sits at x = 200; the next x would be 160, so layer 47 goes to x
    // = 1960 at y0.
    if (x < leftLimit) {
      column -= w;
      x = column;
      y = y0;
    }
  }
  // With no children, as for a file that yields no lines, the group is freed and the undo list is
  // left alone.
  if (group->GetChildCount() > 0) AddUndoItem(group.release(), view);
  if (made > 0)
    pkGetPageServices()->UpdatePageViews(
        this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  return made;
}

PKLayer* PKPageDocument::CreateTextLayerAt(const KxPoint& position, int direction) {
  std::unique_ptr<PKLayer> owned(CreateLayer(kLayerText, -1, &m_pageInfo));
  auto* text = dynamic_cast<PKTextLayer*>(owned.get());
  if (!text) return nullptr;
  try {
    text->SetResolution(m_pageInfo.GetBaseResolution());
    // Only a KxException from these two setters becomes a null result; a failure during insertion
    // goes on to the caller.
    text->SetPosition(position.x, position.y);
  } catch (const KxException&) {
    return nullptr;
  }
  // The place is asked for through text and not owned, because the arguments may be evaluated in
  // either order and owned may already be empty. No undo item is made here, so recording the new
  // layer falls to the caller.
  InsertLayer(owned.release(), PlaceLayerAboveCurrent(text), 0);
  text->SetVertical(direction);
  text->SetNewLayerMark(1, 0);
  return text;
}

// ---------------------------------------------------------------------------

PKLayer* PKPageDocument::CreateGroupLayer(const PKGroupRecord& record) {
  // The finished group is returned without being inserted into the page, and the caller owns it.
  std::unique_ptr<PKLayer> made(CreateLayer(record.panel ? kLayerPanel : kLayerGroup, -1, &m_pageInfo));
  auto* group = dynamic_cast<PKGroupLayer*>(made.get());
  if (!group) return nullptr;
  // The members stand in a list of their own while the group composes its
  // image from them and takes them in.
  PKLayerArray members;
  // The list is a local that only borrows the members; owning them, it would take them along when
  // it goes out of scope.
  members.SetOwnsLayers(0);
  PKMakeGroupRecord setup;
  for (int i = 0; i < record.members.GetCount(); ++i) {
    PKLayer* member = record.members[i];
    if (!member) continue;
    // The recorded id must be set before it is collected into setup.ids, which has to name the ids
    // the members carry. Members beyond the end of memberIds keep their present id.
    if (i < record.memberIds.GetCount()) member->SetId(record.memberIds[i]);
    members.InsertLayer(member, member->IsActive(), -1);
    setup.ids.push_back(member->GetId());
  }
  const double base = m_pageInfo.GetBaseResolution();
  // setup holds plain pointers to members, to none or to the record's length, so all of them must
  // outlive the MakeGroup call.
  setup.layers = &members;
  setup.depth = PreviewDepth(record.compression);
  setup.resolution = record.resolution > 0 && std::isfinite(record.resolution) ? record.resolution : base;
  setup.name = record.name.GetStr();
  setup.panelFlag = record.panel ? 1 : 0;
  const KxLength none(0.0, KxLength::kUnitPixel, setup.resolution);
  // With an area of its own the group gets the recorded margin and rect keeps its default;
  // otherwise rect is the whole page at the group's resolution, with a margin of zero.
  if (record.ownArea) {
    setup.margin = &record.areaLength;
  } else {
    setup.rect = KxRect(0, 0, m_pageInfo.GetPageWidth().GetAsPixel(setup.resolution),
                        m_pageInfo.GetPageHeight().GetAsPixel(setup.resolution));
    setup.margin = &none;
  }
  try {
    // If this throws part way, members may already stand in the group's child list. They are taken
    // out from the end before made is destroyed during unwinding.
    group->MakeGroup(setup);
  } catch (...) {
    // The members stay the caller's.
    PKLayerArray* children = group->GetChildArray();
    while (children->GetCount() > 0) children->RemoveAt(children->GetCount() - 1, 0);
    throw;
  }
  return made.release();
}

int PKPageDocument::PreviewDepth(int32_t previewColor) {
  // Any value other than 1 and 2, zero and negatives included, gives 8.
  return previewColor == 1 ? 1 : previewColor == 2 ? 2 : 8;
}

PKLayer* PKPageDocument::CreateGroupLayer(const PKGroupingRequest& request) {
  // This overload names its members by id within request.array, so both a list and at least one id
  // are needed.
  if (!request.array || request.ids.GetCount() == 0) return nullptr;
  std::unique_ptr<PKLayer> made(CreateLayer(request.kind == 1 ? kLayerPanel : kLayerGroup, -1, &m_pageInfo));
  auto* group = dynamic_cast<PKGroupLayer*>(made.get());
  if (!group) return nullptr;
  PKMakeGroupRecord record;
  record.layers = request.array;
  for (int i = 0; i < request.ids.GetCount(); ++i) record.ids.push_back(request.ids[i]);
  record.depth = PreviewDepth(request.previewColor);
  record.resolution = request.resolution > 0 ? request.resolution : m_pageInfo.GetBaseResolution();
  record.name = request.name.GetStr();
  record.panelFlag = request.kind == 1 ? 1 : 0;
  // Only a panel without imageRange is sized to the full page; in the other cases rect keeps its
  // default.
  if (record.panelFlag && !request.imageRange)
    record.rect = KxRect(0, 0, m_pageInfo.GetPageWidth().GetAsPixel(record.resolution),
                         m_pageInfo.GetPageHeight().GetAsPixel(record.resolution));
  record.margin = &request.margin;
  try {
    group->MakeGroup(record);
  } catch (const KxException&) {
    return nullptr;
  }
  return made.release();
}

// Builds the panel with its child layers first and puts it on the page last. Until then a
// KxException gives null and the page is untouched; a failure of the insertion itself is rethrown.
PKLayer* PKPageDocument::CreatePanelLayer(const PKPanelRecord& record) {
  std::unique_ptr<PKLayer> panel(CreateLayer(kLayerPanel, -1, &m_pageInfo));
  auto* raster = dynamic_cast<PKBitmapLayer*>(panel.get());
  if (!raster || !panel->GetChildArray()) return nullptr;
  try {
    KxString name = record.name.IsEmpty() ? panel->GetName() : record.name;
    const double base = m_pageInfo.GetBaseResolution();
    const double r = record.resolution > 0 && std::isfinite(record.resolution) ? record.resolution : base;
    const int width = m_pageInfo.GetPageWidth().GetAsPixel(r), height = m_pageInfo.GetPageHeight().GetAsPixel(r);
    const KxRect frame(record.frameData[0], record.frameData[1], record.frameData[2], record.frameData[3]);
    auto* group = dynamic_cast<PKGroupLayer*>(panel.get());
    // An empty or inverted frame, such as four zeros, fails this test, and the panel becomes a
    // plain image of page size.
    if (group && frame.left < frame.right && frame.top < frame.bottom) {
      group->CreatePanelImage(width, height, record.bits, r, name.GetStr(), frame);
      // The panel keeps the area it was drawn with, however small.
      group->SetPanelRect(frame);
    } else {
      raster->CreateImage(width, height, record.bits, r, name.GetStr());
    }
    panel->SetName(name.GetStr());
    PKLayerArray* members = panel->GetChildArray();
    // The drawing layer is required, while the ruler may be missing without harm to the panel.
    std::unique_ptr<PKLayer> drawing(AddLayer(0, 0, 2, base, nullptr, kLayerRasterV3, 1));
    if (!drawing) return nullptr;
    std::unique_ptr<PKLayer> ruler(drawing->CreateAttachedRuler(kLayerRuler));
    // Each layer is the panel's once inserted; until then it is freed here
    // when the insertion fails.
    PKLayer* owner = drawing.get();
    // owner keeps the address for the depth and index lookups that follow once drawing has given
    // the layer up.
    members->InsertLayer(owner, 1, -1);
    drawing.release();
    if (ruler) {
      ruler->SetFolderDepth(owner->GetFolderDepth() + 1);
      members->InsertLayer(ruler.get(), 1, members->IndexOf(owner));
      ruler.release();
    }
    if (record.withMask) {
      std::unique_ptr<PKLayer> mask(AddLayer(0, 0, 1, base, nullptr, kLayerMask, -1));
      if (!mask) return nullptr;
      members->InsertLayer(mask.get(), 1, -1);
      mask.release();
    }
  } catch (const KxException&) {
    return nullptr;
  }
  // From here the panel may or may not be in the page's list when something throws, so no smart
  // pointer can hold it. The handler deletes it only when RemoveLayer answers 0.
  PKLayer* made = panel.release();
  try {
    InsertLayer(made, -1, record.select);
    BackupLayer(made);
  } catch (...) {
    // A panel that fails here is no panel made: the page stays as it was.
    if (!RemoveLayer(made, 1)) delete made;
    throw;
  }
  return made;
}

// Answers 1 when a frame window was opened, 0 when one was already open or the user was alerted,
// and -1 when the layer is null, not a panel or locked, or the window could not be opened.
int PKPageDocument::OpenFrameLayer(PKLayer* layer) {
  if (!layer || layer->GetTypeCode() != kLayerPanel) return -1;
  if (PKPageWindowBase* window = FindFrameWindow(this, layer, 1)) {
    (void)window;
    pkGetPageServices()->UpdatePageViews(
        this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    return 0;
  }
  // Tested after the window lookup, so a locked panel whose window is already open still answers
  // 0.
  if (layer->IsLockedEffective()) return -1;
  KxRect rect = LayerRectToPage(layer->GetContentRect(), layer);
  const KxRect page(0, 0, m_pageInfo.GetPagePixelWidth(), m_pageInfo.GetPagePixelHeight());
  rect.left = std::max(rect.left, page.left);
  rect.top = std::max(rect.top, page.top);
  rect.right = std::min(rect.right, page.right);
  rect.bottom = std::min(rect.bottom, page.bottom);
  // Clipping leaves a frame that lies off the page inverted: on a page 6000 wide, 6100 to 6500
  // becomes 6100 to 6000.
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    KxAlert alert;
    alert.SetAlertID(kFrameOutsidePage, 0);
    alert.doAlert(nullptr);
    return 0;
  }
  // Applies to the clipped frame, so a large panel with only a sliver on the page is refused too.
  // At 600 dpi the limit is about 118 pixels.
  const int minPx = KxLength(kMinFrameMm, KxLength::kUnitMillimeter).GetAsPixel(m_pageInfo.GetBaseResolution());
  if (rect.right - rect.left < minPx || rect.bottom - rect.top < minPx) {
    KxAlert alert;
    alert.SetAlertID(kFrameTooSmall, 0);
    alert.doAlert(nullptr);
    return 0;
  }
  PKFrameWindowOpener* opener = pkServices().frameWindowOpener;
  if (!PKPageWindowBase::GetActiveEditView() || !opener) return -1;
  return opener->OpenFrameWindow(this, layer) == 1 ? 1 : -1;
}

// ---------------------------------------------------------------------------

namespace {

enum class ToneChange { kDisplayMode, kMask };

// Walks the list and its groups recursively, giving each changed tone layer its own
// before-and-after item. With no parent the items are freed and the change cannot be undone
// through them. No lock or visibility test is made here.
void ApplyTone(PKPageDocument* doc, ToneChange what, int value, PKLayerArray* list, PKDoItemMulti* parent) {
  if (!list) return;
  for (int i = list->First(); i < list->GetCount(); ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (layer->IsGroupLayer() && layer->GetChildArray()) {
      ApplyTone(doc, what, value, layer->GetChildArray(), parent);
      continue;
    }
    // The type table decides whether the layer has tone settings; the cast then gives access to
    // them.
    if (!LayerTypeHas(layer->GetTypeCode(), kColToneSettings)) continue;
    auto* tone = dynamic_cast<PKToneLayer*>(layer);
    if (!tone) continue;
    auto item = std::make_unique<PKDoItemToneLayerSetting>(doc);
    item->SetBefore(tone);
    // The display mode is word 0 and the mask word 3. SetBefore has to precede this write and
    // SetAfter has to follow it.
    tone->SetDisplayWord(what == ToneChange::kDisplayMode ? 0 : 3, value);
    // Dropped before the thumbnail update, so that the thumbnail is not drawn from caches of the
    // old setting.
    tone->InvalidateToneCaches();
    if (what == ToneChange::kDisplayMode) tone->UpdateThumbnail();
    item->SetAfter(tone);
    if (parent) parent->AddChild(item.release());
  }
}

}  // namespace

// Neither this nor ApplyToneMask refreshes the views or adds the parent to the undo list; both are
// left to the caller.
void PKPageDocument::ApplyToneDisplayMode(int value, PKLayerArray* list, PKDoItemMulti* parent) {
  ApplyTone(this, ToneChange::kDisplayMode, value, list, parent);
}

void PKPageDocument::ApplyToneMask(int value, PKLayerArray* list, PKDoItemMulti* parent) {
  ApplyTone(this, ToneChange::kMask, value, list, parent);
}

}  // namespace PKTOOL
