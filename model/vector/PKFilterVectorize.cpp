#include "PKFilterVectorize.h"

#include <cmath>

#include "KxVOffscreen.h"
#include "PKLayer.h"
#include "PKVector.h"
#include "PKVectorDataBase.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kBlackStroke = 0xFF000000u;
constexpr uint32_t kWhiteStroke = 0xFFFFFFFFu;
constexpr uint32_t kClearStroke = 0x00FFFFFFu;

}  // namespace

PKFilterVectorize::PKFilterVectorize(PKPageViewBase* view) : m_view(view) {}

PKFilterVectorize::~PKFilterVectorize() { FreeDataBases(); }

void PKFilterVectorize::FreeDataBases() {
  for (auto& db : m_dataBases) db->Terminate();
  m_dataBases.clear();
}

int PKFilterVectorize::BeginStrokes(PKLayer* target, uint8_t colorValue, int maxWidth, int correction) {
  m_target = target;
  m_vector = target ? dynamic_cast<PKVector*>(target->GetVectorData()) : nullptr;
  if (!m_vector) return 0;
  m_header = _VSTROKEHEADER{};
  if (colorValue == KxVOffscreen::cbTransmit2Bit) {
    // A transparent stroke takes away what lies under it.
    m_header.color = kClearStroke;
    m_header.drawFlags = kVDrawWidthPressure | kVDrawErase;
  } else {
    m_header.color = colorValue == KxVOffscreen::cbWhite2Bit ? kWhiteStroke : kBlackStroke;
    m_header.drawFlags = kVDrawWidthPressure;
  }
  m_header.pen.tipRatio = 1.0f;
  m_header.pen.tipShape = 0;
  m_tolerance = float(correction) * float(correction) * 0.0725f;
  SetStrokeWidth(maxWidth);
  FreeDataBases();
  auto db = std::make_unique<PKVectorDataBase>();
  db->SetLayer(target);
  db->Initialize();
  db->Search().Initialize(m_vector->DataBase().Search().GetArea());
  m_dataBases.push_back(std::move(db));
  return int(m_dataBases.size());
}

void PKFilterVectorize::SetStrokeWidth(int pixels) {
  m_maxWidth = pixels;
  const double resolution = m_target ? m_target->GetResolution() : 0.0;
  // The pen keeps its radius. Half a pixel is not dropped, so a line one
  // pixel wide keeps its width.
  m_header.pen.tipSize = resolution > 0 ? float(std::max(0, pixels) / 2.0 / resolution * kVectorUnitsPerInch) : 0.0f;
}

void PKFilterVectorize::BeginStroke(const KxPoint& p) {
  m_points.clear();
  m_inStroke = m_vector != nullptr;
  AddStrokePoint(p);
}

void PKFilterVectorize::AddStrokePoint(const KxPoint& p) {
  if (!m_inStroke) return;
  PKVectorBase units;
  units.SetLayer(m_target);
  const KxPoint v = units.PixelToVectorPoint(p);
  if (m_points.empty() || m_points.back() != v) m_points.push_back(v);
}

void PKFilterVectorize::EndStroke(const KxPoint& p) {
  if (!m_inStroke) return;
  AddStrokePoint(p);
  m_inStroke = false;
  if (m_points.empty()) return;
  if (m_points.size() == 1) {
    // A dot: one pixel along x.
    PKVectorBase units;
    units.SetLayer(m_target);
    const KxPoint a = m_points[0];
    const int step = std::max(1, units.PixelToVectorRect(KxRect(0, 0, 1, 1)).Width());
    m_points.push_back(KxPoint(a.x + step, a.y));
  }
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> pressures;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const KxPoint a = m_points[i], b = m_points[i + 1];
    const float length = float(std::hypot(double(b.x) - a.x, double(b.y) - a.y));
    _VCURVE piece{a.x, a.y, (a.x + b.x) / 2, (a.y + b.y) / 2, b.x, b.y, length, int32_t(pressures.size()), 2,
                  int32_t(i)};
    pieces.push_back(piece);
    pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, 0.0f});
    pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, length});
  }
  m_points.clear();
  if (PKVectorDataBase* db = GetDataBaseWithRoom())
    db->AddStroke(pieces.data(), int(pieces.size()), pressures.data(), int(pressures.size()), m_header);
}

PKVectorDataBase* PKFilterVectorize::GetDataBaseWithRoom() {
  if (m_dataBases.empty()) return nullptr;
  PKVectorDataBase* last = m_dataBases.back().get();
  if (last->Store().CheckCapacity(false, 4)) return last;
  auto db = std::make_unique<PKVectorDataBase>();
  db->SetLayer(m_target);
  db->Initialize();
  db->Search().Initialize(last->Search().GetArea());
  m_dataBases.push_back(std::move(db));
  return m_dataBases.back().get();
}

int PKFilterVectorize::CountPendingStrokes() const {
  int n = 0;
  for (const auto& db : m_dataBases)
    for (int s = db->Store().GetFirstStroke(); s != 0; s = db->Store().NextStroke(s)) ++n;
  return n;
}

int PKFilterVectorize::VectorizeOffscreen(KxVOffscreen* image) {
  if (!m_vector) {
    FreeDataBases();
    return 0;
  }
  int inserted = 0;
  PKVectorDataBase& layerStrokes = m_vector->DataBase();
  bool full = false;
  for (const auto& db : m_dataBases) {
    const PKVectorPacket& store = db->Store();
    for (int s = store.GetFirstStroke(); s != 0 && !full; s = store.NextStroke(s)) {
      if (!layerStrokes.Store().CheckCapacity(false, 4)) {
        full = true;
        break;
      }
      if (layerStrokes.ImportStroke(store, s, true)) ++inserted;
    }
  }
  FreeDataBases();
  KxVOffscreen* picture = image ? image : m_target->GetImage();
  if (picture && inserted > 0) {
    _VDRAWREQUEST request = m_vector->InitDrawRequest(m_target->GetPosition(),
                                                      KxRect(0, 0, picture->GetWidth(), picture->GetHeight()),
                                                      nullptr, 1, false);
    m_vector->Draw(picture, request);
  }
  return inserted;
}

}  // namespace PKTOOL
