// The application's answers to the tools and the tool palettes: its
// preferences, data folders, colour set, shortcut table, command-name map and
// menu command states, and its automatic scan while that records. The start-up
// wiring makes one for the application object and registers it (toolApp).
#pragma once

#include <memory>

#include "PKToolAppHost.h"

namespace PKTOOL {

class PKWApp;
class PKWAssistLineDlg;

class PKAppToolHost : public PKToolAppHost {
public:
  // The application answering; null gives the base answers.
  PKAppToolHost();
  ~PKAppToolHost() override;
  void SetApp(PKWApp* app) { m_app = app; }

  int GetCursorType(int32_t toolKind) const override;
  int IsPageAutoScroll() const override;
  int IsHandToolWholeSizeView() const override;
  double GetUndoTime() const override;
  double GetRulerCutGap(int vertical) const override;
  void SetRulerCutGap(int vertical, double millimetres) override;
  double GetRulerFrameLineWidth() const override;
  uint32_t GetPageTransparencyColor() const override;
  int IsToolResetStart() const override;
  int IsColorSetResetStart() const override;
  int IsGraySetResetStart() const override;
  int GetLayerPaletteThumbnailMode() const override;
  uint32_t GetSelectedLayerColor() const override;
  int GetLayerPropertySimple() const override;
  void SetLayerPropertySimple(int mode) override;
  int GetStoredWindowPoint(int index, POINT* out) const override;
  void SetStoredWindowPoint(int index, int x, int y) override;
  int GetPropertyViewImage() const override;
  void SetPropertyViewImage(int state) override;

  PKTextSettings& GetTextSettings() override;
  PKWFontList* GetFontList() override;
  int GetTextUnit() const override;

  void GetDataFolderPath(KxFilePath& out, int kind) const override;
  void GetUserDataFolder(KxFilePath& out) const override;

  void GetColorChoice(int colorKind, uint32_t& color, int& selected, int& available) const override;
  uint32_t GetSelectedItemColor() const override;
  void SelectColorChoice(int colorKind) override;
  int CanDrawWithTone(int32_t toolKind) const override;
  // The colour palette's grey becomes the picked density.
  void TakePickedGrey(int density, int final) override;

  PKAccelerator* GetShortcutTable() override;
  void ApplyShortcutTable(const PKAccelerator& table) override;
  const PKMapResource& GetCommandMap() const override;
  void UpdateCommandStates(PKCmdUI& ui, int group) override;
  HMODULE GetMenuModule() const override;

  PKPlacementRecorder* GetRecordingScan() override;

  // The application's one assist-line dialog, made on first use and kept.
  int OpenAssistLineDialog(PKLayer* layer, PKRulerVanishV3* ruler, int point) override;

private:
  PKWApp* m_app = nullptr;
  std::unique_ptr<PKWAssistLineDlg> m_assistLines;
};

}  // namespace PKTOOL
