/*
 * Builds command objects from a number by looking it up in a table generated at compile time from
 * PKCommandList.def. A row of the list becomes a number, a function that makes the object and two
 * flags; FindRow picks the row, and CreateCommand and CreateRegisteredCommand differ in the flag
 * they ask for and in what they answer when it is not set. CreateAndRecordCommand builds on
 * CreateCommand and adds the hand-over to the action palette. A class named in the list needs its
 * header included here, since the table instantiates its constructor call.
 */
#include "PKCommandFactory.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandTable.h"
#include "PKCommandEditCopy.h"
#include "PKCommandEditCut.h"
#include "PKCommandEditDelete.h"
#include "PKCommandEditDrawEdge.h"
#include "PKCommandEditPaste.h"
#include "PKCommandEditPasteTransparent.h"
#include "PKCommandEditRegistBrush.h"
#include "PKCommandEditRegistPatternTone.h"
#include "PKCommandEditRegistTextFrame.h"
#include "PKCommandExtraRegistTone.h"
#include "PKCommandEditSelectCurrentPaint.h"
#include "PKCommandEditSelectPaint.h"
#include "PKCommandEditTombowMerge.h"
#include "PKCommandEditTombowSeparate.h"
#include "PKCommandExclusionModeOff.h"
#include "PKCommandExclusionModeOn.h"
#include "PKCommandFileOpen.h"
#include "PKFPDistortionFilterCommands.h"
#include "PKFilterConcentrateLineCommand.h"
#include "PKCommandExtraBottomMoveLayer.h"
#include "PKCommandExtraLowerChangeLayer.h"
#include "PKCommandExtraLowerLayerSelect.h"
#include "PKCommandExtraNextPageSelect.h"
#include "PKCommandExtraTopMoveLayer.h"
#include "PKCommandExtraUpperChangeLayer.h"
#include "PKCommandExtraUpperLayerSelect.h"
#include "PKCommandLayerRasterize.h"
#include "PKCommandRulerCopy.h"
#include "PKCommandRulerCreateConcentrate.h"
#include "PKCommandRulerCreateParallel.h"
#include "PKCommandRulerCreateVanish.h"
#include "PKCommandRulerCut.h"
#include "PKCommandRulerPaste.h"
#include "PKCommandRulerDrawLine.h"
#include "PKCommandRulerFrameLine.h"
#include "PKCommandRulerEdit.h"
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
#include "PKCommandFileExportPixel.h"
#include "PKCommandFileExportNoncom.h"
#include "PKCommandFileExportTextFile.h"
#include "PKCommandFileExportWeb.h"
#include "PKCommandFile3DRX.h"
#include "PKCommandFileConvert.h"
#include "PKCommandFileImportLayerFile.h"
#include "PKCommandFileImportPageFile.h"
#include "PKCommandFileImportTextFile.h"
#include "PKCommandFileRegistMaterial.h"
#include "PKCommandFileRegistTemplate.h"
#include "PKCommandFileImportImageFile.h"
#include "PKCommandFileImportPSD.h"
#include "PKCommandFile2DRX.h"
#include "PKCommandFilter2DRX.h"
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
#include "PKFilterStreamLineCommand.h"
#include "PKFilterVanishingPointCommand.h"
#include "PKCommandStoryNoncomView.h"
#include "PKCommandStoryNormalView.h"
#include "PKCommandStoryOpenPage.h"
#include "PKCommandStorySettings.h"
#include "PKCommandStorySplitPage.h"
#include "PKCommandStoryTombowChange.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandFilterVuzodAraz.h"
#include "PKCommandFilterTone.h"
#include "PKCommandFilterBlur.h"
#include "PKCommandFilterMosaic.h"
#include "PKCommandFilterSHD.h"
#include "PKCommandFilterDust.h"
#include "PKCommandFilterLine.h"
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
#include "PKCommandLayerSetting.h"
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

// Turns a constructor into a plain function whose address fits in the constant table. T needs a
// default constructor that can be reached from here and must derive from PKCommandBase, since the
// new object is returned as that base. The caller owns the result.
template <typename T>
PKCommandBase* Make() {
  return new T();
}

// A row whose command has no class yet makes nothing.
struct PKNoCommandClass;
// PKNoCommandClass is declared but not defined, so the general Make could not compile new T() for
// it. This specialization has to stand before kClasses, which takes the address of Make for the
// class column.
template <>
PKCommandBase* Make<PKNoCommandClass>() {
  return nullptr;
}

// The class column of the command table: its number, how it is made, whether
// the administration registers it and whether the factory makes it by number.
struct ClassRow {
  int32_t number;
  PKCommandBase* (*make)();
  bool registered;
  bool byNumber;
};

// The Made word is pasted onto kMade and compared while compiling: Both gives registered and
// byNumber true, Registered gives true and false, ByNumber gives false and true. The macro's
// parameters must match the columns of the list in number and order, although only Number, Class
// and Made are used here.
constexpr ClassRow kClasses[] = {
#define PK_COMMAND(Name, Id, Category, Number, Text, Step, Class, Made, Runs, Doc, Rule, Key, Bar)              \
  {Number, &Make<Class>, pkcmd::kMade##Made == pkcmd::kMadeBoth || pkcmd::kMade##Made == pkcmd::kMadeRegistered, \
   pkcmd::kMade##Made == pkcmd::kMadeBoth || pkcmd::kMade##Made == pkcmd::kMadeByNumber},
#include "PKCommandList.def"
};

// A linear search in list order: the first row with the number and at least one flag wins. Rows
// with both flags false are passed over, so they cannot hide a later usable row with the same
// number. The result points into the static table and must not be deleted.
const ClassRow* FindRow(int32_t number) {
  for (const ClassRow& row : kClasses)
    if (row.number == number && (row.registered || row.byNumber)) return &row;
  return nullptr;
}

}  // namespace

PKCommandBase* CreateCommand(int32_t number) {
  const ClassRow* row = FindRow(number);
  // A row marked only as registered is treated like no row, so its number falls through to the
  // plug-in command below. With registered true and byNumber false, a number gives a filter
  // plug-in here but its own class from CreateRegisteredCommand.
  if (row && row->byNumber) return row->make();
  return new PKCommandFilterPlugIn();
}

PKCommandBase* CreateRegisteredCommand(int32_t number) {
  const ClassRow* row = FindRow(number);
  // Null has two sources: no row is registered under the number, or the row holds the
  // PKNoCommandClass placeholder, whose maker answers null. There is no plug-in fallback here.
  return row && row->registered ? row->make() : nullptr;
}

PKCommandBase* CreateAndRecordCommand(int32_t number) {
  // Holding the command in a unique_ptr deletes it when there is no palette, when the palette
  // refuses it and when RecordCommand throws.
  std::unique_ptr<PKCommandBase> command(CreateCommand(number));
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette || !palette->RecordCommand(command.get())) return nullptr;
  // Released only once the palette has taken the command; otherwise it would be deleted here while
  // the recorded step still uses it.
  return command.release();
}

}  // namespace PKTOOL
