/*
 * Copies the whole guide list on both sides of a change and puts one copy back on undo or redo.
 */
#include "PKDoItemGuide.h"

#include "PKPageDocument.h"

namespace PKTOOL {

namespace {
// Order counts, and so does the selected flag: selecting a guide alone makes the lists differ.
bool Same(const std::vector<PKGuide>& a, const std::vector<PKGuide>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].orientation != b[i].orientation || a[i].selected != b[i].selected) {
      return false;
    }
  }
  return true;
}
}  // namespace

void PKDoItemGuide::SaveBefore(const PKGuideLayer& layer) {
  m_layerId = layer.GetId();
  m_before = layer.GetGuides();
}

int PKDoItemGuide::SaveAfter(const PKGuideLayer& layer) {
  m_after = layer.GetGuides();
  return Same(m_before, m_after) ? 0 : 1;
}

int PKDoItemGuide::Restore(const std::vector<PKGuide>& guides) {
  // Looked up by id at each run; a layer that is gone or is no guide layer gives 0.
  auto* layer = dynamic_cast<PKGuideLayer*>(m_doc ? m_doc->GetLayers().FindById(m_layerId) : nullptr);
  if (!layer) return 0;
  layer->SetGuides(guides);
  layer->PushModify();
  return 1;
}

int PKDoItemGuide::Undo(PKEditContext*) { return Restore(m_before); }
int PKDoItemGuide::Redo(PKEditContext*) { return Restore(m_after); }
}  // namespace PKTOOL
