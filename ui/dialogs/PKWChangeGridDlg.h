// The grid page of the property palette: moves the grid's origin to one of
// five places on the page (corners and centre) or leaves it, and sets the line
// interval (0.5 to 5 cm) and the divisions between two main lines (1 to 10).
// Every change shows at once on the page; finishing either keeps the whole
// edit as one undo step or puts back the settings the page opened with.
// A child window without caption; its OK and Cancel buttons are hidden.
#pragma once

#include "KxLength.h"
#include "KxWButton.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKPageInfo.h"

namespace PKTOOL {

class PKGridLayer;
class PKPageDocument;

class PKWChangeGridDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 515, kMoveOriginId = 1228, kTopLeftId = 1220, kTopRightId = 1221, kBottomLeftId = 1222,
    kBottomRightId = 1223, kCentreId = 1224, kIntervalId = 1218, kDivisionsId = 1219, kIntervalButtonId = 100,
    kDivisionsButtonId = 101,
  };

  PKWChangeGridDlg();
  ~PKWChangeGridDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  // Binds the check box, the five radio buttons and the two edits.
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Binds the page to a grid (not owned): takes its page geometry and settings
  // and opens the grid's settings undo step.
  void SetLayer(PKGridLayer* layer);
  // Reads the controls back into the edited values.
  void ReadControls();
  // Ends the edit once: accept 1 keeps it as one undo step of the active page;
  // otherwise the settings the page opened with come back and no step is kept.
  // Later calls do nothing.
  void Finish(int accept);
  int GetChanged() const { return m_changed; }
  void SetChanged(int changed) { m_changed = changed; }

  // The edited values, as the controls last gave them.
  int GetMoveOrigin() const { return m_moveOrigin; }
  const KxLength& GetOriginX() const { return m_originX; }
  const KxLength& GetOriginY() const { return m_originY; }
  const KxLength& GetInterval() const { return m_interval; }
  int GetDivisions() const { return m_divisions; }

  // The page whose views show the previews and whose history takes the
  // finished edit; null: the active page.
  PKPageDocument* m_targetDocument = nullptr;

 private:
  // Where each of the five places puts the origin, in mm of the page.
  void PresetOrigin(int id, double& x, double& y) const;
  void Preview();
  void OnMoveOriginClicked();
  void EnablePresets(int enable);
  // The page the finished edit goes to; the active page unless a test sets one.
  PKPageDocument* TargetDocument() const;
  void Apply(int moveOrigin, const KxLength& x, const KxLength& y, const KxLength& interval, int divisions, int commit,
             PKPageDocument* document);

  PKGridLayer* m_layer = nullptr;  // not owned
  PKPageInfo m_pageInfo;
  int m_moveOrigin = 0;
  KxLength m_originX, m_originY, m_interval;
  int m_divisions = 0;
  int m_savedMoveOrigin = 0;
  KxLength m_savedOriginX, m_savedOriginY, m_savedInterval;
  int m_savedDivisions = 0;
  int m_initialised = 0;
  int m_changed = 0;
  int m_finishCount = 0;

  KxWButton m_moveOriginBox;
  KxWButton m_presets[5];
  KxWEdit m_intervalEdit;
  KxWEdit m_divisionsEdit;
  KxWPopupSlider m_intervalSlider;
  KxWPopupSlider m_divisionsSlider;
  KxWFlatButton m_intervalButton;
  KxWFlatButton m_divisionsButton;
};

}  // namespace PKTOOL
