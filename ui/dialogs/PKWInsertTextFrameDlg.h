// The balloon frame page of the property palette (a child page without
// caption; OK and Cancel hidden), shown for a text layer to put it into a
// balloon and for a balloon to edit its frame: which frame, whether it fits
// the text, line and tail widths, line and fill colours, and tails added or
// deleted. While the page is open the frame is shown and edited on the page
// through the page document's frame control; closing it with apply makes
// the change one undo step, closing it with discard restores the page.
#pragma once

#include <cstdint>
#include <vector>

#include "KxTArray.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKLayerTypes.h"
#include "PKStoryHost.h"
#include "PKTextGroupLayer.h"
#include "PKWColorButtonSelect.h"
#include "PKWPropertyChildDlg.h"
#include "PKWindowPlacement.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKTextFrameControl;

class PKWInsertTextFrameDlg : public PKWPropertyChildDlg {
 public:
  enum {
    kTemplateId = 641, kFrameList = 1323, kKeepRatio = 1272, kFitToText = 1274, kAddTail = 1350, kDeleteTail = 1351,
    kTailWidthEdit = 1325, kTailWidthSlider = 1065, kLineWidthSlider = 1277, kLineWidthEdit = 1072, kLineColor = 1326,
    kFill = 1342, kFillColor = 1327,
  };
  static constexpr int kRulerFrame = kLayerRuler;  // a frame drawn from lines
  static constexpr int kImageFrame = kLayerRaster;
  static constexpr uint32_t kNoFill = 0x00FFFFFFu;
  static constexpr uint32_t kAlertNoTailSelected = 0x80000861u;
  static constexpr uint32_t kStringStartingFrame = 13900;
  static constexpr uint32_t kStringAddBalloon = 17066;
  static constexpr int kColorChanged = 0x2000;

  // The set-up record the layer page hands over.
  struct Record {
    PKLayer* textLayer = nullptr;   // the text to put into a balloon; null when a balloon is edited without it
    PKLayer* frameLayer = nullptr;  // the balloon whose frame is shown first
    int32_t frameKind = kImageFrame;
    int32_t fillLocked = 0;  // 1: the fill cannot be switched (no closed outline)
    int32_t listLocked = 0;  // 1: the frame list is disabled
    int32_t fitToText = 0;
    int32_t keepRatio = 0;
    int32_t offsetX = 0, offsetY = 0;  // frame centre from text centre, high-resolution page pixels
    double scaleX = 1.0, scaleY = 1.0;
    double lineWidth = 1.0;  // mm
    double tailWidth = 1.0;  // mm
    uint32_t lineColor = 0xFF000000u;
    int32_t fill = 0;
    uint32_t fillColor = 0xFFFFFFFFu;
    KxTArray<_TAILINFO> tails;  // 1/9600 inch from the frame's top-left corner
  };
  using Placement = PKWindowPlacement;

  PKWInsertTextFrameDlg();
  ~PKWInsertTextFrameDlg() override;

  // Before the window exists: the page, the settings and the balloon being
  // edited (null when a text layer is to get a balloon).
  void SetParameters(PKPageDocument* document, const Record& record, PKTextGroupLayer* balloon);
  // The record from the balloon's own settings.
  void SetFromBalloon(PKPageDocument* document, PKTextGroupLayer* balloon);

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // 1 when the frame control reports a change or the page was changed.
  int IsModified() override;
  // 1 applies, anything else discards; answers 1.
  int OnClose(int result) override;
  int CloseChild(int mode) { return OnClose(mode); }

  // Entry index of the frame list: the starting frame (entry 0 when there is
  // one) or a balloon material, read and applied; entries that hold no
  // single balloon are passed over.
  void SelectFrame(int index);
  // The balloon materials the list shows after the starting frame.
  const std::vector<PKStoryHost::BalloonMaterial>& GetMaterials() const { return m_materials; }
  void ApplyFrame(PKTextGroupLayer* frame);
  void FitToText(int rescaleTails);
  void CentreOnText(int offsetX, int offsetY);
  // Where the frame's centre lies in the frame rectangle `frame` (page pixels
  // from its top-left corner).
  KxPoint FrameCentre(const KxRect& frame) const;
  void AddTail();
  void OnLineWidthChanged(int id, HWND control, int code);
  void OnTailWidthChanged(int id, HWND control, int code);
  void OnDeleteTail(int id, HWND control, int code);
  void OnDestroy();

  void SetChanged(int changed) { m_bChanged = changed; }
  void SetModified(int modified) { m_bChanged = modified; }
  int IsInitialised() const { return m_bInitialised; }
  const Record& GetRecord() const { return m_record; }
  static Placement& RememberedPlacement();
  // The line and fill settings the page last applied: a new balloon starts
  // from them.
  struct BalloonDefaults {
    double lineWidth = 1.0, tailWidth = 1.0;  // mm
    uint32_t lineColor = 0xFF000000u;
    int32_t fill = 0;
    uint32_t fillColor = 0xFFFFFFFFu;
  };
  static BalloonDefaults& LastBalloonSettings();
  // The record of a new balloon around `text`: the last applied settings.
  static Record NewBalloonRecord(PKLayer* text);

 private:
  PKTextFrameControl* FrameControl() const;
  // The fill word the frame control draws with: the fill colour for a closed
  // frame with the fill on, else no fill.
  uint32_t FillWord() const;
  // The control's line settings and a redraw of the frame and the views; the page marked.
  void FrameChanged();
  void UpdateViews();
  void EnableControls();
  // The frame layer's own frame size in base-resolution pixels (from its corner points).
  KxRect FrameLayerRect(const PKTextGroupLayer* frame) const;
  KxRect TextRect() const;
  // The balloon of the n-th material for this page (the caller's), or null.
  PKTextGroupLayer* LoadMaterialFrame(int n) const;
  void Finish(int apply);
  // The dialog's frame and the record's look and fit into a balloon's settings.
  void CopyRecordTo(BalloonSettings& s) const;
  void ApplyToBalloon();
  void MakeBalloon();

  PKPageDocument* m_pDocument = nullptr;
  PKTextGroupLayer* m_pBalloon = nullptr;       // being edited, not owned
  PKTextGroupLayer* m_pFrame = nullptr;         // current frame layer
  PKTextGroupLayer* m_pStartingFrame = nullptr;  // not owned
  int32_t m_bFrameOwned = 0;                    // the current frame was loaded from a material
  int32_t m_bFrameFixed = 0;
  std::vector<PKStoryHost::BalloonMaterial> m_materials;
  Record m_record;
  // The frame's corners on the page (mm) as the handles left them, taken at apply.
  KxPointD m_frameCorners[4];
  int m_haveFrameCorners = 0;
  int32_t m_bInitialised = 0;
  int32_t m_bChanged = 0;
  KxWEdit m_lineWidthEdit;
  KxWEdit m_tailWidthEdit;
  KxWFlatButton m_lineWidthButton;  // each opens its popup slider
  KxWFlatButton m_tailWidthButton;
  KxWPopupSlider m_lineWidthSlider;
  KxWPopupSlider m_tailWidthSlider;
  PKWColorButtonSelect m_lineColor;
  PKWColorButtonSelect m_fillColor;
};

}  // namespace PKTOOL
