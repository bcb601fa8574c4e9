#include "PKSelectAreaTransformHost.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandFileImportImageFile.h"
#include "PKCommandFactory.h"
#include "PKCommandFileImportPSD.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKCommandSettingsDataImport.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKCommandTransform.h"
#include "PKImageImportHost.h"
#include "PKImageTransformer.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPlacementRecorder.h"
#include "PKSelectArea.h"
#include "PKSelectedAreaOps.h"
#include "PKTransform.h"
#include "PKTransformRecordCopies.h"

namespace PKTOOL {

PKSelectAreaTransformHost::PKSelectAreaTransformHost() = default;

PKSelectAreaTransformHost::~PKSelectAreaTransformHost() = default;

PKTransformFrame* PKSelectAreaTransformHost::GetPendingTransform(PKPageDocument* page) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area && area->transformState == 1 ? area->GetTransform() : nullptr;
  m_page = transform ? page : nullptr;
  m_frame.Attach(transform, area);
  m_frame.SetPlacement(Placement() ? 1 : 0);
  m_frame.SetOwner(transform && m_ownerView ? 1 : 0);
  return transform ? &m_frame : nullptr;
}

PKSelectArea* PKSelectAreaTransformHost::PendingArea() const {
  PKSelectArea* area = m_page ? m_page->GetSelectArea() : nullptr;
  // The frame may outlive the transform it was handed out for.
  if (!area || area->transformState != 1 || !area->GetTransform() || area->GetTransform() != m_frame.GetTransform())
    return nullptr;
  return area;
}

void PKSelectAreaTransformHost::Render(KxRect& redrawRect) {
  if (PendingArea()) pkRenderSelectionTransform(m_page, redrawRect);
}

void PKSelectAreaTransformHost::RenderPreview(PKPageEditView*, PKTransformFrame*, KxRect& redrawRect) {
  PKSelectArea* area = PendingArea();
  PKLayer* preview = area && area->GetTransformQuality() == 1 ? area->GetTransform()->workLayer : nullptr;
  if (!preview) {
    Render(redrawRect);
    return;
  }
  // At preview quality only the floating picture follows the frame; the
  // layers are drawn through it when the transform is committed.
  area->TransformMask();
  KxRect changed;
  area->TransformLayer(preview, &changed, 1);
  if (changed.IsRectEmpty()) return;
  const KxRect page = m_page->LayerRectToPage(changed, preview);
  if (redrawRect.IsRectEmpty())
    redrawRect = page;
  else
    redrawRect.UnionRect(redrawRect, page);
}

PKImageTransformer* PKSelectAreaTransformHost::Placement() const {
  PKImageTransformer* job = PendingArea() ? m_page->GetTransformer() : nullptr;
  return job && job->IsPlacing() ? job : nullptr;
}

void PKSelectAreaTransformHost::End(int commit) {
  PKSelectArea* area = PendingArea();
  m_frame.Attach(nullptr);
  m_page = nullptr;
  if (area) area->EndTemporary(commit);
}

PKImageTransformer* PKSelectAreaTransformHost::ConvertedJob(PKPageEditView* view, PKPageDocument** page) const {
  PKPageDocument* document = view ? view->GetDocument() : nullptr;
  PKImageTransformer* job = document ? document->GetTransformer() : nullptr;
  if (!job || !job->converted) return nullptr;
  *page = document;
  return job;
}

void PKSelectAreaTransformHost::CommitContent(PKPageEditView* view) {
  m_committed = Committed();
  PKPageDocument* convertedPage = nullptr;
  PKImageTransformer* job = Placement();
  // A line-and-tone placement whose conversion its settings page made has
  // ended its transform already: its commit only records and ends the job.
  if (!job) job = ConvertedJob(view, &convertedPage);
  if (job) {
    // A placed image becomes its new layer; the page's job is done then. A
    // failed commit leaves the placement to the cancel that follows.
    PKPageDocument* page = convertedPage ? convertedPage : m_page;
    PKImageImportHost& imports = pkGetPageServices()->GetImageImportHost();
    m_committed = Committed();
    m_committed.kind = job->kind;
    m_committed.scanned = imports.IsScannerImport();
    m_committed.baseResolution = static_cast<int32_t>(page->GetPageInfo()->GetBaseResolution());
    job->GetSlotStates(&m_committed.words);
    for (int i = 0; i < PKImageTransformer::kSlots; ++i) job->GetStepParams(i, &m_committed.modes[i], &m_committed.slots[i]);
    // A conversion records its settings as they were before it ran.
    if (job->kind == 1 || job->kind == 2) {
      PK2DRXInfo block;
      job->StoreParams(&block);
      PK2DRXInfo::SetLineToneInfo(m_committed.lineTone, block);
      m_committed.lineTone.firstImage = m_committed.lineTone.sourceImage = nullptr;
    }
    imports.EndScannerImport();
    job->Commit();
    // A failed commit throws before here and records nothing.
    m_committed.recordable = job->recordable;
    m_committed.valid = 1;
    // The automatic scan replays this placement on every further page.
    if (PKPlacementRecorder* scan = GetRecordingScan()) CopyPlacementToScan(*job, *scan);
    m_frame.Attach(nullptr);
    m_page = nullptr;
    page->SetTransformer(nullptr);
    return;
  }
  // A keyboard step moves the frame without rendering: the content follows it here.
  KxRect ignored;
  Render(ignored);
  End(1);
}

void PKSelectAreaTransformHost::CancelContent(PKPageEditView* view) {
  PKPageDocument* page = Placement() ? m_page : nullptr;
  // A conversion already made stays (it has its undo step); its job ends.
  PKPageDocument* convertedPage = nullptr;
  if (!page && ConvertedJob(view, &convertedPage)) {
    m_committed = Committed();
    convertedPage->SetTransformer(nullptr);
    return;
  }
  m_committed = Committed();
  if (page) pkGetPageServices()->GetImageImportHost().EndScannerImport();
  End(0);
  // An abandoned placement takes its image away and gives the selection back.
  if (page) page->SetTransformer(nullptr);
}

namespace {

using Item = PKCommandSettingsDataTransform::_TRANSFORM_ITEM;

std::vector<Item> RecordSteps(const std::vector<_TRANSFORM_ITEM>& steps) {
  std::vector<Item> items;
  items.reserve(steps.size());
  for (const _TRANSFORM_ITEM& s : steps) {
    Item item;
    item.kind = s.kind;
    item.anchor = s.anchor;
    item.centre = KxPointD(s.centreX, s.centreY);
    item.move = KxPointD(s.moveX, s.moveY);
    item.angle = s.angle;
    item.scale = KxPointD(s.scaleX, s.scaleY);
    for (int i = 0; i < 4; ++i) item.cornerOffsets[i] = KxPointD(s.corners[i][0], s.corners[i][1]);
    item.fitFlags = static_cast<uint32_t>(s.fitFlags);
    item.keepAspect = s.keepAspect;
    item.scaleValue = s.scaleValue;
    items.push_back(item);
  }
  return items;
}

}  // namespace

int PKSelectAreaTransformHost::RecordPlacementCommand(const std::vector<_TRANSFORM_ITEM>& steps) {
  const Committed placed = m_committed;
  m_committed = Committed();
  if (!placed.valid) return 0;
  if (placed.scanned) {
    RecordCommandNumber(kNumFileReadTwain);
    return 1;
  }
  if (placed.kind == 1 || placed.kind == 2) return RecordConversionCommand(placed, steps);
  if (placed.kind != 0 && placed.kind != 3) return 0;
  if (!placed.recordable) return 1;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return 1;
  std::unique_ptr<PKCommandBase> command;
  if (placed.kind == 3)
    command = std::make_unique<PKCommandFileImportPSD>();
  else
    command = std::make_unique<PKCommandFileImportImageFile>();
  command->CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataImportImageFile*>(command->GetSettings());
  record->AppendSteps(RecordSteps(steps));
  record->SetWords(placed.words);
  record->baseResolution = placed.baseResolution;
  for (int i = 0; i < PKCommandSettingsDataImport::kSlots; ++i) {
    record->modes[i] = placed.modes[i];
    record->slots[i] = placed.slots[i];
  }
  if (placed.kind == 3) static_cast<PKCommandSettingsDataImportPSD*>(record)->recorded = 1;
  // The palette owns a step it took.
  if (palette->RecordCommand(command.get())) command.release();
  return 1;
}

int PKSelectAreaTransformHost::RecordConversionCommand(const Committed& placed,
                                                       const std::vector<_TRANSFORM_ITEM>& steps) {
  if (!placed.recordable) return 1;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return 1;
  // The line-and-tone import of the File menu, or the filter of the same name.
  std::unique_ptr<PKCommandBase> command(CreateCommand(placed.kind == 1 ? kNumFileRead2DRX : kNumFilter2DRX));
  if (!command) return 1;
  command->CreateSettingsRecord();
  auto* record = dynamic_cast<PKCommandSettingsData2DRX*>(command->GetSettings());
  if (!record) return 1;
  record->AppendSteps(RecordSteps(steps));
  PK2DRXInfo::SetLineToneInfo(record->info, placed.lineTone);
  record->info.firstImage = record->info.sourceImage = nullptr;
  record->info.resultLayers.RemoveAll();
  for (int i = 0; i < PKCommandSettingsDataImport::kSlots; ++i) {
    record->modes[i] = placed.modes[i];
    CopyConversionSlot(*record, i, placed.slots[i]);
  }
  if (palette->RecordCommand(command.get())) command.release();
  return 1;
}

void PKSelectAreaTransformHost::RecordTransformCommand(const std::vector<_TRANSFORM_ITEM>& steps) {
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  const std::vector<Item> items = RecordSteps(steps);
  auto command = std::make_unique<PKCommandTransform>();
  command->CreateSettingsRecord();
  static_cast<PKCommandSettingsDataTransform*>(command->GetSettings())->AppendSteps(items);
  // The palette owns a step it took.
  if (palette->RecordCommand(command.get())) command.release();
}

}  // namespace PKTOOL
