// Panel frames made from the frames of frame-line layers.
#include <algorithm>
#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxTArray.h"
#include "PKDocumentStrings.h"
#include "PKFrameLineLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerNames.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageLayerBuilders.h"
#include "PKPageServices.h"
#include "PKRulerEditStep.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {

// Works on the frames held by frame-line layers: it joins two selected frames into one, or turns
// frames into panel layers. Both ConvertFrameRulersToPanels forms fill a request through
// PanelRequest and hand it to CreatePanelsFromFrameLines, which picks the source layers, then
// makes one panel per frame or one panel round them all. Rectangles stay in ruler units until
// ToPixels converts them, since panel and mask may use different resolutions. Panels made so far
// are noted along the way, so a later failure can take them out again.
constexpr double kRulerUnits = 9600.0;
constexpr uint32_t kMergeName = 17042;
constexpr uint32_t kAlertNoFrame = 0x800007E5, kAlertNotTwo = 0x80000815, kAlertMoreThanTwo = 0x8000081D;

// A rectangle of ruler units in pixels at a resolution, truncated toward zero.
KxRect ToPixels(const KxRect& r, double resolution) {
  // At resolution 600 an edge at 4810 gives 4810 * 600 / 9600 = 300.625, so 300; an edge at -20
  // gives -1.25, so -1. The product is formed in double, which keeps large coordinates from
  // overflowing an int.
  auto px = [&](int v) { return static_cast<int32_t>(v * resolution / kRulerUnits); };
  return KxRect(px(r.left), px(r.top), px(r.right), px(r.bottom));
}

KxRect Widened(KxRect r, int by) {
  r.InflateRect(by, by);
  return r;
}

// The first "base n" from n on that no layer of layers bears; n moves past it.
KxString NextPanelName(const PKLayerArray* layers, const KxString& base, int& n) {
  // With base "Panel", n = 1 and "Panel 1" already taken, the second turn returns "Panel 2" and
  // leaves n at 3. The check gets its own copy, so the name returned is the one formatted here
  // whatever happens to probe.
  for (;;) {
    KxString name;
    name.Format("%s %d", base.GetStr(), n++);
    KxString probe = name;
    if (pkMakeUniqueLayerName(layers, probe) == 0) return name;
  }
}

}  // namespace

// Returns 1 after a merge. A return of 0 covers a page without an active layer array, an edit that
// was not kept, and a selection that does not fit; the last of these alone shows an alert.
int PKPageDocument::RulerFrameLineMerge() {
  PKLayerArray* array = GetActiveLayerArray();
  if (!array) return 0;
  KxTArray<PKLayer*> layers;
  array->CollectRulerLayersOf(layers, array->GetCurrentLayer());
  int selected = 0;
  for (PKLayer* layer : layers) {
    auto* frames = dynamic_cast<PKFrameLineLayer*>(layer);
    // The type code is tested besides the cast, so a class derived from the frame-line layer but
    // bearing another code is passed over.
    if (!frames || layer->GetTypeCode() != kLayerFrameLine) continue;
    if (!layer->IsVisibleEffective() || layer->IsLockedEffective()) continue;
    for (int i = 0; i < frames->GetObjectCount(); ++i)
      if (frames->IsObjectSelected(i)) ++selected;
    if (selected != 2) continue;
    PKRulerEditStep step = EditRulerLayer(*this, *frames, 0, [&] { return frames->MergeSelectedRulers(); });
    if (!step.kept) return 0;
    // An edit can be kept without yielding an undo item, and the views are still updated then. The
    // item is released only when there is a manager to receive it; otherwise it stays owned by
    // step.
    if (step.item) {
      NameDoItem(*step.item, kMergeName);
      if (PKUndoManager* manager = GetUndoManager()) manager->AddItem(step.item.release(), FindPageEditView(this));
    }
    pkGetPageServices()->UpdatePageViews(
        this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    return 1;
  }
  KxAlert alert;
  // Three frames selected in one layer take the count from 0 to 3, so the merge above is passed by
  // and the last alert is chosen.
  alert.SetAlertID(selected == 0 ? kAlertNoFrame : selected == 1 ? kAlertNotTwo : kAlertMoreThanTwo, 0);
  alert.doAlert(nullptr);
  return 0;
}

// Returns 1 when nothing failed and 0 after taking back its panels. With info.merge set, the loop
// just gathers bounds and the single panel is made after it, without content even if withContent
// is set.
int PKPageDocument::CreatePanelsFromFrameLines(const _FRAMEGROUPINFO& info) {
  const int margin = info.margin.GetAsPixel(kRulerUnits);
  const double base = m_pageInfo.GetBaseResolution();
  // What is made is taken out again when a later panel fails: the page stays as it was.
  // The result list loses the panels taken out again too: it names no
  // layer that is gone.
  std::vector<PKLayer*> made;
  // The caller's list may already hold entries: with 3 in it beforehand, a failure cuts it back to
  // those 3.
  const int listedBefore = info.result ? info.result->GetCount() : 0;
  auto undo = [&] {
    if (info.result) info.result->SetSize(listedBefore);
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveLayer(*it, 1);
    return 0;
  };
  auto makePanel = [&](const KxString& name, const KxRect& rect, int last) -> PKLayer* {
    PKPanelRecord record;
    record.bits = info.panelSetting;
    record.resolution = info.panelResolution;
    record.name = name;
    // A panel resolution of zero or less falls back to the page's base resolution for the
    // rectangle, while the record still carries the value as given.
    const KxRect p = ToPixels(rect, info.panelResolution > 0 ? info.panelResolution : base);
    record.frameData[0] = p.left;
    record.frameData[1] = p.top;
    record.frameData[2] = p.right;
    record.frameData[3] = p.bottom;
    record.select = last;
    PKLayer* panel = CreatePanelLayer(record);
    if (panel) made.push_back(panel);
    return panel;
  };

  int n = 1;
  bool any = false;
  KxRect all;
  try {
    PKLayer* current = GetCurrentLayer();
    KxTArray<PKLayer*> attached;
    m_layers.CollectRulerLayersOf(attached, current);
    // The sources are gathered before any panel is made, so the loop below does not walk a layer
    // array that is growing under it.
    std::vector<PKFrameLineLayer*> sources;
    for (PKLayer* layer : attached) {
      // Locked layers are accepted here, unlike in RulerFrameLineMerge, which edits the layer it
      // finds.
      if (layer->GetTypeCode() != kLayerFrameLine || !layer->IsVisibleEffective()) continue;
      if (info.currentOnly && layer != current) continue;
      if (auto* frames = dynamic_cast<PKFrameLineLayer*>(layer)) sources.push_back(frames);
    }
    for (PKFrameLineLayer* frames : sources) {
      const int count = frames->GetObjectCount();
      for (int j = 0; j < count; ++j) {
        if (info.selectedOnly && !frames->IsObjectSelected(j)) continue;
        KxRect r = frames->GetObjectBounds(j);
        if (info.merge) {
          // The first frame seeds the union, so the initial value of all cannot take part in the
          // minimum and maximum. Bounds (100,100,400,300) and (500,50,900,280) give
          // (100,50,900,300).
          if (!any) all = r;
          all = KxRect(std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                       std::max(all.bottom, r.bottom));
          any = true;
          continue;
        }
        // n runs on across source layers: if the first layer used up numbers 1 to 3, the next one
        // starts at 4. A merged panel takes the base name without a number.
        const KxString name = NextPanelName(&m_layers, info.baseName, n);
        r = Widened(r, margin);
        const int last = j == count - 1 ? 1 : 0;
        if (!info.withContent) {
          if (!makePanel(name, r, last)) return undo();
          if (info.result) info.result->Add(made.back());
          continue;
        }
        const PKRulerObject* object = frames->GetObjectAt(j);
        // The object's width is added on top of the margin, and just for panels with content; a
        // plain panel has been made from bounds and margin by now.
        if (object && object->GetWidthMode() == 1) r = Widened(r, object->GetWidth().GetAsPixel(kRulerUnits));
        const uint32_t contentType = info.contentKind == kUiKindVector ? kLayerVector : kLayerRasterV3;
        // Content, mask and their rulers are held by smart pointers until the panel takes them, so
        // an early return or an exception deletes whatever has not been handed over.
        std::unique_ptr<PKLayer> content(AddLayer(0, 0, 2, info.contentResolution, info.contentName.GetStr(),
                                                  contentType, contentType == kLayerVector ? -1 : 1));
        if (!content) return undo();
        frames->RenderFrameIntoLayer(content.get(), j);
        std::unique_ptr<PKLayer> contentRuler(content->CreateAttachedRuler(kLayerRuler));
        std::unique_ptr<PKLayer> mask(AddLayer(0, 0, 1, base, nullptr, kLayerMask, -1));
        if (!mask) return undo();
        std::unique_ptr<PKLayer> maskRuler(mask->CreateAttachedRuler(kLayerRuler));
        // The mask is drawn at the base resolution, whereas makePanel converts the same r at the
        // panel's. For an edge at 9600, base 600 and panel 150, that is pixel 600 in one and 150
        // in the other.
        const KxRect q = ToPixels(r, base);
        frames->RenderFrameMask(mask->GetImage(), j, &q);
        PKLayer* panel = makePanel(name, r, last);
        if (!panel) return undo();
        PKLayerArray* members = panel->GetChildArray();
        // The panel is already noted in made at this point, so undo removes it as well.
        if (!members) return undo();
        // The panel's own drawing member gives way to the frame's content.
        while (members->GetCount() > members->First()) members->RemoveAt(members->GetCount() - 1, 1);
        // An attached ruler sits one folder level below the layer that holds it.
        if (contentRuler) contentRuler->SetFolderDepth(content->GetFolderDepth() + 1);
        if (maskRuler) maskRuler->SetFolderDepth(mask->GetFolderDepth() + 1);
        // Each ruler is inserted just before the layer it belongs to. Either ruler may be null and
        // is then skipped; release passes ownership to the panel's array.
        for (std::unique_ptr<PKLayer>* member : {&contentRuler, &content, &maskRuler, &mask})
          if (*member) members->InsertLayer(member->release(), 1, -1);
        // The rebuild has to follow the insertions, as the group's members have just been
        // replaced.
        if (auto* group = dynamic_cast<PKGroupLayer*>(panel)) group->RebuildImage();
        if (info.result) info.result->Add(panel);
      }
    }
    if (info.merge && any) {
      // The margin is applied once to the finished union, not to each frame.
      if (!makePanel(info.baseName, Widened(all, margin), 1)) return undo();
      if (info.result) info.result->Add(made.back());
    }
  } catch (const KxException&) {
    return undo();
  } catch (const std::bad_alloc&) {
    return undo();
  }
  // This point is also reached when no frame qualified, so a result of 1 does not prove that a
  // panel exists; info.result shows what was made.
  pkGetPageServices()->UpdatePageViews(
      this, PageViewUpdate::Relayout | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return 1;
}

namespace {

// The request both forms share: the panels' merge, margin, preview setting,
// resolution and name, and where the new panels are listed.
_FRAMEGROUPINFO PanelRequest(int single, const KxLength& margin, int previewColour, double panelResolution,
                             const char* name, KxTArray<PKLayer*>& made) {
  // The selection and content fields are left as the structure initialises them; each caller sets
  // those it needs. The request keeps a pointer to made, which must outlive it.
  _FRAMEGROUPINFO info;
  info.merge = single;
  info.margin = margin;
  info.panelSetting = previewColour;
  info.panelResolution = panelResolution;
  info.baseName = name ? name : "";
  info.result = &made;
  return info;
}

}  // namespace

int PKPageDocument::ConvertFrameRulersToPanels(int single, const KxLength& margin, int previewColour,
                                               double previewResolution, const char* name,
                                               KxTArray<PKLayer*>& made) {
  _FRAMEGROUPINFO info = PanelRequest(single, margin, previewColour, NearestResolution(previewResolution), name, made);
  // This form takes the selected frames of all visible frame-line layers collected for the current
  // layer, and asks for no content.
  info.selectedOnly = 1;
  return CreatePanelsFromFrameLines(info);
}

int PKPageDocument::ConvertFrameRulersToPanels(int single, const KxLength& margin, int previewColour,
                                               double previewResolution, const char* name, int drawFrameLines,
                                               int contentKind, double contentResolution, const char* contentName,
                                               KxTArray<PKLayer*>& made) {
  _FRAMEGROUPINFO info = PanelRequest(single, margin, previewColour, NearestResolution(previewResolution), name, made);
  // Here every frame of the current layer counts, selected or not, and other ruler layers are left
  // out. The content resolution is passed on as given, while the preview resolution goes through
  // NearestResolution.
  info.selectedOnly = 0;
  info.currentOnly = 1;
  info.withContent = drawFrameLines;
  info.contentKind = contentKind;
  info.contentResolution = contentResolution;
  info.contentName = contentName ? contentName : "";
  return CreatePanelsFromFrameLines(info);
}

}  // namespace PKTOOL
