// Registering the figure as a tone, and the step that pastes a recorded tone: the layer it comes from, the area under
// the selection narrowed by its empty border columns and rows, the pixels
// the tone keeps (black and white opaque, the rest left out), the refusal of
// an area without a figure, the numbered files the tones are saved in, and
// the recorded step played without its dialog unless its folder is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxFilePath.h"
#include "KxVOffscreenAutoLock.h"
#include "PKActionItem.h"
#include "PKBrushRegistrationHost.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandEditRegistPatternTone.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataEditRegistTone.h"
#include "PKCommandSettingsDataToneRegist.h"
#include "PKTone.h"
#include "PKToneEngine.h"
#include "PKTonePaste.h"
#include "PKUndoManager.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "RecordTestSupport.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {


// Answers the tone naming dialog without showing it. The proposed name and folder are noted before
// they are overwritten, so asked holds what the command suggested rather than what was chosen.
// With an answer other than IDOK both arguments stay as they came.
class ToneNaming : public PKBrushRegistrationHost {
public:
  int RunToneNameDialog(KxString& name, KxFilePath& folder) override {
    asked.push_back({Utf8(name), folder.GetPathString().GetStr()});
    if (answer != IDOK) return answer;
    name = chosenName.c_str();
    folder = chosenFolder.c_str();
    return IDOK;
  }
  struct Asked {
    std::string name, folder;
  };
  int answer = IDOK;
  std::string chosenName = "Bricks";
  std::string chosenFolder;
  std::vector<Asked> asked;
};

// Masks the value to 24 bits, so comparisons with constants such as 0xFFFFFF don't depend on the
// top byte.
uint32_t ColourAt(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get24BitColor() & 0xFFFFFFu;
}

// In the 1-bit mask a pixel that belongs to the tone holds cbNotTransmit1Bit; that value gives 1
// here and any other gives 0.
int OpaqueAt(KxVOffscreen* mask, int x, int y) {
  KxVOffscreenAutoLock lock(mask, 0);
  mask->MoveCursor(x, y);
  return mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit ? 1 : 0;
}

class RegistToneTest : public ::testing::Test {
protected:
  // The lambda keeps a pointer to naming, so naming has to be built before m_scope, which the
  // declaration order below ensures.
  RegistToneTest() : m_scope(pkServicesChanged([this](PKServices& s) { s.brushRegistration = &naming; })) {
    naming.chosenFolder = folder.Path();
  }
  // Leaves figure both current and selected, with layer 0 deselected so that it can't be taken as
  // the source in its place.
  void SetUp() override {
    page.Show();
    page.doc->GetLayers().GetLayer(0)->SetSelected(0);
    figure = page.doc->AddLayer(0, 0, 2, 600.0, "figure", kLayerRaster, 1);
    page.doc->InsertLayer(figure, -1, 1);
    page.view.SyncLayerArray();
    page.doc->SetCurrentLayer(figure);
    figure->SetSelected(1);
    // A black square with a white one inside, transparent around them.
    KxVOffscreen* image = figure->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    // The black square covers x 300..319 and y 200..219, and the white one x 305..309 and y
    // 205..209. The sizes and positions expected in the tests follow from these: cropped to the
    // square, page pixel (306, 206) becomes (6, 6).
    for (int y = 200; y < 220; ++y)
      for (int x = 300; x < 320; ++x) {
        image->MoveCursor(x, y);
        const bool inner = x >= 305 && x < 310 && y >= 205 && y < 210;
        image->Set2BitColor(inner ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbBlack2Bit);
      }
  }
  // Each call makes a new command, so nothing carries over between runs except the page, the
  // services and the files on disk. The result is 1 for a saved tone and 0 for a refusal or a
  // cancelled dialog.
  int Run() {
    std::unique_ptr<PKCommandBase> command(CreateCommand(107));
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }
  // A directory iterator gives no fixed order, so the names are sorted before they are compared
  // with a list.
  std::vector<std::string> ToneFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Alert texts arrive in the ANSI code page and are converted, so that they can be compared with
  // the UTF-8 literals here.
  std::string LastAlert() const { return alerts.shown.empty() ? "" : pkAnsiToUtf8(alerts.shown.back().text.c_str()); }

  pktest::ScratchFolder folder{"tones"};
  TestHost host;
  ToneNaming naming;
  CommandPage page;
  AlertLog alerts;
  PKLayer* figure = nullptr;

private:
  // Declared last, so it is destroyed first and the scope ends while naming still exists.
  PKServicesScope m_scope;
};

TEST_F(RegistToneTest, TheSourceIsTheFirstSelectedRasterOfFinalOutputOrRasterV3) {
  PKLayerArray& layers = page.doc->GetLayers();
  EXPECT_EQ(PKCommandEditRegistPatternTone::FindSourceLayer(layers), figure);
  figure->SetOutputAttribute(2);  // a sketch layer is not registered
  EXPECT_EQ(PKCommandEditRegistPatternTone::FindSourceLayer(layers), nullptr);
  PKLayer* v3 = page.doc->AddLayer(0, 0, 2, 600.0, "v3", kLayerRasterV3, 1);
  page.doc->InsertLayer(v3, -1, 2);
  v3->SetSelected(1);
  // The same attribute that ruled out the plain raster layer doesn't rule out a V3 one. figure is
  // still selected at this point and has to be passed over to reach v3.
  v3->SetOutputAttribute(2);
  EXPECT_EQ(PKCommandEditRegistPatternTone::FindSourceLayer(layers), v3);
  v3->SetSelected(0);
  EXPECT_EQ(PKCommandEditRegistPatternTone::FindSourceLayer(layers), nullptr);
}

TEST_F(RegistToneTest, WithoutASelectionTheWholeFigureIsTakenBlackAndWhiteOpaque) {
  PKCommandEditRegistPatternTone::Figure f = PKCommandEditRegistPatternTone::BuildFigure(*page.doc, *figure);
  ASSERT_TRUE(f.image && f.mask);
  // The page is far larger than this: 20 x 20 is the extent of the drawn square alone.
  EXPECT_EQ(f.image->GetWidth(), 20);
  EXPECT_EQ(f.image->GetHeight(), 20);
  EXPECT_EQ(f.image->GetBitCount(), 24);
  EXPECT_EQ(f.mask->GetBitCount(), 1);
  EXPECT_EQ(ColourAt(f.image.get(), 0, 0), 0x000000u);
  EXPECT_EQ(OpaqueAt(f.mask.get(), 0, 0), 1);
  EXPECT_EQ(ColourAt(f.image.get(), 6, 6), 0xFFFFFFu);  // the white square stays, opaque
  EXPECT_EQ(OpaqueAt(f.mask.get(), 6, 6), 1);
}

TEST_F(RegistToneTest, TheSelectionsEmptyBorderColumnsAreLeftOutAndUnselectedPixelsAreTransparent) {
  // Selected: x 296..309, y 200..219; the bounds say two more columns on the left.
  page.Select(KxRect(296, 200, 310, 220));
  // Widens only the stated bounds and leaves the selection's pixels as they are, so columns 294
  // and 295 lie inside the bounds with nothing selected in them.
  page.doc->GetSelectArea()->SetAreaRect(KxRect(294, 200, 310, 220));
  PKCommandEditRegistPatternTone::Figure f = PKCommandEditRegistPatternTone::BuildFigure(*page.doc, *figure);
  ASSERT_TRUE(f.image);
  // The bounds span 310 - 294 = 16 columns, and dropping the two empty ones leaves 14. Columns
  // 296..299 stay although the layer is transparent there, because the narrowing goes by the
  // selection and not by the drawing.
  EXPECT_EQ(f.image->GetWidth(), 14);  // two narrower than the bounds
  EXPECT_EQ(f.image->GetHeight(), 20);
  // Left of the figure: selected but transparent in the layer.
  EXPECT_EQ(ColourAt(f.image.get(), 0, 0), 0xFFFFFFu);
  EXPECT_EQ(OpaqueAt(f.mask.get(), 0, 0), 0);
  // Column 0 is now page x 296, so column 4 is x 300, the first one of the black square.
  EXPECT_EQ(ColourAt(f.image.get(), 4, 0), 0x000000u);
  EXPECT_EQ(OpaqueAt(f.mask.get(), 4, 0), 1);

  // A selection with a hole: the hole's pixels are white and left out.
  page.doc->GetSelectArea()->GetLayer()->GetImage()->RectFill(KxRect(300, 210, 302, 212), 0, 0u);
  f = PKCommandEditRegistPatternTone::BuildFigure(*page.doc, *figure);
  // The hole at page x 300..301, y 210..211 lands on columns 4..5 and rows 10..11. Pixel (4, 10)
  // is therefore inside it, while (6, 10) is just to its right and stays opaque.
  EXPECT_EQ(ColourAt(f.image.get(), 4, 10), 0xFFFFFFu);
  EXPECT_EQ(OpaqueAt(f.mask.get(), 4, 10), 0);
  EXPECT_EQ(OpaqueAt(f.mask.get(), 6, 10), 1);
}

TEST_F(RegistToneTest, AnAreaWithoutAFigureIsRefusedBeforeItIsNamed) {
  // Lies well away from the square, so the selection is valid but covers no drawn pixel.
  page.Select(KxRect(600, 600, 700, 700));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(LastAlert(), "因为处理范围内画像不存在调子不能登记图形。");
  EXPECT_TRUE(naming.asked.empty());
  EXPECT_TRUE(ToneFiles().empty());
}

TEST_F(RegistToneTest, EachRegistrationSavesTheNextNumberedToneFile) {
  ASSERT_EQ(Run(), 1);
  ASSERT_EQ(naming.asked.size(), 1u);
  EXPECT_EQ(naming.asked[0].name, "新建网纸模板");
  ASSERT_EQ(Run(), 1);
  // Both tones were named "Bricks", yet neither replaces the other: the file name comes from the
  // running number, and the chosen name is kept in the tone's description.
  EXPECT_EQ(ToneFiles(), (std::vector<std::string>{"jmw0001.tne", "jmw0002.tne"}));

  PKTone tone;
  KxFilePath path((folder.Path() + "/jmw0001.tne").c_str());
  tone.OnOpenDocument(path);
  EXPECT_EQ(tone.kind, PKTone::kImageTemplate);
  EXPECT_EQ(Utf8(tone.description), "Bricks");
  // The two images are loaded by separate calls after the document is opened. Each has to succeed
  // before its pointer is used below, hence the assertions.
  ASSERT_TRUE(tone.LoadToneImage());
  ASSERT_TRUE(tone.LoadMaskImage());
  EXPECT_EQ(tone.toneImage->GetWidth(), 20);
  EXPECT_EQ(ColourAt(tone.toneImage, 6, 6), 0xFFFFFFu);
  EXPECT_EQ(OpaqueAt(tone.maskImage, 6, 6), 1);

  naming.answer = IDCANCEL;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ToneFiles().size(), 2u);
  // Registering leaves the page alone.
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), 0);
}

TEST(RegistToneRecord, TheDialogShowsForAFolderThatIsGoneAndTheRecordReadsBack) {
  pktest::ScratchFolder folder{"tonerecord"};
  PKCommandSettingsDataEditRegistTone record;
  record.name = "Dots";
  record.folder = folder.Path().c_str();
  EXPECT_EQ(record.NeedsDialog(), 0);
  // This subfolder is never created, so the path is well formed but leads nowhere.
  record.folder = (folder.Path() + "/gone").c_str();
  EXPECT_EQ(record.NeedsDialog(), 1);
  EXPECT_EQ(record.GetLineCount(), 2);
  KxString line;
  record.Describe(line, 0);
  EXPECT_EQ(Utf8(line), "素材名字 : Dots");
  record.Describe(line, 1);
  EXPECT_EQ(Utf8(line), "保存位置 : " + folder.Path() + "/gone");

  pktest::MemOut out;
  record.Serialize(out.ar);
  pktest::MemIn back(out.Bytes());
  // Starts from an empty record, so the values compared below can only come from the archive. The
  // missing folder is read back unchanged.
  PKCommandSettingsDataEditRegistTone read;
  read.Serialize(back.ar);
  EXPECT_EQ(Utf8(read.name), "Dots");
  EXPECT_EQ(std::string(read.folder.GetPathString().GetStr()), folder.Path() + "/gone");
}

class RegistToneActionTest : public RegistToneTest {
protected:
  // As a member of the derived class it is built after the host it refers to and destroyed before
  // it.
  RecordingPalette recording{host, "toneactions", "register"};
};

TEST_F(RegistToneActionTest, TheRecordedStepPlaysWithoutItsDialogUnlessItsFolderIsGone) {
  recording.Record(1);
  ASSERT_EQ(Run(), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  // This is the step's own settings record and not a copy, so changing its folder further down
  // changes what the next playback sees.
  auto* record = dynamic_cast<PKCommandSettingsDataEditRegistTone*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Utf8(record->name), "Bricks");
  EXPECT_EQ(std::string(record->folder.GetPathString().GetStr()), folder.Path());

  // The recorded run has already asked once; without clearing, the check after the playback would
  // count that request.
  naming.asked.clear();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_TRUE(naming.asked.empty());
  EXPECT_EQ(ToneFiles().size(), 2u);

  // The recorded folder is gone: the dialog asks again.
  record->folder = (folder.Path() + "/gone").c_str();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(naming.asked.size(), 1u);
  // The third file still lands in the scratch folder, because the dialog's answer replaces the
  // missing folder with chosenFolder.
  EXPECT_EQ(ToneFiles().size(), 3u);
  recording.Restore();
}

}  // namespace

namespace {

// Pasting a tone while an action is recorded records a step that pastes it
// again; the step describes the tone and keeps it whole.
class PasteToneStepTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }
  int ToneLayers() const {
    int n = 0;
    for (int i = 0; i < page.doc->GetLayers().GetCount(); ++i)
      n += page.doc->GetLayers().GetLayer(i)->GetTypeCode() == kLayerTone ? 1 : 0;
    return n;
  }

  // Declared first, so the tone engine is wired before the host, page and palette are built and
  // stays so until they are gone.
  PKServicesScope engine{pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); })};
  TestHost host;
  CommandPage page;
  RecordingPalette recording{host, "pasteactions", "paste"};
};

TEST_F(PasteToneStepTest, ADotScreenPastedWhileRecordingIsPastedAgainByItsStep) {
  PKTone tone;
  tone.kind = PKTone::kDotScreen;
  tone.density = 40;
  tone.linesPerInch = 55.0;
  recording.Record(1);
  // The paste is called directly and not through a command, so the step found below is recorded by
  // the paste itself.
  ASSERT_NE(PasteToneAsLayer(page.doc.get(), tone, 1, 1), nullptr);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  PKCommandBase* step = action->GetItem(0)->command;
  EXPECT_EQ(step->GetNumber(), 1103);
  auto* record = dynamic_cast<PKCommandSettingsDataToneRegist*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Lines(*record), (std::vector<std::string>{"网纸种类 : 通常", "线数 : 55.0", "浓度 : 40 %"}));
  std::unique_ptr<PKCommandSettingsDataToneRegist> back = RoundTrip(*record);
  EXPECT_EQ(back->tone.density, 40);
  EXPECT_EQ(back->tone.linesPerInch, 55.0);

  // Counted after the first paste, so the difference of one comes from the playback alone.
  const int before = ToneLayers();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(ToneLayers(), before + 1);
  recording.Restore();

  // An image tone is not recorded.
  PKTone image;
  image.kind = PKTone::kImageTemplate;
  recording.Record(1);
  PasteToneAsLayer(page.doc.get(), image, 1, 1);
  recording.Record(0);
  // The one step left is the dot screen's from before; the image tone added nothing to the action.
  EXPECT_EQ(recording.Action()->GetCount(), 1);
  recording.Restore();
}

}  // namespace
