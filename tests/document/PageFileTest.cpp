// Page files and page saving: a page of several layer kinds saved to a page
// folder and reopened equal, the byte layout of the page file, entries whose
// layer file is missing or damaged kept and written back, deferred images
// never lost, tidying of the layer folder, the older format, the page
// information operations, and damaged page files refused without change.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKRasterV3Layer.h"
#include "PKTone.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKOutputDefaults.h"
#include "PKPageDocument.h"
#include "PKPagePrintSettings.h"
#include "PKTextFolderLayer.h"
#include "kxCommitTempFile.h"

using namespace PKTOOL;

namespace {

void EnsurePool() {
  static bool done = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)done;
}

using pktest::CodeOf;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
  }
  return out;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::string cmd = "ls -1 '" + folder + "' 2>/dev/null";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, p)) {
      std::string s(line);
      if (!s.empty() && s.back() == '\n') s.pop_back();
      names.push_back(s);
    }
    pclose(p);
  }
  return names;
}

// Every field of a layer and its image, as the layer file holds them.
std::vector<uint8_t> RecordOf(PKLayer* layer) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  layer->WriteRecord(ar);
  layer->ClearSerializeVersion();
  std::vector<uint8_t> out(ar.GetImageEnd());
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar.Read(out.data(), uint32_t(out.size()));
  return out;
}

std::vector<uint8_t> PageInfoBytes(const PKPageInfo& info) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  info.Write(ar);
  std::vector<uint8_t> out(ar.GetImageEnd());
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar.Read(out.data(), uint32_t(out.size()));
  return out;
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// Width, height, mode and whether every quantisation value is 1 (quality
// 100), as an independent JPEG reader sees the file.
std::string JpegFacts(const std::string& path) {
  return Shell("/usr/bin/python3 -c \"import sys;from PIL import Image;im=Image.open(sys.argv[1]);"
               "print(im.format,im.size[0],im.size[1],im.mode,"
               "int(all(v==1 for t in im.quantization.values() for v in t)),*im.getpixel((3,3)))\" '" +
               path + "' 2>&1");
}

class PageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsurePool();
    ASSERT_FALSE(dir_.empty());
  }

  // A page folder name/name.qpg under the test folder (made on demand).
  std::string PagePath(const std::string& name) {
    std::string folder = dir_ + "/" + name;
    mkdir(folder.c_str(), 0700);
    return folder + "/" + name + ".qpg";
  }
  static std::string LayerFolder(const std::string& pagePath) {
    return pagePath.substr(0, pagePath.rfind('/')) + "/layer";
  }

  // A raster-kind layer with a few pixels set, so its image has content.
  static PKLayer* Raster(PKPageDocument& doc, uint32_t type, int depth, const char* name, int seed) {
    PKLayer* l = CreateLayer(type, 1, doc.GetPageInfo());
    auto* b = dynamic_cast<PKBitmapLayer*>(l);
    EXPECT_TRUE(b) << type;
    b->CreateImage(120, 90, depth, 600, name);
    KxVOffscreenAutoLock lock(b->GetImage(), 1);
    for (int i = 0; i < 10; ++i) {
      b->GetImage()->MoveCursor((seed * 7 + i * 11) % 120, (seed * 5 + i * 3) % 90);
      if (depth == 8) b->GetImage()->Set8BitColor(uint8_t(seed * 10 + i));
      else if (depth == 2) b->GetImage()->Set2BitColor(1 + i % 3);
      else b->GetImage()->SetColor(0xff000000u);
    }
    l->SetPosition(seed * 13, seed * 17);
    return l;
  }

  // A page of several kinds: paper, 2-bit raster, 8-bit tone, 1-bit vector,
  // an 8-bit text, a folder with a member, a hidden guide layer.
  void BuildPage(PKPageDocument& doc) {
    *doc.GetPageInfo() = PKPageInfo(600, 400, 300);
    PKLayer* paper = doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    ASSERT_TRUE(paper);
    doc.GetLayers().InsertLayer(paper, 1, 0);
    doc.GetLayers().InsertLayer(Raster(doc, kLayerRasterV3, 2, "ink", 1), 1, -1);
    doc.GetLayers().InsertLayer(Raster(doc, kLayerTone, 8, "tone", 2), 1, -1);
    doc.GetLayers().InsertLayer(Raster(doc, kLayerVector, 1, "vector", 3), 1, -1);
    doc.GetLayers().InsertLayer(Raster(doc, kLayerText, 8, "caption", 4), 1, -1);
    PKLayer* member = Raster(doc, kLayerRasterV3, 2, "member", 5);
    member->SetFolderDepth(1);
    doc.GetLayers().InsertLayer(member, 1, -1);
    PKLayer* folder = CreateLayer(kLayerFolder, 1, doc.GetPageInfo());
    folder->SetName("folder");
    doc.GetLayers().InsertLayer(folder, 1, -1);
    PKLayer* guide = CreateLayer(kLayerGuide, 1, doc.GetPageInfo());
    guide->SetName("guides");
    guide->SetVisible(0);
    doc.GetLayers().InsertLayer(guide, 1, -1);
    doc.GetLayers().SetCurrentLayer(3, 0, 0);
    PKPagePrintSettings own = doc.GetPagePrintSettings();
    own.PrinterWidth = 4960;
    own.LeftPage = {1, 100.0, 150.0, 180.0, 250.0};
    doc.SetPagePrintSettings(own);
    doc.SetNoThumbnail(1);
  }

  static void Save(PKPageDocument& doc, const std::string& path) {
    KxFilePath p(path.c_str());
    ASSERT_EQ(doc.OnSaveDocument(&p), 1);
  }
  static void Open(PKPageDocument& doc, const std::string& path) {
    KxFilePath p(path.c_str());
    doc.OnOpenDocument(p);
  }

  static void ExpectSamePage(PKPageDocument& a, PKPageDocument& b) {
    EXPECT_EQ(PageInfoBytes(*a.GetPageInfo()), PageInfoBytes(*b.GetPageInfo()));
    ASSERT_EQ(a.GetLayers().GetCount(), b.GetLayers().GetCount());
    EXPECT_EQ(a.GetLayers().GetCurrentIndex(), b.GetLayers().GetCurrentIndex());
    EXPECT_EQ(a.HasOwnPrintSettings(), b.HasOwnPrintSettings());
    EXPECT_EQ(a.GetPagePrintSettings().PrinterWidth, b.GetPagePrintSettings().PrinterWidth);
    EXPECT_TRUE(a.GetPagePrintSettings().LeftPage == b.GetPagePrintSettings().LeftPage);
    EXPECT_STREQ(b.GetLayers().GetLayer(0)->GetName().GetStr(), "DummyLayer");
    for (int i = 1; i < a.GetLayers().GetCount(); ++i) {
      PKLayer* la = a.GetLayers().GetLayer(i);
      PKLayer* lb = b.GetLayers().GetLayer(i);
      EXPECT_EQ(la->GetTypeCode(), lb->GetTypeCode()) << i;
      EXPECT_EQ(RecordOf(la), RecordOf(lb)) << "layer " << i << " " << la->GetName().GetStr();
    }
  }

  pktest::ScratchFolder scratch_{"pagefiletest"};
  std::string dir_ = scratch_.Path();
};

TEST_F(PageFileTest, PageOfSeveralKindsSavesToPageFolderAndReopensEqual) {
  std::string path = PagePath("p1");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  EXPECT_FALSE(doc.IsModified());

  // One layer file per layer in "layer", named by a four-digit number.
  std::vector<std::string> files = ListFolder(LayerFolder(path));
  EXPECT_EQ(files.size(), size_t(doc.GetLayers().GetCount() - 1));
  for (const std::string& f : files) EXPECT_EQ(f.find('.'), size_t(4)) << f;

  PKPageDocument back;
  Open(back, path);
  ExpectSamePage(doc, back);
  EXPECT_EQ(back.GetKeptEntryCount(), 0);

  // Saved again in place: unchanged layers keep their files; the changed one
  // gets a new file and its old file goes once the page names the new one.
  KxFilePath toneBefore, toneAfter;
  back.GetLayers().GetLayer(2)->GetDocumentFilePath(toneBefore);
  back.GetLayers().GetLayer(2)->SetName("tone renamed");
  back.GetLayers().GetLayer(2)->MarkModified();
  ASSERT_EQ(back.OnSaveDocument(nullptr), 1);
  back.GetLayers().GetLayer(2)->GetDocumentFilePath(toneAfter);
  EXPECT_FALSE(toneAfter == toneBefore);
  EXPECT_FALSE(Exists(static_cast<const char*>(toneBefore)));
  EXPECT_TRUE(Exists(static_cast<const char*>(toneAfter)));
  EXPECT_EQ(ListFolder(LayerFolder(path)).size(), files.size());
  PKPageDocument again;
  Open(again, path);
  ExpectSamePage(back, again);
  EXPECT_STREQ(again.GetLayers().GetLayer(2)->GetName().GetStr(), "tone renamed");
}

// A closed text folder read back lists its texts again (the list is not stored): it draws them.
TEST_F(PageFileTest, AClosedTextFolderListsItsTextsWhenThePageIsRead) {
  std::string path = PagePath("textfolder");
  PKPageDocument doc;
  BuildPage(doc);
  PKLayer* text = CreateLayer(kLayerText, 1, doc.GetPageInfo());
  text->SetFolderDepth(1);
  text->SetVisible(1);
  doc.GetLayers().InsertLayer(text, 1, -1);
  auto* folder = static_cast<PKTextFolderLayer*>(CreateLayer(kLayerTextFolder, 1, doc.GetPageInfo()));
  folder->SetVisible(1);
  doc.GetLayers().InsertLayer(folder, 1, -1);
  folder->ToggleOpenInArray(&doc.GetLayers());
  ASSERT_EQ(folder->GetMemberIds().GetCount(), 1);
  Save(doc, path);

  PKPageDocument back;
  Open(back, path);
  const int n = back.GetLayers().GetCount();
  auto* read = dynamic_cast<PKTextFolderLayer*>(back.GetLayers().GetLayer(n - 1));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->IsOpen(), 0);
  ASSERT_EQ(read->GetMemberIds().GetCount(), 1);
  EXPECT_EQ(read->GetMemberIds()[0], back.GetLayers().GetLayer(n - 2)->GetId());
}

TEST_F(PageFileTest, ByteLayoutOfThePageFile) {
  std::string path = PagePath("p2");
  PKPageDocument doc;
  BuildPage(doc);
  doc.GetLayers().SetCurrentLayer(4, 0, 0);
  Save(doc, path);
  std::vector<uint8_t> b = ReadAll(path);
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(u32(0), 0x504B5047u);  // 'PKPG'
  EXPECT_EQ(u16(4), 1024);
  EXPECT_EQ(u32(6), 0x80000000u);
  size_t info = 10;
  std::vector<uint8_t> infoBytes = PageInfoBytes(*doc.GetPageInfo());
  ASSERT_TRUE(std::equal(infoBytes.begin(), infoBytes.end(), b.begin() + long(info)));
  size_t list = info + infoBytes.size();
  uint32_t listLength = u32(list);
  EXPECT_EQ(u32(list + 4), uint32_t(doc.GetLayers().GetCount() - 1));  // paper not stored
  EXPECT_EQ(u32(list + 8), 4u);                                   // current index
  EXPECT_EQ(u16(list + 12), 5);
  EXPECT_EQ(std::string(b.begin() + long(list) + 14, b.begin() + long(list) + 19), "layer");
  size_t at = list + 19;
  for (int i = 1; i < doc.GetLayers().GetCount(); ++i) {
    uint32_t sectionLength = u32(at);
    EXPECT_EQ(u32(at + 4), doc.GetLayers().GetLayer(i)->GetTypeCode()) << i;
    uint16_t nameLength = u16(at + 8);
    EXPECT_EQ(sectionLength, 4u + 2u + nameLength) << i;
    KxFilePath file;
    doc.GetLayers().GetLayer(i)->GetDocumentFilePath(file);
    KxString name;
    file.GetFileName(name);
    EXPECT_EQ(std::string(b.begin() + long(at) + 10, b.begin() + long(at) + 10 + nameLength), name.GetStr());
    at += 4 + sectionLength;
  }
  EXPECT_EQ(u32(at), 0u);  // balloon link flag
  EXPECT_EQ(at + 4, list + 4 + listLength);
  // The print settings section closes the file.
  EXPECT_EQ(u32(at + 4), b.size() - (at + 8));
  EXPECT_EQ(u32(at + 8), 1u);  // has own settings
}

TEST_F(PageFileTest, MissingAndDamagedLayerFilesAreKeptAndWrittenBack) {
  std::string path = PagePath("p3");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  KxFilePath tonePath, vectorPath;
  doc.GetLayers().GetLayer(2)->GetDocumentFilePath(tonePath);
  doc.GetLayers().GetLayer(3)->GetDocumentFilePath(vectorPath);
  std::string tone = static_cast<const char*>(tonePath), vector = static_cast<const char*>(vectorPath);
  std::vector<uint8_t> toneBytes = ReadAll(tone);
  std::vector<uint8_t> pageBefore = ReadAll(path);
  // The tone file goes missing, the vector file is damaged; a stray file appears.
  std::remove(tone.c_str());
  WriteAll(vector, {'j', 'u', 'n', 'k'});
  WriteAll(LayerFolder(path) + "/9999.stray", {1, 2, 3});

  PKPageDocument half;
  Open(half, path);
  ASSERT_EQ(half.GetLayers().GetCount(), doc.GetLayers().GetCount() - 2);
  ASSERT_EQ(half.GetKeptEntryCount(), 2);
  EXPECT_EQ(half.GetUnreadLayerCount(), 1) << "only the damaged file is one that could not be read";
  EXPECT_EQ(half.GetLayers().GetLayer(1)->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(half.GetLayers().GetLayer(2)->GetTypeCode(), uint32_t(kLayerText));

  // A plain save writes both entries back in place, keeps the damaged file and
  // removes only the stray one.
  ASSERT_EQ(half.OnSaveDocument(nullptr), 1);
  EXPECT_EQ(ReadAll(path), pageBefore);
  EXPECT_TRUE(Exists(vector));
  EXPECT_FALSE(Exists(LayerFolder(path) + "/9999.stray"));

  // With the files back, the page opens whole again.
  WriteAll(tone, toneBytes);
  PKPageDocument whole;
  Open(whole, path);
  EXPECT_EQ(whole.GetLayers().GetCount(), doc.GetLayers().GetCount() - 1);
  EXPECT_EQ(whole.GetKeptEntryCount(), 1);
  EXPECT_EQ(whole.GetUnreadLayerCount(), 1);

  // Save as into a new folder: the kept entries' files travel along; layers
  // added later never take their numbers.
  std::string other = PagePath("p3copy");
  PKLayer* added = Raster(whole, kLayerRasterV3, 2, "new", 9);
  whole.GetLayers().InsertLayer(added, 1, -1);
  Save(whole, other);
  EXPECT_TRUE(Exists(LayerFolder(other) + "/" + vector.substr(vector.rfind('/') + 1)));
  PKPageDocument copy;
  Open(copy, other);
  EXPECT_EQ(copy.GetKeptEntryCount(), 1);
  EXPECT_EQ(copy.GetLayers().GetCount(), whole.GetLayers().GetCount());
  EXPECT_EQ(ListFolder(LayerFolder(other)).size(), size_t(copy.GetLayers().GetCount()));
}

TEST_F(PageFileTest, StrayFilesGoOnlyOnPlainSave) {
  std::string path = PagePath("p4");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  std::string stray = LayerFolder(path) + "/0100.qly";
  WriteAll(stray, {1});
  // A copy elsewhere leaves this folder alone and the page bound to its file.
  doc.SetSaveMode(KxDocument::kCopySave);
  std::string copyPath = PagePath("p4copy");
  Save(doc, copyPath);
  EXPECT_TRUE(Exists(stray));
  KxFilePath own;
  doc.GetDocumentFilePath(own);
  EXPECT_STREQ(static_cast<const char*>(own), path.c_str());
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  EXPECT_FALSE(Exists(stray));
  EXPECT_EQ(ListFolder(LayerFolder(path)).size(), size_t(doc.GetLayers().GetCount() - 1));
}

// What a save cut short leaves in the layer folder (the empty file that
// reserved a new layer file's number, a new layer file the page file never
// came to name) goes when the page opens; a file of another form, a link, a
// folder, and a group's child file it could not read stay. While a save
// holds the page folder (here or in another copy of the program), neither
// the open nor a save of the page takes a file no page file names yet.
TEST_F(PageFileTest, LayerFilesOfASaveCutShortGoWhenThePageOpens) {
  const std::string path = PagePath("p9");
  const std::string folder = path.substr(0, path.rfind('/')), layers = LayerFolder(path);
  PKPageDocument doc;
  BuildPage(doc);
  auto* group = static_cast<PKGroupLayer*>(CreateLayer(kLayerPanel, -1, doc.GetPageInfo()));
  group->SetName("panel");
  group->AddChildOnTop(Raster(doc, kLayerRasterV3, 2, "child", 6));
  doc.GetLayers().InsertLayer(group, 1, -1);
  Save(doc, path);
  KxFilePath childPath;
  ASSERT_TRUE(group->GetChildArray()->GetLayer(0)->GetDocumentFilePath(childPath));
  const std::string child = static_cast<const char*>(childPath);
  WriteAll(child, {'j', 'u', 'n', 'k'});  // unreadable: the group keeps its entry
  const std::vector<std::string> own = ListFolder(layers);

  WriteAll(layers + "/0042.qra", {});
  WriteAll(layers + "/0043.qvt", {1, 2, 3});
  const std::vector<std::string> others = {"0044.stray", "notes.qra", "0045.qra", "0046.qra"};
  WriteAll(layers + "/0044.stray", {1});
  WriteAll(layers + "/notes.qra", {1});
  WriteAll(dir_ + "/outside", {1});
  ASSERT_EQ(symlink((dir_ + "/outside").c_str(), (layers + "/0045.qra").c_str()), 0);
  ASSERT_EQ(mkdir((layers + "/0046.qra").c_str(), 0700), 0);
  auto expect = [&](std::vector<std::string> names) {
    std::vector<std::string> listed = ListFolder(layers);
    std::sort(names.begin(), names.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);
  };
  std::vector<std::string> all = own;
  all.insert(all.end(), {"0042.qra", "0043.qvt"});
  all.insert(all.end(), others.begin(), others.end());
  std::vector<std::string> kept = own;
  kept.insert(kept.end(), others.begin(), others.end());
  {
    // A save of this page running beside.
    KxFolderHold running(KxFilePath(folder.c_str()), KxFolderHold::kSaving);
    ASSERT_TRUE(running.Held());
    PKPageDocument during;
    Open(during, path);
    expect(all);
    during.SetNoThumbnail(1);
    ASSERT_EQ(during.OnSaveDocument(nullptr), 1);
    expect(all);
  }
  PKPageDocument after;
  Open(after, path);
  ASSERT_EQ(after.GetLayers().GetCount(), doc.GetLayers().GetCount());
  expect(kept);
  EXPECT_TRUE(Exists(child)) << "the group's unread child file went";
  EXPECT_TRUE(Exists(dir_ + "/outside"));
}

// A reader of the page (another copy of the program, the file converter)
// reads the page file, then looks for the layer files it does not name. A
// save that ends between the two wrote layer files the page file read never
// named, and the page file now in place names them: they stay. Here the
// open waits inside its read of one layer file (a pipe in its place) while
// the save beside ends.
TEST_F(PageFileTest, ASaveEndingWhileThePageIsReadKeepsItsNewLayerFiles) {
  const std::string path = PagePath("p10"), layers = LayerFolder(path);
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  KxFilePath inkPath;
  ASSERT_TRUE(doc.GetLayers().GetLayer(1)->GetDocumentFilePath(inkPath));
  const std::string ink = static_cast<const char*>(inkPath);
  ASSERT_EQ(unlink(ink.c_str()), 0);
  ASSERT_EQ(mkfifo(ink.c_str(), 0600), 0);
  const std::string fresh = layers + "/0900.qra";
  std::atomic<bool> opened{false}, saved{false};
  std::thread beside([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!opened && std::chrono::steady_clock::now() < until) {
      // Opens only while the reader has the pipe open.
      const int fd = open(ink.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (!saved) {
        // The save: its new layer file, then its page file renamed over the old one.
        WriteAll(fresh, {1, 2, 3, 4});
        const std::string temp = path + ".next";
        WriteAll(temp, ReadAll(path));
        saved = rename(temp.c_str(), path.c_str()) == 0;
      }
      close(fd);
    }
  });
  PKPageDocument reader;
  reader.SetNoThumbnail(1);
  Open(reader, path);
  opened = true;
  beside.join();
  ASSERT_TRUE(saved) << "the open never read the layer file";
  EXPECT_TRUE(Exists(fresh)) << "the open took a layer file of the save that ended while it read the page";
  // With no save beside, the same file is an orphan and goes.
  ASSERT_EQ(unlink(ink.c_str()), 0);
  PKPageDocument again;
  Open(again, path);
  EXPECT_FALSE(Exists(fresh));
}

// Two page files in one folder share its layer folder: opening or saving one
// leaves the other's layer files alone (to either page they are files it does
// not name), and both still open whole.
TEST_F(PageFileTest, PagesSharingAFolderKeepEachOthersLayerFiles) {
  const std::string first = PagePath("shared");
  const std::string second = first.substr(0, first.rfind('/')) + "/second.qpg";
  PKPageDocument a;
  BuildPage(a);
  Save(a, first);
  PKPageDocument b;
  BuildPage(b);
  Save(b, second);
  const std::vector<std::string> both = ListFolder(LayerFolder(first));
  ASSERT_GT(both.size(), size_t(a.GetLayers().GetCount() - 1));
  PKPageDocument opened;
  Open(opened, first);
  EXPECT_EQ(ListFolder(LayerFolder(first)), both) << "opening one page took the other's layer files";
  opened.SetNoThumbnail(1);
  ASSERT_EQ(opened.OnSaveDocument(nullptr), 1);
  EXPECT_EQ(ListFolder(LayerFolder(first)).size(), both.size()) << "saving one page took the other's layer files";
  PKPageDocument other;
  Open(other, second);
  EXPECT_EQ(other.GetLayers().GetCount(), b.GetLayers().GetCount());
  EXPECT_EQ(other.GetMissingLayerCount(), 0);
}

TEST_F(PageFileTest, DeferredImagesAreNeverWrittenEmpty) {
  std::string path = PagePath("p5");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);

  PKPageDocument deferred;
  deferred.SetDeferLayerImages(1);
  Open(deferred, path);
  ASSERT_EQ(deferred.GetLayers().GetLayer(1)->GetImage(), nullptr);
  // Renamed (so rewritten in place) and saved as a copy elsewhere: every
  // layer file must still carry its image.
  deferred.GetLayers().GetLayer(1)->SetName("renamed");
  deferred.GetLayers().GetLayer(1)->MarkModified();
  ASSERT_EQ(deferred.OnSaveDocument(nullptr), 1);
  std::string other = PagePath("p5as");
  Save(deferred, other);

  for (const std::string& p : {path, other}) {
    PKPageDocument back;
    Open(back, p);
    ASSERT_EQ(back.GetLayers().GetCount(), doc.GetLayers().GetCount()) << p;
    for (int i = 1; i < doc.GetLayers().GetCount(); ++i) {
      KxVOffscreen* a = doc.GetLayers().GetLayer(i)->GetImage();
      KxVOffscreen* b = back.GetLayers().GetLayer(i)->GetImage();
      ASSERT_EQ(a != nullptr, b != nullptr) << p << " " << i;
      if (a) {
        doc.GetLayers().GetLayer(i)->SetName(back.GetLayers().GetLayer(i)->GetName().GetStr());
        EXPECT_EQ(RecordOf(doc.GetLayers().GetLayer(i)), RecordOf(back.GetLayers().GetLayer(i))) << p << " " << i;
      }
    }
  }

  // A deferred layer whose file vanished cannot be written whole: the save
  // fails, the page keeps its own file, and no layer file is left behind.
  PKPageDocument gone;
  gone.SetDeferLayerImages(1);
  Open(gone, other);
  KxFilePath inkPath;
  gone.GetLayers().GetLayer(2)->GetDocumentFilePath(inkPath);
  std::remove(static_cast<const char*>(inkPath));
  std::string third = PagePath("p5third");
  KxFilePath thirdPath(third.c_str());
  EXPECT_EQ(CodeOf([&] { gone.OnSaveDocument(&thirdPath); }), 2);
  EXPECT_FALSE(Exists(third));
  EXPECT_TRUE(ListFolder(LayerFolder(third)).empty());
  KxFilePath stillOwn;
  gone.GetDocumentFilePath(stillOwn);
  EXPECT_STREQ(static_cast<const char*>(stillOwn), other.c_str());
}

TEST_F(PageFileTest, GroupChildrenSurviveSavesAndTheSweepOfTheLayerFolder) {
  std::string path = PagePath("pg");
  PKPageDocument doc;
  BuildPage(doc);
  auto* group = static_cast<PKGroupLayer*>(CreateLayer(kLayerPanel, -1, doc.GetPageInfo()));
  group->SetName("panel");
  group->AddChildOnTop(Raster(doc, kLayerRasterV3, 2, "inside", 6));
  group->AddChildOnTop(Raster(doc, kLayerRasterV3, 8, "inside too", 7));
  doc.GetLayers().InsertLayer(group, 1, -1);
  Save(doc, path);
  // The group's file and one file per child.
  EXPECT_EQ(ListFolder(LayerFolder(path)).size(), size_t(doc.GetLayers().GetCount() - 1 + 2));

  auto childrenOf = [](PKPageDocument& page) -> PKLayerArray* {
    for (int i = 1; i < page.GetLayers().GetCount(); ++i)
      if (page.GetLayers().GetLayer(i)->GetTypeCode() == kLayerPanel) return page.GetLayers().GetLayer(i)->GetChildArray();
    return nullptr;
  };
  PKPageDocument back;
  Open(back, path);
  PKLayerArray* children = childrenOf(back);
  ASSERT_NE(children, nullptr);
  ASSERT_EQ(children->GetCount(), 2);
  EXPECT_EQ(RecordOf(children->GetLayer(1)), RecordOf(group->GetChildArray()->GetLayer(1)));

  // A changed child: a new file for it and for its group, the old ones swept.
  KxFilePath before, after;
  children->GetLayer(0)->GetDocumentFilePath(before);
  children->GetLayer(0)->SetName("changed");
  children->GetLayer(0)->PushModify();
  ASSERT_EQ(back.OnSaveDocument(nullptr), 1);
  children->GetLayer(0)->GetDocumentFilePath(after);
  EXPECT_FALSE(before == after);
  EXPECT_FALSE(Exists(static_cast<const char*>(before)));
  EXPECT_EQ(ListFolder(LayerFolder(path)).size(), size_t(doc.GetLayers().GetCount() - 1 + 2));

  // Deferred images: a copy elsewhere still carries every child's image.
  PKPageDocument deferred;
  deferred.SetDeferLayerImages(1);
  Open(deferred, path);
  std::string other = PagePath("pg-copy");
  Save(deferred, other);
  PKPageDocument copy;
  Open(copy, other);
  PKLayerArray* copied = childrenOf(copy);
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->GetCount(), 2);
  EXPECT_STREQ(copied->GetLayer(0)->GetName().GetStr(), "changed");
  EXPECT_EQ(RecordOf(copied->GetLayer(1)), RecordOf(group->GetChildArray()->GetLayer(1)));
}

TEST_F(PageFileTest, OlderFormatCopyHasNoPrintSettingsAndCountsWhatWasWritten) {
  std::string path = PagePath("p6");
  PKPageDocument doc;
  BuildPage(doc);
  // A reverse layer has no place in the older layout.
  PKLayer* reverse = CreateLayer(kLayerReverse, 1, doc.GetPageInfo());
  doc.GetLayers().InsertLayer(reverse, 1, -1);
  doc.SetSerializeVersion(768);
  doc.SetSaveMode(KxDocument::kCopySave);
  Save(doc, path);
  PKPageDocument back;
  Open(back, path);
  EXPECT_EQ(back.GetSerializeVersion(), 768);
  EXPECT_EQ(back.HasOwnPrintSettings(), 0);
  EXPECT_EQ(back.GetPagePrintSettings().PrinterWidth, 0);
  EXPECT_EQ(back.GetKeptEntryCount(), 0);
  for (int i = 1; i < back.GetLayers().GetCount(); ++i)
    EXPECT_NE(back.GetLayers().GetLayer(i)->GetTypeCode(), uint32_t(kLayerReverse));
  std::vector<uint8_t> b = ReadAll(path);
  EXPECT_EQ(b[4] | b[5] << 8, 768);
}

// Page-file bytes written by hand: header, page information, layer list.
struct PageBytes {
  KxArchiveMem ar{KxArchive::kSaving | KxArchive::kLittleEndian, 0};
  PageBytes(uint16_t version, const PKPageInfo& info) {
    ar << uint32_t(0x504B5047u) << version << uint32_t(0x80000000u);
    info.Write(ar);
  }
  std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> out(ar.GetImageEnd());
    ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
    ar.Read(out.data(), uint32_t(out.size()));
    return out;
  }
};

TEST_F(PageFileTest, ReadingRulesOfTheLayerList) {
  std::string path = PagePath("p7");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  KxFilePath ink;
  doc.GetLayers().GetLayer(1)->GetDocumentFilePath(ink);
  KxString inkName;
  ink.GetFileName(inkName);

  // Current index far beyond the layers, an older raster entry (type 1), a
  // 3D ruler kind that is no longer loaded, no balloon flag, version 768.
  PageBytes p(768, *doc.GetPageInfo());
  p.ar.BeginSection();
  p.ar << int32_t(3) << int32_t(40) << "layer";
  p.ar.BeginSection();
  p.ar << uint32_t(kLayerRulerRadial) << inkName;
  p.ar.EndSection();
  p.ar.BeginSection();
  p.ar << uint32_t(kLayerRaster) << inkName;
  p.ar.EndSection();
  p.ar.BeginSection();
  p.ar << uint32_t(kLayerRasterV3) << inkName;
  p.ar.EndSection();
  p.ar.EndSection();
  WriteAll(path, p.Bytes());
  PKPageDocument back;
  Open(back, path);
  // paper, the converted layer, its ruler, the plain layer.
  ASSERT_EQ(back.GetLayers().GetCount(), 4);
  EXPECT_EQ(back.GetLayers().GetLayer(1)->GetTypeCode(), uint32_t(kLayerRuler));
  EXPECT_EQ(back.GetLayers().GetLayer(2)->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(back.GetLayers().GetLayer(3)->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(back.GetLayers().GetCurrentIndex(), 3);
  EXPECT_EQ(back.GetBalloonLinkFlag(), 0);
  EXPECT_EQ(back.HasOwnPrintSettings(), 0);
}

// A grey tone layer (tone kind 7) of an older page reads back as a raster
// layer of the newer kind that screens the same pixels through the same tone.
TEST_F(PageFileTest, AGreyToneLayerReadsBackAsAScreenedRasterLayer) {
  PKServicesScope engine(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
  const std::string path = PagePath("p9");
  PKPageDocument doc;
  BuildPage(doc);
  auto* grey = dynamic_cast<PKToneLayer*>(doc.GetLayers().GetLayer(2));
  ASSERT_NE(grey, nullptr);
  grey->ResetGrayImage();
  grey->GetImage()->RectFill(KxRect(10, 20, 50, 40), 0, 0x80000000u);
  PKToneValues values = grey->GetToneValues();
  values.density = 45;
  values.displayMode = 3;
  grey->SetToneValues(values);
  ASSERT_EQ(grey->GetToneKind(), 7);
  Save(doc, path);

  PKPageDocument back;
  Open(back, path);
  ASSERT_EQ(back.GetLayers().GetCount(), doc.GetLayers().GetCount());
  auto* v3 = dynamic_cast<PKRasterV3Layer*>(back.GetLayers().GetLayer(2));
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_STREQ(v3->GetName().GetStr(), "tone");
  EXPECT_EQ(v3->GetPosition(), grey->GetPosition());
  EXPECT_EQ(v3->GetSubtractiveMethod(), 3) << "screened, as the tone layer was";
  EXPECT_EQ(v3->GetToneValues().displayMode, 3);
  EXPECT_EQ(v3->GetToneValues().density, 45);
  const PKTone& tone = static_cast<PKToneLayerTone&>(v3->GetLayerTone()).Tone();
  EXPECT_EQ(tone.kind, PKTone::kGrey);
  EXPECT_EQ(tone.sourceImage, v3->GetImage()) << "the tone screens the new layer's own image";
  ASSERT_NE(v3->GetImage(), nullptr);
  ASSERT_EQ(v3->GetImage()->GetBitCount(), 8);
  KxVOffscreenAutoLock a(grey->GetImage(), 0), b(v3->GetImage(), 0);
  int differing = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      grey->GetImage()->MoveCursor(x, y);
      v3->GetImage()->MoveCursor(x, y);
      differing += grey->GetImage()->Get8BitColor() != v3->GetImage()->Get8BitColor();
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(PageFileTest, NamesAndCountsFromTheFileAreChecked) {
  std::string path = PagePath("p8");
  PKPageInfo info(600, 400, 300);
  struct Case {
    const char* what;
    int32_t count;
    const char* folder;
    const char* name;
  } cases[] = {
      {"folder with a separator", 1, "../x", "0001.qly"},
      {"parent folder", 1, "..", "0001.qly"},
      {"empty folder name", 1, "", "0001.qly"},
      {"entry name with a separator", 1, "layer", "../../etc/passwd"},
      {"entry name dot-dot", 1, "layer", ".."},
      {"negative count", -1, "layer", "0001.qly"},
      {"count beyond the section", 100000, "layer", "0001.qly"},
  };
  for (const Case& c : cases) {
    PageBytes p(1024, info);
    p.ar.BeginSection();
    p.ar << c.count << int32_t(0) << c.folder;
    p.ar.BeginSection();
    p.ar << uint32_t(kLayerRasterV3) << c.name;
    p.ar.EndSection();
    p.ar.EndSection();
    WriteAll(path, p.Bytes());
    PKPageDocument doc;
    EXPECT_EQ(CodeOf([&] { Open(doc, path); }), 0x2001000B) << c.what;
    EXPECT_EQ(doc.GetLayers().GetCount(), 0) << c.what;
  }
  // Another kind of file is refused by its header.
  PageBytes other(1024, info);
  std::vector<uint8_t> bytes = other.Bytes();
  bytes[0] = 'X';
  WriteAll(path, bytes);
  PKPageDocument doc;
  EXPECT_EQ(CodeOf([&] { Open(doc, path); }), 0x2001000B);
}

TEST_F(PageFileTest, DamagedPageFilesGiveClearErrorsAndChangeNothing) {
  std::string path = PagePath("p9");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  const std::vector<uint8_t> whole = ReadAll(path);
  std::string damaged = dir_ + "/p9/damaged.qpg";

  PKPageDocument target;
  Open(target, path);
  const int layerCount = target.GetLayers().GetCount();
  const std::vector<uint8_t> info = PageInfoBytes(*target.GetPageInfo());
  auto expectUnchanged = [&](const std::string& what) {
    EXPECT_EQ(target.GetLayers().GetCount(), layerCount) << what;
    EXPECT_EQ(PageInfoBytes(*target.GetPageInfo()), info) << what;
    EXPECT_EQ(target.GetPagePrintSettings().PrinterWidth, 4960) << what;
  };
  // Cut at every length: a clear error, the open page untouched.
  for (size_t len = 0; len < whole.size(); ++len) {
    WriteAll(damaged, std::vector<uint8_t>(whole.begin(), whole.begin() + long(len)));
    KxFilePath p(damaged.c_str());
    int code = CodeOf([&] { target.OnOpenDocument(p); });
    EXPECT_NE(code, 0) << len;
    expectUnchanged("cut at " + std::to_string(len));
  }
  // Random corruption: an error or a page, never a crash (ASan watches).
  std::mt19937 rng(20261213);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = whole;
    int flips = 1 + int(rng() % 4);
    for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] = uint8_t(rng());
    WriteAll(damaged, bytes);
    PKPageDocument fresh;
    KxFilePath p(damaged.c_str());
    try {
      fresh.OnOpenDocument(p);
    } catch (const KxException& e) {
      EXPECT_NE(e.GetErrorCode(), 0) << round;
      EXPECT_EQ(fresh.GetLayers().GetCount(), 0) << round;
    }
  }
}

TEST_F(PageFileTest, PageInformationOfAFileIsReadAndReplacedInPlace) {
  std::string path = PagePath("p10");
  PKPageDocument doc;
  BuildPage(doc);
  doc.SetSerializeVersion(768);
  Save(doc, path);
  const std::vector<uint8_t> before = ReadAll(path);

  PKPageInfo read;
  PKPageDocument::ReadPageInfoFromFile(read, KxFilePath(path.c_str()));
  EXPECT_EQ(PageInfoBytes(read), PageInfoBytes(*doc.GetPageInfo()));

  PKPageInfo bigger(350, 1000, 800);
  bigger.SetTemplateName(KxString("template"));
  PKPageDocument::ReplacePageInfoInFile(bigger, KxFilePath(path.c_str()));
  std::vector<uint8_t> after = ReadAll(path);
  std::vector<uint8_t> oldInfo = PageInfoBytes(*doc.GetPageInfo()), newInfo = PageInfoBytes(bigger);
  // Header (version 768 and flags kept), new record, the rest byte for byte.
  ASSERT_EQ(after.size(), before.size() - oldInfo.size() + newInfo.size());
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 10, after.begin()));
  EXPECT_TRUE(std::equal(newInfo.begin(), newInfo.end(), after.begin() + 10));
  EXPECT_TRUE(std::equal(before.begin() + 10 + long(oldInfo.size()), before.end(),
                         after.begin() + 10 + long(newInfo.size())));
  PKPageInfo again;
  PKPageDocument::ReadPageInfoFromFile(again, KxFilePath(path.c_str()));
  EXPECT_STREQ(again.GetTemplateName().GetStr(), "template");
  EXPECT_DOUBLE_EQ(again.GetBaseResolution(), 350);
  // No temporary file is left beside it.
  EXPECT_EQ(ListFolder(dir_ + "/p10").size(), 2u);  // the page file and "layer"

  // A file of another kind, or a cut one, is refused and left as it was.
  std::vector<uint8_t> notPage = after;
  notPage[0] = 'Q';
  WriteAll(path, notPage);
  EXPECT_EQ(CodeOf([&] { PKPageDocument::ReplacePageInfoInFile(bigger, KxFilePath(path.c_str())); }), 0x2001000B);
  EXPECT_EQ(ReadAll(path), notPage);
  std::vector<uint8_t> cut(after.begin(), after.begin() + 30);
  WriteAll(path, cut);
  EXPECT_NE(CodeOf([&] { PKPageDocument::ReplacePageInfoInFile(bigger, KxFilePath(path.c_str())); }), 0);
  EXPECT_EQ(ReadAll(path), cut);
  EXPECT_NE(CodeOf([&] { PKPageDocument::ReadPageInfoFromFile(read, KxFilePath(path.c_str())); }), 0);
}

TEST_F(PageFileTest, ThumbnailIsAJpegOfThePageAtTheChosenSize) {
  std::string path = PagePath("p11");
  std::string jpeg = path.substr(0, path.size() - 3) + "jpg";
  PKPageDocument doc;
  BuildPage(doc);
  doc.SetNoThumbnail(0);
  // 400 x 300 pixels at 600 dpi: 50 x 37.5 -> 38 at 75 dpi, 25 x 18.75 -> 19 at 37.5 dpi.
  Save(doc, path);
  EXPECT_EQ(JpegFacts(jpeg), "JPEG 50 38 RGB 1 255 255 255\n");
  pkGetOutputDefaults().thumbnailSize = 1;
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  pkGetOutputDefaults().thumbnailSize = 0;
  EXPECT_EQ(JpegFacts(jpeg), "JPEG 25 19 RGB 1 255 255 255\n");

  // A copy gets its thumbnail beside the copy; the page's own stays.
  std::string copy = PagePath("p11copy");
  doc.SetSaveMode(KxDocument::kCopySave);
  Save(doc, copy);
  EXPECT_EQ(JpegFacts(copy.substr(0, copy.size() - 3) + "jpg"), "JPEG 50 38 RGB 1 255 255 255\n");
  EXPECT_EQ(JpegFacts(jpeg), "JPEG 25 19 RGB 1 255 255 255\n");

  // A thumbnail that cannot be written is reported, but the page is saved.
  std::remove(jpeg.c_str());
  mkdir(jpeg.c_str(), 0700);
  doc.GetLayers().GetLayer(1)->SetName("changed");
  doc.GetLayers().GetLayer(1)->MarkModified();
  EXPECT_NE(pktest::CodeOf([&] { doc.OnSaveDocument(nullptr); }), 0);
  PKPageDocument back;
  Open(back, path);
  EXPECT_STREQ(back.GetLayers().GetLayer(1)->GetName().GetStr(), "changed");

  // No thumbnail for pages whose images were deferred or when asked for none.
  std::string other = PagePath("p11none");
  back.SetNoThumbnail(1);
  Save(back, other);
  EXPECT_FALSE(Exists(other.substr(0, other.size() - 3) + "jpg"));
}

TEST_F(PageFileTest, PageWithoutAPathNeverLooksInTheWorkingFolder) {
  std::string path = PagePath("p12");
  PKPageDocument doc;
  BuildPage(doc);
  Save(doc, path);
  std::vector<uint8_t> bytes = ReadAll(path);
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ar.Write(bytes.data(), uint32_t(bytes.size()));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  // The working folder holds a "layer" folder with every layer file.
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir((dir_ + "/p12").c_str()), 0);
  PKPageDocument loose;
  int code = CodeOf([&] { loose.Serialize(ar); });
  ASSERT_EQ(chdir(previous), 0);
  std::free(previous);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(loose.GetLayers().GetCount(), 1);
  EXPECT_EQ(loose.GetKeptEntryCount(), doc.GetLayers().GetCount() - 1);
}

}  // namespace
