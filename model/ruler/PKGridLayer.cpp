/*
 * Keeps a grid's interval and divisions and carries them between setup, the undo step, the file
 * and a copy. The origin has no field of its own: it is the position kept by the base layer, so
 * code that moves the layer moves the grid. A settings change starts with BeginSettingsChange,
 * which stores the old values in m_pending, and ApplySettings then completes or drops that step.
 * Drawing takes its line step from ComputeLineStep, which passes the stored values on together
 * with m_resolution.
 */
#include "PKGridLayer.h"

#include <cmath>
#include <memory>

#include "KxArchive.h"
#include "PKDoItemGridLayerSetting.h"
#include "PKGridLines.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kSettingsHistoryText = 17054;  // "change layer settings"

// What a file may hold: an interval a page can show (a thousandth of a
// millimetre to a hundred metres) and a division count that halving thins
// quickly enough.
constexpr double kMinIntervalMm = 0.001, kMaxIntervalMm = 100000.0;
constexpr int32_t kMaxDivisions = 1000;

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

// A NaN interval fails the test against 0, so isfinite is needed only for infinity.
bool CanDraw(const KxLength& interval, int32_t divisions) {
  const double mm = Mm(interval);
  return divisions > 0 && mm > 0.0 && std::isfinite(mm);
}

}  // namespace

PKGridLayer::PKGridLayer() {
  m_typeCode = kLayerGrid;
  m_visible = 0;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_drawOwnImage = 1;
}

// Deletes a step that is still open. One handed to the page is no longer in m_pending, so it is
// not deleted twice.
PKGridLayer::~PKGridLayer() { delete m_pending; }

void PKGridLayer::Setup(const PKGridSetupInfo& info) {
  m_typeCode = kLayerGrid;
  m_interval = info.interval;
  m_divisions = info.divisions;
  if (m_pageInfo) m_resolution = m_pageInfo->GetBaseResolution();
  SetName(info.name.GetStr());
  SetPositionLengths(info.originX, info.originY);
}

KxLength PKGridLayer::GetOriginX() const {
  KxLength x, y;
  GetPositionLengths(x, y);
  return x;
}

KxLength PKGridLayer::GetOriginY() const {
  KxLength x, y;
  GetPositionLengths(x, y);
  return y;
}

void PKGridLayer::GetSettings(PKGridSettings& out) const {
  GetPositionLengths(out.originX, out.originY);
  out.interval = m_interval;
  out.divisions = m_divisions;
}

void PKGridLayer::SetSettings(const PKGridSettings& settings) {
  SetPositionLengths(settings.originX, settings.originY);
  m_interval = settings.interval;
  m_divisions = settings.divisions;
}

// Pixels become millimetres before the sum, since the stored origin may be in another unit: 300
// pixels at 600 per inch add 12.7 mm. The new origin is stored in millimetres.
void PKGridLayer::MoveBy(KxPoint offset) {
  const double high = GetBaseResolution();
  KxLength x, y;
  GetPositionLengths(x, y);
  const double dx = Mm(KxLength(offset.x, KxLength::kUnitPixel, high));
  const double dy = Mm(KxLength(offset.y, KxLength::kUnitPixel, high));
  SetPositionLengths(KxLength(Mm(x) + dx, KxLength::kUnitMillimeter, high),
                     KxLength(Mm(y) + dy, KxLength::kUnitMillimeter, high));
}

void PKGridLayer::DiscardSettingsUndo() {
  delete m_pending;
  m_pending = nullptr;
}

// A step left open by an earlier change is dropped first, so at most one is pending. The
// unique_ptr holds the new item until it is filled in.
void PKGridLayer::BeginSettingsChange() {
  DiscardSettingsUndo();
  auto item = std::make_unique<PKDoItemGridLayerSetting>();
  item->SetNameById(kSettingsHistoryText);
  PKGridSettings now;
  GetSettings(now);
  item->SetBefore(m_id, now);
  m_pending = item.release();
}

int PKGridLayer::ApplySettings(const PKGridApplyInfo& info) {
  // Tested before the first assignment, so a refused call leaves the origin as well as the
  // interval untouched.
  if (!CanDraw(info.interval, info.divisions)) return 0;
  if (info.moveOrigin == 1) SetPositionLengths(info.originX, info.originY);
  m_interval = info.interval;
  m_divisions = info.divisions;
  if (info.commit == 1) {
    PushModify();
    if (info.page && m_pending) {
      PKGridSettings now;
      GetSettings(now);
      m_pending->SetAfter(now);
      PKDoItemGridLayerSetting* item = m_pending;
      // Cleared before the hand-over because the page takes the item; a pointer kept here would be
      // deleted again by the destructor or the next BeginSettingsChange.
      m_pending = nullptr;
      info.page->AddSettingsUndoItem(item);
    }
  } else if (info.page) {
    DiscardSettingsUndo();
  }
  return 1;
}

int PKGridLayer::ComputeLineStep(double zoom, int unit, double& step, int32_t& divisions) const {
  return PKComputeGridLineStep(m_interval, m_divisions, m_resolution, zoom, unit, step, divisions);
}

void PKGridLayer::WriteClassData(KxArchive& ar) {
  ar.BeginSection();
  // A grid never set up has no settings to write.
  if (CanDraw(m_interval, m_divisions)) ar << m_interval << m_divisions;
  ar.EndSection();
}

void PKGridLayer::ReadClassData(KxArchive& ar) {
  ar.BeginSection();
  // A grid written without its settings (an empty section) is the page's
  // usual one, unless it already has settings of its own.
  if (ar.GetRemainingSectionSize() == 0) {
    if (!CanDraw(m_interval, m_divisions)) {
      m_interval = KxLength(10.0, KxLength::kUnitMillimeter, m_resolution);
      m_divisions = 4;
    }
  } else {
    KxLength interval;
    int32_t divisions = 0;
    ar >> interval >> divisions;
    const double mm = Mm(interval);
    // The range is written as a negated test so that a NaN interval is refused too. Locals hold
    // the values until then, and the fields change only after the test.
    if (!(mm >= kMinIntervalMm && mm <= kMaxIntervalMm) || divisions < 1 || divisions > kMaxDivisions)
      kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    m_interval = interval;
    m_divisions = divisions;
  }
  ar.EndSection();
}

PKLayer* PKGridLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  PKLayer* copy = PKLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  // The cast also covers a null copy. An open settings step is not passed on here, as m_pending
  // has a single owner.
  if (auto* grid = dynamic_cast<PKGridLayer*>(copy)) {
    grid->m_interval = m_interval;
    grid->m_divisions = m_divisions;
    grid->m_resolution = m_resolution;
  }
  return copy;
}

}  // namespace PKTOOL
