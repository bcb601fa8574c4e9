#include "PKVectorStrokeCommit.h"

#include "KxVOffscreen.h"
#include "PKDrawTool.h"
#include "PKLayer.h"
#include "PKPageEditView.h"
#include "PKSelectArea.h"
#include "PKVector.h"
#include "PKVectorIntersect.h"
#include "PKVectorSimpleCurve.h"

namespace PKTOOL {

PKSelectArea* PKVectorStrokeCommit::ActiveSelection(PKSelectArea* selection) {
  KxRect area;
  if (!selection || !selection->GetAreaRect(0, &area) || area.IsRectEmpty()) return nullptr;
  return selection;
}

PKVectorStrokeCommit::PKVectorStrokeCommit(PKDrawTool& tool) : m_tool(tool) {
  m_layer = tool.GetCurrentLayer();
  m_vector = m_layer ? dynamic_cast<PKVector*>(m_layer->GetVectorData()) : nullptr;
  m_working.SetLayer(m_layer);
  m_working.Initialize();
  if (m_vector) m_working.Search().Initialize(m_vector->DataBase().Search().GetArea());
}

PKVectorStrokeCommit::~PKVectorStrokeCommit() { m_working.Terminate(); }

bool PKVectorStrokeCommit::AddCurve(const _VCURVE* pieces, int count, const _VVPRESSURE* entries,
                                    const _VSTROKEHEADER& header) {
  if (!m_vector || count <= 0) return false;
  PKVectorSimpleCurve curve;
  curve.Initialize();
  curve.Build(pieces, count, entries);
  return curve.AddToDataBase(&m_working, header) != 0;
}

bool PKVectorStrokeCommit::CutToLayer() {
  if (!m_vector) return false;
  KxRect layerRect;
  m_tool.GetCurrentLayerDrawRect(layerRect);
  PKVectorIntersect cut;
  cut.SetLayer(m_layer);
  KxRect out;
  cut.RunInRect(m_working, m_vector->PixelToVectorRect(layerRect), out, PKVectorIntersect::kCut);
  if (!cut.CopyResultTo(m_working)) return false;
  if (PKSelectArea* selection = ActiveSelection(m_tool.GetSelectArea())) {
    PKVectorIntersect bySelection;
    bySelection.SetLayer(m_layer);
    // A selection that limits nothing keeps the first cut.
    if (bySelection.RunInSelection(m_working, selection, out, PKVectorIntersect::kCut) &&
        !bySelection.CopyResultTo(m_working))
      return false;
  }
  return !WorkingBounds().IsRectEmpty();
}

KxRect PKVectorStrokeCommit::WorkingBounds() const {
  KxRect out;
  const PKVectorPacket& st = m_working.Store();
  for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) {
    const int32_t* b = st.StrokeAt(s).bounds;
    pkUniteRect(out, KxRect(b[0], b[1], b[2], b[3]));
  }
  return out;
}

void PKVectorStrokeCommit::Import(KxTArray<int>& added) {
  if (!m_vector) return;
  const PKVectorPacket& st = m_working.Store();
  for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s))
    if (int made = m_vector->DataBase().ImportStroke(st, s, true)) added.Add(made);
}

KxRect PKVectorStrokeCommit::ToPixels(const KxRect& vectorArea) const {
  if (!m_vector || vectorArea.IsRectEmpty()) return KxRect();
  KxRect pixels = m_vector->VectorToPixelRect(vectorArea);
  pixels.InflateRect(1, 1);
  return pixels;
}

void PKVectorStrokeCommit::Redraw(const KxRect& vectorArea) {
  const KxRect pixels = ToPixels(vectorArea);
  if (pixels.IsRectEmpty()) return;
  // The layer's picture is the drawing of its strokes.
  if (KxVOffscreen* image = m_layer->GetImage()) {
    _VDRAWREQUEST request;
    request.clip = pixels;
    request.origin = m_layer->GetPosition();
    request.resolution = m_layer->GetBaseResolution();
    request.clearFirst = 1;
    m_vector->Draw(image, request);
  }
  if (PKPageEditView* v = m_tool.GetView()) m_tool.RedrawRect(v->LayerToPageRect(pixels, m_layer));
}

}  // namespace PKTOOL
