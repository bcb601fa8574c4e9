// Interrupted page and story saves: every file operation of a save is made to
// fail (no space, I/O error) and, in a child process, is the point where the
// process dies; the next open must see the old page or the new one, never a
// mix and never a damaged one, and a failed save must be retried whole.
// Also: a missing layer file's number is never handed out again, a page file
// that cannot be replaced is refused before anything is written, and stale
// temporaries beside a page or story are removed when it is opened or saved.
//
// PK_SAVE_INTERRUPT_KILLS sets how many random-moment kills RandomKills makes
// (scripts/save-interrupt.sh runs a long series).
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKMissingLayerFile.h"
#include "PKPageDocument.h"
#include "PKPageFileRecords.h"
#include "PkScratchFolder.h"
#include "PKStoryDocument.h"
#include "PKTone.h"
#include "PkThrownCode.h"
#include "StoryTestSupport.h"
#include "qzw/qzFileFault.h"

using namespace PKTOOL;

namespace {

// ---- the fault plan: counts operations, fails or dies at the chosen one ----
struct Plan {
  int count = 0;
  int failAt = 0;   // 1-based operation that fails, 0: none
  int failErrno = 0;
  int dieAt = 0;    // 1-based operation before which the process ends
};
Plan g_plan;

int PlanHook(int, const char*) {
  ++g_plan.count;
  if (g_plan.dieAt && g_plan.count == g_plan.dieAt) _exit(0);
  if (g_plan.failAt && g_plan.count == g_plan.failAt) return g_plan.failErrno;
  return 0;
}

struct PlanScope {
  explicit PlanScope(Plan plan) {
    g_plan = plan;
    qzSetFileFaultHook(PlanHook);
  }
  ~PlanScope() { qzSetFileFaultHook(nullptr); }
};

void EnsurePool() {
  static bool done = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)done;
}

std::set<std::string> ListFolder(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool IsTemporary(const std::string& name) { return name.size() == 11 && name.compare(7, 4, ".TMP") == 0; }

std::vector<uint8_t> RecordOf(PKLayer* layer) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  layer->WriteRecord(ar);
  layer->ClearSerializeVersion();
  std::vector<uint8_t> out(ar.GetImageEnd());
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar.Read(out.data(), uint32_t(out.size()));
  return out;
}

// What an open of the page sees: every layer's kind and record, and how many
// entries could not be loaded; "unreadable" when the page does not open.
std::string PageSeen(const std::string& path) {
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath p(path.c_str());
  try {
    doc.OnOpenDocument(p);
  } catch (const KxException& e) {
    return "unreadable " + std::to_string(e.GetErrorCode());
  }
  std::string seen = "kept " + std::to_string(doc.GetKeptEntryCount()) + ";";
  for (int i = 1; i < doc.GetLayers().GetCount(); ++i) {
    PKLayer* l = doc.GetLayers().GetLayer(i);
    std::vector<uint8_t> record = RecordOf(l);
    seen += std::to_string(l->GetTypeCode()) + ":" + std::string(record.begin(), record.end()) + ";";
  }
  return seen;
}

class SaveInterrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsurePool();
    ASSERT_FALSE(dir.empty());
    page = dir + "/page/page.qpg";
    layerFolder = dir + "/page/layer";
  }
  void TearDown() override {
    qzSetFileFaultHook(nullptr);
  }

  // A raster layer with a few pixels set from seed.
  static PKLayer* Raster(PKPageDocument& doc, const char* name, int seed) {
    PKLayer* l = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
    auto* b = dynamic_cast<PKBitmapLayer*>(l);
    b->CreateImage(64, 48, 2, 600, name);
    Paint(l, seed);
    return l;
  }
  static void Paint(PKLayer* l, int seed) {
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    for (int i = 0; i < 8; ++i) {
      l->GetImage()->MoveCursor((seed * 7 + i * 11) % 64, (seed * 5 + i * 3) % 48);
      l->GetImage()->Set2BitColor(1 + (seed + i) % 3);
    }
  }

  // The old page: paper and three drawn layers, saved; then kept aside so
  // each trial starts from the same files.
  void MakeOldPage() {
    mkdir((dir + "/page").c_str(), 0700);
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKPageInfo(600, 400, 300);
    doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1),
                           1, 0);
    for (int i = 1; i <= 3; ++i) doc.GetLayers().InsertLayer(Raster(doc, ("layer" + std::to_string(i)).c_str(), i), 1, -1);
    KxFilePath p(page.c_str());
    ASSERT_EQ(doc.OnSaveDocument(&p), 1);
    ASSERT_EQ(std::system(("cp -a '" + dir + "/page' '" + dir + "/pristine'").c_str()), 0);
    oldSeen = PageSeen(page);
    oldLayerFiles = ListFolder(layerFolder);
  }
  void Restore() {
    ASSERT_EQ(std::system(("rm -rf '" + dir + "/page' && cp -a '" + dir + "/pristine' '" + dir + "/page'").c_str()), 0);
  }
  // Opens the page and changes it: two layers redrawn (one also renamed), one
  // removed and a new one added.
  void OpenAndEdit(PKPageDocument& doc) {
    doc.SetNoThumbnail(1);
    KxFilePath p(page.c_str());
    doc.OnOpenDocument(p);
    Paint(doc.GetLayers().GetLayer(1), 20);
    doc.GetLayers().GetLayer(1)->MarkModified();
    doc.GetLayers().GetLayer(2)->SetName("renamed");
    Paint(doc.GetLayers().GetLayer(2), 30);
    doc.GetLayers().GetLayer(2)->MarkModified();
    doc.GetLayers().RemoveLayer(doc.GetLayers().GetLayer(3), 1);
    doc.GetLayers().InsertLayer(Raster(doc, "added", 40), 1, -1);
  }
  // The new page and the number of file operations its save makes.
  void MakeNewPage() {
    Restore();
    {
      PKPageDocument doc;
      OpenAndEdit(doc);
      PlanScope scope(Plan{});
      ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
      operations = g_plan.count;
    }
    newSeen = PageSeen(page);
    ASSERT_NE(newSeen, oldSeen);
    ASSERT_EQ(newSeen.rfind("kept 0;", 0), 0u);
  }
  // No temporaries beside the page after an open, and a plain save leaves
  // exactly the files the page names.
  void ExpectTidyAfterReopen() {
    for (const std::string& name : ListFolder(dir + "/page")) EXPECT_FALSE(IsTemporary(name)) << name;
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath p(page.c_str());
    doc.OnOpenDocument(p);
    ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
    EXPECT_EQ(ListFolder(layerFolder).size(), size_t(doc.GetLayers().GetCount() - 1));
  }

  pktest::ScratchFolder scratch{"saveinterrupt"};
  std::string dir = scratch.Path(), page, layerFolder;
  std::string oldSeen, newSeen;
  std::set<std::string> oldLayerFiles;
  int operations = 0;
};

TEST_F(SaveInterrupt, PageSaveFailingAtEveryOperationLeavesOldOrNewAndRetries) {
  MakeOldPage();
  MakeNewPage();
  ASSERT_GT(operations, 10);
  for (int e : {ENOSPC, EIO}) {
    for (int at = 1; at <= operations; ++at) {
      SCOPED_TRACE("errno " + std::to_string(e) + " at operation " + std::to_string(at) + " of " +
                   std::to_string(operations));
      Restore();
      PKPageDocument doc;
      OpenAndEdit(doc);
      bool failed = false;
      {
        PlanScope scope(Plan{0, at, e, 0});
        try {
          doc.OnSaveDocument(nullptr);
        } catch (const KxException&) {
          failed = true;
        }
      }
      std::string seen = PageSeen(page);
      ASSERT_TRUE(seen == oldSeen || seen == newSeen) << "mixed or damaged page";
      if (failed && seen == oldSeen) {
        // Refused whole: the old page with exactly its files.
        EXPECT_EQ(ListFolder(layerFolder), oldLayerFiles);
      }
      // The page in memory still holds the changes: saving again gives the new page.
      ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
      EXPECT_EQ(PageSeen(page), newSeen);
      EXPECT_EQ(ListFolder(layerFolder).size(), size_t(doc.GetLayers().GetCount() - 1));
    }
  }
}

TEST_F(SaveInterrupt, PageSaveKilledAtEveryOperationLeavesOldOrNew) {
  MakeOldPage();
  MakeNewPage();
  int sawOld = 0, sawNew = 0;
  for (int at = 1; at <= operations + 1; ++at) {
    SCOPED_TRACE("killed before operation " + std::to_string(at) + " of " + std::to_string(operations));
    Restore();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PKPageDocument doc;
      OpenAndEdit(doc);
      qzSetFileFaultHook(PlanHook);
      g_plan = Plan{0, 0, 0, at};
      try {
        doc.OnSaveDocument(nullptr);
      } catch (...) {
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string seen = PageSeen(page);
    ASSERT_TRUE(seen == oldSeen || seen == newSeen) << "mixed or damaged page";
    (seen == oldSeen ? sawOld : sawNew)++;
    ExpectTidyAfterReopen();
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

TEST_F(SaveInterrupt, RandomKills) {
  int kills = 10;
  if (const char* n = std::getenv("PK_SAVE_INTERRUPT_KILLS")) kills = std::atoi(n);
  MakeOldPage();
  MakeNewPage();
  // How long a save takes in a child, to spread the kills over it.
  Restore();
  auto started = std::chrono::steady_clock::now();
  pid_t probe = fork();
  ASSERT_GE(probe, 0);
  if (probe == 0) {
    PKPageDocument doc;
    OpenAndEdit(doc);
    try {
      doc.OnSaveDocument(nullptr);
    } catch (...) {
    }
    _exit(0);
  }
  waitpid(probe, nullptr, 0);
  const long span = long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                             .count());
  std::mt19937 random(12345);
  for (int k = 0; k < kills; ++k) {
    Restore();
    const long delay = long(random() % uint32_t(span + 1));
    SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(delay) + " us");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PKPageDocument doc;
      OpenAndEdit(doc);
      try {
        doc.OnSaveDocument(nullptr);
      } catch (...) {
      }
      _exit(0);
    }
    timespec wait{delay / 1000000, (delay % 1000000) * 1000};
    nanosleep(&wait, nullptr);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string seen = PageSeen(page);
    ASSERT_TRUE(seen == oldSeen || seen == newSeen) << "mixed or damaged page";
    ExpectTidyAfterReopen();
  }
}

TEST_F(SaveInterrupt, MissingLayerFileKeepsItsNumber) {
  MakeOldPage();
  // The second layer's file goes missing; the page keeps its entry.
  std::string second = *std::next(oldLayerFiles.begin());
  std::remove((layerFolder + "/" + second).c_str());
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath p(page.c_str());
  doc.OnOpenDocument(p);
  ASSERT_EQ(doc.GetKeptEntryCount(), 1);
  doc.GetLayers().InsertLayer(Raster(doc, "added", 9), 1, -1);
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  KxFilePath added;
  doc.GetLayers().GetLayer(doc.GetLayers().GetCount() - 1)->GetDocumentFilePath(added);
  EXPECT_EQ(std::string(static_cast<const char*>(added)).find(second), std::string::npos);

  // Reopened: the added layer once, the missing entry still kept.
  PKPageDocument back;
  back.SetNoThumbnail(1);
  back.OnOpenDocument(p);
  EXPECT_EQ(back.GetKeptEntryCount(), 1);
  ASSERT_EQ(back.GetLayers().GetCount(), doc.GetLayers().GetCount());
  int named = 0;
  for (int i = 1; i < back.GetLayers().GetCount(); ++i) named += std::string(back.GetLayers().GetLayer(i)->GetName().GetStr()) == "added";
  EXPECT_EQ(named, 1);
  // The entry names a file that is there: one saying its layer is missing,
  // which the next open says again.
  EXPECT_TRUE(PKMissingLayerFile::IsMissingLayerFile(KxFilePath((layerFolder + "/" + second).c_str())));
  EXPECT_EQ(back.GetMissingLayerCount(), 1);

  // The layer's own file put back under its name: the layer is there again.
  ASSERT_EQ(std::system(("cp '" + dir + "/pristine/layer/" + second + "' '" + layerFolder + "/'").c_str()), 0);
  PKPageDocument restored;
  restored.SetNoThumbnail(1);
  restored.OnOpenDocument(p);
  EXPECT_EQ(restored.GetKeptEntryCount(), 0);
  EXPECT_EQ(restored.GetLayers().GetCount(), back.GetLayers().GetCount() + 1);
}

// A page whose layer folder is gone saves (plainly or as a copy into a new
// folder) with its entries kept and a missing layer file under each name; a
// failed save leaves no such file behind.
TEST_F(SaveInterrupt, APageWithoutItsLayerFolderSavesItsEntriesAsMissing) {
  MakeOldPage();
  ASSERT_EQ(std::system(("rm -rf '" + layerFolder + "'").c_str()), 0);
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath p(page.c_str());
  doc.OnOpenDocument(p);
  ASSERT_EQ(doc.GetMissingLayerCount(), 3);
  {
    // The page file's rename fails: the missing layer files were written by then.
    qzSetFileFaultHook([](int op, const char* path) {
      const std::string file = path;
      return op == kQzOpRename && file.size() > 4 && file.compare(file.size() - 4, 4, ".qpg") == 0 ? EIO : 0;
    });
    EXPECT_EQ(pktest::CodeOf([&] { doc.OnSaveDocument(nullptr); }), 1117);
    qzSetFileFaultHook(nullptr);
  }
  for (const std::string& name : ListFolder(layerFolder)) ADD_FAILURE() << "left after a failed save: " << name;
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  const std::string copy = dir + "/copy/copy.qpg";
  mkdir((dir + "/copy").c_str(), 0700);
  KxFilePath c(copy.c_str());
  doc.SetSaveMode(2);  // a copy save
  ASSERT_EQ(doc.OnSaveDocument(&c), 1);
  for (const std::string& saved : {page, copy}) {
    SCOPED_TRACE(saved);
    PKPageDocument back;
    back.SetNoThumbnail(1);
    KxFilePath s(saved.c_str());
    back.OnOpenDocument(s);
    EXPECT_EQ(back.GetMissingLayerCount(), 3);
    const std::string folder = saved.substr(0, saved.rfind('/')) + "/layer";
    EXPECT_EQ(ListFolder(folder), oldLayerFiles);
    for (int i = 0; i < back.GetKeptEntryCount(); ++i)
      EXPECT_TRUE(PKMissingLayerFile::IsMissingLayerFile(
          KxFilePath((folder + "/" + back.GetKeptEntry(i).fileName.GetStr()).c_str())));
  }
}

TEST_F(SaveInterrupt, PageThatCannotBeReplacedIsRefusedBeforeAnyLayerIsWritten) {
  MakeOldPage();
  std::map<std::string, std::string> before;
  for (const std::string& name : oldLayerFiles) before[name] = ReadAll(layerFolder + "/" + name);
  chmod(page.c_str(), 0444);
  PKPageDocument doc;
  OpenAndEdit(doc);
  EXPECT_EQ(pktest::CodeOf([&] { doc.OnSaveDocument(nullptr); }), 5);
  std::map<std::string, std::string> after;
  for (const std::string& name : ListFolder(layerFolder)) after[name] = ReadAll(layerFolder + "/" + name);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(doc.GetLayers().GetLayer(1)->IsModified());
}

// A read-only layer file that the save would replace (a changed layer) or
// remove (a removed layer) stops the save before anything is written, as a
// read-only page file does; read-only files of unchanged layers stay as they are.
TEST_F(SaveInterrupt, ReadOnlyLayerFilesThatWouldGoStopTheSaveAsTheirPageFileDoes) {
  MakeOldPage();
  for (const std::string& name : oldLayerFiles) {
    SCOPED_TRACE(name);
    Restore();
    std::map<std::string, std::string> before;
    for (const std::string& n : oldLayerFiles) before[n] = ReadAll(layerFolder + "/" + n);
    ASSERT_EQ(chmod((layerFolder + "/" + name).c_str(), 0444), 0);
    PKPageDocument doc;
    OpenAndEdit(doc);
    EXPECT_EQ(pktest::CodeOf([&] { doc.OnSaveDocument(nullptr); }), 5);
    std::map<std::string, std::string> after;
    for (const std::string& n : ListFolder(layerFolder)) after[n] = ReadAll(layerFolder + "/" + n);
    EXPECT_EQ(after, before);
    EXPECT_EQ(PageSeen(page), oldSeen);
    EXPECT_TRUE(doc.GetLayers().GetLayer(1)->IsModified());
    chmod((layerFolder + "/" + name).c_str(), 0644);
  }
  // Only the first layer changes: the other layers' read-only files stay.
  Restore();
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  KxFilePath p(page.c_str());
  doc.OnOpenDocument(p);
  std::vector<std::string> readOnly;
  for (int i = 2; i < doc.GetLayers().GetCount(); ++i) {
    KxFilePath own;
    ASSERT_TRUE(doc.GetLayers().GetLayer(i)->GetDocumentFilePath(own));
    readOnly.push_back(static_cast<const char*>(own));
    ASSERT_EQ(chmod(readOnly.back().c_str(), 0444), 0);
  }
  Paint(doc.GetLayers().GetLayer(1), 50);
  doc.GetLayers().GetLayer(1)->MarkModified();
  EXPECT_EQ(doc.OnSaveDocument(nullptr), 1);
  for (const std::string& f : readOnly) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// A page file that is a symbolic link is read and saved with the layer folder
// beside the file it names: no layer folder grows beside the link.
TEST_F(SaveInterrupt, APageFileThatIsALinkKeepsItsLayersBesideItsTarget) {
  MakeOldPage();
  const std::string links = dir + "/links";
  ASSERT_EQ(mkdir(links.c_str(), 0700), 0);
  const std::string link = links + "/page.qpg";
  ASSERT_EQ(symlink(page.c_str(), link.c_str()), 0);
  EXPECT_EQ(PageSeen(link), oldSeen);
  {
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath p(link.c_str());
    doc.OnOpenDocument(p);
    Paint(doc.GetLayers().GetLayer(1), 20);
    doc.GetLayers().GetLayer(1)->MarkModified();
    doc.GetLayers().InsertLayer(Raster(doc, "added", 40), 1, -1);
    ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  }
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ListFolder(links), (std::set<std::string>{"page.qpg"}));
  const std::string seen = PageSeen(page);
  EXPECT_NE(seen, oldSeen);
  EXPECT_EQ(seen.rfind("kept 0;", 0), 0u) << seen;
  EXPECT_EQ(PageSeen(link), seen);
  EXPECT_EQ(ListFolder(layerFolder).size(), oldLayerFiles.size() + 1);
}

// Every failed file operation of a save is reported, also those after the new
// page file is in place (removing the layer files it replaced, writing the
// thumbnail and flushing its folder); the next save completes the work.
TEST_F(SaveInterrupt, EveryFailureOfASaveIsReported) {
  MakeOldPage();
  Restore();
  int total = 0;
  {
    PKPageDocument doc;
    OpenAndEdit(doc);
    doc.SetNoThumbnail(0);
    PlanScope scope(Plan{});
    ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
    total = g_plan.count;
  }
  ASSERT_TRUE(std::filesystem::exists(dir + "/page/page.jpg")) << "no thumbnail is written here";
  const std::string fullSeen = PageSeen(page);
  for (int at = 1; at <= total; ++at) {
    SCOPED_TRACE("EIO at operation " + std::to_string(at) + " of " + std::to_string(total));
    Restore();
    std::remove((dir + "/page/page.jpg").c_str());
    PKPageDocument doc;
    OpenAndEdit(doc);
    doc.SetNoThumbnail(0);
    int code = 0;
    {
      PlanScope scope(Plan{0, at, EIO, 0});
      code = pktest::CodeOf([&] { doc.OnSaveDocument(nullptr); });
    }
    EXPECT_NE(code, 0) << "a failed operation went unreported";
    // Whatever failed, the page on disk is whole, and saving again completes it.
    const std::string seen = PageSeen(page);
    EXPECT_TRUE(seen == oldSeen || seen == fullSeen);
    ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
    EXPECT_EQ(PageSeen(page), fullSeen);
    EXPECT_EQ(ListFolder(layerFolder).size(), size_t(doc.GetLayers().GetCount() - 1)) << "replaced files left";
    EXPECT_TRUE(std::filesystem::exists(dir + "/page/page.jpg")) << "no thumbnail";
  }
}

TEST_F(SaveInterrupt, OpeningOrSavingAPageRemovesStaleTemporaries) {
  MakeOldPage();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening ? "open" : "save");
    std::ofstream(dir + "/page/kxd12AB.TMP") << "x";
    std::ofstream(dir + "/page/pkpFFFF.TMP") << "x";
    std::ofstream(dir + "/page/keep.TMP") << "x";
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath p(page.c_str());
    doc.OnOpenDocument(p);
    if (!opening) {
      std::ofstream(dir + "/page/kxd12AB.TMP") << "x";
      doc.GetLayers().GetLayer(1)->MarkModified();
      ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
    }
    EXPECT_EQ(ListFolder(dir + "/page"), (std::set<std::string>{"keep.TMP", "layer", "page.qpg"}));
  }
}

// A document saved through the base document's save (a tone here) that is
// killed between making its temporary and renaming it leaves the temporary
// beside the file; the next open or save of the file removes it.
TEST_F(SaveInterrupt, DocumentSaveKilledBeforeItsRenameIsTidiedByTheNextOpenOrSave) {
  const std::string path = dir + "/dots.tne";
  auto save = [&](int density) {
    PKTone tone;
    tone.density = density;
    KxFilePath p(path.c_str());
    return tone.OnSaveDocument(&p);
  };
  auto densityOnDisk = [&] {
    PKTone tone;
    KxFilePath p(path.c_str());
    tone.OnOpenDocument(p);
    return tone.density;
  };
  ASSERT_EQ(save(40), 1);
  int operations = 0;
  {
    PlanScope scope(Plan{});
    ASSERT_EQ(save(60), 1);
    operations = g_plan.count;
  }
  ASSERT_GT(operations, 2);
  int left = 0;
  for (int at = 1; at <= operations; ++at) {
    for (int opening = 0; opening < 2; ++opening) {
      SCOPED_TRACE(std::string(opening ? "opened" : "saved") + " after a kill before operation " +
                   std::to_string(at) + " of " + std::to_string(operations));
      ASSERT_EQ(save(40), 1);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        qzSetFileFaultHook(PlanHook);
        g_plan = Plan{0, 0, 0, at};
        try {
          save(60);
        } catch (...) {
        }
        _exit(0);
      }
      ASSERT_EQ(waitpid(child, nullptr, 0), child);
      for (const std::string& name : ListFolder(dir)) left += IsTemporary(name);
      if (opening) {
        const int density = densityOnDisk();
        EXPECT_TRUE(density == 40 || density == 60) << density;
      } else {
        ASSERT_EQ(save(50), 1);
        EXPECT_EQ(densityOnDisk(), 50);
      }
      EXPECT_EQ(ListFolder(dir), (std::set<std::string>{"dots.tne"}));
    }
  }
  // The kills did leave temporaries to be removed.
  EXPECT_GT(left, 0);
}

// ---- stories ----

class StorySaveInterrupt : public SaveInterrupt {
 protected:
  storytest::FakeHost host;

  void MakeStory(PKStoryDocument& doc) {
    host.newStory = [this](PKNewStoryInfo& info) {
      info.location = dir.c_str();
      info.saveName = "book";
      info.pageCount = 3;
      info.pageStructure = 1;
      info.title = "old title";
    };
    doc.SetSkipThumbnails(1);
    ASSERT_EQ(doc.OnNewDocument(), 1);
  }
  std::string StorySeen() {
    PKStoryDocument back;
    back.SetSkipThumbnails(1);
    KxFilePath path((dir + "/book/book.qst").c_str());
    try {
      back.OnOpenDocument(path);
    } catch (const KxException& e) {
      return "unreadable " + std::to_string(e.GetErrorCode());
    }
    return std::string(back.GetTitle().GetStr()) + " / " + std::to_string(back.GetEntryCount());
  }
};

TEST_F(StorySaveInterrupt, StorySaveFailingOrKilledAtEveryOperationLeavesOldOrNew) {
  PKStoryDocument doc;
  MakeStory(doc);
  const std::string oldStory = StorySeen();
  ASSERT_EQ(oldStory, "old title / 3");
  std::ofstream(dir + "/book/kxd0A0A.TMP") << "x";
  doc.SetTitle(KxString("new title"));
  int total = 0;
  {
    PlanScope scope(Plan{});
    ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
    total = g_plan.count;
  }
  EXPECT_FALSE(ListFolder(dir + "/book").count("kxd0A0A.TMP"));
  const std::string newStory = StorySeen();
  ASSERT_EQ(newStory, "new title / 3");
  ASSERT_GT(total, 2);
  for (int at = 1; at <= total + 1; ++at) {
    for (int kill = 0; kill < 2; ++kill) {
      SCOPED_TRACE(std::string(kill ? "killed before" : "failing") + " operation " + std::to_string(at));
      doc.SetTitle(KxString("old title"));
      ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
      doc.SetTitle(KxString("new title"));
      if (kill) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          qzSetFileFaultHook(PlanHook);
          g_plan = Plan{0, 0, 0, at};
          try {
            doc.OnSaveDocument(nullptr);
          } catch (...) {
          }
          _exit(0);
        }
        waitpid(child, nullptr, 0);
      } else {
        PlanScope scope(Plan{0, at, EIO, 0});
        try {
          doc.OnSaveDocument(nullptr);
        } catch (const KxException&) {
        }
      }
      std::string seen = StorySeen();
      EXPECT_TRUE(seen == oldStory || seen == newStory) << seen;
      for (const std::string& name : ListFolder(dir + "/book")) EXPECT_FALSE(IsTemporary(name)) << name;
    }
  }
}

}  // namespace
