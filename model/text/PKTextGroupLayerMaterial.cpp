// A balloon design's frame settings (line width, colours, text area, name)
// set in the register-balloon dialog as one undo step, then offered to the
// material palette.
#include <cstring>
#include <memory>

#include "PKDoItem.h"
#include "PKLayerArray.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKTextGroupLayer.h"
#include "win32/codepage.h"

namespace PKTOOL {

namespace {

int Trunc(double v) { return pkTruncToInt(v); }

// Copies text into a field of size bytes (terminator included), cut before
// a character that would not fit whole.
void CopyWholeCharacters(char* field, size_t size, const char* text) {
  // One byte of the field stays reserved for the terminator. With size 4 and a text of "AB" plus a
  // two-byte character, used is 2, and 2 + 2 exceeds 3, so the field ends as "AB".
  size_t used = 0;
  for (size_t i = 0; text && text[i];) {
    // A lead byte standing right before the terminator counts as one byte, so the index can't step
    // over the end of the text.
    const size_t length = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    if (used + length > size - 1) break;
    std::memcpy(field + used, text + i, length);
    used += length;
    i += length;
  }
  field[used] = '\0';
}

}  // namespace

// Expresses the layer in base-resolution pixels and millimetres, so the record doesn't depend on
// this layer's own resolution. ApplyMaterialSettings is the way back for line width, colours, text
// area and name; the frame rectangle and frame kind are not read back.
void PKTextGroupLayer::FillMaterialSettings(BalloonMaterialSettings& out) const {
  out = BalloonMaterialSettings();
  out.reserved = 0;
  const double res = m_resolution;
  const double base = BaseRes();
  const double high = HighRes();
  const KxRect g = GetLayerRect();
  // Without both resolutions there is no scale, and the two rectangles keep the values of a fresh
  // record.
  if (res > 0.0 && high > 0.0) {
    // The position is scaled from HighRes and the rectangle from the layer resolution. With high
    // 1200, res 600 and base 300, position 100 gives 25 and a left edge of 601 gives 300, so the
    // frame starts at 325.
    const int px = Trunc(m_position.x / high * base), py = Trunc(m_position.y / high * base);
    out.frameRect = KxRect(Trunc(g.left * (1.0 / res) * base) + px, Trunc(g.top * (1.0 / res) * base) + py,
                           Trunc(g.right * (1.0 / res) * base) + px, Trunc(g.bottom * (1.0 / res) * base) + py);
    out.textArea = KxRect(Trunc(m_textArea.left * (1.0 / res) * base), Trunc(m_textArea.top * (1.0 / res) * base),
                          Trunc(m_textArea.right * (1.0 / res) * base), Trunc(m_textArea.bottom * (1.0 / res) * base));
  }
  const bool ruler = GetFrameKind() == kRulerFrame;
  out.frameKind = ruler ? int32_t(kRulerFrame) : 1;
  // Cleared only when a ruler frame holds at least one closed object; a frame of another kind
  // keeps 1.
  out.tailsUnavailable = 1;
  if (auto* frame = ruler ? dynamic_cast<PKRulerLayer*>(GetFrameLayer(0)) : nullptr) {
    for (int i = 0; i < frame->GetObjectCount(); ++i)
      if (PKRulerObject* o = frame->GetObjectAt(i); o && o->IsClosed()) out.tailsUnavailable = 0;
  }
  out.lineWidth = m_lineWidth.GetAs(KxLength::kUnitMillimeter);
  out.outlineColour = m_outlineColour;
  out.fillEnabled = IsFilled();
  out.fillColour = m_fillColour;
  CopyWholeCharacters(out.name, sizeof out.name, m_name.GetStr());
}

void PKTextGroupLayer::ApplyMaterialSettings(const BalloonMaterialSettings& record) {
  const double base = BaseRes();
  m_lineWidth.Set(record.lineWidth, KxLength::kUnitMillimeter, base);
  m_outlineColour = record.outlineColour;
  m_fillColour = record.fillColour;
  const double res = m_resolution;
  // An unknown base resolution leaves the present text area alone. With base 300 and res 600, an
  // edge at 150 becomes 300 layer pixels.
  if (base > 0.0)
    m_textArea = KxRect(Trunc(record.textArea.left / base * res), Trunc(record.textArea.top / base * res),
                        Trunc(record.textArea.right / base * res), Trunc(record.textArea.bottom / base * res));
  char name[sizeof record.name];
  CopyWholeCharacters(name, sizeof name, record.name);
  m_name = name;
}

// Returns 2 on every path, so a caller can't tell a confirmed dialog from a cancelled one.
int PKTextGroupLayer::EditFrameSettings(PKPageDocument* document) {
  if (FindLastTextLayer()) return 2;
  PKBalloonHost* host = pkBalloonHost();
  if (!host) return 2;
  PKLayerArray* array = nullptr;
  // The undo item is begun before any setting changes. Until it is released to CommitLayerEdit,
  // the unique_ptr deletes it on every way out.
  std::unique_ptr<PKDoItem> item(host->BeginLayerEdit(this, document, &array));
  BalloonMaterialSettings record;
  FillMaterialSettings(record);
  if (host->RunMaterialDialog(document, this, record) != 1) {
    DropEditUndo();
    return 2;
  }
  ApplyMaterialSettings(record);
  // A ruler frame has its own rendering, which must take the new width and colours before the
  // balloon image is rebuilt.
  if (GetFrameKind() == kRulerFrame)
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(GetFrameLayer(0)))
      ruler->RenderImageWith(0, 0, m_lineWidth, m_outlineColour, m_fillColour, 0);
  RebuildImage();
  host->UpdateActivePageViews(1, 1);
  host->OfferMaterialRegistration(this);
  if (item && array && document) host->CommitLayerEdit(item.release(), this, array, document);
  return 2;
}

}  // namespace PKTOOL
