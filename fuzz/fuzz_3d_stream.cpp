// The "JM3D" streams: the bytes read as a layer's 3D data, as scene and
// object settings files and as one object's full record. What a layer read
// is projected, written again and read back, which must succeed.
#include <cstdlib>

#include "FuzzSupport.h"
#include "JM3DStream.h"
#include "KxException.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    JM3DScene scene;
    tagRENDERSETTINGS settings;
    if (ReadLayer3DStream(scene, settings, data, size) == 0) {
      scene.SetViewSize(64, 48, 1);
      scene.ComputeBounds();
      uint32_t written = 0;
      HGLOBAL block = WriteLayer3DStream(scene, settings, written);
      if (block == nullptr) std::abort();
      const std::vector<uint8_t> bytes = JM3DBlockBytes(block, written);
      JM3DFreeBlock(block);
      JM3DScene again;
      tagRENDERSETTINGS againSettings;
      if (ReadLayer3DStream(again, againSettings, bytes.data(), bytes.size()) != 0) std::abort();
      if (again.ObjectCount() != scene.ObjectCount()) std::abort();
    }
  } catch (const KxException&) {
  }
  try {
    JM3DScene scene;
    tagRENDERSETTINGS settings;
    JM3DSceneItemList items;
    ReadSceneSettingsStream(scene, settings, data, size, items);
    JM3DSceneItemList objects;
    ReadObjectSettingsStream(scene, data, size, objects);
  } catch (const KxException&) {
  }
  try {
    JM3DObject object;
    JM3DObject::ReadFromStream(object, data, size);
    object.RebuildFaceData();
    object.BuildOffsetVertices(0.5);
  } catch (const KxException&) {
  }
  return 0;
}
