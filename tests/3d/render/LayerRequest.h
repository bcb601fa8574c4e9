// The request of a 3D layer's render on a page at 600 dpi (derived resolutions 600, 300 and
// 150) in the tests' image pool, lit from the upper left, and the render settings it
// starts from: resolutions 150 and 300 in the list, the grid at the first.
#pragma once

#include "JM3DRenderSettings.h"
#include "JM3DRenderToLayers.h"
#include "KxVirtualMemory.h"

namespace test_scenes {

inline JM3DRenderToLayersRequest LayerRequest(PKTOOL::JM3DScene& scene, PKTOOL::tagRENDERSETTINGS& settings,
                                              int pageWidth, int pageHeight, KxVOffscreen* layerImage, int* dirty) {
  settings.resolutionList[0] = 150;
  settings.resolutionList[1] = 300;
  settings.gridResolutionIndex = 0;
  JM3DRenderToLayersRequest request;
  request.scene = &scene;
  request.settings = &settings;
  request.pageResolution = request.resolution1 = 600;
  request.resolution2 = 300;
  request.resolution3 = 150;
  request.pageWidth = pageWidth;
  request.pageHeight = pageHeight;
  request.memory = kxGetVirtualMemory();
  request.layerImage = layerImage;
  request.light[0] = -0.5, request.light[1] = 0.5, request.light[2] = -1;
  request.renderDirty = dirty;
  return request;
}

}  // namespace test_scenes
