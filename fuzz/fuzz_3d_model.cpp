// The model readers: the first byte picks the kind (DXF, LightWave object,
// Wavefront object, block text), the rest is the file. A LightWave scene is
// read as text too. What a reader brings in is projected.
#include <string>

#include "FuzzSupport.h"
#include "JM3DImport.h"
#include "PK3DLWSImporter.h"

using namespace PKTOOL;

// The import library loses memory on some malformed files inside its own
// readers (its Wavefront reader's error paths); those leaks are its, not
// findings of this program, and would stop every run at the first one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  pkfuzz::ClearScratch();
  static const char* const kExtensions[] = {".dxf", ".lwo", ".obj", ".wbk", ".lws"};
  const int kind = data[0] % 5;
  const std::string path = pkfuzz::Scratch() + "/model" + kExtensions[kind];
  pkfuzz::WriteFile(path, data + 1, size - 1);
  JM3DScene scene;
  int result = 0;
  switch (kind) {
    case 0: result = ImportDXFFile(scene, path.c_str(), nullptr, nullptr); break;
    case 1: result = ImportLWOFile(scene, path.c_str(), nullptr, nullptr); break;
    case 2: result = ImportOBJFile(scene, path.c_str(), nullptr, nullptr); break;
    case 3: result = ImportBlockTextFile(scene, path.c_str(), nullptr, nullptr); break;
    default: {
      PK3DLWSImporter reader;
      if (reader.Read(path.c_str()))
        for (const PK3DLWSItem& item : reader.m_items) {
          JM3DObject o;
          JM3DObject::ApplyMotionKey(o, item, reader.m_poseCount - 1);
        }
      return 0;
    }
  }
  if (result == kJM3DImportOK) {
    scene.SetViewSize(64, 48, 1);
    scene.SetVertexOffset(0.1);
  }
  return 0;
}
