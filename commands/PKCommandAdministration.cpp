#include "PKCommandAdministration.h"

#include "PKCommandBase.h"
#include "PKCommandFactory.h"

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
const int PKCommandAdministration::kRegistrationCount =
    static_cast<int>(sizeof kRegistrationOrder / sizeof kRegistrationOrder[0]);

PKCommandAdministration::PKCommandAdministration() = default;

PKCommandAdministration::~PKCommandAdministration() {
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    PKCommandBase* command = m_entries[i].command;
    command->Terminate();
    delete command;
  }
  m_entries.RemoveAll();
}

int PKCommandAdministration::RegisterAll() {
  try {
    for (int i = 0; i < kRegistrationCount; ++i) {
      PKCommandBase* command = CreateRegisteredCommand(kRegistrationOrder[i]);
      if (!command) continue;  // a family this build does not have yet
      if (!Register(command)) {
        delete command;
        return 0;
      }
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

int PKCommandAdministration::Register(PKCommandBase* command) {
  try {
    m_entries.Add(Entry{command, 0});
  } catch (...) {
    return 0;
  }
  return 1;
}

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

int PKCommandAdministration::MayRunWhileBusy(int32_t number) const {
  PKCommandBase* command = FindByNumber(number);
  return command ? command->MayRunWhileBusy() : 0;
}

int PKCommandAdministration::Execute(PKCommandContext* context, int32_t number) {
  PKCommandBase* command = FindByNumber(number);
  return command ? command->Execute(context) : 0;
}

}  // namespace PKTOOL
