// The image import commands: the records a committed placement leaves (the
// transform steps, the import words, the eight conversion slots, the page's
// base resolution and the Photoshop flag) through a file and a copy, their
// lines in the action palette, and the image-file import from the plug-in
// dialog through the file-format plug-in into a placement on the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ActionStepsFixture.h"
#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKAppHost.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandFileImportImageFile.h"
#include "PKCommandFileImportPSD.h"
#include "PKCommandSettingsDataImport.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKImageTransformer.h"
#include "PKPageServices.h"
#include "PKPixelFilterEngine.h"
#include "PKUndoManager.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PkScratchFolder.h"
#include "kxErrorCodes.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

using ImageRecord = PKCommandSettingsDataImportImageFile;
using PSDRecord = PKCommandSettingsDataImportPSD;

std::string Line(PKCommandSettingsDataBase& record, int line) {
  KxString text;
  record.Describe(text, line);
  return pkAnsiToUtf8(text.GetStr());
}

// A record as a committed placement fills it.
void Fill(ImageRecord& record) {
  PKCommandSettingsDataTransform::_TRANSFORM_ITEM move;
  move.kind = PKCommandSettingsDataTransform::kMove;
  move.move = KxPointD(3.5, -1.0);
  record.AppendSteps({move});
  record.SetWords(_IMPORTSETTINGS{2049, 300, 8, 1, 102, 90, 0});
  record.baseResolution = 350;
  record.modes[0] = 6;
  record.slots[0].levelInput[2] = 0.75;
  record.slots[0].levelOutput[1] = 200;
  record.modes[7] = 4;
  record.slots[7].brightness = -12;
  record.slots[7].pointCount = 2;
  record.slots[7].points[31] = {7, 9};
  record.slots[7].reserved4 = 2.5;
  record.slots[7].reserved5[2] = 11;
  record.slots[7].curve[255] = 17;
  record.slots[7].spare = 99;  // never stored
}

void ExpectFilled(const ImageRecord& r, bool withSpare) {
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_DOUBLE_EQ(r.steps[0].move.x, 3.5);
  EXPECT_DOUBLE_EQ(r.move.y, -1.0);
  _IMPORTSETTINGS words;
  r.GetWords(words);
  EXPECT_EQ(words.kind, 2049);
  EXPECT_EQ(words.resolution, 300);
  EXPECT_EQ(words.depth, 8);
  EXPECT_EQ(words.rasterKind, 1);
  EXPECT_EQ(words.binarisation, 102);
  EXPECT_EQ(words.threshold, 90);
  EXPECT_EQ(words.whiteTransparent, 0);
  EXPECT_EQ(r.baseResolution, 350);
  EXPECT_EQ(r.modes[0], 6);
  EXPECT_EQ(r.modes[7], 4);
  EXPECT_DOUBLE_EQ(r.slots[0].levelInput[2], 0.75);
  EXPECT_EQ(r.slots[0].levelOutput[1], 200);
  EXPECT_EQ(r.slots[7].brightness, -12);
  EXPECT_EQ(r.slots[7].pointCount, 2);
  EXPECT_EQ(r.slots[7].points[31].x, 7);
  EXPECT_EQ(r.slots[7].points[31].y, 9);
  EXPECT_DOUBLE_EQ(r.slots[7].reserved4, 2.5);
  EXPECT_EQ(r.slots[7].reserved5[2], 11);
  EXPECT_EQ(r.slots[7].curve[255], 17);
  EXPECT_EQ(r.slots[7].spare, withSpare ? 99 : 0);
}

TEST(ImportRecords, StepFileKeepsPlacementWordsAndSlotsOfBothImports) {
  for (int32_t number : {PKCommandFileImportImageFile::kNumber, PKCommandFileImportPSD::kNumber}) {
    SCOPED_TRACE(number);
    std::unique_ptr<PKCommandBase> step(CreateCommand(number));
    ASSERT_NE(step, nullptr);
    step->CreateSettingsRecord();
    auto* record = dynamic_cast<ImageRecord*>(step->GetSettings());
    ASSERT_NE(record, nullptr);
    Fill(*record);
    if (auto* psd = dynamic_cast<PSDRecord*>(record)) psd->recorded = 1;
    KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
    step->SerializeSettings(saving);

    std::unique_ptr<PKCommandBase> read(CreateCommand(number));
    read->CreateSettingsRecord();
    auto loading = Loading(BytesOf(saving));
    read->SerializeSettings(*loading);
    auto* back = dynamic_cast<ImageRecord*>(read->GetSettings());
    ASSERT_NE(back, nullptr);
    ExpectFilled(*back, false);
    EXPECT_EQ(back->GetLength(), record->GetLength());
    if (auto* psd = dynamic_cast<PSDRecord*>(back)) { EXPECT_EQ(psd->recorded, 1); }

    // A copy takes every field, the slots' spare word included.
    std::unique_ptr<PKCommandBase> copy(CreateCommand(number));
    copy->CreateSettingsRecord();
    copy->CopyFrom(*step);
    ExpectFilled(*dynamic_cast<ImageRecord*>(copy->GetSettings()), true);
  }
}

TEST(ImportRecords, OlderImageRecordWithoutBaseResolutionReadsSixHundred) {
  ImageRecord written;
  Fill(written);
  // The image part of an older record ends after the seven import words.
  KxArchiveMem old(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  PKCommandSettingsDataImport& importPart = written;
  importPart.PKCommandSettingsDataImport::Serialize(old);
  old.BeginSection();
  old << int32_t(269) << int32_t(600) << int32_t(2) << int32_t(0) << uint32_t(100) << int32_t(127) << int32_t(1);
  old.EndSection();
  written.PatchLength(old);
  ImageRecord read;
  read.baseResolution = 1;
  auto loading = Loading(BytesOf(old));
  read.Serialize(*loading);
  EXPECT_EQ(read.baseResolution, 600);
  EXPECT_EQ(read.layerKind, kUiKindRasterV3);
  EXPECT_EQ(read.whiteTransparent, 1);
  EXPECT_EQ(read.modes[7], 4);
  EXPECT_EQ(read.slots[7].curve[255], 17);
}

TEST(ImportRecords, LinesAndDialogSwitchFollowTheRecord) {
  ImageRecord image;
  image.baseResolution = 350;
  image.layerKind = kUiKindRasterV3;
  image.resolution = 300;
  EXPECT_EQ(image.NeedsDialog(), 0);
  ASSERT_EQ(image.GetLineCount(), 4);
  EXPECT_EQ(Line(image, 0), "基本分辨率 350 dpi");
  EXPECT_EQ(Line(image, 1).rfind("图层种类 : ", 0), 0u);
  EXPECT_GT(Line(image, 1).size(), std::string("图层种类 : ").size());
  EXPECT_EQ(Line(image, 2), "分辨率 : 300 dpi");
  EXPECT_EQ(Line(image, 3), "...");

  std::unique_ptr<PKCommandBase> file(CreateCommand(PKCommandFileImportImageFile::kNumber));
  file->CreateSettingsRecord();
  EXPECT_EQ(file->HasDialog(), 1);
  EXPECT_EQ(file->CanEditSettings(), 0);

  std::unique_ptr<PKCommandBase> psd(CreateCommand(PKCommandFileImportPSD::kNumber));
  psd->CreateSettingsRecord();
  auto* record = static_cast<PSDRecord*>(psd->GetSettings());
  EXPECT_EQ(record->GetLineCount(), 0);
  EXPECT_EQ(psd->HasDialog(), 0);
  EXPECT_EQ(psd->CanEditSettings(), 0);
  record->recorded = 1;
  record->baseResolution = 600;
  EXPECT_EQ(record->GetLineCount(), 4);
  EXPECT_EQ(Line(*record, 0), "基本分辨率 600 dpi");
  EXPECT_EQ(psd->HasDialog(), 1);
}

// ---- The image-file import ----

// The program's plug-ins from the build's PlugIn folder.
PKFPIManager& Modules() {
  static PKFPIManager* manager = [] {
    auto* m = new PKFPIManager;
    m->Scan(KxFilePath(PK_BINARY_DIR "/PlugIn"));
    return m;
  }();
  return *manager;
}

// The application's list of file-format plug-ins: the build's.
struct FormatsApp : PKAppHost {
  PKFPIManager* GetFileFormatPlugIns() override { return &Modules(); }
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.app = this; })};
};

// The image dialog answers with a file and a module, or cancels.
struct ImageDialogs : PKCommandDialogHost {
  int RunImageFileDialog(int mask, uint32_t flags, const char* defaultName, KxFilePath& path,
                         PKFPIModule*& module) override {
    masks.push_back(mask);
    this->flags = flags;
    module = nullptr;
    if (answer.empty()) return 2;
    path = KxFilePath(answer.c_str());
    module = moduleAnswer;
    return 1;
  }
  std::vector<int> masks;
  uint32_t flags = 0;
  std::string answer;
  PKFPIModule* moduleAnswer = nullptr;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.commandDialogs = this; })};
};

class ImportImageTest : public ActionStepsTest<> {
protected:
  void SetUp() override {
    ActionStepsTest::SetUp();
    page.Show();
  }
  void TearDown() override {
    page.doc->SetTransformer(nullptr);
    ActionStepsTest::TearDown();
  }
  // A width x height picture written through the plug-in of its extension.
  std::string Picture(const std::string& name, int width, int height) {
    const std::string path = files.File(name);
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(24),
                                                                 &KxVOffscreen::DeleteOffscreen);
    image->Create(kxGetVirtualMemory(), width, height, 600.0);
    image->RectFill(KxRect(0, 0, width, height), 0, 0x00203040);
    PKFPIModule* module = Modules().FindModuleForFile(KxFilePath(path.c_str()), 0);
    EXPECT_NE(module, nullptr);
    if (module) { EXPECT_EQ(module->Export(image.get(), KxFilePath(path.c_str()), 0, 1), 1); }
    return path;
  }
  int Run(int number) {
    PKCommandContext context;
    context.document = page.doc.get();
    return admin.Execute(&context, number);
  }

  pktest::ScratchFolder files{"importfiles"};
  ImageDialogs dialogs;
  CommandPage page;
};

TEST_F(ImportImageTest, ChosenFileIsReadByItsPlugInAndPlacedUnderItsName) {
  dialogs.answer = Picture("scan 07.png", 40, 30);
  dialogs.moduleAnswer = Modules().FindModuleForFile(KxFilePath(dialogs.answer.c_str()), 0);
  ASSERT_EQ(Run(PKCommandFileImportImageFile::kNumber), 1);
  EXPECT_EQ(dialogs.masks, std::vector<int>{1});
  EXPECT_EQ(dialogs.flags, 0x80004u);
  PKImageTransformer* job = page.doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->IsPlacing());
  EXPECT_EQ(job->kind, 0);
  EXPECT_STREQ(job->name.GetStr(), "scan 07");
  ASSERT_NE(job->sourceImage, nullptr);
  EXPECT_EQ(job->sourceImage->GetWidth(), 40);
  EXPECT_EQ(job->sourceImage->GetHeight(), 30);
  // The step is recorded by the placement's commit, not by the command.
  EXPECT_EQ(set->GetAction(0)->GetCount(), 0);
}

// The program's filter engine behind the page's placements.
struct EngineServices : PKPageServices {
  PKPixelFilterFactory* GetPixelFilterFactory() override { return &filters; }
  PKPixelFilterEngineFactory filters;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.pageServices = this; })};
};

// A colour picture read through its plug-in and placed with the import's
// default words (a 2-bit layer by threshold, white transparent): committing
// the placement keeps the picture's dark pixels as black ink in the shape of
// the picture, its white as transparency, in one undo step.
TEST_F(ImportImageTest, CommittedPictureBecomesALayerOfItsPixelsInOneStep) {
  EngineServices services;
  const std::string path = files.File("ink.png");
  {
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(24),
                                                                 &KxVOffscreen::DeleteOffscreen);
    image->Create(kxGetVirtualMemory(), 40, 30, 600.0);
    image->RectFill(KxRect(0, 0, 40, 30), 0, 0xFFFFFFFFu);
    image->RectFill(KxRect(10, 5, 30, 20), 0, 0xFF102030u);
    PKFPIModule* module = Modules().FindModuleForFile(KxFilePath(path.c_str()), 0);
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->Export(image.get(), KxFilePath(path.c_str()), 0, 1), 1);
  }
  dialogs.answer = path;
  dialogs.moduleAnswer = Modules().FindModuleForFile(KxFilePath(path.c_str()), 0);
  ASSERT_EQ(Run(PKCommandFileImportImageFile::kNumber), 1);
  PKImageTransformer* job = page.doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  // While the picture floats the page is busy with its transform; once the
  // placement is committed the page window takes every command again.
  EXPECT_EQ(page.view.overlayPainter, 1);
  PKUndoManager* undo = page.doc->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  const int steps = undo->GetUndoCount();
  ASSERT_EQ(job->Commit(), 1);
  EXPECT_EQ(undo->GetUndoCount(), steps + 1);
  EXPECT_EQ(page.view.overlayPainter, 0);
  EXPECT_EQ(page.view.placement, 0);

  PKLayer* placed = nullptr;
  for (int i = 0; i < page.doc->GetLayers().GetCount(); ++i)
    if (std::string(page.doc->GetLayers().GetLayer(i)->GetName().GetStr()) == "ink") placed = page.doc->GetLayers().GetLayer(i);
  ASSERT_NE(placed, nullptr);
  KxVOffscreen* image = placed->GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetBitCount(), 2);
  RECT extent{};
  image->GetExtentRect(extent);
  const KxRect ink(extent);
  EXPECT_NEAR(ink.Width(), 20, 1);
  EXPECT_NEAR(ink.Height(), 15, 1);
  // Inside the dark rectangle every pixel is ink; the white around it is clear.
  int black = 0, clear = 0;
  {
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = ink.top - 3; y < ink.bottom + 3; ++y)
      for (int x = ink.left - 3; x < ink.right + 3; ++x) {
        image->MoveCursor(x, y);
        const int v = image->Get2BitColor();
        const bool inner = x > ink.left && x < ink.right - 1 && y > ink.top && y < ink.bottom - 1;
        if (inner) black += v == KxVOffscreen::cbBlack2Bit;
        if (x < ink.left || x >= ink.right || y < ink.top || y >= ink.bottom) clear += v == KxVOffscreen::cbTransmit2Bit;
      }
  }
  EXPECT_EQ(black, (ink.Width() - 2) * (ink.Height() - 2));
  EXPECT_EQ(clear, (ink.Width() + 6) * (ink.Height() + 6) - ink.Width() * ink.Height());
}

// A file no plug-in reads imports nothing and says so, naming the file, in
// the program's language: whatever type the dialog was left on, and whatever
// the file is called.
TEST_F(ImportImageTest, CancelOrAFileNoPlugInReadsImportsNothingAndSaysWhy) {
  EXPECT_EQ(Run(PKCommandFileImportImageFile::kNumber), 0);  // cancelled
  EXPECT_TRUE(alerts.shown.empty());
  FormatsApp app;
  { std::ofstream(files.File("unknown.xyz")) << "no picture"; }
  { std::ofstream(files.File("broken.png")) << "not a png"; }
  struct Case {
    const char* file;
    const char* type;  // the type the dialog was left on (null: the all-images entry)
  } cases[] = {{"unknown.xyz", nullptr}, {"broken.png", "png"}, {"broken.png", "bmp"}};
  for (const Case& c : cases) {
    alerts.shown.clear();
    dialogs.answer = files.File(c.file);
    dialogs.moduleAnswer = c.type ? Modules().FindModuleForFile(KxFilePath((std::string("a.") + c.type).c_str()), 0)
                                  : nullptr;
    EXPECT_EQ(Run(PKCommandFileImportImageFile::kNumber), 0) << c.file;
    ASSERT_EQ(alerts.shown.size(), 1u) << c.file;
    EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text.c_str()),
              std::string("不能导入「") + c.file + "」。\n这个文件不是图像插件能读取的图像格式。");
  }
  EXPECT_EQ(page.doc->GetTransformer(), nullptr);
  EXPECT_EQ(dialogs.masks.size(), 4u);
}

// The file's content decides its reader: a PNG picture comes in with the
// dialog's type list left on BMP, and a BMP picture named .png with the list
// on PNG.
TEST_F(ImportImageTest, TheFilesContentPicksItsReaderWhateverTypeIsChosen) {
  EngineServices services;
  FormatsApp app;
  struct Case {
    const char* written;  // the extension the picture is written with
    const char* named;    // the name it is imported by
    const char* type;     // the type the dialog was left on
  } cases[] = {{"png", "picture.png", "bmp"}, {"bmp", "scan.png", "png"}, {"png", "plain.tga", "tga"}};
  for (const Case& c : cases) {
    const std::string written = Picture(std::string("made.") + c.written, 24, 12);
    const std::string named = files.File(c.named);
    std::filesystem::rename(written, named);
    dialogs.answer = named;
    dialogs.moduleAnswer = Modules().FindModuleForFile(KxFilePath((std::string("a.") + c.type).c_str()), 0);
    ASSERT_NE(dialogs.moduleAnswer, nullptr) << c.type;
    ASSERT_EQ(Run(PKCommandFileImportImageFile::kNumber), 1) << c.named << " with the type " << c.type;
    EXPECT_TRUE(alerts.shown.empty()) << pkAnsiToUtf8(alerts.shown[0].text.c_str());
    PKImageTransformer* job = page.doc->GetTransformer();
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->sourceImage, nullptr);
    EXPECT_EQ(job->sourceImage->GetWidth(), 24) << c.named;
    EXPECT_EQ(job->sourceImage->GetHeight(), 12) << c.named;
    // The placement ends before the next import.
    ASSERT_EQ(job->Commit(), 1);
    page.doc->SetTransformer(nullptr);
  }
}

TEST_F(ImportImageTest, CancelledDialogStopsThePlayback) {
  auto* action = new PKAction();
  action->name = "play";
  auto* item = new PKActionItem();
  std::unique_ptr<PKCommandBase> step(CreateCommand(PKCommandFileImportImageFile::kNumber));
  step->CreateSettingsRecord();
  item->SetCommand(step.release());
  action->AddItem(item);
  auto* second = new PKActionItem();
  second->SetCommand(CreateCommand(PKCommandFileImportImageFile::kNumber));
  action->AddItem(second);
  set->AddAction(action);
  palette->Select(set->GetCount() - 1, -1);
  palette->PlayActions();
  // The first step's cancel ends the playback: the second never asks.
  EXPECT_EQ(dialogs.masks.size(), 1u);
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
