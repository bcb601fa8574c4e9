// The dialogs the command objects ask for, run modally over the main window:
// the new-layer dialog in its new-layer, merge and conversion forms, the
// layer property dialog, the selection expand and reduce dialogs and the
// group-layer dialog. The start-up wiring enters the one object as the
// registry's command-dialog host.
#pragma once

#include <cstdint>
#include <memory>

#include "PKCommandDialogHost.h"

namespace PKTOOL {

class PKWContrastDlg;
class PKWDustDlg;
class PKWDustEntDlg;
class PKWLevelFilterDlg;
class PKWPosterizeDlg;
class PKWSharpOffFilterDlg;
class PKWThresholdDlg;
class PKWToneCurveDlg;

class PKAppCommandDialogs : public PKCommandDialogHost {
public:
  // The new-layer dialog. The mode picks the dialog's form: a new layer (the
  // form argument is then the layer family whose kinds are offered), a
  // conversion (form 1 when the source layer must be kept, which the dialog
  // then forces on, else 0) or a merge into a drawing, selection or ruler
  // layer. The given name is shown; the other values preset the dialog only
  // when values.preset is 1. After OK every value is read back; the keep
  // flag only in the merge and conversion forms, which show it.
  int RunNewLayerDialog(const KxLength& width, const KxLength& height, int32_t baseResolution, int32_t mode,
                        int32_t form, PKNewLayerDialogValues& values) override;
  // The dialog edits a copy: a cancel leaves the caller's properties as they were.
  int RunLayerPropertyDialog(int32_t baseResolution, uint32_t options, int32_t uiKind,
                             PKLayerProperties& properties) override;
  // The dialog counts pixels at the active page's base resolution itself;
  // width and shape change only on OK.
  int RunSelectScaleDialog(int32_t reduce, int32_t baseResolution, KxLength& width, int32_t& shape) override;
  // The group-layer dialog, preset from the values when asked; the values
  // change only on OK.
  int RunGroupLayerDialog(PKGroupLayerDialogValues& values) override;
  // The fill-selection (738 black and white, 524 grey) or border (963, 964)
  // dialog. Colour, density, mode, method and width start from the values
  // when values.preset is 1; a border dialog not preset starts from black,
  // density 100 and the border position and size remembered by the dialog.
  int RunFillDialog(PKFillDialogValues& values) override;
  // The select-by-colour dialog (730 grey, 525 black and white), preset from
  // the values when values.preset is 1.
  int RunSelectColorDialog(PKFillDialogValues& values) override;
  // The border position and size the border dialogs remember.
  void GetBorderDefaults(int32_t& method, double& widthMm) override;
  // The crop-mark merge dialog; the gap changes only on OK.
  int RunTombowMergeDialog(double bleedMm, double& gapMm) override;
  // Starts from the program's remembered name, width and keep setting (unless
  // preset) and remembers the chosen ones.
  int RunFrameLineSeparateDialog(int someUnfit, int noneFit, PKFrameLineSeparateValues& values) override;
  int RunFrameLineExpandDialog(int someUnfit, int noneFit, int someOutside, PKFrameLineExpandValues& values) override;
  int RunFrameLineWidthDialog(PKFrameLineWidthValues& values) override;
  int RunFrameLinePanelDialog(int32_t baseResolution, PKFrameLinePanelDialogValues& values) override;
  int RunFrameLineChangeDialog(int32_t baseResolution, int panelsBarred, int holderDrawable, int keepForced,
                               PKFrameLineChangeDialogValues& values) override;
  int RunRulerChangeDialog(int32_t baseResolution, int holderDrawable, int keepForced,
                           PKRulerChangeDialogValues& values) override;
  // The page's PSD import with its dialog (PKPSDFile).
  int ImportPSDFile(PKPageDocument& page, const char* path) override;
  // The page or story image export dialog the program keeps; the page's
  // window says whether a panel is opened and whether a story shows it, the
  // story's target starts from its title, the remembered save folder and
  // all its pages.
  int RunImageExportDialog(PKDocument* document, PKOutputSettings& block, PKOutputTarget& target) override;
  // The page export (with the opened panel of its window) or the story export.
  int ExportImages(PKDocument* document, PKOutputSettings& block, const PKOutputTarget& target) override;
  // The plug-in image dialog (PKWFPIDialog).
  int RunImageFileDialog(int mask, uint32_t flags, const char* defaultName, KxFilePath& path,
                         PKFPIModule*& module) override;
  // The paper template dialog (PKWPageTemplateDlg), size fixed; info changes only on OK.
  int RunPageTemplateDialog(PKPageInfo& info, KxVOffscreen* thumbnail) override;
  int RunRulerDrawLineDialog(int32_t baseResolution, int newLayerForced, PKRulerChangeDialogValues& values) override;
  void GetRulerLineDefaults(KxString& name, double& widthMm) override;

  // The tone-filter dialogs: the program's one long-lived instance of each
  // (made at the first run), or a fresh one for a settings-only edit.
  int RunToneFilterDialog(PKToneFilterDialogValues& values, int settingsOnly) override;
  PKWFilterAdjustDlg* GetFilterStepDialog(int kind) override;
  PKWModelessDlgBase* MakeAdjustImagePopup(PKPlacementTarget* page) override;
  // The long-lived Gaussian blur dialog (made at the first run), or a fresh
  // one for settings only; the same dialog blurs without being shown.
  int RunGaussBlurDialog(double& rangeMm, PKPageDocument* page, int settingsOnly) override;
  int BlurCurrentLayer(PKPageDocument* page, double rangeMm) override;
  void ForgetPage(PKPageDocument* page) override;
  int RunMosaicFilterDialog(double& cellSizeMm) override;
  int ApplyMosaicFilter(PKPageDocument* page, int cellPixels) override;
  int RunSHDFilterDialog(PKSHDFilterDialogValues& values) override;
  int RunDustFilterDialog(PKDustFilterDialogValues& values, int settingsOnly) override;
  int RunModifyLineDialog(int vector, int whiteAllowed, PKCommandSettingsDataFilterModifyLine& settings) override;
  int RunLineVolumeDialog(int vector, PKCommandSettingsDataFilterLineVolume& settings) override;

  // The new-layer dialog's own mode for the host's mode and form; -1 for a
  // mode the dialog does not have.
  static int32_t DialogMode(int32_t mode, int32_t form);

  PKAppCommandDialogs();
  ~PKAppCommandDialogs() override;

private:
  std::unique_ptr<PKWContrastDlg> m_contrast;
  std::unique_ptr<PKWToneCurveDlg> m_toneCurve;
  std::unique_ptr<PKWLevelFilterDlg> m_levels;
  std::unique_ptr<PKWThresholdDlg> m_threshold;
  std::unique_ptr<PKWPosterizeDlg> m_posterize;
  std::unique_ptr<PKWSharpOffFilterDlg> m_gaussBlur;
  std::unique_ptr<PKWDustEntDlg> m_dust;
  // The older dust dialog: kept for the program's run, opened by no command.
  std::unique_ptr<PKWDustDlg> m_oldDust;
};

}  // namespace PKTOOL
