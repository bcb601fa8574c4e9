// The frame-line form of the layer type change: the frames of a frame-line
// layer drawn as lines into the drawing layer that holds it, or made into
// any of a new raster or vector layer of their lines, a ruler layer with
// copies of the frame rulers and panel layers around the frames; the
// frame-line layer goes unless it is kept. One undo step.
#include <algorithm>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "KxException.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerTypeChange.h"
#include "PKCommandRulerFrameLine.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKFrameLineLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kConvertName = 17068;
constexpr int32_t kTargetHolder = kUiKindRaster, kTargetRaster = kUiKindRasterV3, kTargetVector = kUiKindVector;

// A run that cannot go on: the system's last error when one is set, else
// nothing shown; the undo items made so far are not added.
[[noreturn]] void FailRun() {
  const int code = static_cast<int>(qzGetLastError());
  throw KxException(code, KXALERT_FROM_CODE);
}

// The record's fields and the dialog's that match them, in the same order (the
// image kind is converted apart).
auto RecordFields(auto& r) {
  return std::tie(r.keepSource, r.makeImage, r.makeRulerLayer, r.makePanels, r.margin, r.onePanel, r.imageResolution,
                  r.imageBitDepth, r.panelColor, r.panelResolution, r.imageName, r.rulerName, r.panelName);
}
auto DialogFields(auto& v) {
  return std::tie(v.keepSource, v.makeImage, v.makeRulerLayer, v.makePanels, v.marginMm, v.onePanel, v.imageResolution,
                  v.imageBitDepth, v.panelColor, v.panelResolution, v.imageName, v.rulerName, v.panelName);
}

void FromRecord(const PKCommandSettingsDataLayerTypeChange::FrameLine& r, PKFrameLineChangeDialogValues& v) {
  DialogFields(v) = RecordFields(r);
  v.imageKind = static_cast<int32_t>(r.imageKind);
}

void ToRecord(const PKFrameLineChangeDialogValues& v, PKCommandSettingsDataLayerTypeChange::FrameLine& r) {
  RecordFields(r) = DialogFields(v);
  r.imageKind = static_cast<uint32_t>(v.imageKind);
}

// The layers one conversion adds to the page and the undo items they make,
// in the order they went in; TakeBack removes them again when the run fails.
class FrameLineConversion {
public:
  FrameLineConversion(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, PKFrameLineLayer* frames)
      : m_page(page), m_view(view), m_list(list), m_frames(frames), m_formerIndex(list->IndexOf(frames)),
        m_group(std::make_unique<PKDoItemMulti>()) {
    pkNameUndoItem(m_group.get(), kConvertName);
  }

  // The panels around the frames (one, or one per frame); one per frame also
  // holds that frame's lines when an image is asked for.
  void MakePanels(const PKFrameLineChangeDialogValues& v) {
    const KxLength margin(v.marginMm, KxLength::kUnitMillimeter, pkGetAppHost()->GetPageResolutionStandard());
    const int drawInto = v.makeImage && !v.onePanel ? 1 : 0;
    qzSetLastError(0);
    const int made = m_page->ConvertFrameRulersToPanels(
        v.onePanel, margin, v.panelColor, v.panelResolution, v.panelName.GetStr(), drawInto,
        v.imageKind == kTargetVector ? kTargetVector : kTargetRaster, v.imageResolution, v.imageName.GetStr(),
        m_panels);
    // A failed creation has taken its panels out again.
    if (!made) FailRun();
    for (PKLayer* panel : m_panels) {
      m_added.push_back(panel);
      AddedItem(panel);
      m_shown = panel;
    }
  }

  // A raster or vector layer of the frames' lines above the current layer,
  // with its attached rulers and the layers its strokes spill into.
  void MakeImage(const PKFrameLineChangeDialogValues& v, int32_t base) {
    const bool vectorImage = v.imageKind == kTargetVector;
    std::unique_ptr<PKLayer> image(m_page->AddLayer(0, 0, v.imageBitDepth > 0 ? v.imageBitDepth : 2,
                                                    vectorImage ? base : v.imageResolution, v.imageName.GetStr(),
                                                    vectorImage ? kLayerVector : kLayerRasterV3, 1));
    if (!image || (!vectorImage && !image->GetImage())) FailRun();
    PKLayer* result = image.get();
    // Strokes that do not fit into the new vector layer go on in further layers above it.
    PKSpilledLayers spilled;
    {
      struct Overflow {
        PKFrameLineLayer* frames;
        ~Overflow() { frames->SetStrokeOverflow(nullptr); }
      } overflow{m_frames};
      if (vectorImage) m_frames->SetStrokeOverflow(&spilled.list);
      m_frames->RenderIntoLayer(result);
    }
    m_page->InsertLayer(result, m_page->PlaceLayerAboveCurrent(result), 1);
    image.release();
    m_added.push_back(result);
    if (std::unique_ptr<PKLayer> rulers(result->CreateAttachedRuler(kLayerRuler)); rulers) {
      rulers->SetFolderDepth(result->GetFolderDepth() + 1);
      m_page->InsertLayer(rulers.get(), m_list->IndexOf(result), 0);
      m_added.push_back(rulers.get());
      AddedItem(rulers.release());
    }
    AddedItem(result);
    pkInsertSpilledLayers(m_page, result, spilled.list, *m_group);
    m_shown = result;
  }

  // A ruler layer with copies of the frame rulers, where the frame-line layer was.
  void MakeRulerLayer(const PKFrameLineChangeDialogValues& v) {
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerRuler, -1, m_page->GetPageInfo()));
    auto* rulers = dynamic_cast<PKRulerLayer*>(made.get());
    if (!rulers) FailRun();
    rulers->Initialize(v.rulerName.GetStr());
    rulers->SetFolderDepth(m_frames->GetFolderDepth());
    m_frames->CopyObjectsTo(rulers);
    m_page->InsertLayer(rulers, m_formerIndex + 1, 1);
    made.release();
    m_added.push_back(rulers);
    AddedItem(rulers);
    m_shown = rulers;
  }

  void RemoveSource() {
    PKDoItem* item = CreateLayerRemovedItem(m_page, m_frames, nullptr);
    if (!item) throw std::bad_alloc();
    m_group->AddChild(item);
    m_page->RemoveLayer(m_frames, 1);
    m_removed = true;
  }

  void AddUndoStep() {
    if (!m_group->HasChildren()) FailRun();
    m_page->AddUndoItem(m_group.release(), m_view);
  }

  // Without its undo step nothing of the conversion stays.
  void TakeBack() {
    if (m_removed) return;
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) m_page->RemoveLayer(*it, 1);
    for (int i = m_panels.GetCount() - 1; i >= 0; --i)
      if (std::find(m_added.begin(), m_added.end(), m_panels[i]) == m_added.end()) m_page->RemoveLayer(m_panels[i], 1);
  }

  // The layer made current at the end; null when none was made.
  PKLayer* Shown() const { return m_shown; }

private:
  void AddedItem(PKLayer* l) {
    PKDoItem* item = CreateLayerAddedItem(m_page, l, nullptr);
    if (!item) throw std::bad_alloc();
    m_group->AddChild(item);
  }

  PKPageDocument* m_page;
  PKPageEditViewBase* m_view;
  PKLayerArray* m_list;
  PKFrameLineLayer* m_frames;
  const int m_formerIndex;
  std::unique_ptr<PKDoItemMulti> m_group;
  std::vector<PKLayer*> m_added;  // in the page, in the order they went in
  PKLayer* m_shown = nullptr;
  bool m_removed = false;
  KxTArray<PKLayer*> m_panels;  // the page's panels, made before they are listed in m_added
};

// While an action is recorded, the run goes to it as a step with its values.
void RecordFrameLineStep(const PKFrameLineChangeDialogValues& v, int32_t base) {
  if (!PKActionPalette::IsRecording()) return;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  using Record = PKCommandSettingsDataLayerTypeChange;
  auto step = std::make_unique<PKCommandLayerTypeChange>();
  step->CreateSettingsRecord();
  auto* r = static_cast<Record*>(step->GetSettings());
  r->mode = Record::kModeFrameLine;
  ToRecord(v, r->frameLine);
  r->frameLine.baseResolution = base;
  if (palette->RecordCommand(step.get())) step.release();
}


}  // namespace

int PKCommandLayerTypeChange::ConvertFrameLineLayer(PKPageDocument* page, PKPageEditViewBase* view,
                                                    PKLayerArray* list, PKLayer* layer) {
  auto* frames = dynamic_cast<PKFrameLineLayer*>(layer);
  if (!frames || frames->GetObjectCount() == 0) return 0;
  PKLayer* holder = frames->IsFrameLineAsRaster() ? DrawableHolder(*list, frames) : nullptr;
  // Panels are made on the page only, from frames of their own.
  const int panelsBarred = (view && view->GetOpenedFrame()) || frames->IsAttachedRuler() ? 1 : 0;
  const int locked = frames->IsLockedEffective() ? 1 : 0;
  const int32_t base = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());

  PKFrameLineChangeDialogValues v;
  if (!TakeFrameLineValues(page, view, base, panelsBarred, holder != nullptr, locked, v)) return 0;
  if (locked) v.keepSource = 1;
  if (panelsBarred) v.makePanels = 0;

  KxWaitCursor wait;
  if (v.makeImage && v.imageKind == kTargetHolder) {
    // Into the holder, as that layer's own step; nothing is recorded.
    if (holder) pkDrawFrameLinesIntoHolder(page, view, frames, holder);
    return 0;
  }
  if (v.makeImage && v.imageKind != kTargetRaster && v.imageKind != kTargetVector) return 0;

  FrameLineConversion conversion(page, view, list, frames);
  try {
    if (v.makePanels) conversion.MakePanels(v);
    if (v.makeImage && (!v.makePanels || v.onePanel)) conversion.MakeImage(v, base);
    if (v.makeRulerLayer) conversion.MakeRulerLayer(v);
    if (!v.keepSource) conversion.RemoveSource();
    conversion.AddUndoStep();
  } catch (...) {
    conversion.TakeBack();
    throw;
  }
  if (PKLayer* shown = conversion.Shown()) PKLayerCommandScope::ShowNewLayer(page, view, list, shown);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  RecordFrameLineStep(v, base);
  return 1;
}

int PKCommandLayerTypeChange::TakeFrameLineValues(PKPageDocument* page, PKPageEditViewBase* view, int32_t base,
                                                  int panelsBarred, bool holder, int locked,
                                                  PKFrameLineChangeDialogValues& v) {
  using Record = PKCommandSettingsDataLayerTypeChange;
  auto* record = dynamic_cast<Record*>(GetSettings());
  int showDialog = ShouldShowDialog() || !record || record->mode != Record::kModeFrameLine;
  int usable = record && record->mode == Record::kModeFrameLine;
  if (!showDialog) {
    // A recorded step the page cannot follow asks again.
    const Record::FrameLine& r = record->frameLine;
    const bool imageOffered = !(r.makeImage && r.imageKind == uint32_t(kTargetRaster)) ||
                              FindLayerKindChoice(r.imageResolution, kTargetRaster, base);
    const bool panelsOffered = !r.makePanels || FindLayerKindChoice(r.panelResolution, kUiKindPanel, base);
    if ((locked && !r.keepSource) || !imageOffered || !panelsOffered) {
      showDialog = 1;
      usable = 0;
    }
  }
  if (usable) FromRecord(record->frameLine, v);
  if (showDialog) {
    v.preset = usable && PKActionPalette::IsPlaying() ? 1 : 0;
    if (pkGetCommandDialogHost()->RunFrameLineChangeDialog(base, panelsBarred, holder, locked, v) != IDOK) {
      if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
      return 0;
    }
  } else {
    pkMakeUniqueLayerName(view, page, v.imageName);
    pkMakeUniqueLayerName(view, page, v.rulerName);
    pkMakeUniqueLayerName(view, page, v.panelName);
  }
  return 1;
}

int PKCommandLayerTypeChange::EditFrameLineSettings(PKCommandSettingsDataLayerTypeChange& record) {
  PKFrameLineChangeDialogValues v;
  FromRecord(record.frameLine, v);
  v.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunFrameLineChangeDialog(record.frameLine.baseResolution, 0, 0, 0, v);
  if (answer != IDOK) return answer;
  const int32_t base = record.frameLine.baseResolution;
  ToRecord(v, record.frameLine);
  record.frameLine.baseResolution = base;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
