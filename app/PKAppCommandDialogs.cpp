/*
 * Runs the dialogs behind the commands and carries their values between the caller's value blocks
 * and the dialog fields. The usual path is to build a dialog, load it, run it over the main window
 * and copy the fields back after OK alone. Value blocks with a preset field load the dialog only
 * when it is 1; otherwise the dialog starts from its own or the stored settings. Simple dialogs
 * live on the stack for one call, while the tone, blur and dust dialogs are kept in members and
 * reused, except in settings-only runs, which get a temporary instance. Image export and the
 * mosaic filter are passed on to functions elsewhere.
 */
#include "PKAppCommandDialogs.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "KxFilePath.h"
#include "PKWFPIDialog.h"
#include "PKApp.h"
#include "PKOutputDialogs.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKStoryDocument.h"
#include "PKStoryExport.h"
#include "PKLayerDialogMemory.h"
#include "PKPSDFile.h"
#include "PKWContrastDlg.h"
#include "PKAdjustImageTarget.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindow.h"
#include "PKWAdjustImagePopup.h"
#include "PKWDustDlg.h"
#include "PKWDustEntDlg.h"
#include "PKWGroupLayerDlg.h"
#include "PKWLevelFilterDlg.h"
#include "PKWPosterizeDlg.h"
#include "PKWSharpOffFilterDlg.h"
#include "PKWThresholdDlg.h"
#include "PKWToneCurveDlg.h"
#include "PKWLayerPropertyDlg.h"
#include "PKWDrawEdgeGrayDlg.h"
#include "PKWDrawEdgeMonoDlg.h"
#include "PKWNewLayerDlg.h"
#include "PKWSelectAreaFillGrayscaleDlg.h"
#include "PKWSelectAreaFillMonochromeDlg.h"
#include "PKWSelectAreaSpecificGrayscaleDlg.h"
#include "PKWSelectAreaSpecificMonochromeDlg.h"
#include "PKWPageTemplateDlg.h"
#include "PKWTombowMergeDlg.h"
#include "PKMosaicFilter.h"
#include "PKWMosaicFilterDlg.h"
#include "PKWSHDFilterDlg.h"
#include "PKWLineFilterDlgs.h"
#include "PKWFrameLineChangeDlg.h"
#include "PKWFrameLineChangeSingleDlg.h"
#include "PKWFrameLineEditDlgs.h"
#include "PKWRulerChangeDlg.h"
#include "PKAppGeneralSettings.h"
#include "PKAppHost.h"
#include "PKLayerProperties.h"
#include "PKWApp.h"
#include "PKWSelectAreaExpandDlg.h"
#include "PKWSelectAreaReduceDlg.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// The dialog modes whose keep-source box is shown (merging and converting).
bool ShowsKeepSource(int32_t dialogMode) { return dialogMode >= 2 && dialogMode <= 7; }

// One field between a dialog and the values: into the dialog (in) or back.
template <class T>
void Transfer(T& field, T& value, bool in) {
  // Both parameters share the one type T, so a dialog field and its value must have exactly the
  // same type. A mismatch fails to compile instead of converting silently.
  if (in) field = value;
  else value = field;
}

// A dialog whose fields go through fields(in): into the dialog when the
// values are preset, back into the values after OK.
template <class Dialog, class Fields>
int RunPresetDialog(Dialog& dialog, bool preset, Fields fields) {
  // Without a preset the dialog keeps what its constructor gave it, but the fields are still
  // copied out after OK. A cancel returns before fields(false), so the values stay as the caller
  // passed them.
  if (preset) fields(true);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  fields(false);
  return IDOK;
}

// The colour-choice dialogs (fill, border, select by colour): the grey form
// on a grey layer, else the black-and-white form with the colours the layer
// takes. The chosen colour and density, and the dialog's own fields through
// fields(dialog, values, in), go in when the values are preset and come back
// with the colour word after OK.
template <class Base, class Grey, class Mono, class Fields>
int RunColorChoice(PKFillDialogValues& values, Fields fields) {
  std::unique_ptr<Base> made;
  // The allowed colours matter to the black-and-white form alone; the grey form is built without
  // them. From here on both are handled through the base class, which holds the shared choice and
  // density.
  if (values.grey) made = std::make_unique<Grey>();
  else made = std::make_unique<Mono>(values.blackAllowed, values.whiteAllowed, values.transparentAllowed);
  Base& dialog = *made;
  const int result = RunPresetDialog(dialog, values.preset == 1, [&](bool in) {
    Transfer(dialog.m_nChoice, values.colorIndex, in);
    Transfer(dialog.m_nDensity, values.density, in);
    fields(dialog, values, in);
  });
  // The colour word travels outward only. It is the dialog's result for the chosen colour, so it
  // is not among the fields loaded from a preset.
  if (result == IDOK) values.colorWord = dialog.m_nColor;
  return result;
}
}  // namespace

// The form matters for a type change alone: form 1 gives 6 and any other form gives 5. An unknown
// mode gives -1, which RunNewLayerDialog answers with a cancel before it builds anything.
int32_t PKAppCommandDialogs::DialogMode(int32_t mode, int32_t form) {
  switch (mode) {
    case kModeNewLayer: return 0;
    case kModeTypeChange: return form == 1 ? 6 : 5;
    case kModeMerge: return 2;
    case kModeMergeSelection: return 3;
    case kModeMergeRuler: return 4;
    default: return -1;
  }
}

int PKAppCommandDialogs::RunNewLayerDialog(const KxLength& width, const KxLength& height, int32_t baseResolution,
                                           int32_t mode, int32_t form, PKNewLayerDialogValues& values) {
  const int32_t dialogMode = DialogMode(mode, form);
  if (dialogMode < 0) return IDCANCEL;
  // With the modes DialogMode can return, 0 (a new layer) hides the box and 2 to 6 show it. The
  // same flag decides below whether the vectorize values and the keep choice take part.
  const bool keepShown = ShowsKeepSource(dialogMode);
  const bool preset = values.preset == 1;
  // The form is passed on for a new layer only. For a type change it is already folded into the
  // dialog mode, and the other modes get 0.
  PKNewLayerRecord record{width, height, baseResolution, dialogMode, dialogMode == 0 ? form : 0};
  // The dialog starts from the remembered keep choice; a preset one stands in
  // for it while the dialog is built, and the remembered choice stays as it
  // was (the dialog's OK alone changes it).
  PKLayerDialogMemory& memory = pkLayerDialogMemory();
  const int32_t rememberedKeep = memory.keepSource;
  if (preset && keepShown) memory.keepSource = values.keepSource ? 1 : 0;
  PKWNewLayerDlg dialog(record);
  // The restore has to come straight after construction. Placed after DoModal, it would overwrite
  // the choice that the dialog's OK has just remembered.
  memory.keepSource = rememberedKeep;

  PKWNewLayerCtrl& ctrl = dialog.m_ctrl;
  // The name is loaded with or without a preset, so the caller's suggested name shows in both
  // cases.
  ctrl.m_strName = values.name;
  if (preset) {
    ctrl.m_nResolution = values.resolution;
    ctrl.m_nDepth = values.bitDepth;
    dialog.SetKind(static_cast<int32_t>(values.kind));
    ctrl.m_bDraft = values.sketch;
    ctrl.m_nThreshold = values.threshold;
    ctrl.m_nReduction = static_cast<int32_t>(values.method);
    // These three are loaded only in the modes with a keep box, yet they are read back after OK in
    // every mode. After a new-layer run the values therefore hold whatever the control had for
    // them.
    if (keepShown) {
      ctrl.m_dVectorizeWidth = values.maxLineWidth;
      ctrl.m_nVectorizeCorrection = values.samplingLevel;
      ctrl.m_bVectorizeWhite = values.white;
    }
    ctrl.m_bUsePreset = 1;
  }
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;

  values.resolution = ctrl.m_nResolution;
  values.bitDepth = ctrl.m_nDepth;
  values.kind = static_cast<uint32_t>(ctrl.m_nKind);
  values.typeCode = ctrl.m_nTypeCode;
  values.name = dialog.GetName();
  values.sketch = ctrl.m_bDraft;
  values.threshold = ctrl.m_nThreshold;
  values.method = static_cast<uint32_t>(ctrl.m_nReduction);
  values.maxLineWidth = ctrl.m_dVectorizeWidth;
  values.samplingLevel = ctrl.m_nVectorizeCorrection;
  values.white = ctrl.m_bVectorizeWhite;
  // In a new-layer run keepSource is left as the caller set it, because the dialog showed no box
  // for it.
  if (keepShown) values.keepSource = dialog.GetKeepSource();
  return IDOK;
}

// The dialog edits its own copy of the properties. The caller's set is replaced as a whole after
// OK and is not touched by a cancel.
int PKAppCommandDialogs::RunLayerPropertyDialog(int32_t baseResolution, uint32_t options, int32_t uiKind,
                                                PKLayerProperties& properties) {
  PKWLayerPropertyDlg dialog(baseResolution, options);
  dialog.m_nKind = uiKind;
  dialog.m_props = properties;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  properties = dialog.m_props;
  return IDOK;
}

int PKAppCommandDialogs::RunSelectScaleDialog(int32_t reduce, int32_t, KxLength& width, int32_t& shape) {
  // Enlarging and reducing differ only in the dialog class made here. Width and shape sit in the
  // common base, so the rest of the method serves both directions.
  std::unique_ptr<PKWSelectAreaScaleBaseDlg> made;
  if (reduce) made = std::make_unique<PKWSelectAreaReduceDlg>();
  else made = std::make_unique<PKWSelectAreaExpandDlg>();
  PKWSelectAreaScaleBaseDlg& dialog = *made;
  dialog.m_width = width;
  dialog.m_nShape = shape;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  width = dialog.m_width;
  shape = dialog.m_nShape;
  return IDOK;
}

int PKAppCommandDialogs::RunGroupLayerDialog(PKGroupLayerDialogValues& values) {
  // The record holds the facts the dialog needs while it is built: the size and what is allowed.
  // These go in on every run, whereas the user's choices below are loaded only for a preset.
  PKGroupLayerRecord record;
  record.width = values.width;
  record.height = values.height;
  record.compressedDefault = values.compressedAllowed;
  record.frameAllowed = values.panelAllowed;
  PKWGroupLayerDlg dialog(record);
  return RunPresetDialog(dialog, values.preset == 1, [&](bool in) {
    Transfer(dialog.m_nResolution, values.resolution, in);
    Transfer(dialog.m_nDepth, values.previewColor, in);
    Transfer(dialog.m_nFrameArea, values.imageRange, in);
    Transfer(dialog.m_nGroupKind, values.kind, in);
    Transfer(dialog.m_strName, values.name, in);
    Transfer(dialog.m_nMargin, values.margin, in);
  });
}

// Two switches choose among four dialogs: border picks the family here and grey picks the form
// inside RunColorChoice. With border 0 and grey 1, for example, PKWSelectAreaFillGrayscaleDlg
// opens. Position and size are carried for a border only, the mode for a fill only.
int PKAppCommandDialogs::RunFillDialog(PKFillDialogValues& values) {
  if (values.border)
    return RunColorChoice<PKWDrawEdgeBaseDlg, PKWDrawEdgeGrayDlg, PKWDrawEdgeMonoDlg>(
        values, [](PKWDrawEdgeBaseDlg& dialog, PKFillDialogValues& v, bool in) {
          Transfer(dialog.m_nPosition, v.method, in);
          Transfer(dialog.m_dSize, v.width, in);
        });
  return RunColorChoice<PKWSelectAreaFillBaseDlg, PKWSelectAreaFillGrayscaleDlg, PKWSelectAreaFillMonochromeDlg>(
      values, [](PKWSelectAreaFillBaseDlg& dialog, PKFillDialogValues& v, bool in) { Transfer(dialog.m_nMode, v.mode, in); });
}

// Uses the same value block as the fill dialog, but border plays no part here. Tolerance and mode
// are this dialog's own fields; colour, density and the colour word are handled by RunColorChoice.
int PKAppCommandDialogs::RunSelectColorDialog(PKFillDialogValues& values) {
  return RunColorChoice<PKWSelectAreaSpecificBaseDlg, PKWSelectAreaSpecificGrayscaleDlg,
                        PKWSelectAreaSpecificMonochromeDlg>(
      values, [](PKWSelectAreaSpecificBaseDlg& dialog, PKFillDialogValues& v, bool in) {
        Transfer(dialog.m_nTolerance, v.tolerance, in);
        Transfer(dialog.m_nMode, v.mode, in);
      });
}

// Reads the layer dialogs' shared memory at the moment of the call, without opening a dialog, so a
// later call may give other values.
void PKAppCommandDialogs::GetBorderDefaults(int32_t& method, double& widthMm) {
  method = pkLayerDialogMemory().borderPosition;
  widthMm = pkLayerDialogMemory().borderSize;
}

int PKAppCommandDialogs::RunTombowMergeDialog(double bleedMm, double& gapMm) {
  // The bleed is input for the dialog only; the gap is the one value that comes back.
  PKWTombowMergeDlg dialog(bleedMm);
  dialog.m_dGap = gapMm;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  gapMm = dialog.m_dGap;
  return IDOK;
}

int PKAppCommandDialogs::RunModifyLineDialog(int vector, int whiteAllowed,
                                             PKCommandSettingsDataFilterModifyLine& settings) {
  // Vector and raster lines have separate dialog classes with the same SetSettings and GetSettings
  // pair. The white permission concerns the raster form alone. In both branches the settings are
  // fetched after OK only, so a cancel leaves them alone.
  if (vector) {
    PKWModifyLineVectorDlg dialog;
    dialog.SetSettings(settings);
    if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
    dialog.GetSettings(settings);
    return IDOK;
  }
  PKWModifyLineRasterDlg dialog(whiteAllowed);
  dialog.SetSettings(settings);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  dialog.GetSettings(settings);
  return IDOK;
}

int PKAppCommandDialogs::RunLineVolumeDialog(int vector, PKCommandSettingsDataFilterLineVolume& settings) {
  // Here one class covers vector and raster lines, told apart by the constructor argument.
  PKWLineVolumeDlg dialog(vector);
  dialog.SetSettings(settings);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  dialog.GetSettings(settings);
  return IDOK;
}

int PKAppCommandDialogs::RunPageTemplateDialog(PKPageInfo& info, KxVOffscreen* thumbnail) {
  PKWPageTemplateDlg dialog(info, 0, 0);
  // The dialog gets the bare pointer, so the thumbnail has to stay valid until DoModal returns.
  dialog.m_pThumbnail = thumbnail;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  info = dialog.m_pageInfo;
  return IDOK;
}

int PKAppCommandDialogs::RunFrameLineSeparateDialog(int someUnfit, int noneFit, PKFrameLineSeparateValues& values) {
  PKWFrameLineSeparateDlg dialog(someUnfit, noneFit);
  if (values.preset == 1) {
    // The two edge fields are a pair of which exactly one is set. An edgeMode of 1 gives frame 1
    // and page 0; any other value gives frame 0 and page 1. After OK the frame field alone is
    // enough to rebuild edgeMode.
    dialog.m_frameEdge = values.edgeMode == 1 ? 1 : 0;
    dialog.m_pageEdge = dialog.m_frameEdge ? 0 : 1;
    dialog.m_firstOn = values.firstOn;
    dialog.m_secondOn = values.secondOn;
    // A count is loaded only when its direction is on. For a direction that is off, the dialog
    // keeps its own starting count, ready for when the user switches it on.
    if (values.firstOn) dialog.m_firstCount = values.firstCount;
    if (values.secondOn) dialog.m_secondCount = values.secondCount;
  }
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  values.edgeMode = dialog.m_frameEdge;
  values.firstOn = dialog.m_firstOn;
  values.secondOn = dialog.m_secondOn;
  values.firstCount = dialog.m_firstCount;
  values.secondCount = dialog.m_secondCount;
  return IDOK;
}

int PKAppCommandDialogs::RunFrameLineExpandDialog(int someUnfit, int noneFit, int someOutside,
                                                  PKFrameLineExpandValues& values) {
  PKWFrameLineExpandDlg dialog(someUnfit, noneFit, someOutside);
  // The edge pair follows the same rule as in RunFrameLineSeparateDialog. The four sides have no
  // switches of their own, so a preset loads all of them, zero included.
  if (values.preset == 1) {
    dialog.m_frameEdge = values.edgeMode == 1 ? 1 : 0;
    dialog.m_pageEdge = dialog.m_frameEdge ? 0 : 1;
    dialog.m_left = values.left;
    dialog.m_up = values.up;
    dialog.m_right = values.right;
    dialog.m_down = values.down;
  }
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  values.edgeMode = dialog.m_frameEdge;
  values.left = dialog.m_left;
  values.up = dialog.m_up;
  values.right = dialog.m_right;
  values.down = dialog.m_down;
  return IDOK;
}

// There is no preset switch: the dialog always opens with the caller's width, gap and double-line
// state, and a cancel leaves all three as they were.
int PKAppCommandDialogs::RunFrameLineWidthDialog(PKFrameLineWidthValues& values) {
  PKWChangeFrameLineWidthDlg dialog(values.width, values.gap, values.doubleLine);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  values.width = dialog.m_width;
  values.gap = dialog.m_gap;
  values.doubleLine = dialog.m_double;
  return IDOK;
}

int PKAppCommandDialogs::RunFrameLinePanelDialog(int32_t baseResolution, PKFrameLinePanelDialogValues& values) {
  PKWFrameLineChangeSingleDlg dialog(baseResolution);
  return RunPresetDialog(dialog, values.preset == 1, [&](bool in) {
    Transfer(dialog.m_name, values.name, in);
    Transfer(dialog.m_resolution, values.previewResolution, in);
    Transfer(dialog.m_depth, values.previewColour, in);
    Transfer(dialog.m_marginMm, values.marginMm, in);
    Transfer(dialog.m_single, values.single, in);
  });
}

int PKAppCommandDialogs::RunFrameLineChangeDialog(int32_t baseResolution, int panelsBarred, int holderDrawable,
                                                  int keepForced, PKFrameLineChangeDialogValues& values) {
  // The four constructor arguments are conditions set by the page and the command, not choices of
  // the user, so they do not come back in the values.
  PKWFrameLineChangeDlg dialog(baseResolution, panelsBarred, holderDrawable, keepForced);
  const int answer = RunPresetDialog(dialog, values.preset == 1, [&](bool in) {
    Transfer(dialog.m_keep, values.keepSource, in);
    Transfer(dialog.m_outputRaster, values.makeImage, in);
    Transfer(dialog.m_outputRuler, values.makeRulerLayer, in);
    Transfer(dialog.m_outputFrame, values.makePanels, in);
    Transfer(dialog.m_marginMm, values.marginMm, in);
    Transfer(dialog.m_single, values.onePanel, in);
    Transfer(dialog.m_target, values.imageKind, in);
    Transfer(dialog.m_resolution, values.imageResolution, in);
    Transfer(dialog.m_previewResolution, values.panelResolution, in);
    Transfer(dialog.m_previewDepth, values.panelColor, in);
    Transfer(dialog.m_layerName, values.imageName, in);
    Transfer(dialog.m_rulerName, values.rulerName, in);
    Transfer(dialog.m_frameName, values.panelName, in);
  });
  // A preset run keeps the depth that came with its values. Otherwise the stored raster settings
  // supply it, and a stored depth of 0 counts as unset and leaves values.imageBitDepth as it was.
  if (answer == IDOK && values.preset != 1) {
    // The image's depth is the raster kind's stored one; the dialog shows none.
    PKLayerProperties raster;
    pkGetAppHost()->CopyLayerKindSettings(raster, PKWFrameLineChangeDlg::kTargetRaster);
    if (raster.bitDepth > 0) values.imageBitDepth = raster.bitDepth;
  }
  return answer;
}

int PKAppCommandDialogs::RunRulerChangeDialog(int32_t baseResolution, int holderDrawable, int keepForced,
                                              PKRulerChangeDialogValues& values) {
  PKWRulerChangeDlg dialog(holderDrawable, keepForced);
  PKApp* app = pkGetApp();
  // The starting values come from the caller for a preset, or when there is no application to hold
  // settings. Otherwise they come from the settings remembered after the last OK. These hold no
  // target, so in that case the dialog keeps its own initial one.
  if (values.preset == 1 || !app) {
    dialog.m_target = values.target;
    dialog.m_name = values.name;
    dialog.m_widthMm = values.lineWidth.GetAs(KxLength::kUnitMillimeter);
    dialog.m_keep = values.keepSource;
  } else {
    const PKAppGeneralSettings& s = app->GetSettings();
    dialog.m_name = s.ChangeRulerRasterLayerName;
    dialog.m_widthMm = s.UserRulerLineWidth;
    dialog.m_keep = s.ChangeRulerLeaveLayer;
  }
  // Whichever source was used, an empty name is replaced by the stored name of the raster layer
  // kind, so the check must follow both branches.
  if (dialog.m_name.IsEmpty()) {
    PKLayerProperties defaults;
    pkGetAppHost()->CopyLayerKindSettings(defaults, PKWRulerChangeDlg::kTargetRaster);
    dialog.m_name = defaults.name;
  }
  // A resolution of 0 or less means none was given: with 0 and a base of 600 the dialog starts at
  // 600.
  dialog.m_resolution = values.resolution > 0 ? values.resolution : baseResolution;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  values.target = dialog.m_target;
  // Only a raster target has a resolution of its own. For any other target the dialog's figure is
  // ignored and the base resolution goes back.
  values.resolution = dialog.m_target == PKWRulerChangeDlg::kTargetRaster ? dialog.m_resolution : baseResolution;
  values.name = dialog.m_name;
  values.lineWidth = dialog.GetLineWidth();
  values.keepSource = dialog.m_keep;
  if (app) {
    PKAppGeneralSettings& s = app->GetSettings();
    s.ChangeRulerRasterLayerName = dialog.m_name;
    // One width feeds both settings. UserRulerLineWidth is the one read back when the dialog or
    // GetRulerLineDefaults next needs a starting width.
    s.UserRulerLineWidth = s.ChangeRulerLineWidth = dialog.m_widthMm;
    s.ChangeRulerLeaveLayer = dialog.m_keep;
  }
  return IDOK;
}

int PKAppCommandDialogs::ImportPSDFile(PKPageDocument& page, const char* path) {
  PKPSDFile file(&page);
  return file.Import(path);
}

namespace {

// The page window that shows the page; null when none does.
PKPageWindow* WindowOf(PKPageDocument* page) { return dynamic_cast<PKPageWindow*>(PKPageDocument::FindPageWindow(page)); }

}  // namespace

int PKAppCommandDialogs::RunImageExportDialog(PKDocument* document, PKOutputSettings& block, PKOutputTarget& target) {
  PKOutputDialogs& dialogs = pkGetOutputDialogs();
  PKApp* app = pkGetApp();
  // The document's class decides the path: a page gets the single-picture dialog, a story the
  // dialog for many pages, and anything else is answered with a cancel.
  if (auto* page = dynamic_cast<PKPageDocument*>(document)) {
    PKPageWindow* window = WindowOf(page);
    // A page counts as part of a story only if it has a window and that window finds a story
    // window. A page that no window shows is therefore standalone.
    block.Standalone = window && window->FindStoryWindow() ? 0 : 1;
    if (window && window->frameLayer) {
      // The opened panel is the whole picture: its size at the page resolution.
      block.Kind = 2;
      const KxRect frame = page->GetFrameRect();
      const double base = page->GetPageInfo()->GetBaseResolution();
      // Whole, finish and bleed sizes are set equal, because an opened panel has no margins around
      // it. A frame 1200 pixels wide gives three widths of 1200 pixels at the base resolution.
      // This must happen before Prepare, which hands the block to the dialog.
      block.WholeWidth = block.FinishWidth = block.BleedWidth = KxLength(frame.Width(), KxLength::kUnitPixel, base);
      block.WholeHeight = block.FinishHeight = block.BleedHeight = KxLength(frame.Height(), KxLength::kUnitPixel, base);
      block.Details.HasTombow = 0;
    }
    PKWOutputPictureDlg& dialog = dialogs.outputPicture;
    dialog.Prepare(block, page);
    dialog.RunLoop(kxwGetMainWnd(), 0);
    // The outcome is read from GetResult and not from RunLoop. The dialog object belongs to the
    // shared output dialogs and outlives this call, so Prepare has to load it afresh for each run.
    if (dialog.GetResult() != PKWOutputPictureDlg::kOk) return IDCANCEL;
    block = dialog.GetSettings();
    return IDOK;
  }
  auto* story = dynamic_cast<PKStoryDocument*>(document);
  if (!story) return IDCANCEL;
  PKWOutputPictureForStoryDlg& dialog = dialogs.outputPictureForStory;
  if (target.BaseFileName.IsEmpty()) target.BaseFileName = story->GetTitle();
  // The first page is settled before the last, which depends on it. With 0 and 0 in a story of 24
  // pages the range becomes 1 to 24; with 5 and 3 it becomes 5 to 24. The max keeps the range from
  // running backwards when the first page lies beyond the story's end.
  if (target.FirstPage < 1) target.FirstPage = 1;
  if (target.LastPage < target.FirstPage) target.LastPage = std::max(target.FirstPage, story->GetPageCount());
  dialog.m_pManager = app ? &app->GetFPIManager() : nullptr;
  dialog.m_nFilterIndex = app ? app->GetFilterIndex(PKWFPIDialog::kSaveFilterKind) : 0;
  if (app) app->GetFolderPath(&dialog.m_defaultFolder, PKWFPIDialog::kSaveFolder);
  // A folder given by the caller wins; the remembered save folder only fills an empty one.
  if (target.Folder.IsEmpty()) target.Folder = dialog.m_defaultFolder;
  dialog.Prepare(block, target);
  dialog.RunLoop(kxwGetMainWnd(), 0);
  if (dialog.GetResult() != PKWOutputPictureForStoryDlg::kOk) return IDCANCEL;
  block = dialog.GetSettings();
  target = dialog.GetTarget();
  // Filter and folder are remembered after OK only, and an empty folder does not replace the
  // remembered one.
  if (app) {
    app->SetFilterIndex(dialog.m_nFilterIndex, PKWFPIDialog::kSaveFilterKind);
    if (!target.Folder.IsEmpty()) app->SetFolderPath(target.Folder, PKWFPIDialog::kSaveFolder);
  }
  return IDOK;
}

// For a page the target is not used. If a panel is opened in the page's window, its frame layer is
// passed along so that the export matches the panel size set in RunImageExportDialog. A document
// that is neither page nor story gives 0.
int PKAppCommandDialogs::ExportImages(PKDocument* document, PKOutputSettings& block, const PKOutputTarget& target) {
  if (auto* page = dynamic_cast<PKPageDocument*>(document)) {
    PKPageWindow* window = WindowOf(page);
    return ExportPageImage(page, block, window ? window->frameLayer : nullptr);
  }
  if (auto* story = dynamic_cast<PKStoryDocument*>(document)) return ExportStoryImages(story, block, target);
  return 0;
}

int PKAppCommandDialogs::RunImageFileDialog(int mask, uint32_t flags, const char* defaultName, KxFilePath& path,
                                            PKFPIModule*& module) {
  // Cleared first, so that every cancel path below leaves the caller with a null module. An empty
  // path counts as a cancel too, even if the dialog itself was confirmed.
  module = nullptr;
  PKWFPIDialog dialog(mask, flags, kxwGetMainWnd(), defaultName);
  if (dialog.DoModal() != 1) return IDCANCEL;
  dialog.GetPathAt(path, 0);
  if (path.IsEmpty()) return IDCANCEL;
  module = dialog.GetSelectedModule();
  return IDOK;
}

void PKAppCommandDialogs::GetRulerLineDefaults(KxString& name, double& widthMm) {
  // The base class fills in both values first, and they stand when there is no application. The
  // settings then replace the name only if one is stored, but the width in any case.
  PKCommandDialogHost::GetRulerLineDefaults(name, widthMm);
  if (PKApp* app = pkGetApp()) {
    const PKAppGeneralSettings& s = app->GetSettings();
    if (!s.ChangeRulerRasterLayerName.IsEmpty()) name = s.ChangeRulerRasterLayerName;
    widthMm = s.UserRulerLineWidth;
  }
}

int PKAppCommandDialogs::RunRulerDrawLineDialog(int32_t baseResolution, int newLayerForced,
                                                PKRulerChangeDialogValues& values) {
  PKApp* app = pkGetApp();
  PKWRulerChangeDlg dialog(baseResolution, newLayerForced, 0, 1);
  if (values.preset == 1) {
    dialog.m_target = values.target;
    dialog.m_name = values.name;
    dialog.m_widthMm = values.lineWidth.GetAs(KxLength::kUnitMillimeter);
    if (values.resolution > 0) dialog.m_resolution = values.resolution;
  } else {
    // Starts from the same stored name and width that RunRulerChangeDialog saves, so the two
    // dialogs share their last choices.
    GetRulerLineDefaults(dialog.m_name, dialog.m_widthMm);
    if (app) dialog.m_resolution = static_cast<int32_t>(app->GetPageResolutionStandard());
  }
  // When a new layer is forced, the current layer cannot be the target. The check comes after both
  // branches because a preset may ask for the current layer as well.
  if (newLayerForced && dialog.m_target == PKWRulerChangeDlg::kTargetCurrent)
    dialog.m_target = PKWRulerChangeDlg::kTargetRaster;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  values.target = dialog.m_target;
  values.resolution = dialog.m_target == PKWRulerChangeDlg::kTargetRaster ? dialog.m_resolution : baseResolution;
  values.name = dialog.m_name;
  values.lineWidth = dialog.GetLineWidth();
  // Drawing along a ruler leaves the ruler in place, so this is fixed at 1 and the stored
  // leave-layer setting is not written below.
  values.keepSource = 1;
  if (app) {
    PKAppGeneralSettings& s = app->GetSettings();
    s.ChangeRulerRasterLayerName = dialog.m_name;
    s.UserRulerLineWidth = s.ChangeRulerLineWidth = dialog.m_widthMm;
  }
  return IDOK;
}

PKAppCommandDialogs::PKAppCommandDialogs() : m_oldDust(std::make_unique<PKWDustDlg>()) {}

// Defaulted here, where the dialog classes are complete types, because unique_ptr needs the full
// class to delete what it holds.
PKAppCommandDialogs::~PKAppCommandDialogs() = default;

namespace {

// One run of a tone-filter dialog for a command: the kept instance (made
// now when there is none) or, settings only, a fresh one; the values go in
// before and come back after OK.
template <class Dialog, class In, class Out>
int RunToneDialog(std::unique_ptr<Dialog>& kept, int settingsOnly, In in, Out out) {
  // A settings-only run works on a temporary dialog, so editing a recorded step cannot disturb the
  // state of the kept one. The temporary is owned by this function and must live until out has
  // read it.
  std::unique_ptr<Dialog> fresh;
  if (settingsOnly) fresh = std::make_unique<Dialog>();
  else if (!kept) kept = std::make_unique<Dialog>();
  Dialog& dialog = settingsOnly ? *fresh : *kept;
  // The kept instance is also handed out by GetFilterStepDialog and may still have a client from
  // there. Client and settings-only flag are therefore set anew on every run, before the values go
  // in.
  dialog.SetClient(nullptr);
  dialog.m_bSettingsOnly = settingsOnly ? 1 : 0;
  in(dialog);
  if (dialog.RunLoop(kxwGetMainWnd(), 0) != IDOK) return IDCANCEL;
  out(dialog);
  return IDOK;
}

}  // namespace

namespace {

// The placement popup of a numeric transform page: its choices go to the
// page's placement operations, and it reads the page and the stored
// placements of the application.
class PageAdjustImagePopup : private PKAdjustImageTarget, public PKWAdjustImagePopup {
public:
  // PKAdjustImageTarget is the first base, so it is already constructed when its address goes to
  // the popup's constructor. m_page is set only afterwards, so that constructor may store the
  // pointer but must not call through it.
  explicit PageAdjustImagePopup(PKPlacementTarget* page)
      : PKWAdjustImagePopup(static_cast<PKAdjustImageTarget*>(this)), m_page(page) {}

private:
  void PlaceByReference(uint16_t flags) override { m_page->FitToPaper(flags); }
  void SetPixelRatio(int ratio) override { m_page->ScaleAboutCentre(ratio); }
  // The corners keep their order and are only widened from integer to floating-point coordinates.
  void PlaceOnQuad(const POINT corners[4], int) override {
    KxPointD quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = KxPointD(corners[i].x, corners[i].y);
    m_page->PlaceCorners(quad, 1);
  }
  HWND GetTargetWindow() override { return m_page->GetPlacementWindow(); }
  // Asks the page that is active at the moment of the call, not m_page, so the answer can change
  // while the popup is open.
  int HasOpenedFrame() override {
    PKPageDocument* page = GetActivePageDocument();
    PKPageEditViewBase* view = page ? PKPageDocument::FindPageEditView(page) : nullptr;
    return view && view->GetOpenedFrame() ? 1 : 0;
  }
  // Only a page whose info says it is a spread gives 0. No page, or a page without info, counts as
  // single.
  int IsSinglePage() override {
    PKPageDocument* page = GetActivePageDocument();
    return page && page->GetPageInfo() && page->GetPageInfo()->IsSpread() ? 0 : 1;
  }
  // 0.0 means that no page or page info was found, so a caller must not divide by the result
  // unchecked.
  double GetBaseResolution() override {
    PKPageDocument* page = GetActivePageDocument();
    return page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 0.0;
  }
  void GetStoredPlacement(int index, KxPointD corners[4]) override {
    // The corners are reset first, so without an application the caller gets default points and
    // not its old contents. Index 0 reads the image placement, any other index the template
    // placement.
    for (int i = 0; i < 4; ++i) corners[i] = KxPointD();
    if (PKApp* app = pkGetApp()) {
      if (index == 0) app->GetImagePlacement(corners);
      else app->GetTemplatePlacement(corners);
    }
  }

  PKPlacementTarget* m_page;
};

}  // namespace

// The popup is created with new and no member keeps it, so its lifetime is in the caller's hands.
// It holds the page pointer, which must stay valid as long as the popup is used.
PKWModelessDlgBase* PKAppCommandDialogs::MakeAdjustImagePopup(PKPlacementTarget* page) {
  return page ? new PageAdjustImagePopup(page) : nullptr;
}

// Gives out the same kept instances that RunToneFilterDialog runs, made on first request. They
// stay owned by this object, so the caller must not delete them. A kind other than 1, 2, 4 or 6
// gives null.
PKWFilterAdjustDlg* PKAppCommandDialogs::GetFilterStepDialog(int kind) {
  auto kept = [](auto& dialog) -> PKWFilterAdjustDlg* {
    // The parameter is a reference to a unique_ptr; decay strips the reference and element_type
    // then names the dialog class. That lets one lambda create four different dialogs.
    if (!dialog) dialog = std::make_unique<typename std::decay_t<decltype(dialog)>::element_type>();
    return dialog.get();
  };
  switch (kind) {
    case 1: return kept(m_contrast);
    case 2: return kept(m_toneCurve);
    case 4: return kept(m_posterize);
    case 6: return kept(m_levels);
  }
  return nullptr;
}

// The preview state travels outward only: each case reports it after OK, but none loads it, so a
// kept dialog shows its own last state. An unknown kind is answered with a cancel.
int PKAppCommandDialogs::RunToneFilterDialog(PKToneFilterDialogValues& v, int settingsOnly) {
  switch (v.kind) {
    case PKToneFilterDialogValues::kContrast:
      return RunToneDialog(
          m_contrast, settingsOnly,
          [&](PKWContrastDlg& d) {
            // Only brightness and contrast are exchanged, so the block's other members pass
            // through this case unchanged.
            d.m_params.brightness = v.block.brightness;
            d.m_params.contrast = v.block.contrast;
          },
          [&](PKWContrastDlg& d) {
            v.block.brightness = d.m_params.brightness;
            v.block.contrast = d.m_params.contrast;
            v.preview = d.m_bPreview;
          });
    case PKToneFilterDialogValues::kToneCurve:
      return RunToneDialog(
          m_toneCurve, settingsOnly, [&](PKWToneCurveDlg& d) { d.m_params = v.block; },
          [&](PKWToneCurveDlg& d) {
            // The whole block goes in, but only the points and the curve come back. The other
            // members of the caller's block are not overwritten with the dialog's copy.
            v.block.pointCount = d.m_params.pointCount;
            std::copy(std::begin(d.m_params.points), std::end(d.m_params.points), std::begin(v.block.points));
            std::copy(std::begin(d.m_params.curve), std::end(d.m_params.curve), std::begin(v.block.curve));
            v.preview = d.m_bPreview;
          });
    case PKToneFilterDialogValues::kLevels:
      return RunToneDialog(
          m_levels, settingsOnly, [&](PKWLevelFilterDlg& d) { d.m_params = v.block; },
          [&](PKWLevelFilterDlg& d) {
            v.block = d.m_params;
            v.preview = d.m_bPreview;
          });
    case PKToneFilterDialogValues::kThreshold:
      return RunToneDialog(
          m_threshold, settingsOnly,
          [&](PKWThresholdDlg& d) {
            d.m_nType = v.thresholdType;
            d.m_nThreshold = v.threshold;
            d.m_nWhiteTransparent = v.whiteTransparent;
          },
          [&](PKWThresholdDlg& d) {
            v.thresholdType = d.m_nType;
            v.threshold = d.m_nThreshold;
            v.whiteTransparent = d.m_nWhiteTransparent;
            v.preview = d.m_bPreview;
          });
    case PKToneFilterDialogValues::kPosterize:
      return RunToneDialog(
          m_posterize, settingsOnly, [&](PKWPosterizeDlg& d) { d.m_nLevelCount = v.levelCount; },
          [&](PKWPosterizeDlg& d) {
            v.levelCount = d.m_nLevelCount;
            v.preview = d.m_bPreview;
          });
    default:
      return IDCANCEL;
  }
}

int PKAppCommandDialogs::RunGaussBlurDialog(double& rangeMm, PKPageDocument* page, int settingsOnly) {
  std::unique_ptr<PKWSharpOffFilterDlg> fresh;
  if (settingsOnly) fresh = std::make_unique<PKWSharpOffFilterDlg>();
  else if (!m_gaussBlur) m_gaussBlur = std::make_unique<PKWSharpOffFilterDlg>();
  PKWSharpOffFilterDlg& dialog = settingsOnly ? *fresh : *m_gaussBlur;
  // All of these are set on every run, since the kept instance still holds the values of the one
  // before, including the page it worked on.
  dialog.m_dBlurRange = rangeMm;
  dialog.m_bBoxMode = 0;
  dialog.m_bSettingsOnly = settingsOnly ? 1 : 0;
  dialog.m_pPage = page;
  if (dialog.RunLoop(kxwGetMainWnd(), 0) != IDOK) return IDCANCEL;
  rangeMm = dialog.GetBlurRange();
  return IDOK;
}

// Blurs without showing the dialog, using the kept instance to do the work and making it if
// needed. The given range replaces the one that instance held.
int PKAppCommandDialogs::BlurCurrentLayer(PKPageDocument* page, double rangeMm) {
  if (!m_gaussBlur) m_gaussBlur = std::make_unique<PKWSharpOffFilterDlg>();
  m_gaussBlur->m_dBlurRange = rangeMm;
  m_gaussBlur->m_bBoxMode = 0;
  return m_gaussBlur->BlurCurrentLayer(page);
}

void PKAppCommandDialogs::ForgetPage(PKPageDocument* page) {
  // The kept dialog holds a plain page pointer between runs, so it has to be told when a page goes
  // away. Temporary dialogs need no such call, as they end with their run.
  if (m_gaussBlur) m_gaussBlur->ForgetPage(page);
}

// ---- Mosaic and SHD filters ----

int PKAppCommandDialogs::RunMosaicFilterDialog(double& cellSizeMm) {
  PKWMosaicFilterDlg dialog(cellSizeMm);
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  cellSizeMm = dialog.GetCellSize();
  return IDOK;
}

int PKAppCommandDialogs::ApplyMosaicFilter(PKPageDocument* page, int cellPixels) {
  // The qualifier is needed: inside the class the plain name means this method, which would then
  // call itself without end.
  return PKTOOL::ApplyMosaicFilter(page, cellPixels);
}

int PKAppCommandDialogs::RunSHDFilterDialog(PKSHDFilterDialogValues& values) {
  PKWSHDFilterDlg dialog;
  // The base resolution only informs the dialog; resolution, type and threshold are the values
  // that come back.
  dialog.m_baseResolution = values.baseResolution;
  dialog.m_resolution = values.resolution;
  dialog.m_type = values.type;
  dialog.m_threshold = values.threshold;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return IDCANCEL;
  values.resolution = dialog.m_resolution;
  values.type = dialog.m_type;
  values.threshold = dialog.m_threshold;
  return IDOK;
}

int PKAppCommandDialogs::RunDustFilterDialog(PKDustFilterDialogValues& v, int settingsOnly) {
  // The kept instance for the command; a fresh one edits a recorded step's settings.
  std::unique_ptr<PKWDustEntDlg> fresh;
  if (settingsOnly) fresh = std::make_unique<PKWDustEntDlg>();
  else if (!m_dust) m_dust = std::make_unique<PKWDustEntDlg>();
  PKWDustEntDlg& dialog = settingsOnly ? *fresh : *m_dust;
  dialog.m_bSettingsOnly = settingsOnly ? 1 : 0;
  dialog.m_dSize = v.size;
  dialog.m_dustColour = v.dustColour;
  dialog.m_drawColour = v.drawColour;
  // The preview state goes both ways here, so the dialog opens as the caller last had it, in
  // contrast to the tone filters.
  dialog.m_bPreview = v.preview;
  if (dialog.RunLoop(kxwGetMainWnd(), 0) != IDOK) return IDCANCEL;
  v.size = dialog.m_dSize;
  v.dustColour = dialog.m_dustColour;
  v.drawColour = dialog.m_drawColour;
  v.preview = dialog.m_bPreview;
  return IDOK;
}

}  // namespace PKTOOL
