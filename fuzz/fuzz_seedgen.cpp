// Writes the seed corpus of every fuzz target with the project's own writers:
// layer files of each kind, a page folder, a link file with its layers, a
// story, preference, pressure-curve and point-list files, image streams,
// packed DIBs and JPEG data. The import files, imported texts and archive
// scripts have no writer of their own in the program and are built here from
// their layout.
//   fuzz_seedgen <corpus folder>   (one sub-folder per target)
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzRulerWiring.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "PK2DRXInfo.h"
#include "PK2DRXSettings.h"
#include "KxDPoint.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxPreferenceFile.h"
#include "KxPressure.h"
#include "KxRecords.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxZLib.h"
#include "PKAppFolders.h"
#include "PKAppGeneralPreferences.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "PKBitmapLayer.h"
#include "PKFileCompression.h"
#include "PKFPIManager.h"
#include "PKJpegImage.h"
#include "PKTextStyle.h"
#include "PKTone.h"
#include "PKLayerFactory.h"
#include "PKLayerLinkDocument.h"
#include "PKLayerTypes.h"
#include "PKNewStoryInfo.h"
#include "PKAccelerator.h"
#include "PKAutoScan.h"
#include "PKBrushPattern.h"
#include "PKColorSet.h"
#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "win32/registry.h"
#include "PKShortcutFile.h"
#include "PKBrushParam.h"
#include "PKToolOptionStates.h"
#include "PKVectorDataBase.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataFileOpen.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKRuler.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKStoryHost.h"
#include "qzw/qzMemory.h"
#include "qzw/qzwDib.h"
#include "win32/kernel.h"
#include "PsdBuilder.h"
#include "JM3DStream.h"

using namespace PKTOOL;

namespace {

std::string g_out;
int g_count = 0;

void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string folder = g_out + "/" + target;
  mkdir(folder.c_str(), 0755);
  if (!pkfuzz::WriteFile(folder + "/" + name, bytes)) {
    std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
    std::exit(1);
  }
  ++g_count;
}

std::vector<uint8_t> Bytes(KxArchiveMem& ar) {
  const uint32_t n = ar.GetImageEnd();
  const uint8_t* p = static_cast<const uint8_t*>(ar.Lock());
  std::vector<uint8_t> out(p, p + n);
  ar.Unlock();
  return out;
}

std::vector<std::string> List(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

const uint32_t kAllTypes[] = {1,        5,         256,       257,       513,       1024,       1025,      2048,
                              2049,     4097,      8193,      16385,     0x10001,   0x20001,    0x100001,  0x200001,
                              0x400001, 0x1000001, 0x2000001, 0x4000001, 0x8000001, 0x10000001, 0x20000001};

void Draw(KxVOffscreen* image, int n) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int i = 0; i < 12; ++i) {
    image->MoveCursor((n * 7 + i * 13) % image->GetWidth(), (n * 5 + i * 3) % image->GetHeight());
    switch (image->GetBitCount()) {
      case 1: image->Set1BitColor(1); break;
      case 2: image->Set2BitColor(static_cast<uint8_t>(1 + i % 3)); break;
      case 8: image->Set8BitColor(static_cast<uint8_t>(n * 20 + i)); break;
      default: image->SetColor(0xff000000u | (0x010305u * static_cast<uint32_t>(i + n))); break;
    }
  }
}

PKLayer* MakeLayer(uint32_t type, int n, PKPageInfo* page) {
  PKLayer* l = CreateLayer(type, 1, page);
  if (!l) return nullptr;
  l->SetName(("layer " + std::to_string(n)).c_str());
  l->SetPosition(n * 3, n * 5);
  if (auto* b = dynamic_cast<PKBitmapLayer*>(l)) {
    const int depth = (type == 4097 || type == 8193) ? 16 : (n % 2 ? 8 : 2);
    b->CreateImage(90 + n, 60, depth, 600, l->GetName());
    Draw(b->GetImage(), n);
  }
  return l;
}

void LayerSeeds(PKPageInfo& page) {
  int n = 0;
  for (uint32_t type : kAllTypes) {
    std::unique_ptr<PKLayer> l(MakeLayer(type, ++n, &page));
    if (!l) continue;
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    l->WriteRecord(out);
    KxString ext;
    GetLayerFileExtension(l.get(), ext);
    Seed("fuzz_layer_file", "kind-" + std::to_string(type) + "." + ext.GetStr(), Bytes(out));
    Seed("fuzz_vector_layer", "kind-" + std::to_string(type) + "." + ext.GetStr(), Bytes(out));
  }
}

// A folder's main file and the files of its layer sub-folder as one bundle.
std::vector<uint8_t> BundleOf(const std::string& mainPath, const std::string& layerFolder) {
  pkfuzz::Bundle bundle;
  bundle.main = pkfuzz::ReadFile(mainPath);
  for (const std::string& name : List(layerFolder))
    bundle.extra.push_back({name, pkfuzz::ReadFile(layerFolder + "/" + name)});
  return pkfuzz::MakeBundle(bundle);
}

void PageSeeds() {
  for (int variant = 0; variant < 2; ++variant) {
    pkfuzz::ClearScratch();
    const std::string folder = pkfuzz::Scratch() + "/page";
    mkdir(folder.c_str(), 0700);
    PKPageDocument doc;
    *doc.GetPageInfo() = PKPageInfo(600, 400, 300);
    doc.SetNoThumbnail(1);
    PKLayer* paper = doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    doc.GetLayers().InsertLayer(paper, 1, 0);
    const uint32_t kinds[][4] = {{kLayerRasterV3, kLayerTone, kLayerVector, kLayerGuide},
                                 {kLayerText, kLayerFolder, kLayerRuler, kLayerFrameLine}};
    int n = 10 * variant;
    for (uint32_t type : kinds[variant]) doc.GetLayers().InsertLayer(MakeLayer(type, ++n, doc.GetPageInfo()), 1, -1);
    KxFilePath path((folder + "/page.qpg").c_str());
    if (doc.OnSaveDocument(&path) != 1) std::exit(1);
    Seed("fuzz_page_file", "page-" + std::to_string(variant), BundleOf(folder + "/page.qpg", folder + "/layer"));
  }
}

void LinkSeeds(PKPageInfo& page) {
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch() + "/set";
  mkdir(folder.c_str(), 0700);
  PKLayerLinkDocument doc;
  int n = 0;
  for (uint32_t type : {kLayerRasterV3, kLayerTone, kLayerVector, kLayerRuler}) doc.AddLayer(MakeLayer(type, ++n, &page), 1);
  KxFilePath path((folder + "/set.qlk").c_str());
  if (doc.OnSaveDocument(&path) != 1) std::exit(1);
  Seed("fuzz_link_file", "set", BundleOf(folder + "/set.qlk", folder + "/layer"));
}

class SeedHost : public PKStoryHost {
 public:
  std::string location;
  int pages = 4, spreads = 1;
  int RunNewStoryDialog(PKNewStoryInfo& info) override {
    info.location = location.c_str();
    info.saveName = "book";
    info.pageCount = pages;
    info.pageStructure = spreads ? 0 : 1;
    info.title = "title";
    return kIdOk;
  }
};

void StorySeeds() {
  SeedHost host;
  PKServicesScope wiring(pkServicesChanged([&host](PKServices& s) { s.storyHost = &host; }));
  for (int variant = 0; variant < 2; ++variant) {
    pkfuzz::ClearScratch();
    host.location = pkfuzz::Scratch();
    host.pages = variant ? 3 : 4;
    host.spreads = variant ? 0 : 1;
    PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    if (doc.OnNewDocument() != 1) std::exit(1);
    Seed("fuzz_story_file", "story-" + std::to_string(variant),
         pkfuzz::ReadFile(pkfuzz::Scratch() + "/book/book.qst"));
  }
}

void ShortcutSeeds() {
  for (int variant = 0; variant < 2; ++variant) {
    pkfuzz::ClearScratch();
    mkdir((pkfuzz::Scratch() + "/Shortcut").c_str(), 0700);
    PKTOOL::PKAccelerator table;
    if (variant) {
      table.RemoveItemAt(0);
      table.AddShortcut(30000, 'a', 4);
      table.ClearToolKeys();
    }
    if (!PKTOOL::PKShortcutFile::SaveShortcuts(&table, KxFilePath(pkfuzz::Scratch().c_str()))) std::exit(1);
    Seed("fuzz_shortcut_file", "shortcuts-" + std::to_string(variant),
         pkfuzz::ReadFile(pkfuzz::Scratch() + "/Shortcut/shortcut.sac"));
  }
}

void ActionSetSeeds() {
  pkfuzz::ClearScratch();
  PKTOOL::PKActionSet set;
  set.name = "seed";
  set.accelKey = '3';
  auto* action = new PKTOOL::PKAction();
  action->name = "steps";
  set.AddAction(action);
  set.AddAction(new PKTOOL::PKAction());
  for (int number : {902, 819, 10005, -1}) {
    auto* item = new PKTOOL::PKActionItem();
    action->AddItem(item);
    if (number == -1) continue;
    PKTOOL::PKCommandBase* command = PKTOOL::CreateCommand(number);
    item->SetCommand(command);
    command->SetNumber(number);
    command->CreateSettingsRecord();
  }
  auto* open = static_cast<PKTOOL::PKCommandSettingsDataFileOpen*>(action->GetItem(0)->command->GetSettings());
  open->path = "/pages/001.qpg";
  action->GetItem(1)->SetShowDialog(1);
  action->GetItem(2)->expanded = 1;
  const std::string path = pkfuzz::Scratch() + "/seed.qaf";
  set.SaveOrThrow(KxFilePath(path.c_str()));
  Seed("fuzz_action_set", "action-set", pkfuzz::ReadFile(path));
}

void ColorSetSeeds() {
  pkfuzz::ClearScratch();
  for (int count : {0, 3, 16}) {
    PKTOOL::PKColorSet set;
    set.m_strName = count ? "Grey\r\nset" : "";
    for (int i = 0; i < count; ++i) set.AddColor((uint32_t)(255 - i * 15) * 0x010101u);
    KxFilePath path((pkfuzz::Scratch() + "/seed.qls").c_str());
    set.OnSaveDocument(&path);
    Seed("fuzz_color_set", "set-" + std::to_string(count), pkfuzz::ReadFile((const char*)path));
  }
}

void PreferenceSeeds() {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/prefs.pref";
  {
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    pref.SetPreferenceFile("s", static_cast<short>(-3));
    pref.SetPreferenceFile("us", static_cast<unsigned short>(7));
    pref.SetPreferenceFile("i", -70000);
    pref.SetPreferenceFile("ui", 70000u);
    pref.SetPreferenceFile("l", 12L);
    pref.SetPreferenceFile("ul", 13UL);
    _QZNUMBER number{};
    pref.SetPreferenceFile("n", number);
    pref.SetPreferenceFile("t", "text");
    const uint8_t block[5] = {1, 2, 3, 4, 5};
    pref.SetPreferenceFile("b", 5, static_cast<const void*>(block));
    pref.SetPreferenceFile("d", 2.5);
    pref.SetPreferenceFile("c", tagQZRGBCOLOR16{1, 2, 3, 4});
    pref.ClosePreferenceFile();
  }
  Seed("fuzz_preference_file", "all-kinds", pkfuzz::ReadFile(path));
}

// The application's main file as a shut-down writes it, from factory values
// and from changed ones.
void AppPreferenceSeeds() {
  pkfuzz::ClearScratch();
  const std::string home = pkfuzz::Scratch();
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  for (int variant = 0; variant < 2; ++variant) {
    PKTOOL::PKAppFolders folders(KxFilePath((home + "/prefix/bin/PK_MAX").c_str()));
    PKTOOL::PKAppPreferenceFiles files(folders);
    PKTOOL::PKAppGeneralPreferences prefs(folders, files);
    PKTOOL::PKAppGeneralSettings settings;
    PKTOOL::PKAppPreferencesContext context;
    context.tabletPCSupported = 0;
    PKTOOL::PKAppPreferences record(context);
    PKTOOL::PKMainFrameSettings frame;
    if (variant == 1) {
      settings.RecentFiles = {"/a/one.qpg", "/a/two.qpg"};
      settings.ImageConversion.DensityCount = 11;
      record.NetworkSavePassword = 1;
      record.NetworkPassword = "pw";
      frame.ShowCmd = 3;
    }
    prefs.WritePreferences(settings, record, &frame);
    KxFilePath main;
    files.GetAppPreferenceFilePath(main);
    Seed("fuzz_app_preferences", "main-" + std::to_string(variant), pkfuzz::ReadFile(main.GetPathString().GetStr()));
    folders.DeleteTempFolder();
  }
}

void PressureSeeds() {
  const tagPOINT curves[][4] = {{{0, 0}, {255, 255}}, {{10, 20}, {100, 40}, {250, 200}},
                                {{0, 30}, {60, 90}, {120, 30}, {255, 250}}};
  const int counts[] = {2, 3, 4};
  for (int i = 0; i < 3; ++i) {
    KxPressure p;
    _PRESSURE_INFO info;
    p.GetPressureInfo(info);
    for (int k = 0; k < counts[i]; ++k) info.points[k] = curves[i][k];
    info.pointCount = counts[i];
    p.SetPressureInfo(info);
    p.InitLookUpTable();
    p.GetPressureInfo(info);
    pkfuzz::ClearScratch();
    const std::string path = pkfuzz::Scratch() + "/curve.prs";
    if (!KxPressure::SavePressureFile(KxFilePath(path.c_str()), &info, 0x504B5444)) std::exit(1);
    Seed("fuzz_pressure_file", "curve-" + std::to_string(counts[i]), pkfuzz::ReadFile(path));
  }
}

void PointSeeds() {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/points.dpf";
  KxDPoint points;
  for (int i = 0; i < 4; ++i) points.AddPoint(tagPOINTD{i * 1.5, i * 2.25});
  points.Save(KxFilePath(path.c_str()), 0x504B5444);
  Seed("fuzz_dpoint_file", "four-points", pkfuzz::ReadFile(path));
}

// An archive seed: flags, script length, a written stream, then the script.
void ArchiveSeeds() {
  for (int flags : {0, 1, 4, 6}) {
    const uint32_t order = (flags & 1) ? KxArchive::kBigEndian : KxArchive::kLittleEndian;
    KxArchiveMem out(KxArchive::kSaving | order, 0);
    out << static_cast<unsigned char>(7) << static_cast<short>(-2) << 123456 << 2.5;
    out << "text";
    out.BeginSection();
    out << 42u << 1.25f;
    out.EndSection();
    const std::vector<uint8_t> stream = Bytes(out);
    // The script: u8, short, int, double, string, section begin, uint, float, section end.
    const std::vector<uint8_t> script = {0, 1, 3, 8, 11, 13, 4, 7, 14, 18};
    std::vector<uint8_t> seed = {static_cast<uint8_t>(flags), static_cast<uint8_t>(script.size())};
    seed.insert(seed.end(), stream.begin(), stream.end());
    // FuzzedDataProvider takes integers from the end of its data: reversed.
    seed.insert(seed.end(), script.rbegin(), script.rend());
    Seed("fuzz_archive", "flags-" + std::to_string(flags), seed);
  }
}

// Folder archives: a small tree with nested folders, an empty folder, an empty
// file and a compressible one, and a single loose file.
void FolderArchiveSeeds() {
  const std::string tree = g_out + "/.folder-archive-tree";
  const std::string story = tree + "/story";
  mkdir(tree.c_str(), 0755);
  mkdir(story.c_str(), 0755);
  mkdir((story + "/page0001").c_str(), 0755);
  mkdir((story + "/empty").c_str(), 0755);
  pkfuzz::WriteFile(story + "/page0001/page.qpg", std::vector<uint8_t>(3000, 'p'));
  pkfuzz::WriteFile(story + "/note.txt", std::vector<uint8_t>{'h', 'i'});
  pkfuzz::WriteFile(story + "/empty.txt", std::vector<uint8_t>{});
  const std::string packed = tree + "/packed";
  for (const auto& [name, list] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"story", {story}}, {"loose-file", {story + "/note.txt"}}, {"both", {story + "/note.txt", story}}}) {
    std::vector<KxFilePath> paths;
    for (const auto& p : list) paths.emplace_back(p.c_str());
    PKFileCompression packer;
    packer.Pack(KxFilePath(packed.c_str()), paths);
    Seed("fuzz_folder_archive", name, pkfuzz::ReadFile(packed));
  }
  std::filesystem::remove_all(tree);
}

// Reply pages of the exchange service, after their first line: a session
// page, a received list with its paging marks and a partner list of options.
void ReplyPageSeeds() {
  const std::pair<const char*, std::string> pages[] = {
      {"session",
       std::string("\x00") +
           "<pk:entry name=\"1\">\r\n<pk:ftpinfo>\r\n<pk:server>ftp.example</pk:server>\r\n"
           "<pk:port>21</pk:port></pk:ftpinfo>\r\n<pk:tcode>T-1</pk:tcode>\r\n</pk:entry>\r\n"
           "<INPUT type=hidden>\r\n<!-- end -->\r\n"},
      {"received-list",
       std::string("\x01") +
           "<!-- prev -->\r\n<pk:list>\r\n<pk:entry><pk:tcode>A</pk:tcode><pk:size>12</pk:size></pk:entry>\r\n"
           "<pk:entry><pk:tcode>B</pk:tcode></pk:entry>\r\n</pk:list>\r\n<!-- next -->\r\n<!-- end -->\r\n"},
      {"partners",
       std::string("\x00") +
           "<select>\r\n<option value=\"7\" selected>Seven</option>\r\n<option value=\"8\">Eight</option>\r\n"
           "</select><pk:empty/>\r\n"},
  };
  for (const auto& [name, page] : pages) Seed("fuzz_reply_page", name, std::vector<uint8_t>(page.begin(), page.end()));
}

KxVOffscreen* MakeImage(int depth, int w, int h, int n) {
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  image->Create(kxGetVirtualMemory(), w, h, 600);
  Draw(image, n);
  return image;
}

void ImageSeeds() {
  int n = 0;
  for (int depth : {1, 2, 8, 16, 32}) {
    KxVOffscreen* image = MakeImage(depth, 300, 40, ++n);
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    KxVOffscreen::Write(out, image, 1);
    Seed("fuzz_image_stream", "depth-" + std::to_string(depth), Bytes(out));
    KxVOffscreen::DeleteOffscreen(image);
  }
  for (int depth : {8, 24, 32}) {
    KxVOffscreen* image = MakeImage(depth == 24 ? 32 : depth, 37, 21, ++n);
    KxHandle jpeg;
    int count = 0;
    EncodeOffscreenAsJpeg(jpeg, count, image, 80);
    std::vector<uint8_t> seed = {static_cast<uint8_t>(depth == 8 ? 1 : depth == 24 ? 2 : 3)};
    const uint8_t* p = static_cast<const uint8_t*>(jpeg.Lock());
    seed.insert(seed.end(), p, p + count);
    jpeg.Unlock();
    Seed("fuzz_jpeg", "depth-" + std::to_string(depth), seed);

    KxHandle dib;
    OffscreenToPackedDib(dib, image);
    const uint8_t* d = static_cast<const uint8_t*>(dib.Lock());
    Seed("fuzz_dib", "packed-" + std::to_string(depth), std::vector<uint8_t>(d, d + dib.GetSize()));
    dib.Unlock();
    KxVOffscreen::DeleteOffscreen(image);
  }
  for (int bits : {1, 4, 8, 24, 32}) {
    int err = 0;
    HGLOBAL g = qzwCreateDIB(13, 5, bits, 0, &err);
    if (!g) std::exit(1);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(g));
    std::vector<uint8_t> bytes(p, p + GlobalSize(g));
    GlobalUnlock(g);
    qzwFreeDIB(g);
    for (size_t i = bytes.size() - 13; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
    Seed("fuzz_dib", "qzw-" + std::to_string(bits), bytes);
  }
}

// Import files: version (four i32), then 8-bit rows (w, h, bits, size, data;
// compressed from version 1.0.1), 2-bit planes, or grey images.
void ImportSeeds() {
  auto i32 = [](std::vector<uint8_t>& b, int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  };
  std::vector<uint8_t> rows(24);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(10 + i);
  {
    std::vector<uint8_t> b = {0x00};  // kind 1, 8-bit image
    for (int v : {1, 0, 0, 5, 10, 2, 8, 24}) i32(b, v);
    b.insert(b.end(), rows.begin(), rows.end());
    Seed("fuzz_image_import", "rows8", b);
  }
  {
    KxZLib zlib;
    void* block = nullptr;
    uint32_t written = 0;
    zlib.Compress(&block, rows.data(), static_cast<uint32_t>(rows.size()), &written, 0);
    std::vector<uint8_t> b = {0x00};
    for (int v : {1, 0, 1, 5, 10, 2, 8, 24}) i32(b, v);
    b.insert(b.end(), static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + written);
    qzFreePtr(block);
    Seed("fuzz_image_import", "rows8-compressed", b);
  }
  {
    std::vector<uint8_t> b = {0x03};  // kind 2, 2-bit image
    for (int v : {1, 0, 0, 0, 3, 1, 1, 4}) i32(b, v);
    for (int v : {0xA0, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
    for (int v : {0, 4}) i32(b, v);
    for (int v : {0xC0, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
    Seed("fuzz_image_import", "planes2", b);
  }
  {
    std::vector<uint8_t> b = {0x04};  // grey image
    for (int v : {1, 0, 0, 0, 6, 4, 0, 24}) i32(b, v);
    b.insert(b.end(), rows.begin(), rows.end());
    Seed("fuzz_image_import", "grey", b);
  }
}

// Text files to import: lines with both line ends, an empty line, and
// double-byte characters of the ANSI code page (GBK) around the name limit.
void TextSeeds() {
  std::string text = "first line\r\nsecond line\n\nthird";
  Seed("fuzz_text_import", "lines", std::vector<uint8_t>(text.begin(), text.end()));
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xc4\xe3";  // a double-byte character, 40 times
  wide += "\r\n\xba\xc3\n";
  Seed("fuzz_text_import", "double-byte", std::vector<uint8_t>(wide.begin(), wide.end()));
}

// Tool settings files: brush records of each brush kind with their curves and
// polygon head, and a palette state file.
void ToolSettingsSeeds() {
  for (int kind : {15, 17, 18, 19}) {
    pkfuzz::ClearScratch();
    const std::string path = pkfuzz::Scratch() + "/Tool.tpf";
    PKTOOL::PKBrushParam param(kind);
    param.Reset();
    param.shape.polygonCount = 5;
    param.pressureCount = 3;
    param.pressureCurve[1] = tagPOINT{100, 40};
    param.pressureCurve[2] = tagPOINT{255, 255};
    const KxFilePath target(path.c_str());
    if (!param.WriteToFile(&target)) std::exit(1);
    Seed("fuzz_tool_settings", "brush-" + std::to_string(kind), pkfuzz::ReadFile(path));
  }
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/Palettepen.pff";
  PKTOOL::SetDefaultToolOptionStates(*PKTOOL::GetToolOptionStates(15), 15);
  if (!PKTOOL::WriteToolOptionStates(KxFilePath(path.c_str()), 15, "pen 1")) std::exit(1);
  Seed("fuzz_tool_settings", "palette-state", pkfuzz::ReadFile(path));
}

// Stroke sections written by the vector engine: empty, and with strokes of
// plain, pressure and filled kinds.
void VectorSeeds() {
  using namespace PKTOOL;
  PKVectorDataBase db;
  db.Initialize();
  db.Search().Initialize(KxRect(0, 0, 4800, 4800));
  auto write = [&](const char* name) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    db.Write(out);
    Seed("fuzz_vector_section", name, Bytes(out));
  };
  write("empty");
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 40.0f;
  _VCURVE pieces[3] = {{100, 100, 900, 400, 1600, 300, 0, 0, 2, 0},
                       {0, 0, 2000, 900, 2400, 2000, 0, 2, 1, 0},
                       {0, 0, 1200, 2600, 300, 2400, 0, 3, 1, 0}};
  _VVPRESSURE pres[4] = {{0.3f, 1, 0, 0}, {0.9f, 1, 0, 800}, {1.2f, 1, 0, 1200}, {0.5f, 1, 0, 900}};
  db.AddStroke(pieces, 3, pres, 4, header);
  write("pressure");
  header.flags = 1;
  header.pen.tipShape = 2;
  header.pen.tipVertexCount = 3;
  db.AddStroke(pieces, 2, nullptr, 0, header);
  write("filled");
}

}  // namespace

// The registry file, written by the registry itself under a private
// configuration folder.
void RegistrySeeds() {
  const std::string config = pkfuzz::Scratch() + "/registry-seed";
  mkdir(config.c_str(), 0700);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    std::exit(1);
  const char text[] = "a value\twith\nbytes";
  const DWORD number = 0x12345678;
  const BYTE bytes[] = {0, 1, 2, 0xFF, '\n', ' '};
  RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegSetValueExA(key, "Bytes", 0, REG_BINARY, bytes, sizeof bytes);
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("default"), 8);
  RegCloseKey(key);
  Seed("fuzz_registry", "registry", pkfuzz::ReadFile(config + "/pkmax/registry"));
  unsetenv("XDG_CONFIG_HOME");
}

// Older vector strokes: a record-form block (a group holding a stroke with a
// square pen and its change points) and a table-form header. The program
// writes neither form any more; they are laid out here.
void OlderVectorSeeds() {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto f32 = [&](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  for (uint32_t version : {0x10000u, 0x20000u}) {
    b.clear();
    u32(0), u32(0), u32(0), u32(version);
    b.resize(512, 0);
    if (version == 0x10000u) {
      std::vector<uint8_t> head = b;
      b.clear();
      for (int i = 0; i < 4; ++i) u32(0);
      u32(0), u32(0x400), u32(1), u32(0);
      u32(4);
      for (float v : {-0.01f, -0.01f, 0.01f, -0.01f, 0.01f, 0.01f, -0.01f, 0.01f}) f32(v);
      u32(3);
      for (float x : {0.02f, 0.1f, 0.15f}) f32(x), f32(0.08f), f32(x * 4800);
      u32(2);
      f32(1), f32(0), f32(1), f32(600);
      for (int i = 0; i < 4; ++i) u32(0);
      std::vector<uint8_t> stroke = b;
      b.clear();
      u32(3), u32(uint32_t(stroke.size())), u32(0);
      b.insert(b.end(), stroke.begin(), stroke.end());
      std::vector<uint8_t> record = b;
      b.clear();
      for (int i = 0; i < 4; ++i) u32(0);
      u32(0);
      for (int i = 0; i < 7; ++i) u32(0);
      b.insert(b.end(), record.begin(), record.end());
      std::vector<uint8_t> groupBody = b;
      b = head;
      u32(2), u32(uint32_t(groupBody.size())), u32(1);
      b.insert(b.end(), groupBody.begin(), groupBody.end());
    }
    Seed("fuzz_older_vector", version == 0x10000u ? "record-form" : "table-form", b);
  }
}

// A brush pattern with its image and thumbnail, saved by the pattern itself.
void BrushPatternSeeds() {
  const std::string path = pkfuzz::Scratch() + "/pattern.brp";
  PKBrushPattern pattern;
  pattern.SetName("seed pattern");
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), 24, 16, 600);
  Draw(image, 3);
  pattern.SetImage(image);
  KxFilePath p(path.c_str());
  pattern.OnSaveDocument(&p);
  Seed("fuzz_brush_pattern", "pattern.brp", pkfuzz::ReadFile(path));
}

// Tone files of each kind that carries its own data (dot screen, gradation,
// JPEG pattern, image template), saved by the tone itself, and a file of the
// older chunked form built from its layout.
void ToneSeeds() {
  const std::string jpeg = pkfuzz::Scratch() + "/pattern.jpg";
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
  image->Create(kxGetVirtualMemory(), 24, 16, 600);
  Draw(image, 2);
  WriteOffscreenAsJpegFile(KxFilePath(jpeg.c_str()), 0, image, 90);
  std::vector<PKTone> tones(4);
  tones[1].kind = PKTone::kGradation;
  tones[1].gradationPointCount = 3;
  tones[1].gradationPoints[2] = {128, 64};
  tones[2].SetPatternFromFile(KxFilePath(jpeg.c_str()));
  KxVOffscreen* mask = KxVOffscreen::CreateOffscreen(1);
  mask->Create(kxGetVirtualMemory(), 24, 16, 600);
  Draw(mask, 1);
  tones[3].SetImageTemplate(image, mask);
  const char* names[] = {"dots.tne", "gradation.tne", "pattern.tne", "template.tne"};
  for (size_t i = 0; i < tones.size(); ++i) {
    const std::string path = pkfuzz::Scratch() + "/" + names[i];
    KxFilePath p(path.c_str());
    tones[i].OnSaveDocument(&p);
    Seed("fuzz_tone_file", names[i], pkfuzz::ReadFile(path));
  }
  // Chunked form, major version 8: a header chunk and a gradation chunk.
  std::vector<uint8_t> header, gradation, file;
  auto put = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(header, 1), put(header, 3), put(header, 0);
  header.insert(header.end(), {'a', 0, 'o', 'l', 'd', 0});
  put(header, 2), put(header, 0), put(header, 0), put(header, 0x404E0000), put(header, 0), put(header, 1),
      put(header, 1), put(header, 1), put(header, 45), put(header, 1), put(header, 0), put(header, 0),
      put(header, 100), put(header, 0);
  put(gradation, 2);
  for (int i = 0; i < 32; ++i) put(gradation, i * 8), put(gradation, 255 - i * 8);
  put(gradation, 80), put(gradation, 0), put(gradation, 1), put(gradation, 1);
  for (int i = 0; i < 4; ++i) put(gradation, i == 1 ? 0x40140000 : i == 3 ? 0x40590000 : 0);
  put(file, 0x80000), put(file, 0), put(file, uint32_t(header.size() + gradation.size() + 16));
  put(file, 1), put(file, uint32_t(header.size()));
  file.insert(file.end(), header.begin(), header.end());
  put(file, 2), put(file, uint32_t(gradation.size()));
  file.insert(file.end(), gradation.begin(), gradation.end());
  Seed("fuzz_tone_file", "chunked.tne", file);
}

// Text styles in both file forms; older text records in the tagged form
// (text, an unknown and a ruby chunk) and the flat form of version 901.
void TextStyleSeeds() {
  PKTextStyle style;
  style.name = "style";
  style.fontSizes[2] = 12.5;
  const std::string path = pkfuzz::Scratch() + "/0001.qxs";
  KxFilePath p(path.c_str());
  style.OnSaveDocument(&p);
  std::vector<uint8_t> current = pkfuzz::ReadFile(path);
  Seed("fuzz_text_style", "current.qxs", current);
  // The earlier form: the section alone, sizes and gaps as whole points.
  std::vector<uint8_t> older, body;
  auto put = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto str = [](std::vector<uint8_t>& b, const char* t) {
    b.push_back(uint8_t(std::strlen(t))), b.push_back(0);
    b.insert(b.end(), t, t + std::strlen(t));
  };
  str(body, "old"), put(body, 1);
  for (int i = 0; i < 7; ++i) str(body, "Quillpage-GA");
  for (int i = 0; i < 10; ++i) put(body, 9);
  put(body, 0), str(body, "Quillpage-PGA"), put(body, 5), put(body, 0x21);
  for (int i = 0; i < 3; ++i) put(body, 0);
  for (int i = 0; i < 4; ++i) put(body, 1);
  put(body, 0xFFFF);
  put(older, uint32_t(body.size()));
  older.insert(older.end(), body.begin(), body.end());
  Seed("fuzz_text_style", "older.qxs", older);

  std::vector<uint8_t> text, word, chunk, ruby, rubies, tagged;
  auto bytes = [&](std::vector<uint8_t>& b, const char* t) {
    put(b, uint32_t(std::strlen(t)));
    b.insert(b.end(), t, t + std::strlen(t));
  };
  auto section = [&](std::vector<uint8_t>& b, const std::vector<uint8_t>& inner) {
    put(b, uint32_t(inner.size()));
    b.insert(b.end(), inner.begin(), inner.end());
  };
  put(word, 1), bytes(word, "Face"), put(word, 10), put(word, 1), bytes(word, "A");
  put(chunk, 0x10), put(chunk, 2), put(chunk, 3), put(chunk, 0), put(chunk, 5), put(chunk, 0), put(chunk, 3);
  section(chunk, word);
  std::vector<uint8_t> lineBreak;
  put(lineBreak, 0x20), bytes(lineBreak, "Face"), put(lineBreak, 10), put(lineBreak, 0), bytes(lineBreak, "");
  section(chunk, lineBreak);
  section(chunk, word);
  put(chunk, 0x00FF);
  bytes(ruby, "ab"), put(ruby, 0x21), bytes(ruby, "Ruby"), put(ruby, 5), put(ruby, 1), put(ruby, 0), put(ruby, 0),
      put(ruby, 0), put(ruby, 2);
  put(rubies, 1), section(rubies, ruby);
  put(tagged, 1000), put(tagged, 3), put(tagged, 1), section(tagged, chunk), put(tagged, 7);
  section(tagged, std::vector<uint8_t>(6, 0xAB));
  put(tagged, 2), section(tagged, rubies);
  Seed("fuzz_older_text", "tagged.bin", tagged);
  std::vector<uint8_t> flat;
  put(flat, 901), put(flat, 0), put(flat, 2);
  for (int r = 0; r < 2; ++r) {
    std::vector<uint8_t> face(256, 0), run(256, 0);
    std::memcpy(face.data(), "Mincho", 6);
    std::memcpy(run.data(), r ? "12!" : "AB", r ? 3 : 2);
    flat.insert(flat.end(), face.begin(), face.end()), put(flat, 0);
    flat.insert(flat.end(), run.begin(), run.end()), put(flat, 21), put(flat, r ? 0x10 : 0x20);
    put(flat, r ? 0 : 100), put(flat, r ? 0 : 50);
  }
  Seed("fuzz_older_text", "flat901.bin", flat);
}

// Automatic-scan settings with one step of each recorded kind.
// Photoshop files: layered RGB with a group, masks and every channel
// encoding; greyscale at 16 bits; a flat RGB file and a bitmap one.
void PsdSeeds() {
  using namespace psdtest;
  File layered;
  Layer a, group, end, masked;
  a.top = 1, a.left = 1, a.bottom = 3, a.right = 3, a.name = "a";
  a.channels = {{-1, Rle(Fill(2, 2, 200), 2)}, {0, Raw(Fill(2, 2, 9))}, {1, Zip(Fill(2, 2, 8), 2, 0)},
                {2, Zip(Fill(2, 2, 7), 2, 1)}};
  end = group = a;
  end.blocks = Section(3);
  group.blocks = Section(2);
  group.name = "group";
  masked = a;
  Writer mask;
  mask.u32(0), mask.u32(0), mask.u32(1), mask.u32(1), mask.u32(0), mask.u32(0), mask.u32(0);
  masked.mask = mask.b;
  masked.channels.push_back({-2, Raw(Fill(1, 1, 5))});
  masked.blocks = Unicode(u"masked");
  layered.layers = {end, a, masked, group};
  Seed("fuzz_psd", "layered", Build(layered));
  File grey;
  grey.mode = 1, grey.channels = 1, grey.depth = 16;
  Layer g;
  g.bottom = g.right = 4, g.name = "g";
  g.channels = {{0, Zip(Fill(4, 8, 100), 8, 1, 2)}};
  grey.layers = {g};
  Seed("fuzz_psd", "grey16", Build(grey));
  File flat;
  flat.channels = 4;
  flat.merged = Rle(Fill(16, 4, 3), 4);
  Seed("fuzz_psd", "flat", Build(flat));
  File bits;
  bits.mode = 0, bits.depth = 1, bits.channels = 1;
  bits.merged = Raw(Fill(4, 1, 0xA5));
  Seed("fuzz_psd", "bitmap", Build(bits));
}

void AutoScanSeeds() {
  PKAutoScan scan(nullptr);
  scan.SetRecording(1);
  scan.RecordMove(KxPointD(1.5, -2), 0, 0);
  scan.RecordRotation(12.5, 0, 1);
  scan.RecordCentre(KxPointD(100, 200), 0);
  const KxPointD corners[4] = {{0, 0}, {1, 2}, {3, 4}, {5, 6}};
  scan.RecordTransform(corners, 0, 0);
  scan.RecordFit(3, 1);
  scan.RecordMoveScale(KxPointD(4, 5), 1.5, 0.5, 2);
  scan.RecordScaleValue(150);
  const KxFilePath folder(pkfuzz::Scratch().c_str());
  scan.WriteSettingsFile(folder);
  Seed("fuzz_auto_scan", "AutoScanSetting.dat", pkfuzz::ReadFile(pkfuzz::Scratch() + "/AutoScanSetting.dat"));
}

// A custom tool palette file with a separator, a colour and a command button.
void ToolPaletteSeeds() {
  const std::string path = pkfuzz::Scratch() + "/001.tps";
  PKMapResource commands;
  PKToolPaletteItem separator(PKToolPaletteItem::kSeparator);
  PKToolPaletteColorItem colour(PKToolPaletteColorItem::kMainColor);
  PKToolPaletteMenuItem menu;
  menu.commandId = commands.GetItemCount() ? commands.GetItem(0).id : 0;
  menu.text = "seed";
  std::vector<PKToolPaletteItem*> items = {&separator, &colour, &menu};
  PKCustomPaletteFile::Write(KxFilePath(path.c_str()), KxString("seed palette"), items, commands);
  Seed("fuzz_tool_palette", "001.tps", pkfuzz::ReadFile(path));
}

// Text block records: an empty block and one with lines, gaps, an upright run,
// outlined and styled letters and two rubies.
void TextBlockSeeds() {
  auto write = [](const std::string& name, const PKText& text) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    text.WriteRecord(out);
    Seed("fuzz_text_block", name, Bytes(out));
  };
  PKText empty;
  write("empty", empty);
  PKText text;
  text.SetResolution(96);
  text.SetFlags(PKText::kVertical | PKText::kCentred);
  text.SetTextWithFont("ab12\r\n\r\n(c)", "Serif", 12.5);
  text.SetLineGap(1, 2.5);
  text.GetWord(2)->SetFlags(PKTextWord::kUpright);
  text.GetWord(3)->SetFlags(PKTextWord::kUpright);
  text.GetWord(3)->SetGap(1.5);
  text.GetWord(0)->SetFlags(PKTextWord::kBold | PKTextWord::kOutline2);
  PKTextRubi ruby;
  ruby.SetText("xy");
  ruby.SetSize(6);
  ruby.SetWords(0, 1);
  text.AddRuby(ruby);
  ruby.SetFlags(PKTextRubi::kFixedSpacing | PKTextRubi::kAtEnd);
  ruby.SetSpacing(1);
  ruby.SetWords(6, 8);
  text.AddRuby(ruby);
  write("lines", text);
  text.SetFlags(0);
  write("horizontal", text);
}

// Ruler sections: an empty set and one with every kind the factory makes, with
// selections, stamps, a closed ellipse and the special rulers' centres.
void RulerSeeds() {
  auto write = [](const std::string& name, PKRuler& ruler) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    ruler.Serialize(out);
    Seed("fuzz_ruler_section", name, Bytes(out));
  };
  PKRuler empty;
  write("empty", empty);
  PKRuler all;
  all.SetColors(0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu);
  PKRulerDataBase* set = all.GetDataBase();
  for (uint32_t kind = 0; kind <= kRulerVanishV3; ++kind) {
    PKRulerObject* object = CreateRulerObject(kind);
    if (!object) continue;
    const int vertices = kind == kRulerStraight ? 3 : kind == kRulerCurve ? 8 : 0;
    for (int i = 0; i < vertices; ++i) object->AddVertex(KxPointD(i * 960.0, (i % 3) * 480.0));
    object->SetClosed(kind == kRulerCurve ? 1 : 0);
    if (kind == kRulerCurve) object->SetEllipseMode(1);
    object->SetVertex(0, 4800, 4800);
    set->AddObject(object);
    set->SelectObject(object, kind % 2);
    object->SelectSegment(0, 1);
    object->SelectVertex(0, 1);
  }
  write("every-kind", all);
}

// Files the BMP and TGA plug-ins write, from images of every depth they take; the last
// byte of a seed picks the depth the fuzz target asks for.
void PlugInSeeds() {
  PKFPIManager modules;
  modules.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  int n = 0;
  for (const char* extension : {"bmp", "tga"}) {
    PKFPIModule* module = modules.FindModuleForFile(KxFilePath((std::string("/x/seed.") + extension).c_str()), 0);
    if (!module) continue;
    for (int depth : {1, 2, 8, 24, 32}) {
      KxVOffscreen* image = MakeImage(depth, 37, 21, ++n);
      const std::string path = pkfuzz::Scratch() + "/seed." + extension;
      module->Export(image, KxFilePath(path.c_str()), 600, 1);
      KxVOffscreen::DeleteOffscreen(image);
      std::vector<uint8_t> seed = pkfuzz::ReadFile(path);
      seed.push_back(static_cast<uint8_t>(depth & 1));
      Seed(std::string("fuzz_") + extension + "_plugin", "depth-" + std::to_string(depth), seed);
    }
  }
}

// Line-and-tone settings sections: the defaults of each layer type, the
// edge-following method, and raster levels inside the tone ranges.
void LineToneSeeds() {
  for (int type = 0; type <= 4; ++type) {
    PK2DRXSettings settings;
    settings.LayersType = type;
    settings.UseAlgorithm1 = type % 2;
    settings.FakeCount = 3;
    settings.Fake[0] = 60;
    settings.Fake[1] = 130;
    settings.Fake[2] = 255;
    settings.Shave = type == 4 ? 3 : 1;
    settings.LineWidth = type - 2;
    settings.ImageWidth = 10.16;
    settings.ImageHeight = 8.47;
    PK2DRXInfo info;
    settings.GiveInfo(info);
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    info.Write(out);
    Seed("fuzz_line_tone_settings", "type-" + std::to_string(type), Bytes(out));
  }
}

// The 3D streams of a small scene, and one model of each kind the readers
// take (the first byte names the kind for fuzz_3d_model).
void ThreeDSeeds() {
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

  auto model = [&](const char* name, uint8_t kind, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{kind};
    out.insert(out.end(), bytes.begin(), bytes.end());
    Seed("fuzz_3d_model", name, out);
  };
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::string data = PK_FUZZ_TEST_DATA;
  model("faces.dxf", 0, pkfuzz::ReadFile(data + "/3d/faces.dxf"));
  model("cube.obj", 2, pkfuzz::ReadFile(data + "/3d/cube.obj"));
  // A LightWave object from the import library's test models, when installed.
  const std::vector<uint8_t> lwo = pkfuzz::ReadFile("/usr/share/assimp/models/LWO/LWO2/boxuv.lwo");
  if (!lwo.empty()) model("box.lwo", 1, lwo);
  model("house.wbk", 3, text("WBK 1\nblock walls\nbox 0 0 0 2 1 3\nend\nblock roof\nv 0 1 0\nv 2 1 0\nv 1 2 0\nf 1 2 3\n"));
  model("scene.lws", 4, text("LWSC\n5\nLoadObjectLayer 1 10000000 a.lwo\nObjectMotion\nNumChannels 1\nChannel 0\n"
                             "{ Envelope\n  2\n  Key 1 0 0 0 0 0 0 0 0\n  Key 2 1 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"
                             "LoadObjectLayer 1 10000001 b.lwo\nParentItem 10000000\n"));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_out = argv[1];
  mkdir(g_out.c_str(), 0755);
  pkfuzz::EnsurePool();
  pkfuzz::EnsureRulerLayers();
  PKPageInfo page(600, 2000, 3000);
  LayerSeeds(page);
  PageSeeds();
  LinkSeeds(page);
  StorySeeds();
  PreferenceSeeds();
  ColorSetSeeds();
  AppPreferenceSeeds();
  ShortcutSeeds();
  ActionSetSeeds();
  PressureSeeds();
  PointSeeds();
  ArchiveSeeds();
  FolderArchiveSeeds();
  ReplyPageSeeds();
  ImageSeeds();
  ImportSeeds();
  TextSeeds();
  VectorSeeds();
  ToolSettingsSeeds();
  RegistrySeeds();
  OlderVectorSeeds();
  BrushPatternSeeds();
  ToneSeeds();
  TextStyleSeeds();
  AutoScanSeeds();
  PsdSeeds();
  ToolPaletteSeeds();
  RulerSeeds();
  TextBlockSeeds();
  LineToneSeeds();
  PlugInSeeds();
  ThreeDSeeds();
  std::printf("%d seeds in %s\n", g_count, g_out.c_str());
  return 0;
}
