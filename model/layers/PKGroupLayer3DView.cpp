// The 3D view bound to a 3D group while its property page is open.
#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "PKGroupLayer.h"
#include "PKPageInfo.h"

namespace PKTOOL {

namespace {

// Binds a 3D view to a group layer and records the model it shows. Set3DModelData fills the record
// that Start3DRender later reads when it hands the view the group's image to draw into, the page
// size and the model. Start3DRender takes over the view it is given: it deletes it on failure and
// keeps it in m_3dView on success.
constexpr uint32_t kAlertCannotStart = 2122;
constexpr uint32_t kAlertDataFailed = 7762;

void Alert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

}  // namespace

void PKGroupLayer::Set3DModelData(const char* modelPath, uint32_t size, const void* data) {
  m_infoFlags |= kInfo3D;
  m_info3D.offsetX = 0;
  m_info3D.offsetY = 0;
  m_info3D.modelPath = modelPath ? modelPath : "";
  if (size > 0 && data) m_info3D.SetData(size, data);
  else m_info3D.Clear();
}

PK3DLayerView* PKGroupLayer::Start3DRender(PK3DLayerView* view, int pageLayerCount) {
  m_info3D.renderArea = KxRect();
  m_3dView = nullptr;
  if (!view) return nullptr;
  KxVOffscreen* image = GetImage();
  if (!image || !m_pageInfo) {
    Alert(kAlertCannotStart);
    delete view;
    return nullptr;
  }
  view->SetRenderTargets(image->GetVirtualMemory(), image, nullptr);
  view->SetLayerRoom(9999 - pageLayerCount);
  const double resolution = m_pageInfo->GetBaseResolution();
  view->SetPageInfo(m_pageInfo->GetPageWidth().GetAsPixel(resolution), m_pageInfo->GetPageHeight().GetAsPixel(resolution),
                    resolution, m_info3D.modelPath.GetStr());
  // A record without data skips loading, and the view starts with the model path alone.
  if (m_info3D.GetDataSize() > 0 && !view->LoadLayerData(m_info3D.GetData(), m_info3D.GetDataSize())) {
    Alert(kAlertDataFailed);
    delete view;
    return nullptr;
  }
  view->SetInitialPage(0);
  view->SetWorkingLayer(this);
  m_3dView = view;
  return view;
}

}  // namespace PKTOOL
