// The plug-in host: the interfaces handed to plug-ins, and the file-format plug-in list
// over real modules (the program's own and misbehaving ones built for these tests).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "IKxAbortImplT.h"
#include "IKxProgressBarImplT.h"
#include "IKxVOffscreenImplT.h"
#include "IPKAppImpl.h"
#include "IPKLayerImplT.h"
#include "KxFilePath.h"
#include "KxProgressBar.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFPIManager.h"
#include "PKFPILayeredExport.h"
#include "PKFolderLayer.h"
#include "PKFPIResult.h"
#include "PkImage.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "qzw/qzAbort.h"
#include "win32/codepage.h"

namespace fs = std::filesystem;

namespace {

// The folder into which the build puts the program's own modules. The tests scan it directly or
// copy single modules out of it.
const std::string kPlugIns = std::string(PK_BINARY_DIR) + "/PlugIn";
const std::string kTestModules = std::string(PK_BINARY_DIR) + "/test_modules/fpi";

// ---- Interfaces handed to plug-ins ----

TEST(PlugInInterfaces, AccessKeepsItsFirstModeAndRulesOutOfTurnCalls) {
  PkImagePtr image = PkNewImage(24, 4, 3);
  // The accessor works on an image that it is given; the smart pointer above goes on owning it.
  IKxVOffscreenImplT<IKxOffscreen> accessor(image.get());
  IKxOffscreen& off = accessor;
  // Without access: pixel slots read 0 and write nothing.
  off.Set24BitColor(0x123456);
  EXPECT_EQ(off.Get24BitColor(), 0u);

  // Argument 0 asks for read access and 1 for write access.
  void* first = off.BeginAccess(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(off.BeginAccess(1), first);  // still the read access
  off.Seek(1, 1);
  off.Set24BitColor(0x00FF0000);          // refused under read access
  // The untouched pixel is still white, so the write did nothing.
  EXPECT_EQ(off.Get24BitColor(), 0x00FFFFFFu);
  // One call ends the access although BeginAccess was called twice. If the calls were counted, the
  // next BeginAccess would still be held to reading and the writes after it would be lost.
  off.EndAccess();

  ASSERT_NE(off.BeginAccess(1), nullptr);
  off.Seek(1, 1);
  off.Set24BitColor(0x00FF0000);
  off.NextPixel();
  // NextPixel has moved on to (2, 1), so this write leaves the pixel that is checked afterwards
  // alone.
  off.Set32BitColor(0x80123456);
  off.EndAccess();
  off.BeginAccess(0);
  off.Seek(1, 1);
  EXPECT_EQ(off.Get24BitColor(), 0x00FF0000u);
  // The colour has blue 255 in bits 16 to 23. The image stores no alpha, so the 32-bit answer
  // fills the top byte with 255.
  EXPECT_EQ(off.Get32BitColor(), 0xFFFF0000u);  // alpha 255 on 24 bits
  off.EndAccess();
}

TEST(PlugInInterfaces, CursorSlotsKeepTheOtherAxis) {
  // At 300 x 300 both axes reach past the first block of 256 pixels, so each of the two seeks
  // below crosses a block edge.
  PkImagePtr image = PkNewImage(8, 300, 300);
  IKxVOffscreenImplT<IKxOffscreen> accessor(image.get());
  IKxOffscreen& off = accessor;
  off.BeginAccess(1);
  off.Seek(10, 20);
  off.SeekX(280);  // into the next block across
  EXPECT_EQ(off.GetCursorX(), 280);
  EXPECT_EQ(off.GetCursorY(), 20);
  off.SeekY(290);
  EXPECT_EQ(off.GetCursorX(), 280);
  EXPECT_EQ(off.GetCursorY(), 290);
  // From (280, 290) the relative steps lead to row 291 and column 279, each leaving the other axis
  // as it was.
  off.NextRow();
  off.PrevPixel();
  int32_t x = 0, y = 0;
  off.GetCursor(&x, &y);
  EXPECT_EQ(x, 279);
  EXPECT_EQ(y, 291);
  // A 24-bit colour written into an 8-bit image is stored as its ink density.
  off.Set24BitColor(0x000000);
  // Density runs against brightness: black is full ink, 255.
  EXPECT_EQ(off.Get8BitColor(), 255);
  off.EndAccess();
}

TEST(PlugInInterfaces, CreateOwnsItsImageAndFailsCleanly) {
  IKxVOffscreenImplT<IKxOffscreen> accessor;
  IKxOffscreen& off = accessor;
  EXPECT_EQ(off.IsValid(), 0);
  EXPECT_EQ(off.BeginAccess(0), nullptr);
  // A failed Create returns 0 and leaves the object without an image, and a later Create with a
  // usable depth still succeeds.
  EXPECT_EQ(off.Create(16, 8, 3, 72.0), 0);  // no image class for 3 bits
  EXPECT_EQ(off.IsValid(), 0);
  ASSERT_EQ(off.Create(16, 8, 32, 350.0), 1);
  EXPECT_TRUE(accessor.OwnsImage());
  EXPECT_EQ(off.GetWidth(), 16);
  EXPECT_EQ(off.GetHeight(), 8);
  EXPECT_EQ(off.GetDepth(), 32);
  EXPECT_DOUBLE_EQ(off.GetResolution(), 350.0);
  off.Release();
  EXPECT_EQ(off.IsValid(), 0);
}

TEST(PlugInInterfaces, LayerNameIsCutAtWholeCharacters) {
  IPKLayerImplT<IKxLayer> layer;
  IKxLayer& l = layer;
  // Starts with values other than 0, so the zeros read afterwards show that GetRect really wrote
  // an empty rectangle. It returns the pointer that it was given.
  RECT r{1, 2, 3, 4};
  EXPECT_EQ(l.GetRect(&r), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(l.GetOpacity(), 0);
  EXPECT_EQ(l.GetImage(), nullptr);

  struct Case {
    std::string name;
    int size;
    std::string expected;  // size bytes
  };
  const std::string longName(300, 'n');
  // "\xB1\xB3" is one double-byte character of the system code page.
  const Case cases[] = {
      {longName, 256, std::string(256, 'n')},                       // no terminator
      {"ab", 5, std::string("ab\0\0\0", 5)},                         // zero-filled
      {"a\xB1\xB3", 2, std::string("a\0", 2)},                       // the character does not fit
      {"a\xB1\xB3", 3, std::string("a\xB1\xB3", 3)},
  };
  for (const Case& c : cases) {
    l.SetName(c.name.c_str());
    // The filler 0x7F occurs in none of the expected strings, so each byte that GetName leaves
    // untouched shows up as a difference.
    std::string buffer(static_cast<size_t>(c.size), '\x7F');
    // The size is a limit in bytes, and a name that fills it ends without a zero. With 2 bytes for
    // a three-byte name, the double-byte character is dropped whole and its place zeroed; with 3
    // bytes it fits exactly.
    l.GetName(buffer.data(), c.size);
    EXPECT_EQ(buffer, c.expected) << c.name.size() << " bytes into " << c.size;
  }
}

TEST(PlugInInterfaces, ApplicationAnswersTheCreatorCode) {
  IPKAppImpl app;
  IKxApp& a = app;
  EXPECT_EQ(a.GetCreatorCode(), 0x504B5444u);  // 'PKTD'
  EXPECT_EQ(a.GetHostFlag(), 1);
}

// The counters are globals because the procedures below are lambdas without captures, which cannot
// reach a test's local variables.
int g_created = 0, g_steps = 0, g_destroyed = 0;

TEST(PlugInInterfaces, ProgressWindowIsReplacedAndClosedWithTheObject) {
  g_created = g_steps = g_destroyed = 0;
  KxProgressBar::SetCreateProc([](int, const char*) { return ++g_created; });
  KxProgressBar::SetStepProc([] { ++g_steps; });
  KxProgressBar::SetDestroyProc([] { ++g_destroyed; });
  {
    IKxProgressBarImplT<IKxProgressBar> progress;
    IKxProgressBar& bar = progress;
    bar.Step();  // no window yet
    EXPECT_EQ(g_steps, 0);
    bar.Create(10, "a");
    bar.Step();
    bar.Create(5, "b");  // the first window closes
    EXPECT_EQ(g_created, 2);
    // At least one, not exactly one: the destroy procedure may also run when there is little to
    // close.
    EXPECT_GE(g_destroyed, 1);
    // Cleared before the scope ends, so the count checked after it comes from the object's
    // destruction alone.
    g_destroyed = 0;
  }
  EXPECT_GE(g_destroyed, 1);
  EXPECT_EQ(g_steps, 1);
  // The procedures are set for the whole process, so they are taken out again before other tests
  // run.
  KxProgressBar::SetCreateProc(nullptr);
  KxProgressBar::SetStepProc(nullptr);
  KxProgressBar::SetDestroyProc(nullptr);
}

TEST(PlugInInterfaces, AbortIsTheUtilityLibrarysTest) {
  IKxAbortImplT<IKxAbort> abort;
  IKxAbort& a = abort;
  EXPECT_EQ(a.CheckAbort(), 0);
  // The abort test is shared by the whole process. The former procedure is kept and put back,
  // otherwise later work would appear to be cancelled.
  QZABORTPROC old = qzSetAbortProc([] { return 1; });
  EXPECT_NE(a.CheckAbort(), 0);
  qzSetAbortProc(old);
}

// ---- The list of file-format plug-ins ----

// A PlugIn folder made of the given modules, some in nested folders.
struct PlugInFolder {
  pktest::ScratchFolder scratch{"plugins"};
  // An empty second argument means the scratch folder itself. Folders that are already there do no
  // harm, but copying the same module twice into one folder throws.
  void Add(const std::string& module, const std::string& under = "") {
    const fs::path folder = fs::path(scratch.Path()) / under;
    fs::create_directories(folder);
    fs::copy_file(module, folder / fs::path(module).filename());
  }
  KxFilePath Path() const { return KxFilePath(scratch.Path().c_str()); }
};

TEST(FileFormatPlugIns, FoundAtAnyDepthSortedAndBrokenOnesLeftOut) {
  PlugInFolder folder;
  folder.Add(kPlugIns + "/pkwBMP.qsl", "deep/er");
  // Five test modules are added but only three of them are in the expected list. Those named
  // throws and cancel stay in it, since they answer a scan properly and go wrong only when used.
  for (const char* name : {"throws", "badinit", "nofactory", "cancel", "garbage"})
    folder.Add(kTestModules + "/" + name + ".qsl", "test");
  // Has the extension of a module but not the content, so the scan cannot go by the name alone.
  std::ofstream(folder.scratch.File("test/notes.qsl")) << "not a module";
  std::ofstream(folder.scratch.File(".hidden.qsl")) << "hidden";

  PKFPIManager manager;
  // The scan succeeds as long as it finds a usable module, even though others are left out.
  ASSERT_TRUE(manager.Scan(folder.Path()));
  std::vector<std::string> names;
  for (int i = 0; i < manager.CountModules(0); ++i) names.push_back(manager.GetModule(i, 0)->GetFormatName().GetStr());
  EXPECT_EQ(names, (std::vector<std::string>{"BMP", "Cancel", std::string(63, 'G'), "Throws"}));
  EXPECT_EQ(manager.GetModule(4, 0), nullptr);
  // A scan learns the names without keeping the modules in memory.
  for (int i = 0; i < manager.CountModules(0); ++i) EXPECT_FALSE(manager.GetModule(i, 0)->IsLoaded());
}

// The installation's own folder, above its PlugIn folder, open to every
// user: whoever can write it can put another PlugIn folder in its place, so
// the scan lists no module there and names that folder, and the loader, which
// judges the file again when it loads it, refuses a module found before the
// folder was opened.
TEST(FileFormatPlugIns, AnInstallationOthersCanChangeIsRefusedByTheScanAndTheLoader) {
  pktest::ScratchFolder install{"installation"};
  const fs::path plugIns = fs::path(install.Path()) / "PlugIn";
  fs::create_directories(plugIns / "File");
  fs::copy_file(kPlugIns + "/pkwBMP.qsl", plugIns / "File" / "pkwBMP.qsl");
  // Sets the modes outright, so that the umask of whoever runs the tests cannot make the first
  // scan refuse these folders.
  for (const fs::path& folder : {plugIns, plugIns / "File"}) chmod(folder.c_str(), 0755);
  const KxFilePath plugInFolder(plugIns.c_str());

  PKFPIManager found;
  ASSERT_TRUE(found.Scan(plugInFolder));
  ASSERT_EQ(found.CountModules(0), 1);
  // The folder is opened to others only after the first scan. That manager still lists the module,
  // so the next check concerns the loader's own judgement.
  chmod(install.Path().c_str(), 0777);
  EXPECT_EQ(found.GetModule(0, 0)->Load(), nullptr) << "loaded from a folder others can change";

  PKFPIManager refused;
  EXPECT_FALSE(refused.Scan(plugInFolder));
  EXPECT_EQ(refused.CountModules(0), 0);
  // The refused entry is the parent of the scanned folder, so the check goes upwards and names the
  // folder whose mode is at fault.
  ASSERT_EQ(refused.GetRefused().size(), 1u);
  EXPECT_STREQ(static_cast<const char*>(refused.GetRefused()[0]), install.Path().c_str());
  chmod(install.Path().c_str(), 0700);
}

TEST(FileFormatPlugIns, EmptyOrMissingFolderFindsNothing) {
  PlugInFolder folder;
  PKFPIManager manager;
  EXPECT_FALSE(manager.Scan(folder.Path()));
  EXPECT_FALSE(manager.Scan(KxFilePath((folder.scratch.Path() + "/none").c_str())));
  EXPECT_EQ(manager.CountModules(0), 0);
}

TEST(FileFormatPlugIns, ModulesAreChosenByExtensionAndCapability) {
  PlugInFolder folder;
  folder.Add(kPlugIns + "/pkwBMP.qsl");
  folder.Add(kTestModules + "/cancel.qsl");
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(folder.Path()));
  // Extensions match in any case. The second argument names the capability that the module must
  // have; 0 asks for none.
  PKFPIModule* bmp = manager.FindModuleForFile(KxFilePath("/x/image.BMP"), kPKFPICanExport);
  ASSERT_NE(bmp, nullptr);
  EXPECT_STREQ(bmp->GetFormatName().GetStr(), "BMP");
  EXPECT_EQ(manager.FindModuleForFile(KxFilePath("/x/scan.Dib"), 0), bmp);
  EXPECT_EQ(manager.FindModuleForFile(KxFilePath("/x/scan.png"), 0), nullptr);
  // The file is called bmp but has no extension, and the name alone must not match.
  EXPECT_EQ(manager.FindModuleForFile(KxFilePath("/x/bmp"), 0), nullptr);
  EXPECT_EQ(manager.CountModules(kPKFPIWritesLayers), 0);
  EXPECT_EQ(bmp->GetFileTypeCodeCount(), 1);
  EXPECT_EQ(bmp->GetFileTypeCode(0), 0x424D5020u);

  KxString filter;
  ASSERT_TRUE(manager.BuildFileFilter(filter, kPKFPICanImport, 1, '|'));
  const std::string text = filter.GetStr();
  // Searching from position 0 backwards finds the text only at the start, so this is a test for a
  // prefix. Each entry is a label and its patterns, both closed by the separator.
  EXPECT_EQ(text.rfind("BMP (*.bmp;*.dib)|*.bmp;*.dib|Cancel (*.tst)|*.tst|", 0), 0u) << text;
  // The all-images entry: the program's label (none in this test program), then every pattern.
  const std::string all = "|*.bmp;*.dib;*.tst|";
  EXPECT_EQ(text.substr(text.size() - all.size()), all) << text;

  // One selected module: no all-images entry even when asked.
  manager.RemoveModule(1, 0);
  KxString one;
  ASSERT_TRUE(manager.BuildFileFilter(one, 0, 1, '|'));
  EXPECT_STREQ(one.GetStr(), "BMP (*.bmp;*.dib)|*.bmp;*.dib|");
  KxString none;
  EXPECT_FALSE(manager.BuildFileFilter(none, kPKFPIWritesLayers, 1, '|'));
}

// The reader of a file is the plug-in its content belongs to, whatever the
// file is named and whichever type is tried first; a file none reads has no
// reader. The modules are left unloaded.
TEST(FileFormatPlugIns, TheReaderOfAFileIsChosenByItsContent) {
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(KxFilePath(kPlugIns.c_str())));
  auto module = [&](const char* extension) {
    return manager.FindModuleForFile(KxFilePath((std::string("/x/a.") + extension).c_str()), 0);
  };
  pktest::ScratchFolder folder{"readers"};
  PkImagePtr image = PkNewImage(24, 8, 6);
  image->RectFill(KxRect(0, 0, 8, 6), 0, 0xFF336699u);
  std::ofstream(folder.File("text.png")) << "not a picture at all, only some words";
  struct Case {
    const char* written;  // the format the file holds (null: text)
    const char* name;
    const char* first;    // the type tried first (null: none)
  } cases[] = {{"png", "a.png", "bmp"}, {"png", "b.bmp", "bmp"}, {"bmp", "c.png", "png"}, {"tga", "d.jpg", "png"},
               {"jpg", "e.tga", "tga"}, {"png", "f", nullptr},     {"bmp", "g.bmp", "bmp"}, {nullptr, "text.png", "png"}};
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    if (c.written) {
      const std::string made = folder.File(std::string("made.") + c.written);
      // The picture is written under its proper extension first and renamed afterwards, so the
      // name that FindReaderForFile sees may contradict the content. In "b.bmp", for example,
      // there is PNG data.
      ASSERT_EQ(module(c.written)->Export(image.get(), KxFilePath(made.c_str()), 0, 1), 1) << c.written;
      fs::rename(made, path);
    }
    PKFPIModule* reader = manager.FindReaderForFile(KxFilePath(path.c_str()), c.first ? module(c.first) : nullptr);
    EXPECT_EQ(reader, c.written ? module(c.written) : nullptr) << c.name << " tried first as " << (c.first ? c.first : "-");
    // Finding the reader may have to load several modules, so after each case the whole list is
    // checked for one that stayed in memory.
    for (int i = 0; i < manager.CountModules(0); ++i) EXPECT_FALSE(manager.GetModule(i, 0)->IsLoaded()) << c.name;
  }
}

TEST(FileFormatPlugIns, AnEscapingExceptionBecomesAnErrorAndTheModuleIsFreed) {
  PlugInFolder folder;
  folder.Add(kTestModules + "/throws.qsl");
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(folder.Path()));
  PKFPIModule* module = manager.GetModule(0, 0);
  PkImagePtr image = PkNewImage(24, 4, 4);
  // The module's own exception does not reach the caller; the host turns it into its own error
  // code. The module is unloaded on this path too, for the import as well as the export.
  EXPECT_EQ(pktest::CodeOf([&] { module->Import(KxFilePath("/x/a.tst"), 0); }), kPKFPIPlugInFailed);
  EXPECT_FALSE(module->IsLoaded());
  EXPECT_EQ(pktest::CodeOf([&] { module->Export(image.get(), KxFilePath("/x/a.tst"), 0, 1); }), kPKFPIPlugInFailed);
  EXPECT_FALSE(module->IsLoaded());
}

TEST(FileFormatPlugIns, ACancelInsideThePlugInIsQuiet) {
  PlugInFolder folder;
  folder.Add(kTestModules + "/cancel.qsl");
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(folder.Path()));
  PKFPIModule* module = manager.GetModule(0, 0);
  // A pointer that is not null and is never followed. The null seen afterwards must therefore have
  // been returned by Import. The -1 for the export below serves the same purpose.
  KxVOffscreen* imported = reinterpret_cast<KxVOffscreen*>(1);
  // CodeOf gives 0 when nothing was thrown: a cancel reaches the caller as an empty result, not as
  // an error.
  EXPECT_EQ(pktest::CodeOf([&] { imported = module->Import(KxFilePath("/x/a.tst"), 0); }), 0);
  EXPECT_EQ(imported, nullptr);
  PkImagePtr image = PkNewImage(24, 4, 4);
  int written = -1;
  EXPECT_EQ(pktest::CodeOf([&] { written = module->Export(image.get(), KxFilePath("/x/a.tst"), 0, 1); }), 0);
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(module->IsLoaded());
}

TEST(FileFormatPlugIns, AnImportLeavesALoadedModuleLoaded) {
  PlugInFolder folder;
  folder.Add(kTestModules + "/cancel.qsl");
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(folder.Path()));
  PKFPIModule* module = manager.GetModule(0, 0);
  ASSERT_NE(module->Load(), nullptr);
  // The result is not needed, since this module cancels and so returns no image.
  module->Import(KxFilePath("/x/a.tst"), 0);
  // An import unloads the module only if it had to load it itself.
  EXPECT_TRUE(module->IsLoaded());
  EXPECT_TRUE(module->Unload());
  // The import has not added a load of its own, so a single Unload is enough and a second finds
  // nothing to do.
  EXPECT_FALSE(module->Unload());
}

// The lines the recording module wrote, in UTF-8.
std::vector<std::string> Recorded(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  // Each line is converted from the system code page, so the expected texts can be written in
  // UTF-8. A file that cannot be opened gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(pkAnsiToUtf8(line.c_str()));
  return lines;
}

TEST(FileFormatPlugIns, ExportHandsOverTheImageItsResolutionAndItsName) {
  PlugInFolder folder;
  folder.Add(kTestModules + "/recorder.qsl");
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(folder.Path()));
  PKFPIModule* module = manager.GetModule(0, 0);
  PkImagePtr image = PkNewImage(24, 30, 20, 350.0);
  const std::string file = folder.scratch.File("page one.tst");
  // The third argument is the resolution, where 0 stands for the image's own, and the last one
  // says whether the image is a composite. Both exports go to one file, to which the module adds a
  // line each time.
  ASSERT_EQ(module->Export(image.get(), KxFilePath(file.c_str()), 0, 1), 1);
  ASSERT_EQ(module->Export(image.get(), KxFilePath(file.c_str()), 600, 0), 1);
  const std::vector<std::string> lines = Recorded(file);
  ASSERT_EQ(lines.size(), 2u);
  // A composite image: named as the background, at the image's own resolution.
  EXPECT_EQ(lines[0], "size=112 w=30 h=20 depth=24 res=350 fileres=0 layers=0 composite=1 start=0 end=0 diff=0 "
                      "open=0 name=背景 opacity=255 rect=0,0,30,20 image=30x20x24@350 app=1");
  // One layer: named after the file, at the resolution asked for.
  EXPECT_EQ(lines[1], "size=112 w=30 h=20 depth=24 res=600 fileres=0 layers=1 composite=0 start=0 end=0 diff=0 "
                      "open=0 name=page one opacity=255 rect=0,0,30,20 image=30x20x24@350 app=1");
}

TEST(FileFormatPlugIns, LayerGroupsOpenWithTheFoldersNameAndOpacityAndClose) {
  PlugInFolder folder;
  folder.Add(kTestModules + "/recorder.qsl");
  PKFPIManager manager;
  ASSERT_TRUE(manager.Scan(folder.Path()));
  PKFPIModule* module = manager.GetModule(0, 0);
  ASSERT_NE(module->Load(), nullptr);
  const std::string file = folder.scratch.File("layers.tst");
  PKFPIParam p{};
  p.size = sizeof p;
  // The structure starts out as zeros, which is why the expected lines show a size of 0 x 0, no
  // image and no application.
  p.path = file.c_str();
  // The expected lines show both flags as 0, so starting a group has to clear them.
  p.composite = p.differenceBlend = 1;  // left over from a layer before

  PKTOOL::PKFolderLayer group;
  // The name has 61 + 4 = 65 bytes. A cut at 64 would split the second double-byte character, so
  // it is dropped whole and 63 bytes remain.
  group.SetName((std::string(61, 'g') + "\xB1\xB3\xB1\xB3").c_str());  // 64 bytes would cut a character
  // The folder's 256 arrives as 255, the most that the layer can state, while the 100 set later
  // passes unchanged.
  group.SetOpacity(256);
  WriteLayerSetStart(&p, module, &group);
  EXPECT_EQ(p.layer, nullptr);  // the group's layer lived for the call only
  // The group was open at first, as the first recorded line shows, so this closes it for the
  // second.
  group.ToggleOpen();
  group.SetOpacity(100);
  group.SetName("closed");
  WriteLayerSetStart(&p, module, &group);
  WriteLayerSetEnd(&p, module);
  module->Unload();

  const std::vector<std::string> lines = Recorded(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "size=112 w=0 h=0 depth=0 res=0 fileres=0 layers=0 composite=0 start=1 end=0 diff=0 open=1 name=" +
                          std::string(61, 'g') + pkAnsiToUtf8("\xB1\xB3") + " opacity=255 rect=0,0,0,0 image=- app=0");
  EXPECT_EQ(lines[1], "size=112 w=0 h=0 depth=0 res=0 fileres=0 layers=0 composite=0 start=1 end=0 diff=0 open=0 "
                      "name=closed opacity=100 rect=0,0,0,0 image=- app=0");
  EXPECT_EQ(lines[2], "size=112 w=0 h=0 depth=0 res=0 fileres=0 layers=0 composite=0 start=0 end=1 diff=0 open=0 "
                      "layer=- app=0");
}

TEST(FileFormatPlugIns, TwoPartsOfAnImageAreJoinedSideBySide) {
  PkImagePtr image = PkNewImage(24, 100, 40, 300.0);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    // The first pixel is the top left corner of the first part. The second lies 10 columns to the
    // right of the second part's corner at x = 60.
    for (auto [x, y, c] : {std::tuple{10, 5, 0x0000FFu}, std::tuple{70, 5, 0x00FF00u}}) {
      image->MoveCursor(x, y);
      image->Set24BitColor(c);
    }
  }
  // The parts at (10, 5) and (60, 5), 20 wide and 30 high each, into one 40 x 30 image.
  KxVOffscreen* joined =
      CombineImageParts(image.release(), POINT{10, 5}, POINT{60, 5}, KxRect(0, 0, 20, 30), KxRect(20, 0, 40, 30));
  // The source image was released into the call, so from here on this pointer holds the only image
  // that the test has to free.
  PkImagePtr owned(joined);
  ASSERT_EQ(joined->GetWidth(), 40);
  ASSERT_EQ(joined->GetHeight(), 30);
  EXPECT_EQ(joined->GetBitCount(), 24);
  EXPECT_DOUBLE_EQ(joined->GetResolution(), 300.0);
  // Declared after the owning pointer, so the lock ends before the image is freed when the test
  // returns.
  KxVOffscreenAutoLock lock(joined, 0);
  joined->MoveCursor(0, 0);
  EXPECT_EQ(joined->Get24BitColor(), 0x0000FFu);
  // Column 70 of the source is 10 into the second part, which begins at column 20 of the joined
  // image: 20 + 10 = 30.
  joined->MoveCursor(30, 0);
  EXPECT_EQ(joined->Get24BitColor(), 0x00FF00u);
  // The last pixel of the first part, which was never written and so is still white.
  joined->MoveCursor(19, 29);
  EXPECT_EQ(joined->Get24BitColor(), 0xFFFFFFu);
}

}  // namespace
