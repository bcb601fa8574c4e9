#include "PKSelectAreaTransformHost.h"

#include <memory>

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKCommandTransform.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKTransform.h"

namespace PKTOOL {

PKSelectAreaTransformHost::PKSelectAreaTransformHost() = default;

PKSelectAreaTransformHost::~PKSelectAreaTransformHost() = default;

PKTransformFrame* PKSelectAreaTransformHost::GetPendingTransform(PKPageDocument* page) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area && area->transformState == 1 ? area->GetTransform() : nullptr;
  m_page = transform ? page : nullptr;
  m_frame.Attach(transform);
  return transform ? &m_frame : nullptr;
}

PKSelectArea* PKSelectAreaTransformHost::PendingArea() const {
  PKSelectArea* area = m_page ? m_page->GetSelectArea() : nullptr;
  // The frame may outlive the transform it was handed out for.
  if (!area || area->transformState != 1 || !area->GetTransform() || area->GetTransform() != m_frame.GetTransform())
    return nullptr;
  return area;
}

void PKSelectAreaTransformHost::Render(KxRect& redrawRect) {
  if (PendingArea()) pkRenderSelectionTransform(m_page, redrawRect);
}

void PKSelectAreaTransformHost::RenderPreview(PKPageEditView*, PKTransformFrame*, KxRect& redrawRect) {
  Render(redrawRect);
}

void PKSelectAreaTransformHost::End(int commit) {
  PKSelectArea* area = PendingArea();
  m_frame.Attach(nullptr);
  m_page = nullptr;
  if (area) area->EndTemporary(commit);
}

void PKSelectAreaTransformHost::CommitContent(PKPageEditView*) {
  // A keyboard step moves the frame without rendering: the content follows it here.
  KxRect ignored;
  Render(ignored);
  End(1);
}

void PKSelectAreaTransformHost::CancelContent(PKPageEditView*) { End(0); }

void PKSelectAreaTransformHost::RecordTransformCommand(const std::vector<_TRANSFORM_ITEM>& steps) {
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  using Item = PKCommandSettingsDataTransform::_TRANSFORM_ITEM;
  std::vector<Item> items;
  items.reserve(steps.size());
  for (const _TRANSFORM_ITEM& s : steps) {
    Item item;
    item.kind = s.kind;
    item.anchor = s.anchor;
    item.centre = KxPointD(s.centreX, s.centreY);
    item.move = KxPointD(s.moveX, s.moveY);
    item.angle = s.angle;
    item.scale = KxPointD(s.scaleX, s.scaleY);
    for (int i = 0; i < 4; ++i) item.cornerOffsets[i] = KxPointD(s.corners[i][0], s.corners[i][1]);
    item.fitFlags = static_cast<uint32_t>(s.fitFlags);
    item.keepAspect = s.keepAspect;
    item.scaleValue = s.scaleValue;
    items.push_back(item);
  }
  auto command = std::make_unique<PKCommandTransform>();
  command->CreateSettingsRecord();
  static_cast<PKCommandSettingsDataTransform*>(command->GetSettings())->AppendSteps(items);
  // The palette owns a step it took.
  if (palette->RecordCommand(command.get())) command.release();
}

}  // namespace PKTOOL
