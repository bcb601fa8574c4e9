// The material library on disk: info files (also damaged and hostile ones),
// kinds, the walk, making materials from layer files and page layers,
// pasting and exporting.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerLinkDocument.h"
#include "PKJpegImage.h"
#include "PKLayerTypes.h"
#include "MaterialTreeBytes.h"
#include "PKMaterial.h"
#include "PKPageInfo.h"
#include "PkImagePool.h"
#include "PkWiredRenderer.h"
#include "PkSaveKills.h"
#include "PkScratchFolder.h"
#include "win32/windows.h"

namespace {

using namespace PKTOOL;

// Layer icons draw the layers through the program's renderer.
const auto* const kRenderer = ::testing::AddGlobalTestEnvironment(new PkWiredRendererEnvironment);
using pktest::ScratchFolder;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an error here.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file that is already there. It makes no folders, so MakeFolder has to come first.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// An info file written field by field, as a hostile or damaged one may be.
struct InfoBytes {
  uint32_t sectionLength = 0;  // 0: the true length
  uint16_t kind = 16;
  uint32_t layerType = 0;
  // The defaults describe a well-formed file, so a test changes just the field it is about.
  std::string name = "n", description = "", kindText = "k", mainName = "main.txt";
  size_t cut = std::string::npos;  // keep only this many bytes

  // The body is built first because its size goes in front of it. The defaults give 2 + 4 for kind
  // and layer type and 3 + 2 + 3 + 10 for the four strings, a section length of 24 in a file of 28
  // bytes.
  std::string Build() const {
    std::string body;
    auto u16 = [&body](uint16_t v) { body.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&body](uint32_t v) { body.append(reinterpret_cast<const char*>(&v), 4); };
    auto str = [&](const std::string& s) {
      // The count is 16 bits and no terminator follows the characters.
      u16(static_cast<uint16_t>(s.size()));
      body += s;
    };
    u16(kind);
    u32(layerType);
    str(name);
    str(description);
    str(kindText);
    str(mainName);
    std::string all;
    const uint32_t length = sectionLength ? sectionLength : static_cast<uint32_t>(body.size());
    all.append(reinterpret_cast<const char*>(&length), 4);
    all += body;
    // cut counts from the start of the file, the 4 length bytes included. The length word is not
    // lowered to match, so a cut file still promises its full section.
    return all.substr(0, cut);
  }
};

// Gives each test an empty scratch folder and catches the alerts the library would show. Tests lay
// out folders with MakeFolder, WriteAll, MakeMaterial or SaveInkLayer, name them for the library
// through Sub, and look at the disk through scratch.
class MaterialLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    ASSERT_FALSE(scratch.Path().empty());
    root = KxFilePath(scratch.Path().c_str());
    // The sink is global to the program, so the earlier one is kept and put back in TearDown.
    m_alerts = KxAlert::SetAlertSink(&RecordAlert);
    // The list outlives the single test, so what an earlier test left in it must go before
    // anything is counted.
    alerts().clear();
  }
  void TearDown() override { KxAlert::SetAlertSink(m_alerts); }

  // The list is static because the sink is a plain function with no fixture object to reach.
  static std::vector<std::string>& alerts() {
    static std::vector<std::string> shown;
    return shown;
  }
  // Answers OK at once, so no alert can hold up the run. A null text is kept as an empty string,
  // so it still counts as one alert.
  static int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
    alerts().push_back(text ? text : "");
    return IDOK;
  }

  // Builds the path and nothing more; tests also use it to name folders that do not exist.
  KxFilePath Sub(const std::string& relative) const { return KxFilePath((scratch.Path() + "/" + relative).c_str()); }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(scratch.File(relative)); }

  // A material folder written through PKMaterial itself.
  void MakeMaterial(const std::string& relative, uint16_t kind, uint32_t layerType, const char* name) {
    MakeFolder(relative);
    WriteAll(scratch.File(relative + "/main.dat"), "data");
    PKMaterial m;
    InfoBytes info;
    info.kind = kind;
    info.layerType = layerType;
    info.name = name;
    // The main file is given by its bare name, and it is the main.dat written into the same folder
    // above.
    info.mainName = "main.dat";
    WriteAll(scratch.File(relative + "/info.mfd"), info.Build());
  }

  // An 8-bit raster layer file inked black over ink, saved in folder.
  KxFilePath SaveInkLayer(const std::string& folder, const KxRect& ink, const char* name) {
    MakeFolder(folder);
    // The page is the fixture's member and not a local, so the pointer handed to CreateLayer stays
    // valid after this method returns. Each call sets it anew to 400 by 300.
    page = PKPageInfo(600.0, 400, 300);
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRasterV3, 1, &page));
    dynamic_cast<PKBitmapLayer*>(layer.get())->CreateImage(400, 300, 8, 600.0, name);
    layer->GetImage()->RectFill(ink, 0, 0xFF000000u);
    // The ink went straight into the image, behind the layer's back, so the extent is worked out
    // again before saving.
    layer->UpdateExtent();
    // The folder has to be known before the layer's file is created and saved in it. The path
    // returned below is asked of the layer, as its file name is not chosen here.
    layer->SetFolderPath(Sub(folder));
    layer->CreateLayerFile();
    layer->OnSaveDocument(nullptr);
    KxFilePath file;
    layer->GetDocumentFilePath(file);
    return file;
  }

  ScratchFolder scratch{"material"};
  KxFilePath root;
  PKPageInfo page;
  // The sink that was in place before the test.
  KxAlertSink m_alerts = nullptr;
};

// ---- Info files ----

TEST_F(MaterialLibraryTest, InfoFileRoundTripsAndNamesAreFoundWithoutCase) {
  MakeFolder("lib/mt0001");
  WriteAll(scratch.File("lib/mt0001/ink.qvt"), "v");
  PKMaterial made;
  InfoBytes info;
  info.kind = kMaterialLayer;
  info.layerType = kLayerVector;
  info.name = "线稿";
  info.description = "第一行\r第二行";
  info.kindText = "矢量图层";
  info.mainName = "ink.qvt";
  // The info and icon names are written in unusual case, and a lookup of the exact lower-case
  // names would miss both on a case-sensitive file system.
  WriteAll(scratch.File("lib/mt0001/INFO.MFD"), info.Build());
  WriteAll(scratch.File("lib/mt0001/Icon.JPG"), "not read here");

  PKMaterial m;
  ASSERT_TRUE(m.Open(Sub("lib/mt0001")));
  EXPECT_EQ(m.GetKind(), kMaterialLayer);
  EXPECT_EQ(m.GetLayerTypeCode(), static_cast<uint32_t>(kLayerVector));
  EXPECT_STREQ(m.GetName().GetStr(), "线稿");
  EXPECT_STREQ(m.GetKindText().GetStr(), "矢量图层");
  // The info file holds just "ink.qvt"; the path that comes back is that name inside the
  // material's folder.
  EXPECT_STREQ(static_cast<const char*>(m.GetMainFilePath()), scratch.File("lib/mt0001/ink.qvt").c_str());
  EXPECT_STREQ(static_cast<const char*>(m.GetIconPath()), scratch.File("lib/mt0001/Icon.JPG").c_str());
  EXPECT_TRUE(PKMaterial::IsMaterialFolder(Sub("lib/mt0001")));

  // Written back, the file holds the same bytes the layout gives.
  m.SaveInfo();
  // Reading under the upper-case name proves that the save went back to the file it found. The
  // name, the carriage return in the description and the other fields must all survive byte for
  // byte.
  EXPECT_EQ(ReadAll(scratch.File("lib/mt0001/INFO.MFD")), info.Build());
  // A rename survives a fresh read.
  m.SetName("改名");
  m.SaveInfo();
  PKMaterial again;
  ASSERT_TRUE(again.Open(Sub("lib/mt0001")));
  EXPECT_STREQ(again.GetName().GetStr(), "改名");
  // The description was not touched by the rename, so it must come through the second save
  // unchanged.
  EXPECT_STREQ(again.GetDescription().GetStr(), info.description.c_str());
}

// A kill in the middle of writing an item's info file leaves a temporary in
// the item's folder; the item's next save removes it, whichever step the kill
// came at. A save that fails names the info file and the reason.
TEST_F(MaterialLibraryTest, AnInfoSaveCutShortLeavesNothingOnceTheNextSaveIsDone) {
  MakeFolder("lib/mt0001");
  WriteAll(scratch.File("lib/mt0001/main.dat"), "data");
  WriteAll(scratch.File("lib/mt0001/info.mfd"), InfoBytes().Build());
  PKMaterial m;
  ASSERT_TRUE(m.Open(Sub("lib/mt0001")));
  int renames = 0;
  // The number goes up before the save is tried, so it counts failed saves too. Each try carries a
  // new name, which lets the file on disk tell which save was the last to land.
  const auto save = [&] {
    m.SetName(("item " + std::to_string(++renames)).c_str());
    m.SaveInfo();
  };
  const pktest::SaveKills kills = pktest::KillAtEverySaveStep(scratch.File("lib/mt0001"), save);
  // Guards the test itself: with hardly any kill points the empty list of failures below would
  // prove nothing.
  EXPECT_GT(kills.points, 3);
  EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the save";
  for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
  for (const std::string& failure :
       pktest::FailEveryKindOfSaveStep(scratch.File("lib/mt0001"), scratch.File("lib/mt0001/info.mfd"), save))
    ADD_FAILURE() << failure;
  // The failures changed nothing on disk; a save then goes through.
  PKMaterial failed;
  ASSERT_TRUE(failed.Open(Sub("lib/mt0001")));
  // The last four saves were made to fail, so the disk must still hold the name from before them.
  // If renames stands at 9, the file says "item 5".
  EXPECT_STREQ(failed.GetName().GetStr(), ("item " + std::to_string(renames - 4)).c_str());
  save();
  PKMaterial again;
  ASSERT_TRUE(again.Open(Sub("lib/mt0001")));
  // m holds the name of the save just made, and a fresh read must give the same one.
  EXPECT_STREQ(again.GetName().GetStr(), m.GetName().GetStr());
}

TEST_F(MaterialLibraryTest, FoldersWithoutInfoAreNoMaterials) {
  // Only the inner folder gets an info file, so the outer one must not pass for a material on its
  // account.
  MakeFolder("lib/outer/mt0001");
  WriteAll(scratch.File("lib/outer/mt0001/info.mfd"), InfoBytes().Build());
  PKMaterial m;
  EXPECT_FALSE(m.Open(Sub("lib/outer")));  // the info lies one level down
  EXPECT_FALSE(m.Open(KxFilePath()));
  EXPECT_FALSE(m.Open(Sub("missing")));
  EXPECT_FALSE(PKMaterial::IsMaterialFolder(Sub("lib/outer")));
  EXPECT_FALSE(PKMaterial::IsMaterialFolder(KxFilePath()));
  EXPECT_FALSE(PKMaterial::IsMaterialFolder(Sub("lib/outer/mt0001/info.mfd")));  // a file, not a folder
}

TEST_F(MaterialLibraryTest, DamagedOrHostileInfoFilesFailClearlyAndLoseNothing) {
  struct Case {
    const char* what;
    InfoBytes bytes;
  };
  std::vector<Case> cases;
  // Each case starts from the well-formed defaults and breaks one thing, so a failure points at
  // that one fault.
  auto add = [&cases](const char* what, auto change) {
    InfoBytes b;
    change(b);
    cases.push_back({what, b});
  };
  // The main file has to be a plain name inside the material's folder. This case and the next ones
  // leave that folder upwards, by an absolute path, downwards, or by naming a folder.
  add("main file in the parent folder", [](InfoBytes& b) { b.mainName = "../../outside.txt"; });
  add("main file by absolute path", [](InfoBytes& b) { b.mainName = "/etc/passwd"; });
  add("main file in a sub-folder", [](InfoBytes& b) { b.mainName = "sub/file.txt"; });
  add("main file named by the folder itself", [](InfoBytes& b) { b.mainName = ".."; });
  add("empty main file name", [](InfoBytes& b) { b.mainName = ""; });
  // The first string ends at byte 4 + 2 + 4 + 2 + 1 = 13, so the cut at 14 falls between the two
  // bytes of the description's count.
  add("cut inside the strings", [](InfoBytes& b) { b.cut = 14; });
  // Kind and layer type already take 2 + 4 = 6 bytes. The strings are present in the file but lie
  // outside the section, and must not be read from there.
  add("section shorter than its fields", [](InfoBytes& b) { b.sectionLength = 6; });
  add("string longer than the file", [](InfoBytes& b) {
    b.mainName = "x";
    b.cut = 4 + 2 + 4 + 2 + 1 + 2 + 2 + 1 + 1;  // the last count promises one byte that is missing
  });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh library, so nothing from the case before can hide or cause a
    // difference.
    std::filesystem::remove_all(scratch.File("lib"));
    MakeFolder("lib/mt0001");
    WriteAll(scratch.File("lib/mt0001/keep.txt"), "kept");
    const std::string bytes = c.bytes.Build();
    WriteAll(scratch.File("lib/mt0001/info.mfd"), bytes);

    PKMaterial m;
    // A name set beforehand shows whether a failed Open has already taken over some fields: it
    // must read everything before it changes the object.
    m.SetName("before");
    // Stays 0 if Open returns instead of throwing, and the check below then fails. A plain false
    // would not be enough here.
    int code = 0;
    try {
      m.Open(Sub("lib/mt0001"));
    } catch (const KxException& e) {
      code = e.GetErrorCode();
    }
    EXPECT_NE(code, 0);
    // Nothing of the damaged file was taken, and nothing on disk was touched.
    EXPECT_STREQ(m.GetName().GetStr(), "before");
    // The path was empty before Open, so a refused main file name must not have left a path
    // behind.
    EXPECT_TRUE(m.GetMainFilePath().IsEmpty());
    EXPECT_EQ(ReadAll(scratch.File("lib/mt0001/info.mfd")), bytes);
    EXPECT_EQ(ReadAll(scratch.File("lib/mt0001/keep.txt")), "kept");
  }
}

TEST_F(MaterialLibraryTest, FieldsAddedAfterTheMainFileNameAreSkipped) {
  MakeFolder("lib/mt0001");
  InfoBytes info;
  std::string bytes = info.Build();
  const std::string extra = "newer field";
  uint32_t length = 0;
  std::memcpy(&length, bytes.data(), 4);
  // The section length has to grow with the extra bytes, from 24 to 24 + 11 = 35, because it is
  // what tells a reader where the section ends.
  length += static_cast<uint32_t>(extra.size());
  std::memcpy(bytes.data(), &length, 4);
  WriteAll(scratch.File("lib/mt0001/info.mfd"), bytes + extra);
  PKMaterial m;
  // No main.txt is written into this folder, so Open also has to succeed while the main file it
  // names is absent.
  ASSERT_TRUE(m.Open(Sub("lib/mt0001")));
  EXPECT_STREQ(m.GetName().GetStr(), "n");
}

// ---- Kinds ----

TEST_F(MaterialLibraryTest, KindsFollowTheExtensionInAnyCase) {
  const struct {
    const char* file;
    uint16_t kind;
  } cases[] = {
      {"a.qst", kMaterialStory},   {"a.QPG", kMaterialPage},       {"a.qlk", kMaterialLayerLink},
      {"a.QFL", kMaterialLayer},   {"a.qbt", kMaterialLayer},      {"a.qra", kMaterialLayer},
      {"a.Obj", kMaterial3D},      {"a.wbk", kMaterial3D},         {"a.qaf", kMaterialActionSet},
      {"a.txt", kMaterialFile},    {"noextension", kMaterialFile},
  };
  // These are bare names with no files behind them, so the kind has to come from the extension
  // alone.
  for (const auto& c : cases) EXPECT_EQ(GetMaterialKindOfFile(KxFilePath(c.file)), c.kind) << c.file;
  for (uint32_t refused : {256u, 1024u, 2048u, 2049u}) EXPECT_FALSE(IsLayerTypeRegistrable(refused)) << refused;
  for (uint32_t kept : {uint32_t(kLayerRasterV3), uint32_t(kLayerVector), uint32_t(kLayerMask)})
    EXPECT_TRUE(IsLayerTypeRegistrable(kept)) << kept;
}

// ---- The walk ----

TEST_F(MaterialLibraryTest, CollectWalksDownAndFiltersByKindAndLayerType) {
  // The four materials to be found lie at different depths, and two pairs share a kind or a layer
  // type, so each filter below has something to leave out.
  MakeMaterial("lib/a/mt0001", kMaterialLayer, kLayerVector, "vector");
  MakeMaterial("lib/a/deeper/mt0001", kMaterialLayer, kLayerRasterV3, "raster");
  MakeMaterial("lib/b/mt0001", kMaterialImage, 0, "image");
  MakeMaterial("lib/mt0001", kMaterialLayerLink, kLayerVector, "link");
  // A material's own sub-folders are not searched further.
  MakeMaterial("lib/mt0001/layer/mt0009", kMaterialFile, 0, "inside");

  // Runs one search and returns the names it found. The materials belong to the caller, so each is
  // deleted once its name is copied.
  auto names = [](uint32_t flags, uint32_t type, const KxFilePath& folder) {
    std::vector<PKMaterial*> found;
    const int n = CollectMaterials(found, folder, flags, type);
    std::vector<std::string> out;
    for (PKMaterial* m : found) {
      out.push_back(m->GetName().GetStr());
      delete m;
    }
    // Sorted, because the order of the walk depends on how the file system lists a folder.
    std::sort(out.begin(), out.end());
    // The returned number must agree with what was put in the list.
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return out;
  };
  const KxFilePath lib = Sub("lib");
  using V = std::vector<std::string>;
  // A zero for the flags or for the layer type means no filter. "inside" is not among the names
  // because it lies below another material.
  EXPECT_EQ(names(0, 0, lib), (V{"image", "link", "raster", "vector"}));
  EXPECT_EQ(names(kMaterialLayer, 0, lib), (V{"raster", "vector"}));
  EXPECT_EQ(names(kMaterialLayer, kLayerVector, lib), (V{"vector"}));
  // Flags combine, and the layer type is applied to links as well as to layers: "raster" drops out
  // and the vector link stays.
  EXPECT_EQ(names(kMaterialLayer | kMaterialLayerLink, kLayerVector, lib), (V{"link", "vector"}));
  EXPECT_EQ(names(kMaterialImage, 0, lib), (V{"image"}));
  // A missing folder gives an empty result and a count of 0, not an error.
  EXPECT_EQ(names(0, 0, Sub("missing")), V{});
}

// Links in a library that lead back to folders above them (a case the library's
// fuzz target found: the walk went round them without end) are followed once:
// the walk ends, and a material reached through a link to another folder counts.
TEST_F(MaterialLibraryTest, CollectEndsInALibraryWhoseLinksLeadBackUp) {
  MakeMaterial("lib/mt0001", kMaterialFile, 0, "top");
  MakeMaterial("elsewhere/mt0001", kMaterialFile, 0, "linked");
  // Two links lead back to lib itself, so a walk that forgot where it had been would branch twice
  // at every level.
  std::filesystem::create_directory_symlink(scratch.File("lib"), scratch.File("lib/up"));
  std::filesystem::create_directory_symlink(scratch.File("lib"), scratch.File("lib/again"));
  std::filesystem::create_directory_symlink(scratch.File("elsewhere"), scratch.File("lib/other"));
  std::ifstream in(std::string(PK_TEST_DATA_DIR) + "/readers/material-library-link-loop.bin", std::ios::binary);
  const std::vector<uint8_t> found((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first three bytes are skipped before the tree is built, so the file must be longer than
  // that or the size passed below would wrap.
  ASSERT_GT(found.size(), 3u);
  MakeFolder("found");
  pkmaterialtest::BuildTree(found.data() + 3, found.size() - 3, scratch.File("found"));
  // In a child that the alarm ends after a minute, so that a walk without end
  // fails here instead of holding the tests.
  for (const char* folder : {"lib", "found"}) {
    SCOPED_TRACE(folder);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(60);
      std::vector<PKMaterial*> out;
      const int n = CollectMaterials(out, Sub(folder), 0, 0);
      for (PKMaterial* m : out) delete m;
      // In lib exactly two materials count: "top" once, however many links lead back to it, and
      // "linked" through the link. For found it is enough that the walk ends. _exit leaves at
      // once, so the child does not run the test program's own shutdown.
      _exit(std::string(folder) == "lib" ? (n == 2 ? 0 : 1) : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An alarm that goes off ends the child by a signal, so this is checked before the exit code,
    // which has a meaning only after a normal exit.
    ASSERT_FALSE(WIFSIGNALED(status)) << "the walk did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the walk found another count than 2";
  }
}

// ---- Making materials ----

TEST_F(MaterialLibraryTest, LayerFileBecomesAMaterialWithIconAndKeepsItsPixels) {
  const KxFilePath source = SaveInkLayer("work", KxRect(100, 100, 140, 120), "ink");
  MakeFolder("lib");
  PKMaterial m;
  // A return of 0 means that the source was not refused. The new material goes into a numbered
  // folder, mt0001 in an empty library.
  ASSERT_EQ(m.CreateFromFile(Sub("lib"), source, nullptr), 0);

  EXPECT_EQ(m.GetKind(), kMaterialLayer);
  EXPECT_EQ(m.GetLayerTypeCode(), static_cast<uint32_t>(kLayerRasterV3));
  EXPECT_STREQ(m.GetName().GetStr(), "ink");
  EXPECT_FALSE(m.GetKindText().IsEmpty());
  KxFilePath folder;
  m.GetFolderPath(folder);
  EXPECT_STREQ(static_cast<const char*>(folder), scratch.File("lib/mt0001").c_str());
  ASSERT_TRUE(m.GetMainFilePath().IsExistence());
  ASSERT_FALSE(m.GetIconPath().IsEmpty());
  {
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> icon(ReadJpegFileToOffscreen(m.GetIconPath(), 24),
                                                                 &KxVOffscreen::DeleteOffscreen);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), kMaterialIconEdge);
    EXPECT_EQ(icon->GetHeight(), kMaterialIconEdge);
  }

  // What the library keeps reads back as the same layer.
  PKMaterial read;
  ASSERT_TRUE(read.Open(folder));
  std::vector<PKLayer*> layers;
  PKPageInfo target(600.0, 400, 300);
  ASSERT_TRUE(read.OpenLayers(layers, &target));
  ASSERT_EQ(layers.size(), 1u);
  KxVOffscreen* image = layers[0]->GetImage();
  {
    // The lock covers just this block, so the image is released before the layers are deleted
    // below.
    KxVOffscreenAutoLock lock(image, 0);
    // The rectangle's right and bottom edges are exclusive. With ink from 100 to 140, column 139
    // is the last one inked and 140 is blank, and column 99 lies just before it.
    for (auto [x, y, inked] : {std::tuple{120, 110, true}, {99, 110, false}, {139, 119, true}, {140, 119, false}}) {
      image->MoveCursor(x, y);
      EXPECT_EQ(image->Get8BitColor() != 0, inked) << x << "," << y;
    }
  }
  // OpenLayers hands the layers over, and the caller deletes them.
  for (PKLayer* l : layers) delete l;

  // A second one takes the next number.
  PKMaterial second;
  ASSERT_EQ(second.CreateFromFile(Sub("lib"), source, nullptr), 0);
  EXPECT_TRUE(scratch.Exists("lib/mt0002/info.mfd"));
}

TEST_F(MaterialLibraryTest, RefusedSourcesLeaveNoFolderBehind) {
  MakeFolder("lib");
  // A grid layer file: its kind cannot be material.
  MakeFolder("work");
  // The content is not a real grid layer, and need not be: the kind alone is enough to refuse it.
  WriteAll(scratch.File("work/grid.qgr"), "grid");
  PKMaterial m;
  EXPECT_EQ(m.CreateFromFile(Sub("lib"), Sub("work/grid.qgr"), nullptr), 1);
  // A layer link file that lists no layers.
  PKLayerLinkDocument empty;
  KxFilePath link = Sub("work/empty.qlk");
  // The save must succeed, so that the refusal below comes from the empty list and not from a
  // missing file.
  ASSERT_EQ(empty.OnSaveDocument(&link), 1);
  EXPECT_EQ(m.CreateFromFile(Sub("lib"), link, nullptr), 1);
  // A folder makes nothing and is no refusal.
  EXPECT_EQ(m.CreateFromFile(Sub("lib"), Sub("work"), nullptr), 0);
  // The two files are the sources written above, so no refused try left a file anywhere in the
  // scratch folder.
  EXPECT_TRUE(scratch.Files().size() == 2u);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.File("lib")));
}

TEST_F(MaterialLibraryTest, RegisteringPageLayersRestoresTheLayerAndRefusesGuidesAndGrids) {
  const KxFilePath file = SaveInkLayer("page", KxRect(10, 10, 30, 30), "ink");
  std::unique_ptr<PKLayer> ink(CreateLayer(kLayerRasterV3, 1, &page));
  KxFilePath path = file;
  // The layer is opened from its saved file, so it has a file and a folder that registering could
  // disturb.
  ASSERT_TRUE(ink->OnOpenDocument(path));
  ink->SetFolderPath(Sub("page"));
  std::unique_ptr<PKLayer> grid(CreateLayer(kLayerGrid, -1, &page));
  std::unique_ptr<PKLayer> guide(CreateLayer(kLayerGuide, -1, &page));
  ASSERT_TRUE(grid && guide);
  MakeFolder("lib");

  PKMaterial m;
  EXPECT_EQ(m.RegisterLayer(Sub("lib"), grid.get()), 1);
  // One guide refuses the whole list, even though the ink layer before it could be registered by
  // itself.
  EXPECT_EQ(m.RegisterLayers(Sub("lib"), {ink.get(), guide.get()}, &page), 1);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.File("lib")));

  // Read before the layer is registered, to compare the page's file byte for byte afterwards.
  const std::string before = ReadAll(static_cast<const char*>(file));
  ASSERT_EQ(m.RegisterLayer(Sub("lib"), ink.get()), 0);
  // The page's layer keeps its file and folder, and the file is untouched.
  KxFilePath now;
  ink->GetDocumentFilePath(now);
  EXPECT_TRUE(now == file);
  EXPECT_TRUE(ink->GetFolderPath() == Sub("page"));
  EXPECT_EQ(ReadAll(static_cast<const char*>(file)), before);
  // One material and no temporary folder.
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(scratch.File("lib")))
    entries.push_back(e.path().filename().string());
  // The name is the first number, so the two refusals above used none up, and nothing else lies
  // beside it.
  EXPECT_EQ(entries, std::vector<std::string>{"mt0001"});
  EXPECT_EQ(m.GetKind(), kMaterialLayer);

  // Two layers become one link material.
  std::unique_ptr<PKLayer> second(CreateLayer(kLayerRasterV3, 1, &page));
  // This layer has an image but has not been saved, unlike the first, so registering must cope
  // with both sorts in one list.
  dynamic_cast<PKBitmapLayer*>(second.get())->CreateImage(400, 300, 8, 600.0, "second");
  PKMaterial both;
  ASSERT_EQ(both.RegisterLayers(Sub("lib"), {ink.get(), second.get()}, &page), 0);
  EXPECT_EQ(both.GetKind(), kMaterialLayerLink);
  // The document belongs to the caller, and the pointer of the derived type below is just a view
  // of it.
  std::unique_ptr<PKDocument> opened(both.OpenDocument());
  auto* linkDoc = dynamic_cast<PKLayerLinkDocument*>(opened.get());
  ASSERT_NE(linkDoc, nullptr);
  EXPECT_EQ(linkDoc->GetCount(), 2);
  // The folder used on the way to the link material must be gone once it is done.
  EXPECT_FALSE(scratch.Exists("lib/_tmp0001"));
}

// A layer's icon keeps its picture clear of the raised edge the lists draw
// over the icon's outer two pixels: a box outline that fills the layer's
// extent (a box balloon's) shows all four sides inside the icon, and the
// border under the edge stays white.
TEST_F(MaterialLibraryTest, ALayerIconKeepsItsPictureClearOfTheListsEdge) {
  page = PKPageInfo(600.0, 400, 300);
  std::unique_ptr<PKLayer> box(CreateLayer(kLayerRasterV3, 1, &page));
  dynamic_cast<PKBitmapLayer*>(box.get())->CreateImage(400, 300, 8, 600.0, "box");
  // An outline 12 pixels thick round (40, 30)-(340, 230).
  for (const KxRect& side : {KxRect(40, 30, 340, 42), KxRect(40, 218, 340, 230), KxRect(40, 30, 52, 230),
                             KxRect(328, 30, 340, 230)})
    box->GetImage()->RectFill(side, 0, 0xFF000000u);
  // The sides were drawn straight into the image, so the extent has to be updated before the icon
  // is made from it.
  box->UpdateExtent();
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> icon(PKMaterial::RenderLayerIcon(box.get(), {box.get()}),
                                                                &KxVOffscreen::DeleteOffscreen);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->GetWidth(), kMaterialIconEdge);
  ASSERT_EQ(icon->GetHeight(), kMaterialIconEdge);
  // The mean of the three colour channels, from 0 for black to 255 for white. It moves the icon's
  // cursor and reads a pixel, so it is called only after the lock below is taken.
  auto grey = [&](int x, int y) {
    icon->MoveCursor(x, y);
    const uint32_t c = icon->Get32BitColor();
    return int(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
  };
  KxVOffscreenAutoLock lock(icon.get(), 0);
  const int edge = kMaterialIconEdge;
  for (int i = 0; i < edge; ++i)
    for (int d = 0; d < 2; ++d) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(d));
      EXPECT_EQ(grey(d, i), 255);
      EXPECT_EQ(grey(edge - 1 - d, i), 255);
      EXPECT_EQ(grey(i, d), 255);
      EXPECT_EQ(grey(i, edge - 1 - d), 255);
    }
  // Each side is a dark line inside the border: the darkest pixel of the
  // middle column or row near each side.
  auto darkest = [&](int x0, int x1, int y0, int y1) {
    // Starts at white, so an empty range would give 255 and fail the checks below instead of
    // passing them.
    int least = 255;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) least = std::min(least, grey(x, y));
    return least;
  };
  const int mid = edge / 2;
  // One row across the middle is enough, as the side is a vertical line there. The search starts
  // at 2, just inside the border, and stops before 8, so the line must lie close to the edge.
  EXPECT_LT(darkest(2, 8, mid, mid + 1), 128) << "the left side does not show";
  EXPECT_LT(darkest(edge - 8, edge - 2, mid, mid + 1), 128) << "the right side does not show";
  // The outline is 300 wide and 200 high, so its top and bottom may sit further in than its sides.
  // The search therefore runs almost to the middle, stopping 4 pixels short so that the top and
  // bottom ranges stay apart.
  EXPECT_LT(darkest(mid, mid + 1, 2, mid - 4), 128) << "the top does not show";
  EXPECT_LT(darkest(mid, mid + 1, mid + 4, edge - 2), 128) << "the bottom does not show";
}

// ---- Pasting and exporting ----

TEST_F(MaterialLibraryTest, PastingCopiesOrMovesAndAMissingSourceIsReported) {
  MakeMaterial("lib/a/mt0001", kMaterialFile, 0, "file");
  // MakeMaterial writes no icon, so one is added here to show that it travels with the copy.
  WriteAll(scratch.File("lib/a/mt0001/icon.jpg"), "icon");
  MakeFolder("lib/b");
  PKMaterial source;
  ASSERT_TRUE(source.Open(Sub("lib/a/mt0001")));

  PKMaterial copy;
  // The last argument chooses between copying with 0 and moving with 1. The copy's paths must
  // point into its own new folder and not back at the source.
  ASSERT_TRUE(copy.CopyFrom(Sub("lib/b"), source, 0));
  EXPECT_STREQ(static_cast<const char*>(copy.GetMainFilePath()), scratch.File("lib/b/mt0001/main.dat").c_str());
  EXPECT_STREQ(static_cast<const char*>(copy.GetIconPath()), scratch.File("lib/b/mt0001/icon.jpg").c_str());
  EXPECT_EQ(ReadAll(scratch.File("lib/b/mt0001/main.dat")), "data");
  EXPECT_TRUE(scratch.Exists("lib/a/mt0001"));

  PKMaterial moved;
  // mt0001 is taken by the copy, so the moved material gets the next number, and its old folder
  // goes away.
  ASSERT_TRUE(moved.CopyFrom(Sub("lib/b"), source, 1));
  EXPECT_TRUE(scratch.Exists("lib/b/mt0002/info.mfd"));
  EXPECT_FALSE(scratch.Exists("lib/a/mt0001"));

  // The source is gone now: the user is told and nothing is made.
  PKMaterial again;
  // source still holds the paths it was opened with, but its folder has been moved, so the paste
  // has nothing to read.
  EXPECT_FALSE(again.CopyFrom(Sub("lib/b"), source, 0));
  // Exactly one alert since the test began, so the copy and the move before it must have been
  // silent.
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_FALSE(scratch.Exists("lib/b/mt0003"));
}

TEST_F(MaterialLibraryTest, PastingFoldersFindsAFreeNameAndNeverIntoItself) {
  MakeMaterial("lib/A/mt0001", kMaterialFile, 0, "file");
  // The destination already has a folder named A, so the paste has to find another name.
  MakeFolder("lib/other/A");
  PKMaterialFolder source;
  ASSERT_TRUE(source.Open(Sub("lib/A"), 0));
  EXPECT_STREQ(source.GetName().GetStr(), "A");

  PKMaterialFolder self;
  // The target is the source itself. A copy into its own source would meet its own result while
  // still copying.
  EXPECT_FALSE(self.CopyFrom(Sub("lib/A"), source, 0));
  PKMaterialFolder pasted;
  ASSERT_TRUE(pasted.CopyFrom(Sub("lib/other"), source, 0));
  // The free name is the old one with a number added: "A" is taken, so the result is "A (1)".
  EXPECT_STREQ(static_cast<const char*>(pasted.GetPath()), scratch.File("lib/other/A (1)").c_str());
  EXPECT_TRUE(pasted.GetIconPath().IsEmpty());
  EXPECT_TRUE(scratch.Exists("lib/other/A (1)/mt0001/info.mfd"));
  EXPECT_TRUE(scratch.Exists("lib/A"));
}

TEST_F(MaterialLibraryTest, ExportingTwiceGivesNumberedNames) {
  MakeFolder("lib");
  MakeFolder("out");
  const KxFilePath layerFile = SaveInkLayer("work", KxRect(0, 0, 5, 5), "lines");
  PKMaterial layer;
  ASSERT_EQ(layer.CreateFromFile(Sub("lib"), layerFile, nullptr), 0);
  // A layer material is exported as a folder named after it, with a layer link file inside. The
  // second export must leave the first one alone and take "lines (1)".
  layer.ExportTo(Sub("out"));
  layer.ExportTo(Sub("out"));
  EXPECT_TRUE(scratch.Exists("out/lines/layer.qlk"));
  EXPECT_TRUE(scratch.Exists("out/lines (1)/layer.qlk"));
  // The exported link file reads back with the layer.
  PKLayerLinkDocument exported;
  KxFilePath link = Sub("out/lines/layer.qlk");
  ASSERT_TRUE(exported.OnOpenDocument(link));
  // The material was made from a single layer file, so the link file written on export lists that
  // one layer.
  EXPECT_EQ(exported.GetCount(), 1);

  WriteAll(scratch.File("work/a.png"), "not an image the test host reads");
  PKMaterial file;
  // The bytes are no picture, yet the material is still made, so making one does not depend on the
  // picture being readable.
  ASSERT_EQ(file.CreateFromFile(Sub("lib"), Sub("work/a.png"), nullptr), 0);
  file.ExportTo(Sub("out"));
  file.ExportTo(Sub("out"));
  EXPECT_EQ(ReadAll(scratch.File("out/a.png")), "not an image the test host reads");
  // For a plain file the number goes before the extension, so "a (1).png" keeps its file type.
  EXPECT_EQ(ReadAll(scratch.File("out/a (1).png")), "not an image the test host reads");
  // Neither the info file nor the icon leaves the library.
  EXPECT_FALSE(scratch.Exists("out/info.mfd"));
}

TEST_F(MaterialLibraryTest, AMaterialWhoseMainFileWentOpensAsNothing) {
  const KxFilePath layerFile = SaveInkLayer("work", KxRect(0, 0, 5, 5), "ink");
  MakeFolder("lib");
  PKMaterial m;
  ASSERT_EQ(m.CreateFromFile(Sub("lib"), layerFile, nullptr), 0);
  // Just the main file goes; m stays open and the info file still names it.
  std::filesystem::remove(static_cast<const char*>(m.GetMainFilePath()));
  EXPECT_EQ(m.OpenDocument(), nullptr);
  std::vector<PKLayer*> layers;
  EXPECT_FALSE(m.OpenLayers(layers, &page));
  // Nothing was put in the list before the failure, so the caller has no layers to delete.
  EXPECT_TRUE(layers.empty());
}

}  // namespace
