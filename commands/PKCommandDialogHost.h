// The dialogs the command objects open (the new-layer dialog, the layer
// property dialog, the selection expand and reduce dialogs, the group-layer
// dialog), reached through one host object so that the commands library does
// not depend on the dialog library: the registry's commandDialogs entry
// (PKServices), which the start-up wiring fills; without one every dialog
// answers Cancel, so a command that needs its dialog does nothing.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxPointD.h"
#include "KxString.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKPixelFilter.h"

class KxFilePath;
class PKWModelessDlgBase;
class KxVOffscreen;
class PKFPIModule;

namespace PKTOOL {

class PKCommandSettingsDataFilterLineVolume;
class PKCommandSettingsDataFilterModifyLine;
class PKDocument;
class PKPageDocument;
class PKPageInfo;
struct PKOutputSettings;
struct PKOutputTarget;
class PKWFilterAdjustDlg;

// The values of the new-layer dialog, preset before it runs (when preset is
// 1) and read after OK.
struct PKNewLayerDialogValues {
  int32_t resolution = 0;  // dpi
  int32_t bitDepth = 2;
  uint32_t kind = kUiKindRasterV3;  // user-interface kind code
  uint32_t typeCode = kLayerRasterV3;  // layer type code the dialog gives for the kind
  KxString name;
  int32_t sketch = 0;
  int32_t threshold = 127;
  uint32_t method = 3;     // colour reduction of 8-bit layers
  int32_t preset = 0;      // 1: the dialog starts from the values above
  // The merge and type-change forms only.
  int32_t keepSource = 0;  // 1: the source layers stay
  double maxLineWidth = 2.0;  // vectorising, mm
  int32_t samplingLevel = 4;
  int32_t white = 0;
};

// The values of the ruler conversion dialog: where the rulers are drawn (by
// kind: kUiKindRaster the holder layer, kUiKindDraft the current layer,
// kUiKindRasterV3 a new raster layer, kUiKindVector a new vector layer), the
// new layer's resolution and name, the line width and whether the ruler layer stays; preset (when preset
// is 1) and, after OK, the chosen ones.
struct PKRulerChangeDialogValues {
  int32_t target = kUiKindRasterV3;
  int32_t resolution = 0;  // dpi
  KxString name;
  KxLength lineWidth{1.0, KxLength::kUnitMillimeter, 9600.0};
  int32_t keepSource = 1;
  int32_t preset = 0;
};

// The values of the frame-line conversion dialog: whether the frame lines
// are drawn (imageKind kUiKindRaster into the layer holding the frames,
// kUiKindRasterV3 a new raster layer, kUiKindVector a new vector layer; its
// resolution, depth and name),
// whether the frame rulers are copied into a ruler layer (its name) and
// whether panel layers are made (their name, preview resolution and colour,
// the margin in whole mm, one for all or one per frame), and whether the
// frame-line layer stays; preset (when preset is 1) and, after OK, the
// chosen ones.
struct PKFrameLineChangeDialogValues {
  int32_t keepSource = 1;
  int32_t makeImage = 1;
  int32_t makeRulerLayer = 0;
  int32_t makePanels = 1;
  int32_t marginMm = 0;
  int32_t onePanel = 0;
  int32_t imageResolution = 600;
  int32_t imageBitDepth = 2;
  int32_t panelColor = 2;
  int32_t panelResolution = 300;
  KxString imageName, rulerName, panelName;
  int32_t imageKind = kUiKindRasterV3;
  int32_t preset = 0;
};

// The values of the dialog that makes panel layers from frame rulers: the
// layers' name, preview resolution (dpi) and colour, the margin around each
// panel (whole mm) and one layer for all (1) or one per frame ruler (0);
// preset (when preset is 1) and, after OK, the chosen ones.
struct PKFrameLinePanelDialogValues {
  KxString name;
  int32_t previewResolution = 300;
  int32_t previewColour = 2;
  int32_t marginMm = 0;
  int32_t single = 0;
  int32_t preset = 0;
};

// The values of the frame-ruler edit dialogs, preset (when preset is 1) and,
// after OK, the chosen ones. Division: edge mode (0 along the page edges, 1
// along the frames' own), the two direction boxes and their counts (2 to
// 10). Expansion: edge mode and the four sides. Border: width, double-line
// gap (lengths; -1 mm when the frames differ) and the double-line flag.
struct PKFrameLineSeparateValues {
  int32_t edgeMode = 0, firstOn = 1, secondOn = 1, firstCount = 2, secondCount = 2;
  int32_t preset = 0;
};
struct PKFrameLineExpandValues {
  int32_t edgeMode = 1, left = 0, up = 0, right = 0, down = 0;
  int32_t preset = 0;
};
struct PKFrameLineWidthValues {
  KxLength width, gap;
  int32_t doubleLine = 0;
};

// The values of the group-layer dialog: the page size and which kinds are
// allowed go in; the preset ones (when preset is 1) and, after OK, the
// chosen ones are the rest.
struct PKGroupLayerDialogValues {
  KxLength width;
  KxLength height;
  int32_t compressedAllowed = 1;
  int32_t panelAllowed = 1;
  int32_t preset = 0;
  int32_t resolution = 300;
  int32_t previewColor = 2;  // 1 black, 2 black and white, else grey
  int32_t imageRange = 1;    // 1: the images' range plus the margin; 0: the whole page
  int32_t kind = 0;          // 0 compressed, 1 panel
  KxString name;
  int32_t margin = 0;        // mm
};

// The fill-selection, border and select-by-colour dialogs: the grey form
// (density) or the black-and-white form (colour buttons, each only when the
// layer allows that colour); the border form adds method and width. The values are preset when
// preset is 1; after OK they hold the chosen ones and the colour word.
struct PKFillDialogValues {
  int32_t border = 0;  // 1: the border dialogs
  int32_t grey = 0;    // 1: the grey form
  int32_t blackAllowed = 1;
  int32_t whiteAllowed = 1;
  int32_t transparentAllowed = 1;
  int32_t preset = 0;
  int32_t colorIndex = 0;  // 0 black, 1 white, 2 transparent
  int32_t mode = 0;        // fill mode 0-4
  int32_t density = 100;   // percent
  int32_t method = 0;      // border: 0 outside, 1 on, 2 inside the edge
  double width = 1.0;      // border: mm
  uint32_t colorWord = 0xFF000000u;
  // The select-by-colour dialogs only: the grey match's tolerance in
  // percent. Their mode is 0 new, 1 add, 2 remove, 3 within the selection.
  int32_t tolerance = 10;
};

// The tone-filter dialogs (brightness and contrast, tone curve, levels,
// threshold, posterize): which one, the values it opens with and, after OK,
// the ones it gives back. The block carries contrast and brightness, the
// curve's points and table, and the levels group; threshold and posterize
// use the plain fields.
struct PKToneFilterDialogValues {
  enum Kind : int32_t { kContrast, kToneCurve, kLevels, kThreshold, kPosterize };
  int32_t kind = kContrast;
  _ADJUSTPARAM block;
  int32_t thresholdType = 0;  // 0 threshold table, 1 ordered dither, 2 error diffusion
  int32_t threshold = 127;
  int32_t whiteTransparent = 0;  // carried through the threshold dialog unchanged
  int32_t levelCount = 2;
  int32_t preview = 0;  // the dialog's preview switch, read back after OK
};

// The SHD dialog's values: the page's base resolution (which decides the
// resolutions offered; never changed), and the output resolution, the
// binarisation type (0 threshold, 1 virtual tone, 2 error diffusion) and the
// threshold, in and, after OK, out.
struct PKSHDFilterDialogValues {
  int32_t baseResolution = 600;
  int32_t resolution = 600;
  int32_t type = 0;
  int32_t threshold = 127;
};

// The dust filter's dialog: the speck size in mm, the 2-bit colour codes of
// the specks and of what replaces them, and the preview switch; the values
// it opens with and, after OK, the ones it gives back.
struct PKDustFilterDialogValues {
  double size = 0.0;
  uint8_t dustColour = 3;  // black
  uint8_t drawColour = 0;  // transparent
  int32_t preview = 0;
};

// What the image-placement popup asks of the numeric transform page: the
// frame fitted to a reference rectangle, scaled about its centre to a pixel
// ratio, or put on four corners (page pixels); and the page's window.
class PKPlacementTarget {
public:
  virtual void FitToPaper(uint16_t flags) = 0;
  virtual void ScaleAboutCentre(int ratio) = 0;
  virtual void PlaceCorners(const KxPointD corners[4], int record) = 0;
  virtual HWND GetPlacementWindow() = 0;

protected:
  ~PKPlacementTarget() = default;
};

class PKCommandDialogHost {
public:
  // Forms of the new-layer dialog's mode argument.
  enum : int {
    kModeNewLayer = 0,
    kModeTypeChange = 1,
    kModeMerge = 2,           // drawing and vector results
    kModeMergeSelection = 3,  // selection results
    kModeMergeRuler = 4,      // ruler and frame-ruler results
  };

  virtual ~PKCommandDialogHost();
  // The new-layer dialog over the main window for a page of the given size
  // and base resolution, in a mode and a form that restricts the kinds it
  // offers; IDOK (1) with the values filled, else IDCANCEL (2).
  virtual int RunNewLayerDialog(const KxLength& width, const KxLength& height, int32_t baseResolution,
                                int32_t mode, int32_t form, PKNewLayerDialogValues& values);
  // The layer property dialog for a layer of the user-interface kind, with
  // the page's base resolution and the option word of what may be edited
  // (the kind's capability flags); properties in, the edited ones out on
  // IDOK, else IDCANCEL.
  virtual int RunLayerPropertyDialog(int32_t baseResolution, uint32_t options, int32_t uiKind,
                                     PKLayerProperties& properties);
  // The expand (reduce 0) or reduce (1) selection dialog over a width and a
  // pen shape (0, 1, 2) for a page of the base resolution; IDOK with the
  // entered ones, else IDCANCEL.
  virtual int RunSelectScaleDialog(int32_t reduce, int32_t baseResolution, KxLength& width, int32_t& shape);
  // The group-layer dialog; IDOK with the chosen values, else IDCANCEL.
  virtual int RunGroupLayerDialog(PKGroupLayerDialogValues& values);
  // The fill-selection or border dialog; IDOK with the chosen values, else
  // IDCANCEL. The base has no dialog and cancels.
  virtual int RunFillDialog(PKFillDialogValues& values) { return 2; }
  // The select-by-colour dialog (grey: density and tolerance; else the
  // colours the layer allows) with its combine mode; IDOK with the chosen
  // values and colour word, else IDCANCEL. The base cancels.
  virtual int RunSelectColorDialog(PKFillDialogValues& values) { return 2; }
  // The program's current border method (0 outside, 1 on, 2 inside the
  // edge) and width in mm, which the border dialog starts from and keeps;
  // the base leaves the values as they are.
  virtual void GetBorderDefaults(int32_t& method, double& widthMm) {}
  // The crop-mark merge dialog for a page whose bleed is bleedMm (the gap's
  // upper limit is twice it): the centre gap in mm is preset from gapMm and
  // holds the chosen one after IDOK. The base has no dialog and cancels.
  virtual int RunTombowMergeDialog(double bleedMm, double& gapMm) { return 2; }
  // The dialog that makes panel layers from the selected frame rulers, for a
  // page of the base resolution. IDOK with the chosen values, else IDCANCEL.
  // The base cancels.
  virtual int RunFrameLinePanelDialog(int32_t /*baseResolution*/, PKFrameLinePanelDialogValues& /*values*/) {
    return 2;
  }
  // The frame-ruler edit dialogs, with what the command found among the
  // selected frames (some, none suitable for the frames' own edges; some
  // beyond the page). IDOK with the chosen values, else IDCANCEL. The base
  // cancels.
  virtual int RunFrameLineSeparateDialog(int /*someUnfit*/, int /*noneFit*/, PKFrameLineSeparateValues&) { return 2; }
  virtual int RunFrameLineExpandDialog(int /*someUnfit*/, int /*noneFit*/, int /*someOutside*/,
                                       PKFrameLineExpandValues&) {
    return 2;
  }
  virtual int RunFrameLineWidthDialog(PKFrameLineWidthValues&) { return 2; }
  // The ruler conversion dialog for a page of the base resolution; the holder
  // target is offered when holderDrawable, and keepForced keeps the ruler
  // layer. IDOK with the chosen values, else IDCANCEL. The base cancels.
  virtual int RunRulerChangeDialog(int32_t baseResolution, int holderDrawable, int keepForced,
                                   PKRulerChangeDialogValues& values) {
    return 2;
  }
  // The frame-line conversion dialog for a page of the base resolution:
  // panelsBarred leaves only the frame lines' drawing, holderDrawable offers
  // the holder layer as the target, keepForced keeps the frame-line layer.
  // IDOK with the chosen values, else IDCANCEL. The base cancels.
  virtual int RunFrameLineChangeDialog(int32_t /*baseResolution*/, int /*panelsBarred*/, int /*holderDrawable*/,
                                       int /*keepForced*/, PKFrameLineChangeDialogValues& /*values*/) {
    return 2;
  }
  // The open dialog for a Photoshop file, starting in path's folder; IDOK
  // with the chosen file in path, else IDCANCEL.
  virtual int ChoosePSDFile(KxFilePath& path);
  // The file converter's open dialog of older page and story files, with
  // "all older documents" chosen, starting in the folder start; IDOK with the
  // chosen file in path, else IDCANCEL.
  virtual int ChooseOlderDocument(KxFilePath& path, const KxFilePath& start);
  // Imports the Photoshop file into the page through its import dialog: 1
  // when layers were made, 0 when nothing was done; failures throw. The
  // base imports nothing.
  virtual int ImportPSDFile(PKPageDocument&, const char*) { return 0; }
  // The plug-in image dialog over the main window: mask is the plug-in
  // capability its file types must have (bit 0: an open dialog), flags the
  // dialog's flags, defaultName (may be null) the name a save dialog
  // proposes. IDOK with the chosen file in path and the plug-in that reads
  // or writes it in module (null when none claims the file), else IDCANCEL.
  // The base has no dialog and cancels.
  virtual int RunImageFileDialog(int /*mask*/, uint32_t /*flags*/, const char* /*defaultName*/, KxFilePath& /*path*/,
                                 PKFPIModule*& module) {
    module = nullptr;
    return 2;
  }
  // The same dialog for drawing along the selected rulers: the targets are
  // the current layer (kUiKindDraft; left out when newLayerForced), a new
  // raster layer (kUiKindRasterV3) and a new vector layer (kUiKindVector); the
  // ruler layers always stay. The values start from the preset ones when
  // preset is 1, else from the program's remembered ones; after IDOK they hold
  // the chosen target, resolution (the base resolution for any target but a
  // new raster layer), name and width,
  // which the program remembers. The base cancels.
  virtual int RunRulerDrawLineDialog(int32_t baseResolution, int newLayerForced, PKRulerChangeDialogValues& values) {
    return 2;
  }
  // The remembered name of a new layer of ruler lines (else the raster kind's
  // default name) and the remembered line width in mm. The base: the raster
  // kind's default name and 1 mm.
  virtual void GetRulerLineDefaults(KxString& name, double& widthMm);

  // The paper template dialog for registering a page as a template: info's
  // geometry with its size fixed, its name and memo, and the thumbnail (the
  // caller's; may be null) as the preview. IDOK with the template's page
  // information in info, else IDCANCEL. The base has no dialog and cancels.
  virtual int RunPageTemplateDialog(PKPageInfo& /*info*/, KxVOffscreen* /*thumbnail*/) { return 2; }

  // The tone-filter dialog of values.kind. Without settingsOnly it is the
  // program's long-lived dialog, which previews on the active page and on OK
  // applies the filter as one undo step itself; with settingsOnly a fresh
  // dialog only edits the values (the page is left as it was). IDOK with the
  // values read back, else IDCANCEL. The base has no dialog and cancels.
  virtual int RunToneFilterDialog(PKToneFilterDialogValues& /*values*/, int /*settingsOnly*/) { return 2; }
  // The kept tone-filter dialog that edits a filter step of an image being
  // placed: kind 1 brightness and contrast, 2 tone curve, 4 posterize, 6
  // levels (the transform palette's filter kinds); made on first use, owned
  // by the host. Null for another kind or without the dialogs.
  virtual PKWFilterAdjustDlg* GetFilterStepDialog(int /*kind*/) { return nullptr; }
  // The image-placement popup of a numeric transform page (made, not
  // shown; the page owns it and shows it): its choices place the frame
  // through the page. Null without the popup.
  virtual PKWModelessDlgBase* MakeAdjustImagePopup(PKPlacementTarget* /*page*/) { return nullptr; }
  // The dust filter's dialog, as the tone-filter dialogs run (its OK applies
  // the filter as one undo step unless settingsOnly). The base cancels.
  virtual int RunDustFilterDialog(PKDustFilterDialogValues& /*values*/, int /*settingsOnly*/) { return 2; }

  // The Gaussian blur dialog with the range in mm. Without settingsOnly it is
  // the program's long-lived dialog over page (null: the active page), which
  // previews and on OK blurs the current layer as one undo step itself; with
  // settingsOnly a fresh dialog only edits the range. IDOK with the range
  // read back, else IDCANCEL. The base has no dialog and cancels.
  virtual int RunGaussBlurDialog(double& /*rangeMm*/, PKPageDocument* /*page*/, int /*settingsOnly*/) { return 2; }
  // The Gaussian blur of the page's current layer by the range without a
  // dialog, as one undo step; 1 when the step was stored. The base blurs nothing.
  virtual int BlurCurrentLayer(PKPageDocument* /*page*/, double /*rangeMm*/) { return 0; }
  // ---- Mosaic and SHD filters ----
  // The mosaic dialog over the main window: the cell size in mm in and, after
  // IDOK, the confirmed one out; else IDCANCEL. The base cancels.
  virtual int RunMosaicFilterDialog(double& /*cellSizeMm*/) { return 2; }
  // The mosaic of the page for cells of cellPixels base-resolution pixels, as
  // a new tone layer with its own undo step; 1 when it was added. The base
  // adds nothing.
  virtual int ApplyMosaicFilter(PKPageDocument* /*page*/, int /*cellPixels*/) { return 0; }
  // The SHD dialog over the main window; IDOK with the values read back,
  // else IDCANCEL. The base cancels.
  virtual int RunSHDFilterDialog(PKSHDFilterDialogValues& /*values*/) { return 2; }
  // The line edit dialog: the vector form (vector 1) or the raster form,
  // whose white choices are usable only when whiteAllowed. It opens with the
  // record's values; IDOK with the edited ones in the record, else IDCANCEL.
  // The base has no dialog and cancels.
  virtual int RunModifyLineDialog(int /*vector*/, int /*whiteAllowed*/, PKCommandSettingsDataFilterModifyLine&) {
    return 2;
  }
  // The line width dialog; without vector only thickening and thinning by a
  // width are offered. As above otherwise.
  virtual int RunLineVolumeDialog(int /*vector*/, PKCommandSettingsDataFilterLineVolume&) { return 2; }

  // ---- Image export ----
  // The page export dialog (a page document) or the story export dialog (a
  // story, which also edits the target: files, folder and pages) over the
  // block the command prepared; what the document's window knows (an opened
  // panel, whether a story window shows the page) is filled in first. IDOK
  // with the edited values, else IDCANCEL. The base has no dialog and cancels.
  virtual int RunImageExportDialog(PKDocument*, PKOutputSettings&, PKOutputTarget&) { return 2; }
  // Writes the page (through the save dialog's plug-in) or the target's
  // pages of the story with the block; non-zero when written. Failures
  // throw. The base writes nothing.
  virtual int ExportImages(PKDocument*, PKOutputSettings&, const PKOutputTarget&) { return 0; }
  // The page is about to be deleted: the dialogs that live on between runs
  // drop whatever they still hold of it.
  virtual void ForgetPage(PKPageDocument*) {}
};

// The registry's host; never null (the base, which cancels, when none is wired).
PKCommandDialogHost* pkGetCommandDialogHost();

}  // namespace PKTOOL
