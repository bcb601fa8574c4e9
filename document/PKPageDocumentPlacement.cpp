// Placement jobs of a page: a decoded picture imported as a layer or
// converted to line and tone, a line-and-tone group converted again from the
// picture it keeps, and a template placed anew from its source. Each makes
// the page's new job (ending the old one), fills its steps and settings and
// hands it the picture; the job floats the picture under the free transform
// and makes the layers when the placement is committed.
#include <algorithm>
#include <iterator>
#include <memory>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PK2DRXInfo.h"
#include "PKGroupLayer.h"
#include "PKImageImportHost.h"
#include "PKImageTransformer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKTemplateLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kNothingDrawn = 0x82000843u;
constexpr uint32_t kScreenToneNotSet = 0x8200083Au;
constexpr uint32_t kToneNotSet = 0x8200083Bu;
constexpr int kLayerOrderTop = 9999;

// A placement job with the program's pixel filter engine for its adjustment steps.
std::unique_ptr<PKImageTransformer> NewPlacementJob() {
  return std::make_unique<PKImageTransformer>(pkGetPageServices()->GetPixelFilterFactory());
}

void Alert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// The adjustment record of a step a layer keeps: its leading fields and the
// curve table; the rest of the record starts empty.
_ADJUSTPARAM AdjustParamFromStep(const PKLineToneStep& step) {
  _ADJUSTPARAM p;
  p.brightness = step.values[0];
  p.contrast = step.values[1];
  p.reserved1 = step.values[2];
  p.threshold = step.values[3];
  p.levelsCount = step.values[4];
  p.reserved2 = step.values[5];
  for (int i = 0; i < 3; ++i) {
    p.levelInput[i] = step.reals[i];
    p.levelOutput[i] = step.more[i];
  }
  std::copy(std::begin(step.table), std::end(step.table), std::begin(p.curve));
  return p;
}

// The eight steps a layer keeps, each read by get(index, kind, step), into the job.
template <typename GetStep>
void HandSteps(PKImageTransformer& job, GetStep get) {
  for (int i = 0; i < PKImageTransformer::kSlots; ++i) {
    int32_t kind = 0;
    PKLineToneStep step;
    get(i, kind, step);
    job.SetStepParams(i, kind, AdjustParamFromStep(step));
  }
}

// Millimetre corners as page pixels at resolution, less origin.
void CornersToPixels(const double (*mm)[2], double resolution, KxPoint origin, KxPoint* out) {
  for (int i = 0; i < 4; ++i)
    out[i] = KxPoint(KxLength(mm[i][0], KxLength::kUnitMillimeter).GetAsPixel(resolution) - origin.x,
                     KxLength(mm[i][1], KxLength::kUnitMillimeter).GetAsPixel(resolution) - origin.y);
}

// Who drives an import, and whether the user places it.
struct ImportDrive {
  int autoScan = 0;
  int playing = 0;
  int scannerImport = 0;
  int interactive = 1;
  int forced = 0;  // playback asked for a resolution the layer kind does not offer
  int commandWantsDialog = 0;

  explicit ImportDrive(PKImageImportHost& host) {
    autoScan = host.IsAutoScanRunning();
    playing = host.IsPlayingActions();
    scannerImport = host.IsScannerImport();
  }
  // The recorded settings are taken as they stand.
  bool UsesRecorded() const { return playing && !commandWantsDialog && !forced && !autoScan && !scannerImport; }
  // Decides interactivity; offered(host) tests the recorded settings of a
  // step that runs without its dialog.
  template <typename Offered>
  void Decide(PKImageImportHost& host, Offered offered) {
    if (autoScan) {
      interactive = host.IsAutoScanInteractive();
    } else if (!playing || scannerImport) {
      interactive = 1;
    } else {
      int showsDialog = 0;
      host.GetPlaybackStep(showsDialog, commandWantsDialog);
      interactive = showsDialog || commandWantsDialog;
      if (!interactive && !offered()) interactive = forced = 1;
    }
  }
  void FillSteps(PKImageImportHost& host, PKImageTransformer& job) const {
    if (!autoScan && !(playing && !scannerImport)) return;
    for (int i = 0; i < PKImageTransformer::kSlots; ++i) {
      int mode = 0;
      _ADJUSTPARAM record;
      if (autoScan)
        host.GetAutoScanTransformStep(i, mode, record);
      else
        host.GetRecordedTransformStep(i, mode, record);
      job.SetStepParams(i, mode, record);
    }
  }
  void AfterInteractiveBegin(PKImageImportHost& host, int result) const {
    if ((result && playing) || autoScan) host.SetPendingImport();
  }
};

// The result of a job's start on page; a job that could not start is ended
// and freed, so the page holds no half-begun placement.
int Started(PKPageDocument& page, int result) {
  if (!result) page.SetTransformer(nullptr);
  return result;
}

}  // namespace

void PKPageDocument::ResetImageTransformer() { SetTransformer(NewPlacementJob()); }

int PKPageDocument::ImportImageAsLayer(int mode, KxVOffscreen* picture, const char* name) {
  ImagePtr owned(picture);
  SetTransformer(nullptr);
  if (!picture || mode < 0 || mode > 3) return 0;
  PKImageImportHost& host = pkGetPageServices()->GetImageImportHost();
  ImportDrive drive(host);
  const double pageResolution = GetPageInfo()->GetBaseResolution();
  const KxString layerName(name ? name : "");

  if (mode == 1 || mode == 2) {
    RECT used{};
    picture->GetExtentRect(used);
    if (used.right - used.left < 1 || used.bottom - used.top < 1) {
      Alert(kNothingDrawn);
      return 0;
    }
    // The conversion works on the grey of the whole picture.
    const int width = picture->GetWidth(), height = picture->GetHeight();
    ImagePtr grey(KxVOffscreen::CreateOffscreen(8));
    if (!grey) kxThrowError(KXERR_INVALID_PARAMETER);
    grey->Create(kxGetVirtualMemory(), width, height, picture->GetResolution());
    grey->Grayish(0, 0, width, height, picture, 0, 0, 0);
    owned.reset();

    PK2DRXInfo settings;
    const PK2DRXInfo blank;
    auto fill = [&](bool recorded) {
      PK2DRXInfo::SetLineToneInfo(settings, blank);
      if (recorded)
        host.GetRecorded2DRXSettings(settings);
      else
        host.Get2DRXDefaults(settings);
      // The record's images are never the job's: the picture is handed over apart.
      settings.firstImage = settings.sourceImage = nullptr;
    };
    fill(false);
    drive.Decide(host, [&] {
      fill(true);
      return FindLayerKindChoice(int(settings.Resolution), kUiKindRasterV3, int(pageResolution)) != 0;
    });

    auto job = NewPlacementJob();
    PKImageTransformer* placing = job.get();
    SetTransformer(std::move(job));
    placing->kind = 1;
    placing->mode = 2;  // line and tone
    drive.FillSteps(host, *placing);
    if (drive.interactive) {
      fill(drive.UsesRecorded());
      const int result =
          Started(*this, placing->Apply(&settings, this, grey.release(), layerName.GetStr(), nullptr, 1, 1, 0));
      drive.AfterInteractiveBegin(host, result);
      return result;
    }
    fill(!drive.autoScan);
    const int result =
        Started(*this, placing->Apply(&settings, this, grey.release(), layerName.GetStr(), nullptr, 1, 1, 1));
    if (!result) return 0;
    // A kind with tones needs its tone table; without one nothing is made and
    // the placement stays with the job, uncommitted.
    const uint32_t type = settings.LayersType;
    if ((type == 1 || type == 3) && settings.FakeCount == 1) {
      Alert(kToneNotSet);
      return 0;
    }
    if (type == 4 && settings.ToneCount == 1) {
      Alert(kScreenToneNotSet);
      return 0;
    }
    if (type > 4) return 0;
    // The conversion is made at once: the free transform commits it.
    host.CommitPlacement();
    return result;
  }

  _IMPORTSETTINGS words;
  host.GetImportDefaults(words);
  _IMPORTSETTINGS recorded = words;
  drive.Decide(host, [&] {
    host.GetRecordedImportSettings(recorded);
    return FindLayerKindChoice(recorded.resolution, recorded.kind, int(pageResolution)) != 0;
  });
  auto job = NewPlacementJob();
  PKImageTransformer* placing = job.get();
  SetTransformer(std::move(job));
  placing->kind = mode;
  drive.FillSteps(host, *placing);
  if (drive.interactive) {
    if (drive.UsesRecorded()) host.GetRecordedImportSettings(words);
    const int result =
        Started(*this, placing->BeginImport(&words, this, owned.release(), layerName.GetStr(), nullptr, 1, 1, 0));
    drive.AfterInteractiveBegin(host, result);
    return result;
  }
  if (!drive.autoScan) host.GetRecordedImportSettings(words);
  const int result =
      Started(*this, placing->BeginImport(&words, this, owned.release(), layerName.GetStr(), nullptr, 1, 1, 1));
  if (result) host.CommitPlacement();
  return result;
}

int PKPageDocument::ReapplyConversion(PKGroupLayer* group, int mode) {
  if (!group || (mode != 1 && mode != 2)) return 0;
  PK2DRXInfo settings;
  PK2DRXInfo::SetLineToneInfo(settings, group->Get2DInfo());
  // The job gets its own copy of the picture; the group's images stay the group's.
  settings.firstImage = settings.sourceImage = nullptr;
  settings.layerOrderBase = kLayerOrderTop - CountAllLayers();

  auto job = NewPlacementJob();
  PKImageTransformer* placing = job.get();
  SetTransformer(std::move(job));
  placing->kind = 2;
  placing->mode = 2;
  placing->targetLayer = group;
  // The job takes the settings without their run-time fields; the layer
  // order base goes with it for the conversion.
  placing->lineTone.layerOrderBase = settings.layerOrderBase;

  KxVOffscreen* source = group->Get2DInfo().sourceImage;
  if (mode == 2 && !(group->GetInfoFlags() & PKGroupLayer::kInfo2D)) source = nullptr;
  ImagePtr picture(source ? source->CreateAndCopyAll() : nullptr);

  const double base = GetPageInfo()->GetBaseResolution();
  PKPageEditViewBase* view = FindPageEditView(this);
  KxPoint corners[4];
  CornersToPixels(group->Get2DInfo().corners, base, view ? view->GetFrameOrigin(base, 0) : KxPoint(), corners);
  HandSteps(*placing, [group](int i, int32_t& kind, PKLineToneStep& step) { group->GetLineToneEntry(i, kind, step); });
  return Started(*this, placing->Apply(&settings, this, picture.release(), group->GetName().GetStr(), corners, 1,
                                       mode == 1 ? 1 : 0, 0));
}

int PKPageDocument::BeginTemplateTransform(PKTemplateLayer* layer) {
  if (!layer || !layer->GetSource()) return 0;
  auto job = NewPlacementJob();
  PKImageTransformer* placing = job.get();
  SetTransformer(std::move(job));
  // Placed as it is (no conversion) into a template layer like this one,
  // which the committed placement replaces.
  placing->mode = 2;
  placing->kind = 0;
  placing->resultType = kLayerTemplate;
  placing->resultDepth = layer->GetBitDepth();
  placing->resultResolution = layer->GetResolution();
  placing->targetLayer = layer;

  KxPointD mm[4];
  layer->GetCorners(mm);
  const double corners2[4][2] = {{mm[0].x, mm[0].y}, {mm[1].x, mm[1].y}, {mm[2].x, mm[2].y}, {mm[3].x, mm[3].y}};
  KxPoint corners[4];
  CornersToPixels(corners2, GetPageInfo()->GetBaseResolution(), KxPoint(), corners);
  HandSteps(*placing, [layer](int i, int32_t& kind, PKLineToneStep& step) { layer->GetStepParams(i, kind, step); });
  return Started(*this, placing->BeginPlacement(this, layer->GetSource()->CreateAndCopyAll(),
                                                layer->GetName().GetStr(), corners, 1, 1, 0));
}

}  // namespace PKTOOL
