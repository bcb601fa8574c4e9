#include "PKTextLayer.h"

#include "KxArchive.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {

// Marks the text record at the start of the class data. Files written before
// the record existed start with the effect kind there, a small number.
constexpr uint32_t kTextRecordTag = 0x58544B50u;  // "PKTX" read little-endian

}  // namespace

PKTextLayer::PKTextLayer() {
  m_typeCode = kLayerText;
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_partCode = 113;
}

PKTextLayer::~PKTextLayer() = default;

int PKTextLayer::GetFrameWidth() const {
  PKTextMeasurer* measurer = pkServices().textMeasurer;
  return measurer ? measurer->GetFrameWidth(*this) : 0;
}

void PKTextLayer::WriteClassData(KxArchive& ar) {
  ar.BeginSection();
  ar << kTextRecordTag;
  ar.BeginSection();
  ar << m_text << m_direction << m_textKind;
  ar << static_cast<int32_t>(m_textBounds.left) << static_cast<int32_t>(m_textBounds.top)
     << static_cast<int32_t>(m_textBounds.right) << static_cast<int32_t>(m_textBounds.bottom);
  ar.EndSection();
  WriteEffectLineData(ar);
  ar.EndSection();
}

void PKTextLayer::ReadClassData(KxArchive& ar) {
  ar.BeginSection();
  const uint32_t start = ar.GetPosition();
  uint32_t tag = 0;
  if (ar.GetRemainingSectionSize() >= sizeof tag) ar >> tag;
  if (tag == kTextRecordTag) {
    // Fields missing at the end of the record keep their defaults; bytes after
    // the known ones (a later version's) are passed over with the section.
    KxString text;
    int32_t direction = 0, kind = 0, l = 0, t = 0, r = 0, b = 0;
    ar.BeginSection();
    ar >> text;
    if (ar.GetRemainingSectionSize() >= 8) ar >> direction >> kind;
    if (ar.GetRemainingSectionSize() >= 16) ar >> l >> t >> r >> b;
    ar.EndSection();
    m_text = text;
    m_direction = direction;
    m_textKind = kind;
    m_textBounds = KxRect(l, t, r, b);
  } else {
    ar.Seek(static_cast<int>(start), 0);
  }
  ReadEffectLineData(ar);
  ar.EndSection();
}

void PKTextLayer::CopyTextTo(PKTextLayer& copy) const {
  copy.m_text = m_text;
  copy.m_direction = m_direction;
  copy.m_textKind = m_textKind;
  copy.m_textBounds = m_textBounds;
}

PKLayer* PKTextLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  PKLayer* copy = PKBitmapLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  if (copy && copy->GetTypeCode() == m_typeCode) CopyTextTo(static_cast<PKTextLayer&>(*copy));
  return copy;
}

}  // namespace PKTOOL
