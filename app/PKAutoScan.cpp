#include "PKAutoScan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "KxAlert.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxVOffscreen.h"
#include "PKAutoScanHost.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPixelFilter.h"
#include "PKScanImport.h"
#include "PKTransform.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCacheSize = 512000;
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr int kShareRead = 1;
constexpr int kCreateAlways = 2;
constexpr int kOpenExisting = 3;
constexpr const char* kFileName = "AutoScanSetting.dat";
// No recording holds more steps than this; a count above it is damage.
constexpr int32_t kMaxSteps = 100000;

enum StepKind : int32_t {
  kMove = 0, kRotate = 1, kScale = 2, kStart = 3, kCentre = 4, kCorners = 5, kFit = 6, kMoveScale = 7,
  kScaleValue = 8, kScaleRotated = 9,
};

void point(KxArchive& ar, KxPointD& p) {
  if (ar.IsLoading())
    ar >> p.x >> p.y;
  else
    ar << p.x << p.y;
}

template <class T>
void value(KxArchive& ar, T& v) {
  if (ar.IsLoading())
    ar >> v;
  else
    ar << v;
}

void uvalue(KxArchive& ar, uint32_t& v) {
  unsigned int u = v;
  value(ar, u);
  v = u;
}

// Loading: a section must lie inside what remains of the stream.
void beginSection(KxArchive& ar) {
  ar.BeginSection();
  if (ar.IsLoading() && ar.GetSectionSize() > ar.GetLength() - std::min(ar.GetLength(), ar.GetPosition()))
    kxThrowError(KXERR_FILE_FORMAT);
}

}  // namespace

PKAutoScan::PKAutoScan(PKAutoScanHost* host) : m_host(host) {}
PKAutoScan::~PKAutoScan() = default;

// ---- Settings file -----------------------------------------------------------

void PKAutoScan::SerializeSettingsFile(KxArchive& ar) {
  const bool loading = ar.IsLoading();
  int32_t count = (int32_t)m_steps.size();
  beginSection(ar);
  value(ar, count);
  ar.EndSection();
  if (loading && (count < 0 || count > kMaxSteps)) kxThrowError(KXERR_FILE_FORMAT);
  for (int32_t i = 0; i < count; ++i) {
    _TRANSFORM_ITEM item = loading ? _TRANSFORM_ITEM{} : m_steps[(size_t)i];
    beginSection(ar);
    value(ar, item.kind);
    value(ar, item.anchor);
    point(ar, item.centre);
    point(ar, item.move);
    value(ar, item.angle);
    point(ar, item.scale);
    for (KxPointD& c : item.cornerOffsets) point(ar, c);
    uvalue(ar, item.fitFlags);
    value(ar, item.keepAspect);
    // Files of older versions end the step after keep aspect.
    if (!loading || ar.GetRemainingSectionSize() >= 4) value(ar, item.scaleValue);
    ar.EndSection();
    if (loading) m_steps.push_back(item);
  }
  beginSection(ar);
  for (int32_t& mode : m_slotModes) value(ar, mode);
  ar.EndSection();
  for (PKAutoScanSlot& s : m_slots) {
    // A slot is taken only when its section was read whole.
    PKAutoScanSlot slot = s;
    beginSection(ar);
    for (int32_t& v : slot.ints1) value(ar, v);
    for (double& v : slot.doubles1) value(ar, v);
    for (int32_t& v : slot.ints2) value(ar, v);
    value(ar, slot.double2);
    for (int32_t& v : slot.ints3) value(ar, v);
    value(ar, slot.int4);
    for (auto& p : slot.points) value(ar, p[0]), value(ar, p[1]);
    for (uint8_t& b : slot.table) {
      unsigned char c = b;
      value(ar, c);
      b = c;
    }
    ar.EndSection();
    s = slot;
  }
}

void PKAutoScan::ReadSettings(KxPreferenceFile& file, const KxFilePath& folder, const char* defaultLayerName) {
  ReadSettingsFile(folder);
  struct Key {
    const char* name;
    int32_t* value;
    int maximum;
  };
  const Key keys[] = {
      {"AutoScan_PageKind", &m_pageKind, 2}, {"AutoScan_ImportType", &m_importType, 1}, {"AutoScan_PageOpen", &m_pageOpen, 1}};
  for (const Key& k : keys) {
    int v = 0;
    if (file.GetPreferenceFile(k.name, v) && v >= 0 && v <= k.maximum) *k.value = v;
  }
  m_layerName = defaultLayerName ? defaultLayerName : "";
}

void PKAutoScan::WriteSettings(KxPreferenceFile& file, const KxFilePath& folder) {
  WriteSettingsFile(folder);
  file.SetPreferenceFile("AutoScan_PageKind", (int)m_pageKind);
  file.SetPreferenceFile("AutoScan_ImportType", (int)m_importType);
  file.SetPreferenceFile("AutoScan_PageOpen", (int)m_pageOpen);
}

void PKAutoScan::ReadSettingsFile(const KxFilePath& folder) {
  KxFilePath path(folder);
  path += kFileName;
  kxRemoveStaleTempFiles(path);
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
  try {
    KxArchiveFile ar(0, kCacheSize);
    ar.FileOpen(path, (int)kGenericRead, kShareRead, kOpenExisting, 0);
    SerializeSettingsFile(ar);
    ar.FileClose();
  } catch (...) {
    // Never reported: what was read before the damage stays.
  }
}

void PKAutoScan::WriteSettingsFile(const KxFilePath& folder) {
  KxFilePath target(folder);
  target += kFileName;
  try {
    // Renamed over the old file in one step: it is the old one or the new one.
    kxSaveFile(target, "kxd", [&](const KxFilePath& temp) {
      KxArchiveFile ar(KxArchive::kSaving, kCacheSize);
      ar.FileCreate(temp, 0, 0, (int)kGenericWrite, 0, kCreateAlways, 0);
      SerializeSettingsFile(ar);
      ar.DoFlush();
      ar.FileClose();
    });
  } catch (...) {
  }
}

// ---- Recording ---------------------------------------------------------------

// The shape every mergeable recorder shares: with merging allowed and asked
// for, a last step of the same kind absorbs the new values (absorb) and merge
// allowed keeps the call's flag; a last step of another kind stops merging
// and a new step is appended. canMerge 0 makes even a same-kind step append
// (merge allowed is updated all the same). Answers the new step or null when
// the last one absorbed the call.
template <class Absorb>
PKAutoScan::_TRANSFORM_ITEM* PKAutoScan::MergeOrAppend(int32_t kind, int merge, bool canMerge, Absorb absorb) {
  if (m_mergeAllowed && merge && !m_steps.empty()) {
    const bool same = m_steps.back().kind == kind;
    if (same && canMerge) {
      absorb(m_steps.back());
      m_mergeAllowed = merge;
      return nullptr;
    }
    m_mergeAllowed = same ? merge : 0;
  } else {
    m_mergeAllowed = merge;
  }
  _TRANSFORM_ITEM step;
  step.kind = kind;
  m_steps.push_back(step);
  return &m_steps.back();
}

void PKAutoScan::RecordMove(const KxPointD& offset, int merge, int replace) {
  auto add = [&](KxPointD& to) {
    if (replace)
      to = offset;
    else
      to.x += offset.x, to.y += offset.y;
  };
  if (_TRANSFORM_ITEM* step = MergeOrAppend(kMove, merge, true, [&](_TRANSFORM_ITEM& last) { add(last.move); }))
    step->move = offset;
}

void PKAutoScan::RecordRotation(double angle, int merge, int absolute) {
  // An absolute rotation never merges; merge allowed changes all the same.
  _TRANSFORM_ITEM* step = MergeOrAppend(kRotate, merge, !absolute, [&](_TRANSFORM_ITEM& last) { last.angle += angle; });
  if (!step) return;
  step->angle = angle;
  if (absolute) {
    // The replayed rotations are to add up to the given angle.
    for (size_t i = 0; i + 1 < m_steps.size(); ++i)
      if (m_steps[i].kind == kRotate) step->angle -= m_steps[i].angle;
  }
}

void PKAutoScan::RecordCentre(const KxPointD& position, int merge) {
  if (_TRANSFORM_ITEM* step =
          MergeOrAppend(kCentre, merge, true, [&](_TRANSFORM_ITEM& last) { last.centre = position; }))
    step->centre = position;
}

void PKAutoScan::RecordTransform(const KxPointD offsets[4], int merge, int replace) {
  auto absorb = [&](_TRANSFORM_ITEM& last) {
    for (int i = 0; i < 4; ++i) {
      if (replace)
        last.cornerOffsets[i] = offsets[i];
      else
        last.cornerOffsets[i].x += offsets[i].x, last.cornerOffsets[i].y += offsets[i].y;
    }
  };
  if (_TRANSFORM_ITEM* step = MergeOrAppend(kCorners, merge, true, absorb))
    for (int i = 0; i < 4; ++i) step->cornerOffsets[i] = offsets[i];
}

void PKAutoScan::RecordStart() {
  _TRANSFORM_ITEM step;
  step.kind = kStart;
  m_steps.push_back(step);
  m_mergeAllowed = 0;
}

void PKAutoScan::RecordFit(uint32_t fitFlags, int keepAspect) {
  _TRANSFORM_ITEM step;
  step.kind = kFit;
  step.fitFlags = fitFlags;
  step.keepAspect = keepAspect;
  m_steps.push_back(step);
  m_mergeAllowed = 0;
}

void PKAutoScan::RecordMoveScale(const KxPointD& move, double scaleX, double scaleY, int anchor) {
  _TRANSFORM_ITEM step;
  step.kind = kMoveScale;
  step.move = move;
  step.scale = KxPointD(scaleX, scaleY);
  step.anchor = anchor;
  m_steps.push_back(step);
  m_mergeAllowed = 0;
}

void PKAutoScan::RecordScaleValue(int value) {
  _TRANSFORM_ITEM step;
  step.kind = kScaleValue;
  step.scaleValue = value;
  m_steps.push_back(step);
  m_mergeAllowed = 0;
}

void PKAutoScan::KeepFromLastStart() {
  for (size_t i = m_steps.size(); i-- > 0;) {
    const int32_t k = m_steps[i].kind;
    if (k == kStart || k == kFit || k == kMoveScale || k == kScaleValue) {
      m_steps.erase(m_steps.begin(), m_steps.begin() + (ptrdiff_t)i);
      return;
    }
  }
}

void PKAutoScan::GetTransformStep(int index, _ADJUSTPARAM& out) const {
  if (index < 0 || index >= kSlotCount) kxThrowError(KXERR_INVALID_PARAMETER);
  const PKAutoScanSlot& s = m_slots[index];
  _ADJUSTPARAM r;
  int32_t* const ints1[6] = {&r.brightness, &r.contrast, &r.reserved1, &r.threshold, &r.levelsCount, &r.reserved2};
  for (int i = 0; i < 6; ++i) *ints1[i] = s.ints1[i];
  std::copy(std::begin(s.doubles1), std::end(s.doubles1), r.levelInput);
  std::copy(s.ints2, s.ints2 + 3, r.levelOutput);
  r.reserved3 = s.ints2[3];
  r.reserved4 = s.double2;
  std::copy(std::begin(s.ints3), std::end(s.ints3), r.reserved5);
  r.spare = s.unstored1;
  r.pointCount = s.int4;
  for (int i = 0; i < 32; ++i) r.points[i] = {s.points[i][0], s.points[i][1]};
  std::copy(std::begin(s.table), std::end(s.table), r.curve);
  std::copy(std::begin(s.unstored2), std::end(s.unstored2), r.spareTail);
  out = r;
}

int PKAutoScan::HasFitStep() const {
  for (const _TRANSFORM_ITEM& s : m_steps)
    if (s.kind == kFit) return 1;
  return 0;
}

// ---- Replaying --------------------------------------------------------------

void PKAutoScan::ApplyTransforms(PKTransform& transform, PKPageDocument& page, double width, double height,
                                 double transformerScale) {
  // The scan's steps replay as the recorded transform's do; its settings
  // file numbers the kinds without the two flips.
  using Record = PKCommandSettingsDataTransform;
  static constexpr int32_t kReplayKind[] = {Record::kMove,  Record::kRotate,   Record::kScale,
                                            Record::kStart, Record::kCentre,   Record::kCorners,
                                            Record::kFit,   Record::kMoveScale, Record::kScaleValue,
                                            Record::kScaleRotated};
  std::vector<Record::_TRANSFORM_ITEM> steps;
  steps.reserve(m_steps.size());
  for (const _TRANSFORM_ITEM& s : m_steps) {
    Record::_TRANSFORM_ITEM item;
    item.kind = s.kind >= 0 && s.kind < (int32_t)std::size(kReplayKind) ? kReplayKind[s.kind] : -1;
    item.anchor = s.anchor;
    item.centre = s.centre;
    item.move = s.move;
    item.angle = s.angle;
    item.scale = s.scale;
    for (int i = 0; i < 4; ++i) item.cornerOffsets[i] = s.cornerOffsets[i];
    item.fitFlags = s.fitFlags;
    item.keepAspect = s.keepAspect;
    item.scaleValue = s.scaleValue;
    steps.push_back(item);
  }
  const int which = !page.GetPageInfo()->IsSpread() && !m_host->IsRightStoryPage(m_nextPage) ? 0 : 1;
  Record::ReplayStepList(steps, transform, page, width, height, transformerScale, [which](uint32_t) { return which; });
}

// ---- Scanning ----------------------------------------------------------------

void PKAutoScan::Fail() {
  PKScanFlags& f = m_host->GetScanFlags();
  f.playbackWait = 0;
  f.stop = 1;
}

void PKAutoScan::EndRun() {
  PKScanFlags& f = m_host->GetScanFlags();
  f.playbackWait = 0;
  f.stop = 0;
  m_running = 0;
  m_recording = 0;
  m_host->SetModal(0);
}

int PKAutoScan::MakeRoomForNextPage() {
  const int count = m_host->GetStoryPageCount();
  if (m_nextPage <= count) return 1;
  if (m_nextPage > kMaxPage) {
    m_host->Alert(kAlertPageLimit, "Quillpage Max", "99");
    return 0;
  }
  m_host->AppendStoryPages(m_nextPage - count);
  m_host->RepaintStory();
  return 1;
}

int PKAutoScan::Run(HWND storyWindow) {
  m_storyWindow = storyWindow;
  if (m_host->IsStoryExtraPage()) return 0;
  KxString storyName;
  if (m_host->IsStoryReadOnly(storyName)) {
    m_host->Alert(kAlertReadOnly, storyName.GetStr(), nullptr);
    return 0;
  }
  if (m_host->IsAnyStoryPageOpen()) {
    m_host->Alert(kAlertPageOpen, nullptr, nullptr);
    return 0;
  }
  m_nextPage = std::clamp(m_host->GetSidesBeforeSelection() + 1, 1, kMaxPage);
  m_running = 1;
  m_host->SetModal(1);
  PKScanFlags& f = m_host->GetScanFlags();
  try {
    for (;;) {
      if (!m_host->RunScanDialog(*this, m_host->GetStoryPageCount() + 2)) {
        EndRun();
        return 1;
      }
      const size_t stepsBefore = m_steps.size();
      if (!MakeRoomForNextPage()) {
        EndRun();
        return 0;
      }
      m_recording = 1;
      if (m_pageOpen) {
        // The first page is set up by the user in a page window of its own.
        HWND page = m_host->OpenPageWindow(m_nextPage);
        if (!page) {
          EndRun();
          return 0;
        }
        if (!m_host->StartScanner(page)) {
          m_host->ClosePageWindow(page, 0);
          EndRun();
          return 0;
        }
        f.playbackWait = 1;
        m_host->RunWhile(&f.playbackWait);
        if (f.stop) {
          // A cancelled first page leaves the recording as it was before it.
          m_host->ClosePageWindow(page, 0);
          m_steps.resize(stepsBefore);
          EndRun();
          return 0;
        }
        m_host->ClosePageWindow(page, 1);
        m_host->RepaintStory();
        AdvancePage();
      }
      if (!RunScanner(storyWindow)) {
        EndRun();
        return 0;
      }
    }
  } catch (...) {
    EndRun();
    throw;
  }
}

void PKAutoScan::AdvancePage() {
  const int next = m_nextPage + (m_pageKind != 0 ? 2 : 1);
  if (next <= kMaxPage) m_nextPage = next;
}

int PKAutoScan::RunScanner(HWND notify) {
  PKScanFlags& f = m_host->GetScanFlags();
  m_recording = 0;
  // Each scanner run brings at least one page or ends the loop, and no story
  // takes more than kMaxPage pages, so the restarts are bounded.
  for (int runs = 0; runs <= kMaxPage; ++runs) {
    f.scanCancelled = 0;
    if (!m_host->StartScanner(notify)) {
      f.playbackWait = 0;
      f.stop = 0;
      m_running = 0;
      return 0;
    }
    f.playbackWait = 1;
    m_host->RunWhile(&f.playbackWait);
    if (f.stop) {
      // A page that could not be made stops the run; the scanner, which may
      // still hold sheets, is closed with it.
      m_host->CloseScanner();
      f.stop = 0;
      f.playbackWait = 0;
      m_running = 0;
      return 0;
    }
    // A run that ended without a page (the device failed or was cancelled)
    // is not started again, or a failing scanner would restart for ever.
    if (f.scanCancelled) {
      f.scanCancelled = 0;
      return 1;
    }
    if (m_host->GetCloseOnScan() != 1 || m_host->IsAbortKeyDown()) return 1;
  }
  return 1;
}

void PKAutoScan::OnScannedImage(KxVOffscreen* image, int firstPage) {
  struct Owned {
    KxVOffscreen* p;
    ~Owned() {
      if (p) KxVOffscreen::DeleteOffscreen(p);
    }
  } owned{image};
  if (!image) return;
  try {
    if (firstPage) {
      PKPageDocument* page = m_host->GetActivePage();
      if (!page) {
        Fail();
        return;
      }
      PKScanImport::ImportAsLayer(*page, *image, m_layerName.GetStr());
      // The image stays where the import put it: the first page's setup is
      // done, and the scan run saves the page and goes on.
      m_host->GetScanFlags().playbackWait = 0;
      return;
    }
    if (!MakeRoomForNextPage()) {
      m_host->CloseScanner();
      Fail();
      return;
    }
    KxFilePath page;
    if (!m_host->GetPageFile(m_nextPage, page)) {
      Fail();
      return;
    }
    // The page is opened, given the image and saved in place: a failure
    // leaves the page as it was and the pages made before it.
    PKScanImport::ImportIntoPageFile(page, *image, m_layerName.GetStr());
    m_host->RepaintStory();
    AdvancePage();
  } catch (const KxException& e) {
    Fail();
    KxAlert alert = e.GetAlert();
    if (e.GetErrorCode() != KXERR_USER_ABORT) alert.doAlert(nullptr);
  } catch (const std::bad_alloc&) {
    Fail();
    KxAlert alert;
    alert.SetAlertID(KXALERT_FROM_CODE, KXERR_OUT_OF_MEMORY);
    alert.doAlert(nullptr);
  }
}

}  // namespace PKTOOL
