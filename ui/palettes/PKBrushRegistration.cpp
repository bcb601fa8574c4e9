/*
 * Carries a captured figure through to a usable custom brush. CaptureFigure wraps the layer's
 * image in a pattern, the naming dialog previews that same pattern, and the figure's Save writes
 * it to a new file. MakeCustomBrushSetting then builds a setting around such a file and selects
 * the resulting tool. The dialogs write their results back only on OK.
 */
#include "PKBrushRegistration.h"

#include <memory>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKBrushPattern.h"
#include "PKCustombrushParam.h"
#include "PKToolAppHost.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWRegistBrushPatternDlg.h"
#include "PKWRegistPatternDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The user's brush patterns, the data folder kind the patterns are saved in.
constexpr int kPatternFolderKind = 22;

// Owns the captured pattern, so a pointer to it is valid only while the figure lives.
class CapturedFigure : public PKBrushFigure {
public:
  int IsEmpty() const override {
    // A missing image and one with no width or height both count as empty.
    const KxVOffscreen* image = pattern.GetHeldImage();
    return !image || image->GetWidth() <= 0 || image->GetHeight() <= 0 ? 1 : 0;
  }
  void Save(const KxString& name, const KxFilePath& folder, KxFilePath& written) override {
    pattern.SetName(name.GetStr());
    KxFilePath path;
    // A sequential name is generated in the folder, and the path used is returned through written,
    // which is how the caller learns it.
    path.GetSequencialFilePath(folder.GetPathString().GetStr(), 4, "brp", nullptr);
    pattern.OnSaveDocument(&path);
    written = path;
  }

  PKBrushPattern pattern;
};

}  // namespace

std::unique_ptr<PKBrushFigure> PKBrushRegistration::CaptureFigure(PKPageDocument* page) {
  auto figure = std::make_unique<CapturedFigure>();
  if (!figure->pattern.CaptureFromLayer(page)) return nullptr;
  return figure;
}

int PKBrushRegistration::RunNameDialog(PKBrushFigure* figure, const KxFilePath& folder, KxString& name,
                                       int32_t& makeTool) {
  PKWRegistBrushPatternDlg dialog;
  dialog.name = name;
  dialog.folder = folder;
  dialog.createTool = makeTool;
  // The dialog borrows the pattern for its preview; a figure of another class, or null, leaves the
  // dialog's pattern as it was.
  if (auto* captured = dynamic_cast<CapturedFigure*>(figure)) dialog.pattern = &captured->pattern;
  if (dialog.DoModal(PKToolPaletteWindows::MainFrame()) != IDOK) return IDCANCEL;
  name = dialog.name;
  makeTool = dialog.createTool;
  return IDOK;
}

int PKBrushRegistration::RunToneNameDialog(KxString& name, KxFilePath& folder) {
  PKWRegistPatternDlg dialog(PKWRegistPatternDlg::kModeTone);
  dialog.SetName(name.GetStr());
  dialog.SetFolderPath(folder);
  if (dialog.DoModal(PKToolPaletteWindows::MainFrame()) != IDOK) return IDCANCEL;
  name = dialog.GetName();
  folder = dialog.GetFolderPath();
  return IDOK;
}

void PKBrushRegistration::GetPatternFolder(KxFilePath& out, int create) {
  out.Empty();
  pkGetToolAppHost()->GetDataFolderPath(out, kPatternFolderKind);
  // The folder is created only when asked for and when the host supplied a path, so out may come
  // back empty.
  if (create && !out.IsEmpty() && !out.IsExistence()) out.CreateFolder2();
}

int PKBrushRegistration::MakeCustomBrushSetting(const KxString& patternName, const KxFilePath& patternFile) {
  PKToolManager* manager = pkGetToolManager();
  if (!manager) return 0;
  try {
    // Looked up before the new tool is added, so holder is an existing custom brush whose button
    // the new tool can join.
    PKTool* holder = manager->FindTool(kToolKindCustombrush);
    auto record = std::make_unique<PKCustombrushParam>();
    KxString settingName = patternName;
    manager->MakeUniqueSettingName(settingName, kToolKindCustombrush);
    record->SetSettingName(settingName.GetStr());
    // The setting must end up with exactly one pattern; otherwise it is dropped before anything is
    // saved.
    if (!record->SetPatternFile(patternFile, 0) || record->patternCount != 1) return 0;
    if (!manager->SaveRecordAsNewFile(record.get())) return 0;
    // The tool is loaded from the record's file, so SaveRecordAsNewFile has to succeed first.
    PKTool* tool = manager->AddToolFromFile(record->GetSettingsPath(), kToolKindCustombrush);
    if (!tool) return 0;
    if (PKToolPaletteBase* main = PKToolPaletteWindows::MainPalette()) {
      if (holder) main->AddToolToButton(tool, holder);
      main->SelectTool(tool);
    } else {
      // Without a main palette the tool is selected through the manager and joins no button.
      manager->SelectTool(tool);
    }
    return 1;
  } catch (...) {
    // The pattern file is saved; a setting that cannot be made is not missed.
    return 0;
  }
}

}  // namespace PKTOOL
