// Object and scene settings files: saved with model paths relative to the file, read back
// by importing each model file once and pairing its objects by part id; damaged files
// refused; an older file kept when a save fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "JM3DImport.h"
#include "JM3DSettingsFiles.h"
#include "JM3DStream.h"
#include "KxException.h"
#include "PkSaveKills.h"
#include "PkScratchFolder.h"
#include "qzw/qzFileFault.h"

namespace {

using namespace PKTOOL;

// A Wavefront file with one triangle per named group.
void WriteModel(const std::string& path, std::initializer_list<const char*> groups) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path);
  int v = 0;
  for (const char* g : groups) {
    out << "g " << g << "\n";
    out << "v 0 0 " << v << "\nv 1 0 " << v << "\nv 0 1 " << v << "\n";
    out << "f " << v * 3 + 1 << " " << v * 3 + 2 << " " << v * 3 + 3 << "\n";
    ++v;
  }
}

void Link(JM3DObject* parent, JM3DObject* child) {
  parent->AddChild(child);
  child->m_parent = parent;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Imports through the Wavefront reader, counting the files read; links parents.
struct Host : JM3DSettingsLoadHost {
  bool ImportModelFile(JM3DScene& scene, const char* path) override {
    ++imports[path];
    return ImportOBJFile(scene, path, nullptr, nullptr) == kJM3DImportOK;
  }
  bool BuildHierarchy(JM3DScene& scene, int first) override {
    for (int i = first; i < scene.ObjectCount(); ++i) {
      JM3DObject* o = scene.Object(i);
      if (o->m_parentIndex >= 0) Link(scene.Object(o->m_parentIndex), o);
    }
    return true;
  }
  void ReportMissingModel(const char* path) override { missing.push_back(path); }
  std::map<std::string, int> imports;
  std::vector<std::string> missing;
};

class SettingsFiles : public ::testing::Test {
protected:
  void SetUp() override {
    threeParts = dir.File("models/three.obj");
    onePart = dir.File("scenes/one.obj");
    WriteModel(threeParts, {"a", "b", "c"});
    WriteModel(onePart, {"solo"});
    Host host;
    ASSERT_TRUE(host.ImportModelFile(scene, threeParts.c_str()));
    ASSERT_TRUE(host.ImportModelFile(scene, onePart.c_str()));
    ASSERT_EQ(scene.ObjectCount(), 4);
    for (int i = 0; i < 4; ++i) {
      JM3DObject* o = scene.Object(i);
      o->SetSecondName(("shown " + std::to_string(i)).c_str());
      o->SetTransform({1.0 + i, 1, 1}, {0, 10.0 * i, 0}, {double(i), 2, -3});
    }
    scene.Object(1)->m_hidden = 1;
    JM3DKey key;
    key.frame = 12;
    key.position = {4, 5, 6};
    scene.Object(2)->AddKey(key);
    Link(scene.Object(0), scene.Object(2));  // c belongs to a
    settings.outputMode = 9;
    settings.toneStopCount = 3;
  }

  pktest::ScratchFolder dir{"settings3d"};
  std::string threeParts, onePart;
  JM3DScene scene;
  tagRENDERSETTINGS settings;
};

// Model paths are kept relative to the settings file: two folders up as two "../", the
// same folder as the bare name. Reading the file back imports each model once, pairs the
// three objects of one file by part id and gives every object its stored values.
TEST_F(SettingsFiles, SceneFileRoundTrip) {
  const std::string path = dir.File("scenes/deep/er/scene.qsd");
  std::filesystem::create_directories(dir.File("scenes/deep/er"));
  ASSERT_EQ(SaveSceneSettingsFile(path.c_str(), scene, settings), kJM3DSettingsSaved);
  EXPECT_STREQ(scene.File(scene.Object(0)->m_fileIndex)->relativePath, "../../../models/three.obj");
  EXPECT_STREQ(scene.File(scene.Object(3)->m_fileIndex)->relativePath, "../../one.obj");
  const std::string beside = dir.File("scenes/beside.qsd");
  ASSERT_EQ(SaveSceneSettingsFile(beside.c_str(), scene, settings), kJM3DSettingsSaved);
  EXPECT_STREQ(scene.File(scene.Object(3)->m_fileIndex)->relativePath, "one.obj");
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("scenes")))
    EXPECT_NE(entry.path().extension(), ".TMP") << "a save left its temporary: " << entry.path();

  JM3DScene loaded;
  tagRENDERSETTINGS read;
  Host host;
  ASSERT_EQ(LoadSettingsFile(path.c_str(), JM3DSettingsKind::kScene, loaded, &read, host), 1);
  EXPECT_EQ(read.outputMode, 9);
  EXPECT_EQ(read.toneStopCount, 3);
  ASSERT_EQ(host.imports.size(), 2u);
  for (const auto& [file, count] : host.imports) EXPECT_EQ(count, 1) << file;
  ASSERT_EQ(loaded.ObjectCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const JM3DObject* was = scene.Object(i);
    const JM3DObject* o = loaded.Object(i);
    EXPECT_STREQ(o->m_name, was->m_name);
    EXPECT_STREQ(o->m_secondName, was->m_secondName);
    EXPECT_EQ(o->m_partId, was->m_partId);
    EXPECT_EQ(o->m_hidden, was->m_hidden);
    EXPECT_DOUBLE_EQ(o->m_scale.x, was->m_scale.x);
    EXPECT_DOUBLE_EQ(o->m_rotation.y, was->m_rotation.y);
    EXPECT_DOUBLE_EQ(o->m_position.x, was->m_position.x);
  }
  EXPECT_EQ(loaded.Object(2)->m_parent, loaded.Object(0));
  EXPECT_EQ(loaded.Object(1)->m_parent, nullptr);
  ASSERT_EQ(loaded.Object(2)->m_keys.size(), 1u);
  EXPECT_DOUBLE_EQ(loaded.Object(2)->m_keys[0].position.y, 5);

  // The model file now has a fourth part: that object leaves the scene after the import.
  WriteModel(threeParts, {"a", "b", "c", "new"});
  JM3DScene again;
  ASSERT_EQ(LoadSettingsFile(path.c_str(), JM3DSettingsKind::kScene, again, &read, host), 1);
  ASSERT_EQ(again.ObjectCount(), 4);
  for (int i = 0; i < again.ObjectCount(); ++i) EXPECT_STRNE(again.Object(i)->m_name, "new");

  // A model file that is gone: the load fails and says which file.
  std::filesystem::remove(onePart);
  JM3DScene missing;
  EXPECT_EQ(LoadSettingsFile(path.c_str(), JM3DSettingsKind::kScene, missing, &read, host), 0);
  ASSERT_EQ(host.missing.size(), 1u);
  EXPECT_EQ(host.missing[0], std::filesystem::path(onePart).lexically_normal().string());
}

// An object settings file holds the object and its descendants and loads after the
// objects already there; a child object is not saved on its own.
TEST_F(SettingsFiles, ObjectFileHoldsTheObjectAndItsDescendants) {
  const std::string path = dir.File("scenes/a.qso");
  EXPECT_EQ(SaveObjectSettingsFile(path.c_str(), scene, *scene.Object(2)), kJM3DSettingsChildObject);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(SaveObjectSettingsFile(path.c_str(), scene, *scene.Object(0)), kJM3DSettingsSaved);

  JM3DScene target;
  Host host;
  ASSERT_TRUE(host.ImportModelFile(target, onePart.c_str()));
  host.imports.clear();
  ASSERT_EQ(LoadSettingsFile(path.c_str(), JM3DSettingsKind::kObjectIntoScene, target, nullptr, host), 1);
  ASSERT_EQ(target.ObjectCount(), 3);  // solo, then a and its child c (b was not saved)
  EXPECT_STREQ(target.Object(1)->m_name, scene.Object(0)->m_name);
  EXPECT_STREQ(target.Object(2)->m_name, scene.Object(2)->m_name);
  EXPECT_EQ(target.Object(2)->m_parent, target.Object(1));
  EXPECT_EQ(host.imports.size(), 1u);
}

// Damaged files change nothing: more than five motion keys, more than 32 depth points,
// parents that loop.
TEST_F(SettingsFiles, DamagedFilesAreRefused) {
  const std::string path = dir.File("scenes/bad.qsd");
  const struct {
    const char* what;
    void (*spoil)(JM3DScene&, tagRENDERSETTINGS&);
  } cases[] = {
      {"keys", [](JM3DScene& s, tagRENDERSETTINGS&) { s.Object(1)->m_keys.assign(6, JM3DKey()); }},
      {"depth points", [](JM3DScene&, tagRENDERSETTINGS& t) { t.depthPointCount = 33; }},
      {"cycle", [](JM3DScene& s, tagRENDERSETTINGS&) { s.Object(0)->m_parent = s.Object(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JM3DScene spoilt;
    Host host;
    ASSERT_TRUE(host.ImportModelFile(spoilt, threeParts.c_str()));
    tagRENDERSETTINGS s = settings;
    Link(spoilt.Object(0), spoilt.Object(2));
    c.spoil(spoilt, s);
    ASSERT_EQ(SaveSceneSettingsFile(path.c_str(), spoilt, s), kJM3DSettingsSaved);
    spoilt.Object(0)->m_parent = nullptr;

    JM3DScene loaded;
    tagRENDERSETTINGS read;
    read.outputMode = 2;
    host.imports.clear();
    EXPECT_EQ(LoadSettingsFile(path.c_str(), JM3DSettingsKind::kScene, loaded, &read, host), 0);
    EXPECT_EQ(loaded.ObjectCount(), 0);
    EXPECT_TRUE(host.imports.empty());
  }
}

// A save that cannot write its file leaves the file there before it as it was.
TEST_F(SettingsFiles, FailedSaveKeepsTheOlderFile) {
  const std::string path = dir.File("scenes/kept.qsd");
  ASSERT_EQ(SaveSceneSettingsFile(path.c_str(), scene, settings), kJM3DSettingsSaved);
  const std::string before = ReadAll(path);
  ASSERT_FALSE(before.empty());
  scene.Object(0)->SetName("changed");
  {
    // The disk fills up while the new file is written.
    qzSetFileFaultHook([](int op, const char*) { return op == kQzOpWrite ? ENOSPC : 0; });
    EXPECT_THROW(SaveSceneSettingsFile(path.c_str(), scene, settings), KxException);
    qzSetFileFaultHook(nullptr);
  }
  EXPECT_EQ(ReadAll(path), before);
}

// The settings files' writer: a kill in the middle of a save leaves a
// temporary beside the file, which the next save removes, whichever step the
// kill came at; a save that fails names the file and the reason.
TEST_F(SettingsFiles, ASaveCutShortLeavesNothingOnceTheNextIsDoneAndAFailureNamesTheFile) {
  std::filesystem::create_directories(dir.File("scenes"));
  const std::string path = dir.File("scenes/cut.qsd");
  const auto save = [&] { ASSERT_EQ(SaveSceneSettingsFile(path.c_str(), scene, settings), kJM3DSettingsSaved); };
  const pktest::SaveKills kills = pktest::KillAtEverySaveStep(dir.File("scenes"), save);
  EXPECT_GT(kills.points, 3);
  EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the save";
  for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
  const auto write = [&] { JM3DWriteFileReplacing(path.c_str(), "scene", 5); };
  for (const std::string& failure : pktest::FailEveryKindOfSaveStep(dir.File("scenes"), path, write))
    ADD_FAILURE() << failure;
}

TEST(JM3DResolveModelPath, RelativeAbsoluteAndStrayColon) {
  const struct {
    const char *folder, *stored, *resolved;
  } cases[] = {
      {"/a/b/c/", "../../m/x.obj", "/a/m/x.obj"},
      {"/a/b/", "x.obj", "/a/b/x.obj"},
      {"/a/b/", "..\\m\\x.obj", "/a/m/x.obj"},
      {"/a/b/", "/z/./x.obj", "/z/x.obj"},
      {"/a/", "x.lwo:2", "/a/x.lwo"},
      {"C:\\s\\", "..\\x.obj", "C:\\x.obj"},
  };
  for (const auto& c : cases) EXPECT_EQ(JM3DResolveModelPath(c.folder, c.stored), c.resolved) << c.stored;
}

}  // namespace
