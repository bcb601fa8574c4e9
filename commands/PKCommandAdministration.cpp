/*
 * Builds the command objects from a fixed list of numbers, owns them until destruction and runs
 * them by number. RegisterAll passes each number to the factory and hands the result to Register;
 * the lookups then search the entries from the front, so registration order also decides between
 * commands that share a number or menu id. Execute wraps the command's own run with undo
 * bookkeeping, comparing the page's undo stack and current layer before and after.
 */
#include "PKCommandAdministration.h"

#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKDoItem.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKUndoManager.h"

namespace PKTOOL {

// File, story, edit, selection, quick mask and exclusion, transform, layer
// (the layer rasterize command's constructor still gives it no number, so
// that it is registered as 0), ruler, filter. Numbers of families this build
// does not have yet register nothing.
const int32_t PKCommandAdministration::kRegistrationOrder[] = {
    kNumFileNewStory, kNumFileNewPage, kNumFileOpen, kNumFileClose, kNumFileSave, kNumFileSaveAll, kNumFileSaveAs,
    kNumFileRevert, kNumFileRegistTemplate, kNumFileRegistMaterial, kNumFileReadLayer, kNumFileReadPSD,
    kNumFileConvert, kNumFileWriteWeb, kNumFileWriteNoncom, kNumFileRead2DRX, kNumFileRead3DRX, kNumFileReadText,
    kNumFileWriteText, kNumFileReadPage, kNumFileReadFile, kNumFileReadTwain, kNumFileReadAutoScan,
    kNumFileWriteImage, kNumFileWriteImage2, kNumFilePrint,
    kNumStoryPageOpen, kNumStoryPageInset, kNumStoryPageDelete, kNumStoryPageClear, kNumStoryCombine, kNumStorySplit,
    kNumStoryViewNormal, kNumStoryViewForme, kNumStorySetting, kNumStoryChangeTombow, kNumStoryMemo,
    kNumEditCut, kNumEditCopy, kNumEditPaste, kNumEditPasteTransparent, kNumEditClear, kNumEditFilterPaint,
    kNumEditFilterCurrentPaint, kNumEditEdgeDraw, kNumEditRegistTone, kNumEditRegistTextframe, kNumEditRegistBrush,
    kNumEditTombowMerge, kNumEditTombowSeparate,
    kNumSelectAll, kNumSelectDeselect, kNumSelectInvert, kNumSelectExpand, kNumSelectReduce, kNumSelectCurrentColor,
    kNumSelectToLayer, kNumSelectToSelect, kNumSelectAddSelect, kNumSelectDelSelect, kNumSelectToFrame,
    kNumSelectQuickMaskOn, kNumSelectQuickMaskOff, kNumSelectExclusionOn, kNumSelectExclusionOff,
    kNumEditReverseHorz, kNumEditReverseVert, kNumEditZoom, kNumEditRotate, kNumEditShear, kNumEditFree,
    kNumEditPerspective,
    kNumLayerNew, kNumLayerCopy, kNumLayerDelete, kNumLayerObjectDelete, kNumLayerGrouping, kNumLayerGroupCancel,
    kNumTextLayerTypeChange, kNumLayerRasterize, kNumLayerTypeChange, kNumLayerMerge, kNumLayerMergeLower,
    kNumLayerFrameOpen, kNumLayerFrameResize, kNumLayerColorize, kNumLayerLock, kNumLayerProperty, kNumLayerSetting,
    kNumLayerSpecialAttribute, kNumLayerSpecialIndex, kNumLayerRasterLayerNew, kNumLayerNameLayerNew,
    kNumLayerVectorLayerNew, kNumLayerFrameLineLayerNew2, kNumLayerReverseLayerNew, kNumLayerFolderLayerNew,
    kNumLayerTextFolderLayerNew, kNumLayerGrayToneLayerNew, kNumLayerMaskingLayerNew, kNumLayerSelectAreaLayerNew,
    kNumLayerRulerLayerNew, kNumLayerFrameLineLayerNew, kNumLayerVanishLayerNew, kNumLayerConcentrateLayerNew,
    kNumLayerParallelLayerNew, kNumLayerGuideLayerNew, kNumLayerBitmapTypeLayerNew, kNumLayerMaskingTypeLayerNew,
    kNumLayerSelectAreaTypeLayerNew, kNumLayerRulerTypeLayerNew, kNumLayerGuideTypeLayerNew, kNumLayerToneAuto,
    kNumLayerTonePoint, kNumLayerToneGray, kNumLayerToneMaskOn, kNumLayerToneMaskOff,
    kNumRulerCut, kNumRulerCopy, kNumRulerPaste, kNumRulerDeleteRulerPoint, kNumRulerInsertRulerPoint,
    kNumRulerDrawLine, kNumRulerAlignVert, kNumRulerAlignHorz, kNumRulerAlignSide, kNumRulerAlignParallel,
    kNumRulerFrameLineSeparate, kNumRulerFrameLineExpand, kNumRulerMergeFrameLine, kNumRulerCreateFrameGroup2,
    kNumRulerRenderFrameLine, kNumRulerChangeFrameLineWidth, kNumRulerCreateVanish, kNumRulerCreateConcentrate,
    kNumRulerCreateParallel,
    kNumFilterPlugIn, kNumFilterScreenTone, kNumFilterConcentrateLine, kNumFilterStreamLine, kNumFilterVanishingPoint,
    kNumFilterCloud, kNumFilterPolarcd, kNumFilterSimpleWave, kNumFilterWaveform, kNumFilterSpiral, kNumFilterZigzag,
    kNumFilterModifyLine, kNumFilterLineValume, kNumFilter2DRX, kNumFilterSHD, kNumFilterContrast,
    kNumFilterToneCurve, kNumFilterLevel, kNumFilterThreshold, kNumFilterDust, kNumFilterPosterize, kNumFilterMosaic,
    kNumFilterGaussBlur, kNumFilterSharpOff, kNumFilterSharpOffForce, kNumFilterSharp, kNumFilterSharpForce,
    kNumFilterInvert,
};
// The header declares the array without a bound, so its size is known only here, after the
// definition. A number added to the list is counted without further change.
const int PKCommandAdministration::kRegistrationCount =
    static_cast<int>(sizeof kRegistrationOrder / sizeof kRegistrationOrder[0]);

PKCommandAdministration::PKCommandAdministration() = default;

PKCommandAdministration::~PKCommandAdministration() {
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    PKCommandBase* command = m_entries[i].command;
    // Terminate is called while the command is still a complete object, before its destructor
    // runs.
    command->Terminate();
    delete command;
  }
  m_entries.RemoveAll();
}

// Stops at the first failure and returns 0 without undoing earlier registrations; those commands
// stay in m_entries and are freed by the destructor. A number for which the factory returns null
// is skipped and does not count as a failure. Exceptions from creating a command end here as well,
// so callers need only test the result.
int PKCommandAdministration::RegisterAll() {
  try {
    for (int i = 0; i < kRegistrationCount; ++i) {
      PKCommandBase* command = CreateRegisteredCommand(kRegistrationOrder[i]);
      if (!command) continue;  // a family this build does not have yet
      if (!Register(command)) {
        // Register did not take the command over, so it is still owned here and would leak without
        // this.
        delete command;
        return 0;
      }
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

// The command must not be null, because the lookups and the destructor use each entry without a
// test. Duplicates are not refused: a second command with the same number is owned and deleted
// like the others, but FindByNumber keeps returning the first.
int PKCommandAdministration::Register(PKCommandBase* command) {
  try {
    m_entries.Add(Entry{command, 0});
  } catch (...) {
    return 0;
  }
  return 1;
}

// Asks each command for its number instead of storing it in the entry, so the search is linear and
// follows what GetNumber answers at that moment.
PKCommandBase* PKCommandAdministration::FindByNumber(int32_t number) const {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i].command->GetNumber() == number) return m_entries[i].command;
  return nullptr;
}

PKCommandBase* PKCommandAdministration::FindByMenuId(int32_t menuId) const {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i].command->GetMenuId() == menuId) return m_entries[i].command;
  return nullptr;
}

// An unknown number gives 0, the same answer as a command that may not run while busy.
int PKCommandAdministration::MayRunWhileBusy(int32_t number) const {
  PKCommandBase* command = FindByNumber(number);
  return command ? command->MayRunWhileBusy() : 0;
}

int PKCommandAdministration::Execute(PKCommandContext* context, int32_t number) {
  PKCommandBase* command = FindByNumber(number);
  if (!command) return 0;
  // The step of a command that made another layer current keeps which layer
  // was current before and after it: undone, the page has its current layer
  // back, whatever layers the step's items took away or brought back.
  PKPageDocument* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  PKUndoManager* undo = page ? page->GetUndoManager() : nullptr;
  // Ids are compared instead of layer pointers because the command may delete the layer that was
  // current. No current layer counts as -1, so going from layer 7 to none is also a change.
  auto idOf = [](const PKLayer* layer) { return layer ? static_cast<int>(layer->GetId()) : -1; };
  // A stroke still open becomes its own step first, as the command would
  // make it: the one step added next is the command's.
  if (undo) undo->FinishPendingDraw(1);
  // Must be read after the pending stroke is finished; otherwise that stroke's step would sit
  // between the old top and the command's step, and the test at the end would fail.
  const PKDoItem* top = undo ? undo->GetUndoItem(0) : nullptr;
  const int before = page ? idOf(page->GetCurrentLayer()) : -1;
  const int answer = command->Execute(context);
  // A command may close the page (File > Close): only a page a window still
  // shows is asked.
  bool shown = false;
  // The page pointer is only compared here, never followed, since the page may be gone. Without an
  // undo manager the loop does not run and shown stays false, so the code after the next test can
  // use both page and undo.
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w && undo && !shown; w = PKPageWindowBase::GetNext(w))
    shown = w->document == page;
  if (!shown) return answer;
  PKDoItem* added = undo->GetUndoItem(0);
  const int after = idOf(page->GetCurrentLayer());
  // Marks the step only when exactly one was added. With A on top before, a command that adds B
  // leaves B at 0 and A at 1, and B gets the ids. If it adds B and C, position 1 holds B, and
  // neither is marked. If it adds nothing, the top is still A. After an undo, A is no longer at
  // position 1, so the older step now on top keeps the ids it had.
  if (added && added != top && undo->GetUndoItem(1) == top && after != before) added->SetCurrentLayerIds(before, after);
  return answer;
}

}  // namespace PKTOOL
