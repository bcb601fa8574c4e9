// The program's full colour chooser: a grid of basic colours, the colours of
// a chosen colour set, a colour square and strip on a selectable channel axis
// and six channel edits (H, S, V, R, G, B). It works on private copies of the
// caller's colour sets and hands them back on OK; after IDOK the caller reads
// the current colour word (0x00BBGGRR).
#pragma once

#include <cstdint>

#include "KxHsvColor.h"
#include "KxRgbColor.h"
#include "KxTArray.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

class KxWColorPicker;
class PKWColorDlgSquareCtrl;
struct KxWColorPickNotify;

namespace PKTOOL {

class PKColorSet;
class PKColorSettingsHost;

class PKWColorSettingsDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 920,
    kSetComboId = 1266, kTakeColorId = 1530, kStoreColorId = 1531, kEditSetsId = 4,
    kRadioRId = 1523, kRadioGId = 1524, kRadioBId = 1526, kRadioHId = 1527, kRadioSId = 1528, kRadioVId = 1529,
    kEditRId = 1472, kEditGId = 1473, kEditBId = 1474, kEditHId = 1476, kEditSId = 1477, kEditVId = 1478,
    kFirstSliderId = 1481, kColorButtonId = 1487,
    kBasicGridId = 200, kSetGridId = 201, kSquareId = 250, kStripId = 300,
  };
  // Change sources: the R, G, B edits, the H, S, V edits, a whole colour, the square or strip.
  enum : int { kFromR = 100, kFromG, kFromB, kFromH, kFromS, kFromV, kFromWhole, kFromSquare };
  enum : int { kAxisR = 200, kAxisG, kAxisB, kAxisH, kAxisS, kAxisV };
  // Channel order of the edits, the shown values and the sliders: H, S, V, R, G, B.
  enum : int { kH = 0, kS, kV, kR, kG, kB, kChannels };

  // sets: the caller's list (not owned), handed back changed on OK. host may be null.
  PKWColorSettingsDlg(KxTArray<PKColorSet*>* sets, int currentSet, uint32_t startColor,
                      PKColorSettingsHost* host = nullptr);
  ~PKWColorSettingsDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void SetColorWord(uint32_t word);
  void SyncFromColor();
  void ShowSet(PKColorSet* set);
  void AddDefaultSet();
  // Places beside the lower edge of control, in the client coordinates of
  // window: A a square left of it, B a 36-pixel edit and C an 18-pixel slider
  // button right of it. Nothing happens for a null control.
  static void GetSliderSideRects(HWND window, HWND control, RECT* a, RECT* b, RECT* c);
  // A new set named by the default name with 48 white colours.
  static PKColorSet* NewDefaultSet();

  int GetAxis() const { return m_nAxis; }
  int GetChosenSet() const { return m_nChosenSet; }
  const KxTArray<PKColorSet*>& GetWorkingSets() const { return m_workingSets; }
  KxWColorPicker* GetBasicGrid() const { return m_pBasicGrid; }
  KxWColorPicker* GetSetGrid() const { return m_pSetGrid; }
  PKWColorDlgSquareCtrl* GetSquare() const { return m_pSquare; }
  PKWColorDlgSquareCtrl* GetStrip() const { return m_pStrip; }

  uint32_t m_dwColor = 0;       // the current colour word
  uint32_t m_dwStartColor = 0;  // the start colour word; the chosen one after OK
  KxRgbColor m_rgb;
  KxHsvColor m_hsv;
  int32_t m_shown[kChannels] = {};  // H 0-360, S and V 0-100, R, G, B 0-255
  int32_t m_nSource = kFromWhole;

private:
  void OnEditValue(int channel);
  void OnAxis(int axis);
  void OnSquare();
  void OnStrip();
  void OnStripRelease();
  void OnBasicPick(const KxWColorPickNotify* notify);
  void OnTakeColor();
  void OnStoreColor();
  void OnSetSelect();
  void OnEditSets();
  void ShowChannels(int first, int last);
  void ComputeShownRgb();
  void ComputeShownHsv();
  // The square and the strip take the axis and the current colour's components.
  void PassComponents(PKWColorDlgSquareCtrl* control, int render);
  void TakeFromControl(PKWColorDlgSquareCtrl* control);
  void FillSetCombo();
  bool IsHsvAxis() const { return m_nAxis >= kAxisH; }

  KxTArray<PKColorSet*>* m_pSets;
  KxTArray<PKColorSet*> m_workingSets;
  PKColorSettingsHost* m_pHost;
  int32_t m_nChosenSet;
  int32_t m_nInitialSet;
  int32_t m_nAxis = kAxisH;
  KxWColorPicker* m_pBasicGrid = nullptr;
  KxWColorPicker* m_pSetGrid = nullptr;
  PKWColorDlgSquareCtrl* m_pSquare = nullptr;
  PKWColorDlgSquareCtrl* m_pStrip = nullptr;
  KxWEdit m_edits[kChannels];
  KxWPopupSlider m_sliders[kChannels];
  KxWFlatButton m_sliderButtons[kChannels] = {KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup},
                                              KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup},
                                              KxWFlatButton{KxWFlatButton::kPopup}, KxWFlatButton{KxWFlatButton::kPopup}};
  KxWFlatButton m_takeButton;
  KxWFlatButton m_storeButton;
  KxWFlatButton m_colorButton;
};

}  // namespace PKTOOL
