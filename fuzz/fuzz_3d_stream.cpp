// The "JM3D" streams: the bytes read as a layer's 3D data, as scene and
// object settings files and as one object's full record. What a layer read
// is projected, written again and read back, which must succeed.
#include <cstdlib>

#include "FuzzSeeds.h"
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

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// The 3D streams of a small scene.
void ThreeDStreamSeeds() {
  JM3DScene scene;
  JM3DObject* body = scene.CreateObject();
  body->SetName("body");
  for (JM3DVector v : {JM3DVector{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) body->AddVertex(v);
  JM3DFace face;
  face.vertex[1] = 1;
  face.vertex[2] = 2;
  body->AddFace(face);
  body->m_fileIndex = scene.AddFileName("/models/body.obj");
  body->AddKeyFrame(0);
  JM3DObject* part = scene.CreateObject();
  part->SetName("part");
  part->m_parent = body;
  body->AddChild(part);
  tagRENDERSETTINGS settings;
  uint32_t size = 0;
  auto seed = [&](const char* name, HGLOBAL block) {
    Seed("fuzz_3d_stream", name, JM3DBlockBytes(block, size));
    JM3DFreeBlock(block);
  };
  seed("layer", WriteLayer3DStream(scene, settings, size));
  seed("scene-settings", WriteSceneSettingsStream(scene, settings, size));
  seed("object-settings", WriteObjectSettingsStream(scene, *body, size));
  seed("object", JM3DObject::WriteToStream(*body, size));
}

}  // namespace

PK_FUZZ_SEEDS(ThreeDStreamSeeds)
