// The degree lines (assist lines) of one vanishing point of a vanishing-point
// ruler: shown or hidden, their angle step (0.05 to 30 degrees) and colour,
// for that point or for every point of the ruler. Each change shows on the
// page at once; OK keeps the result as one undo step of the page, Cancel puts
// the ruler back as it was. One long-lived instance, run as a looped modeless
// dialog that disables the rest of the program while it is shown.
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKRulerVanishV3.h"
#include "PKWColorButtonSelect.h"
#include "PKWModelessDlg.h"

namespace PKTOOL {

class PKPageDocument;
class PKRulerLayer;

class PKWAssistLineDlg : public PKWModelessDlg {
 public:
  enum : int {
    kTemplateId = 942, kIntervalId = 1472, kSliderButtonId = 1518, kHideId = 1516, kShowId = 1517, kColorId = 1326,
    kApplyToAllId = 1484,
  };

  PKWAssistLineDlg();
  ~PKWAssistLineDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The ruler (of the layer; neither owned) and the point the dialog edits
  // next; the ruler as it is now is kept to start each change from.
  void SetTarget(PKRulerLayer* layer, PKRulerVanishV3* ruler, int point);
  // Forgets the ruler, its layer and the page once a run has ended.
  void ClearTarget();
  // The controls applied to the ruler, from the kept state, and the page shown anew.
  void Apply();

  // The page whose views show the changes and whose history takes the
  // finished edit; null: the active page.
  PKPageDocument* m_targetDocument = nullptr;

  double GetInterval() const { return m_interval; }
  int GetShow() const { return m_show; }
  int GetApplyToAll() const { return m_applyToAll; }
  uint32_t GetColor() const { return m_color; }

 private:
  PKPageDocument* TargetDocument() const;
  void EnableValueControls(int enable);
  void Repaint();

  KxWEdit m_intervalEdit;
  KxWFlatButton m_sliderButton;
  KxWPopupSlider m_slider;
  KxWControl m_hideRadio;
  KxWControl m_showRadio;
  PKWColorButtonSelect m_colorButton;
  KxWControl m_applyToAllBox;

  PKRulerVanishV3 m_saved;
  PKRulerLayer* m_layer = nullptr;      // not owned
  PKRulerVanishV3* m_ruler = nullptr;  // not owned
  int m_point = -1;
  double m_interval = 5.0;
  int m_show = 1;
  int m_applyToAll = 0;
  uint32_t m_color = 0xFFC0C0C0u;
  int m_ready = 0;
};

}  // namespace PKTOOL
