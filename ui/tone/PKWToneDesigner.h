// The tone designer: the property palette's page on which one screen tone is
// designed. It shows the tone's parameters (the point and pattern designers
// add the controls), a live preview of the screened tone and, on request, the
// tone laid on the current page as a temporary tone layer. It edits either a
// tone of its own (a new tone), a library tone handed over by a tone list (in
// place; the list hears the result through message 0x1700) or the tone inside
// a tone layer (in place; applying records one undo step, cancelling puts the
// tone, the name and the tone origin back). The temporary layer never
// outlives the designer's cancel, close or creation of a tone.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxString.h"
#include "KxWControl.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKTone.h"
#include "PKToneWorkData.h"
#include "PKWPropertyChildDlg.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageDocument;
class PKToneLayer;
class PKWToneDesigner;

// What a designer asks of the palette page that holds it (the property
// palette's panel): the palette is told when the designer holds the program
// in its modal state and when it lets it go, shows its other page when the
// designer hides itself, and fits its size when the designer's size changed.
class PKToneDesignerSite {
public:
  // modal 1: the program is disabled but for the tone and property
  // palettes; 0: enabled again (the palette comes forward).
  virtual void OnToneDesignerModal(PKWToneDesigner* designer, int modal) = 0;
  // The designer hid itself (Close, Paste, Create). restoreVisibility 1: a
  // palette shown or unrolled only for the designer is hidden or rolled up
  // again.
  virtual void OnToneDesignerHidden(PKWToneDesigner* designer, int restoreVisibility) = 0;
  // The designer showed or hid its preview.
  virtual void OnToneDesignerResized(PKWToneDesigner* designer) = 0;

protected:
  ~PKToneDesignerSite() = default;
};

class PKWToneDesigner : public PKWPropertyChildDlg {
public:
  // The result notification to the owner window: wParam kApplied or
  // kCancelled, lParam the designer.
  static constexpr UINT kResultMessage = 0x1700;
  enum : WPARAM { kApplied = 0x10000, kCancelled = 0x20000 };
  enum : int {
    kHandButton = 1192, kMoveButton = 1193, kRotateButton = 1194,
    kShowPreviewBox = 1435, kShowOnPageBox = 1469, kPreviewArea = 1077,
    kScaleLabel = 1465, kScaleEdit = 1299, kScaleButton = 1061,
    kPasteButton = 1466, kUpdateButton = 1467, kCreateButton = 1468, kCloseButton = 1470
  };
  enum : int { kModeHand = 0, kModeMove = 1, kModeRotate = 2 };
  static constexpr uint32_t kChangeLayerStep = 17054;
  static constexpr uint32_t kNewToneStep = 17051;

  PKWToneDesigner();
  ~PKWToneDesigner() override;

  // ---- What the opener sets before Create ----
  // The tone edited (not owned); a null tone clears it. The backup becomes a
  // copy of it.
  void SetTone(PKTone* tone);
  // The tone layer whose tone is edited: its tone, name and tone origin are
  // taken as they are now.
  void SetToneLayer(PKToneLayer* layer);
  void SetReadOnly(int flag) { m_readOnly = flag ? 1 : 0; }
  void SetNewTone(int flag) { m_newTone = flag ? 1 : 0; }
  void SetOwner(HWND owner) { m_owner = owner; }
  // The palette page that holds the designer (not owned; null: none).
  void SetSite(PKToneDesignerSite* site) { m_site = site; }
  // The display settings carried from the last designer.
  void SetDisplaySettings(int showPreview, int showOnPage, int pointerMode);

  // ---- PKWPropertyChildDlg ----
  int OnInitDialog() override;
  void BindControls() override;
  int IsModified() override;
  // 1 applies (one undo step for an edited layer), anything else cancels
  // (the tone, tone origin and page put back). Only the first close acts.
  int OnClose(int result) override;
  void Decide() override { Close(1, 0); }
  void Cancel() override { Close(2, 0); }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // 6 complete; 7 the tone cannot be applied as it stands.
  virtual int GetApplyState() { return 6; }

  // ---- The designer's own operations ----
  virtual void Relayout();
  virtual void RefreshPagePreview();
  virtual void RenderPreview();
  virtual void UpdatePagePreview();
  virtual void Reset();
  virtual void UpdateControls();
  virtual void RefreshDisplayAngle() {}
  virtual PKWToneDesigner* GetToneDesigner() { return this; }
  // The designer's refresh when the page in view may have changed (another
  // page window came to the top, or none is left): the enabling of its
  // controls, the preview at that page's resolution and the tone shown on it.
  void RefreshForPage();

  // Every parameter control calls it after writing a new value into the tone.
  void ToneChanged();
  // Lays the tone on the page as a tone layer (the preview layer becomes it).
  void PasteTone();
  // The action buttons.
  void OnCloseButton();
  void OnPasteButton();
  void OnCreateButton();
  void OnUpdateButton();
  void OnShowOnPage();
  void OnShowPreview();
  // Moves the pattern in the preview by (dx, dy) preview pixels.
  void DragPreview(int dx, int dy);
  // Ends the tone's display on the page: the temporary layer goes, the
  // Show-on-page box is cleared and the program leaves the modal state.
  void EndPagePreview();
  // 1 while the designer holds the program in its modal state.
  int IsHoldingModal() const { return m_modal; }

  PKTone* GetCurrentTone() const { return m_tone; }
  const PKTone& GetBackupTone() const { return m_backup; }
  PKToneLayer* GetEditedLayer() const { return m_layer; }
  PKToneLayer* GetPagePreviewLayer() const { return m_pagePreview; }
  KxVOffscreen* GetPreviewImage() const { return m_previewImage; }
  KxPoint GetPreviewOrigin() const { return m_previewOrigin; }
  int GetDisplayScale() const { return m_displayScale; }
  int IsShowingPreview() const { return m_showPreview; }
  int IsShowingOnPage() const { return m_showOnPage; }
  int GetPointerMode() const { return m_pointerMode; }
  int IsReadOnly() const { return m_readOnly; }
  int IsNewTone() const { return m_newTone; }
  void SetModifiedFlag(int flag) { m_modified = flag; }
  // The display scale every new designer starts with; each render stores it.
  static int& LastDisplayScale();
  // The shared Change-name choice of the point designer.
  static int& ChangeNameChoice();
  // The page the designer works on: the top page window's document.
  virtual PKPageDocument* GetActivePageDocument();

protected:
  // The pattern designer never renames a tone.
  int m_keepName = 0;
  void SetPointerMode(int mode);
  void ShowPreviewControls(int show);
  void RemovePagePreviewLayer();
  int IsQuickMask();
  // The modal state while the tone is shown on the page: only the tone and
  // the property palettes stay enabled. Entered only when the program is not
  // already in it (another edit's state is left alone).
  void EnterModal();
  void LeaveModal();
  // Hides the designer after Close, Paste or Create and leaves the modal state.
  void HideAfterAction(int restoreVisibility);
  // The parameter controls read the tone again (after a reset of the tone).
  virtual void ReadToneIntoControls() {}

  PKTone* m_tone = nullptr;
  PKTone m_ownTone;
  PKTone m_backup;
  PKToneWorkData m_work;
  KxString m_oldLayerName;
  KxPoint m_savedOrigin;
  PKToneLayer* m_layer = nullptr;
  PKToneLayer* m_pagePreview = nullptr;
  KxVOffscreen* m_previewImage = nullptr;
  KxPoint m_previewOrigin;
  int32_t m_showPreview = 1;
  int32_t m_showOnPage = 0;
  int32_t m_displayScale = 100;
  int32_t m_readOnly = 0;
  int32_t m_newTone = 0;
  HWND m_owner = nullptr;
  PKToneDesignerSite* m_site = nullptr;
  int32_t m_modal = 0;
  int32_t m_pointerMode = kModeHand;
  int32_t m_modified = 0;
  int32_t m_updating = 0;
  // The page the designer last followed (RefreshForPage), and whether it is
  // following it now.
  PKPageDocument* m_refreshedPage = nullptr;
  int32_t m_refreshing = 0;

  KxWFlatButton m_modeButtons[3];
  KxWControl m_showPreviewBox, m_showOnPageBox, m_previewArea, m_scaleLabel;
  KxWEdit m_scaleEdit;
  KxWFlatButton m_scaleButton;
  KxWPopupSlider m_scaleSlider;
  KxWControl m_pasteButton, m_updateButton, m_createButton, m_closeButton;

private:
  void DrawPreviewArea(const DRAWITEMSTRUCT* item);
  void TrackPreviewDrag(POINT start);
  void Notify(WPARAM result);
};

// One undo step of a tone layer: its tone, name and tone origin as they were
// (before) and as they are now, swapped by undo and redo. Recorded for the
// page; the layer is found again by its id.
void RecordToneLayerSettingsUndo(PKPageDocument* page, PKToneLayer* layer, const PKTone& before,
                                 const KxString& oldName, KxPoint oldOrigin);

// A child notification of the dialog handed back to the framework control
// it came from (flat buttons draw and open their sliders on them); 1 when it was.
int pkReflectToToneControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Every designer editing the tone lets it go (the tone is about to be
// deleted by the list that owns it).
void pkReleaseToneFromDesigners(const PKTone* tone);

// The tone inside a tone layer (null when the layer's tone is not a screen tone).
PKTone* pkToneOfLayer(PKToneLayer* layer);

}  // namespace PKTOOL
