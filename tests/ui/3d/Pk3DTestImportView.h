// A stand-in for the 3D layer property page as the 3D file dialog sees it:
// a scene of its own that the engine's readers import into, with what the
// dialog asked of it recorded, and switches that make single steps fail.
#pragma once

#include <string>
#include <vector>

#include "JM3DImport.h"
#include "PK3DImportView.h"

// Tests set the fail switches before or during DoModal and read the recorded calls afterwards. The
// scene is the view's own, and the real engine readers fill it, so object counts and transforms
// seen in a test are real import results.
class Pk3DTestImportView : public PKTOOL::PK3DImportView {
 public:
  PKTOOL::JM3DScene& ImportScene() override { return scene; }
  // The second argument is ignored: the reader is chosen by extension alone.
  bool ImportModelFileAs(const char* path, int) override { return ImportModelFile(path) != 0; }
  // Returns to the matrix that StoreInitialTransform last put in m_base; an index without an
  // object is ignored.
  void ResetObjectMatrix(int index) override {
    if (PKTOOL::JM3DObject* o = scene.Object(index)) {
      o->m_local = o->m_base;
      o->UpdateWorldMatrices();
    }
  }
  void ShowMessage(int id) override { messages.push_back(id); }
  void ShowMessageAbout(int id, const char* text) override {
    messages.push_back(id);
    messageTexts.push_back(text);
  }

  int ImportModelFile(const char* path) override {
    imports.push_back(path);
    const std::string p(path);
    // The comparison is case-sensitive and takes the last four characters, so "a/cube.obj" gives
    // ".obj"; a path of four characters or fewer counts as having no extension.
    const std::string ext = p.size() > 4 ? p.substr(p.size() - 4) : "";
    int result = -1;
    if (ext == ".obj") result = PKTOOL::ImportOBJFile(scene, path, nullptr, nullptr);
    else if (ext == ".dxf") result = PKTOOL::ImportDXFFile(scene, path, nullptr, nullptr);
    else if (ext == ".lwo") result = PKTOOL::ImportLWOFile(scene, path, nullptr, nullptr);
    else if (ext == ".wbk") result = PKTOOL::ImportBlockTextFile(scene, path, nullptr, nullptr);
    if (result != PKTOOL::kJM3DImportOK) {
      // The reader's result code goes in the same list as the ids from ShowMessage.
      messages.push_back(result);
      return 0;
    }
    return 1;
  }
  int LoadObjectSettings(const char* path) override {
    imports.push_back(path);
    return 0;
  }
  int StoreInitialTransform(int index) override {
    PKTOOL::JM3DObject* o = scene.Object(index);
    if (!o || failInitialTransform) return 0;
    o->m_initialScale = o->m_scale;
    o->m_initialRotation = o->m_rotation;
    o->m_initialPosition = o->m_position;
    // SetTransform must come before the copy to m_base, which takes the m_transform it has just
    // built.
    o->SetTransform(o->m_scale, o->m_rotation, o->m_position);
    o->m_base = o->m_transform;
    return 1;
  }
  int ApplyMotionKeys(PKTOOL::PK3DLWSImporter& import, int firstNew, int key, int rootOffset) override {
    // Recorded before the failure switch is looked at, so refused poses are listed too.
    keysApplied.push_back(key);
    if (failMotion) return 0;
    for (size_t i = 0; i < import.m_items.size(); ++i) {
      // Item i of the scene file drives object firstNew + i, so the new objects must lie in the
      // order of the items.
      PKTOOL::JM3DObject* o = scene.Object(firstNew + int(i));
      if (!o || !PKTOOL::JM3DObject::ApplyMotionKey(*o, import.m_items[i], key)) return 0;
    }
    ResetObjectMatrix(firstNew + rootOffset);
    return 1;
  }
  int IsRenderDirty() override { return renderDirty; }
  void SetFileDialogOpen(int open, int oldCount) override {
    dialogOpen = open;
    oldObjectCount = oldCount;
  }
  HFONT PageFont() override { return nullptr; }

  PKTOOL::JM3DScene scene;
  std::vector<std::string> imports;
  std::vector<int> messages;
  std::vector<std::string> messageTexts;  // the texts of the messages that name one
  std::vector<int> keysApplied;
  int renderDirty = 0;
  int failInitialTransform = 0;
  int failMotion = 0;
  // Both start at -1, so that a call passing 0 can be told from no call.
  int dialogOpen = -1;
  int oldObjectCount = -1;
};
