#include "PKCommandFactory.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandEditCopy.h"
#include "PKCommandEditCut.h"
#include "PKCommandEditDelete.h"
#include "PKCommandEditDrawEdge.h"
#include "PKCommandEditPaste.h"
#include "PKCommandEditPasteTransparent.h"
#include "PKCommandEditRegistBrush.h"
#include "PKCommandEditSelectCurrentPaint.h"
#include "PKCommandEditSelectPaint.h"
#include "PKCommandEditTombowMerge.h"
#include "PKCommandEditTombowSeparate.h"
#include "PKCommandExclusionModeOff.h"
#include "PKCommandExclusionModeOn.h"
#include "PKCommandFileOpen.h"
#include "PKCommandExtraBottomMoveLayer.h"
#include "PKCommandExtraLowerChangeLayer.h"
#include "PKCommandExtraLowerLayerSelect.h"
#include "PKCommandExtraNextPageSelect.h"
#include "PKCommandExtraTopMoveLayer.h"
#include "PKCommandExtraUpperChangeLayer.h"
#include "PKCommandExtraUpperLayerSelect.h"
#include "PKCommandLayerRasterize.h"
#include "PKCommandTextLayerTypeChange.h"
#include "PKCommandToolLayerMove.h"
#include "PKCommandTransform.h"
#include "PKCommandTransformZoom.h"
#include "PKCommandToolSelectCircle.h"
#include "PKCommandToolSelectFree.h"
#include "PKCommandToolSelectMagicWand.h"
#include "PKCommandToolSelectPolyline.h"
#include "PKCommandToolSelectRect.h"
#include "PKCommandFileAllSave.h"
#include "PKCommandFileAutoScan.h"
#include "PKCommandFileClose.h"
#include "PKCommandFileImportTWAIN.h"
#include "PKCommandFileNewPage.h"
#include "PKCommandFileNewStory.h"
#include "PKCommandFilePrint.h"
#include "PKCommandFileRevert.h"
#include "PKCommandFileSave.h"
#include "PKCommandFileSaveAs.h"
#include "PKCommandStoryClearPage.h"
#include "PKCommandStoryCombinePage.h"
#include "PKCommandStoryDeletePage.h"
#include "PKCommandStoryInsertPage.h"
#include "PKCommandStoryMemoEdit.h"
#include "PKCommandStoryNoncomView.h"
#include "PKCommandStoryNormalView.h"
#include "PKCommandStoryOpenPage.h"
#include "PKCommandStorySettings.h"
#include "PKCommandStorySplitPage.h"
#include "PKCommandStoryTombowChange.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandLayerBitmapTypeLayerNew.h"
#include "PKCommandLayerColorize.h"
#include "PKCommandLayerCopy.h"
#include "PKCommandLayerMerge.h"
#include "PKCommandLayerMergeLower.h"
#include "PKCommandLayerDelete.h"
#include "PKCommandLayerGroupCencel.h"
#include "PKCommandLayerGrouping.h"
#include "PKCommandLayerTypeChange.h"
#include "PKCommandLayerProperty.h"
#include "PKCommandLayerFrameOpen.h"
#include "PKCommandLayerFrameResize.h"
#include "PKCommandLayerObjectDelete.h"
#include "PKCommandLayerConcentrateLayerNew.h"
#include "PKCommandLayerFolderLayerNew.h"
#include "PKCommandLayerFrameLineLayerNew.h"
#include "PKCommandLayerFrameLineLayerNew2.h"
#include "PKCommandLayerGrayToneLayerNew.h"
#include "PKCommandLayerGuideLayerNew.h"
#include "PKCommandLayerGuideTypeLayerNew.h"
#include "PKCommandLayerLock.h"
#include "PKCommandLayerMaskingLayerNew.h"
#include "PKCommandLayerMaskingTypeLayerNew.h"
#include "PKCommandLayerNameLayerNew.h"
#include "PKCommandLayerNew.h"
#include "PKCommandLayerParallelLayerNew.h"
#include "PKCommandLayerRasterLayerNew.h"
#include "PKCommandLayerReverseLayerNew.h"
#include "PKCommandLayerRulerLayerNew.h"
#include "PKCommandLayerRulerTypeLayerNew.h"
#include "PKCommandLayerSelectAreaLayerNew.h"
#include "PKCommandLayerSelectAreaTypeLayerNew.h"
#include "PKCommandLayerTextFolderLayerNew.h"
#include "PKCommandLayerToneAuto.h"
#include "PKCommandLayerToneGray.h"
#include "PKCommandLayerToneMaskOff.h"
#include "PKCommandLayerToneMaskOn.h"
#include "PKCommandLayerTonePoint.h"
#include "PKCommandLayerVanishLayerNew.h"
#include "PKCommandLayerVectorLayerNew.h"
#include "PKCommandSelectAll.h"
#include "PKCommandSelectCurrentColor.h"
#include "PKCommandSelectClear.h"
#include "PKCommandSelectInvert.h"
#include "PKCommandSelectExpand.h"
#include "PKCommandSelectReduce.h"
#include "PKCommandSelectToLayer.h"
#include "PKCommandSelectToSelect.h"
#include "PKCommandSelectAdd.h"
#include "PKCommandSelectCreateFrameGroup.h"
#include "PKCommandSelectDel.h"
#include "PKCommandLayerSpecialAttribute.h"
#include "PKCommandLayerSpecialIndex.h"
#include "PKCommandQuickMaskModeOff.h"
#include "PKCommandQuickMaskModeOn.h"

namespace PKTOOL {

namespace {

template <typename T>
PKCommandBase* Make() {
  return new T();
}

// One row per command class: its number, how it is made, whether the
// administration registers it and whether the factory makes it by number.
struct ClassRow {
  int32_t number;
  PKCommandBase* (*make)();
  bool registered;
  bool byNumber;
};

// A new family adds its rows here; registration follows the administration's
// order, not the order of this table.
constexpr ClassRow kClasses[] = {
    {902, &Make<PKCommandFileOpen>, true, true},
    // Tool steps: made by number when an action set is read, never registered.
    {PKCommandToolSelectRect::kNumber, &Make<PKCommandToolSelectRect>, false, true},
    {PKCommandToolSelectCircle::kNumber, &Make<PKCommandToolSelectCircle>, false, true},
    {PKCommandToolSelectPolyline::kNumber, &Make<PKCommandToolSelectPolyline>, false, true},
    {PKCommandToolSelectFree::kNumber, &Make<PKCommandToolSelectFree>, false, true},
    {PKCommandToolSelectMagicWand::kNumber, &Make<PKCommandToolSelectMagicWand>, false, true},
    {PKCommandToolLayerMove::kNumber, &Make<PKCommandToolLayerMove>, false, true},
    // Action-only steps: made by number, never registered.
    {PKCommandExtraNextPageSelect::kNumber, &Make<PKCommandExtraNextPageSelect>, false, true},
    {PKCommandExtraLowerLayerSelect::kNumber, &Make<PKCommandExtraLowerLayerSelect>, false, true},
    {PKCommandExtraUpperLayerSelect::kNumber, &Make<PKCommandExtraUpperLayerSelect>, false, true},
    {PKCommandExtraUpperChangeLayer::kNumber, &Make<PKCommandExtraUpperChangeLayer>, false, true},
    {PKCommandExtraLowerChangeLayer::kNumber, &Make<PKCommandExtraLowerChangeLayer>, false, true},
    {PKCommandExtraTopMoveLayer::kNumber, &Make<PKCommandExtraTopMoveLayer>, false, true},
    {PKCommandExtraBottomMoveLayer::kNumber, &Make<PKCommandExtraBottomMoveLayer>, false, true},
    // Clipboard edit commands.
    {PKCommandEditCut::kNumber, &Make<PKCommandEditCut>, true, true},
    {PKCommandEditCopy::kNumber, &Make<PKCommandEditCopy>, true, true},
    {PKCommandEditPaste::kNumber, &Make<PKCommandEditPaste>, true, true},
    {PKCommandEditPasteTransparent::kNumber, &Make<PKCommandEditPasteTransparent>, true, true},
    {PKCommandEditDelete::kNumber, &Make<PKCommandEditDelete>, true, true},
    // Fill commands.
    {PKCommandEditSelectPaint::kNumber, &Make<PKCommandEditSelectPaint>, true, true},
    {PKCommandEditSelectCurrentPaint::kNumber, &Make<PKCommandEditSelectCurrentPaint>, true, true},
    {PKCommandEditDrawEdge::kNumber, &Make<PKCommandEditDrawEdge>, true, true},
    // Registration as material.
    {PKCommandEditRegistBrush::kNumber, &Make<PKCommandEditRegistBrush>, true, true},
    // Crop-mark commands.
    {PKCommandEditTombowMerge::kNumber, &Make<PKCommandEditTombowMerge>, true, true},
    {PKCommandEditTombowSeparate::kNumber, &Make<PKCommandEditTombowSeparate>, true, true},
    // File commands.
    {PKCommandFileAllSave::kNumber, &Make<PKCommandFileAllSave>, true, true},
    {PKCommandFileClose::kNumber, &Make<PKCommandFileClose>, true, true},
    {PKCommandFileAutoScan::kNumber, &Make<PKCommandFileAutoScan>, true, true},
    {PKCommandFileImportTWAIN::kNumber, &Make<PKCommandFileImportTWAIN>, true, true},
    {PKCommandFileNewPage::kNumber, &Make<PKCommandFileNewPage>, true, true},
    {PKCommandFileNewStory::kNumber, &Make<PKCommandFileNewStory>, true, true},
    {PKCommandFilePrint::kNumber, &Make<PKCommandFilePrint>, true, true},
    {PKCommandFileRevert::kNumber, &Make<PKCommandFileRevert>, true, true},
    {PKCommandFileSave::kNumber, &Make<PKCommandFileSave>, true, true},
    {PKCommandFileSaveAs::kNumber, &Make<PKCommandFileSaveAs>, true, true},
    // Story commands.
    {PKCommandStoryClearPage::kNumber, &Make<PKCommandStoryClearPage>, true, true},
    {PKCommandStoryCombinePage::kNumber, &Make<PKCommandStoryCombinePage>, true, true},
    {PKCommandStoryDeletePage::kNumber, &Make<PKCommandStoryDeletePage>, true, true},
    {PKCommandStoryInsertPage::kNumber, &Make<PKCommandStoryInsertPage>, true, true},
    {PKCommandStoryMemoEdit::kNumber, &Make<PKCommandStoryMemoEdit>, true, true},
    {PKCommandStoryNoncomView::kNumber, &Make<PKCommandStoryNoncomView>, true, true},
    {PKCommandStoryNormalView::kNumber, &Make<PKCommandStoryNormalView>, true, true},
    {PKCommandStoryOpenPage::kNumber, &Make<PKCommandStoryOpenPage>, true, true},
    {PKCommandStorySettings::kNumber, &Make<PKCommandStorySettings>, true, true},
    {PKCommandStorySplitPage::kNumber, &Make<PKCommandStorySplitPage>, true, true},
    {PKCommandStoryTombowChange::kNumber, &Make<PKCommandStoryTombowChange>, true, true},
    {705, &Make<PKCommandFilterPlugIn>, true, false},
    // Move and transform; the recorded transform is a step only.
    {PKCommandTransformZoom::kNumber, &Make<PKCommandTransformZoom>, true, true},
    {PKCommandTransformRotate::kNumber, &Make<PKCommandTransformRotate>, true, true},
    {PKCommandTransformShear::kNumber, &Make<PKCommandTransformShear>, true, true},
    {PKCommandTransformFree::kNumber, &Make<PKCommandTransformFree>, true, true},
    {PKCommandTransformPerspective::kNumber, &Make<PKCommandTransformPerspective>, true, true},
    {PKCommandTransformInvertHorizontal::kNumber, &Make<PKCommandTransformInvertHorizontal>, true, true},
    {PKCommandTransformInvertVertical::kNumber, &Make<PKCommandTransformInvertVertical>, true, true},
    {PKCommandTransform::kNumber, &Make<PKCommandTransform>, false, true},
    {819, &Make<PKCommandQuickMaskModeOn>, true, true},
    {820, &Make<PKCommandQuickMaskModeOff>, true, true},
    {821, &Make<PKCommandExclusionModeOn>, true, true},
    {822, &Make<PKCommandExclusionModeOff>, true, true},
    // Selection commands.
    {PKCommandSelectAll::kNumber, &Make<PKCommandSelectAll>, true, true},
    {PKCommandSelectClear::kNumber, &Make<PKCommandSelectClear>, true, true},
    {PKCommandSelectInvert::kNumber, &Make<PKCommandSelectInvert>, true, true},
    {PKCommandSelectExpand::kNumber, &Make<PKCommandSelectExpand>, true, true},
    {PKCommandSelectReduce::kNumber, &Make<PKCommandSelectReduce>, true, true},
    {PKCommandSelectCurrentColor::kNumber, &Make<PKCommandSelectCurrentColor>, true, true},
    {PKCommandSelectToLayer::kNumber, &Make<PKCommandSelectToLayer>, true, true},
    {PKCommandSelectToSelect::kNumber, &Make<PKCommandSelectToSelect>, true, true},
    {PKCommandSelectAdd::kNumber, &Make<PKCommandSelectAdd>, true, true},
    {PKCommandSelectDel::kNumber, &Make<PKCommandSelectDel>, true, true},
    {PKCommandSelectCreateFrameGroup::kNumber, &Make<PKCommandSelectCreateFrameGroup>, true, true},
    // Layer commands.
    {PKCommandLayerSpecialAttribute::kNumber, &Make<PKCommandLayerSpecialAttribute>, true, false},
    {PKCommandLayerSpecialIndex::kNumber, &Make<PKCommandLayerSpecialIndex>, true, false},
    {PKCommandLayerNew::kNumber, &Make<PKCommandLayerNew>, true, true},
    {PKCommandLayerCopy::kNumber, &Make<PKCommandLayerCopy>, true, true},
    {PKCommandLayerDelete::kNumber, &Make<PKCommandLayerDelete>, true, true},
    {PKCommandLayerGrouping::kNumber, &Make<PKCommandLayerGrouping>, true, true},
    {PKCommandLayerGroupCencel::kNumber, &Make<PKCommandLayerGroupCencel>, true, true},
    {PKCommandLayerTypeChange::kNumber, &Make<PKCommandLayerTypeChange>, true, true},
    // Made for recording only: registered, but without a number to find it by.
    {0, &Make<PKCommandLayerRasterize>, true, false},
    {PKCommandTextLayerTypeChange::kNumber, &Make<PKCommandTextLayerTypeChange>, true, true},
    {PKCommandLayerMerge::kNumber, &Make<PKCommandLayerMerge>, true, true},
    {PKCommandLayerMergeLower::kNumber, &Make<PKCommandLayerMergeLower>, true, true},
    {PKCommandLayerFrameOpen::kNumber, &Make<PKCommandLayerFrameOpen>, true, true},
    {PKCommandLayerFrameResize::kNumber, &Make<PKCommandLayerFrameResize>, true, true},
    {PKCommandLayerObjectDelete::kNumber, &Make<PKCommandLayerObjectDelete>, true, true},
    {PKCommandLayerProperty::kNumber, &Make<PKCommandLayerProperty>, true, true},
    {PKCommandLayerColorize::kNumber, &Make<PKCommandLayerColorize>, true, true},
    {PKCommandLayerLock::kNumber, &Make<PKCommandLayerLock>, true, true},
    {PKCommandLayerRasterLayerNew::kNumber, &Make<PKCommandLayerRasterLayerNew>, true, true},
    {PKCommandLayerNameLayerNew::kNumber, &Make<PKCommandLayerNameLayerNew>, true, true},
    {PKCommandLayerVectorLayerNew::kNumber, &Make<PKCommandLayerVectorLayerNew>, true, true},
    {PKCommandLayerGrayToneLayerNew::kNumber, &Make<PKCommandLayerGrayToneLayerNew>, true, true},
    {PKCommandLayerMaskingLayerNew::kNumber, &Make<PKCommandLayerMaskingLayerNew>, true, true},
    {PKCommandLayerSelectAreaLayerNew::kNumber, &Make<PKCommandLayerSelectAreaLayerNew>, true, true},
    {PKCommandLayerRulerLayerNew::kNumber, &Make<PKCommandLayerRulerLayerNew>, true, true},
    {PKCommandLayerFrameLineLayerNew::kNumber, &Make<PKCommandLayerFrameLineLayerNew>, true, true},
    {PKCommandLayerVanishLayerNew::kNumber, &Make<PKCommandLayerVanishLayerNew>, true, true},
    {PKCommandLayerConcentrateLayerNew::kNumber, &Make<PKCommandLayerConcentrateLayerNew>, true, true},
    {PKCommandLayerParallelLayerNew::kNumber, &Make<PKCommandLayerParallelLayerNew>, true, true},
    {PKCommandLayerGuideLayerNew::kNumber, &Make<PKCommandLayerGuideLayerNew>, true, true},
    {PKCommandLayerBitmapTypeLayerNew::kNumber, &Make<PKCommandLayerBitmapTypeLayerNew>, true, true},
    {PKCommandLayerMaskingTypeLayerNew::kNumber, &Make<PKCommandLayerMaskingTypeLayerNew>, true, true},
    {PKCommandLayerSelectAreaTypeLayerNew::kNumber, &Make<PKCommandLayerSelectAreaTypeLayerNew>, true, true},
    {PKCommandLayerRulerTypeLayerNew::kNumber, &Make<PKCommandLayerRulerTypeLayerNew>, true, true},
    {PKCommandLayerGuideTypeLayerNew::kNumber, &Make<PKCommandLayerGuideTypeLayerNew>, true, true},
    {PKCommandLayerFrameLineLayerNew2::kNumber, &Make<PKCommandLayerFrameLineLayerNew2>, true, true},
    {PKCommandLayerReverseLayerNew::kNumber, &Make<PKCommandLayerReverseLayerNew>, true, true},
    {PKCommandLayerFolderLayerNew::kNumber, &Make<PKCommandLayerFolderLayerNew>, true, true},
    {PKCommandLayerTextFolderLayerNew::kNumber, &Make<PKCommandLayerTextFolderLayerNew>, true, true},
    {PKCommandLayerToneAuto::kNumber, &Make<PKCommandLayerToneAuto>, true, true},
    {PKCommandLayerTonePoint::kNumber, &Make<PKCommandLayerTonePoint>, true, true},
    {PKCommandLayerToneGray::kNumber, &Make<PKCommandLayerToneGray>, true, true},
    {PKCommandLayerToneMaskOn::kNumber, &Make<PKCommandLayerToneMaskOn>, true, true},
    {PKCommandLayerToneMaskOff::kNumber, &Make<PKCommandLayerToneMaskOff>, true, true},
};

const ClassRow* FindRow(int32_t number) {
  for (const ClassRow& row : kClasses)
    if (row.number == number) return &row;
  return nullptr;
}

}  // namespace

PKCommandBase* CreateCommand(int32_t number) {
  const ClassRow* row = FindRow(number);
  if (row && row->byNumber) return row->make();
  return new PKCommandFilterPlugIn();
}

PKCommandBase* CreateRegisteredCommand(int32_t number) {
  const ClassRow* row = FindRow(number);
  return row && row->registered ? row->make() : nullptr;
}

PKCommandBase* CreateAndRecordCommand(int32_t number) {
  std::unique_ptr<PKCommandBase> command(CreateCommand(number));
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette || !palette->RecordCommand(command.get())) return nullptr;
  return command.release();
}

}  // namespace PKTOOL
