// The balloon frame page of the property palette (a child window without
// caption; OK and Cancel hidden), shown for a text layer to give it a
// balloon and for a balloon to edit its frame. The frame is edited on the
// page through the page document's frame control: this page changes its line
// and tail widths, deletes its selected tails and lays it out from an
// existing balloon's corner points. Choosing the frame among the balloon
// materials, tails added, colours and applying or discarding the edit come
// with the balloon layers.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "PKLayerTypes.h"
#include "PKWindowPlacement.h"

namespace PKTOOL {

class PKPageDocument;
class PKTextFrameControl;
class PKTextGroupLayer;

class PKWInsertTextFrameDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum {
    kTemplateId = 641,
    kKeepRatio = 1272,
    kFitToText = 1274,
    kTailWidthEdit = 1325,
    kLineWidthEdit = 1072,
    kFill = 1342,
    kDeleteTail = 1351,
  };
  static constexpr int kRulerFrame = kLayerRuler;  // a frame drawn from lines
  static constexpr int kImageFrame = kLayerRaster;
  static constexpr uint32_t kNoFill = 0x00FFFFFFu;
  static constexpr uint32_t kAlertNoTailSelected = 0x80000861u;

  // The balloon settings the page starts from.
  struct Record {
    int32_t frameKind = kImageFrame;
    int32_t openFrame = 1;  // the frame has no closed outline; never filled
    int32_t fitToText = 0;
    int32_t keepRatio = 0;
    double lineWidth = 1.0;  // mm
    double tailWidth = 1.0;  // mm
    uint32_t lineColor = 0xFF000000u;
    int32_t fill = 0;
    uint32_t fillColor = 0xFFFFFFFFu;
  };
  using Placement = PKWindowPlacement;

  PKWInsertTextFrameDlg() = default;

  // Before the window exists: the page, the settings and the balloon being
  // edited (null when a text layer is to get a balloon).
  void SetParameters(PKPageDocument* document, const Record& record, PKTextGroupLayer* balloon);

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void OnLineWidthChanged(int id, HWND control, int code);
  void OnTailWidthChanged(int id, HWND control, int code);
  void OnDeleteTail(int id, HWND control, int code);
  void OnDestroy();
  // The frame control takes the balloon's frame from its corner points
  // (top-left and bottom-right, millimetres) unless the frame fits the text.
  void LayOutFromBalloon();

  void SetChanged(int changed) { m_bChanged = changed; }
  int IsModified() const { return m_bChanged; }
  int IsInitialised() const { return m_bInitialised; }
  const Record& GetRecord() const { return m_record; }
  static Placement& RememberedPlacement();

 private:
  PKTextFrameControl* FrameControl() const;
  // The fill word the frame control draws with: the fill colour for a closed
  // frame with the fill on, else no fill.
  uint32_t FillWord() const;
  // After a change the frame control drew: redraw the frame and the views, mark the page.
  void FrameChanged();

  PKPageDocument* m_pDocument = nullptr;
  PKTextGroupLayer* m_pBalloon = nullptr;
  Record m_record;
  int32_t m_bInitialised = 0;
  int32_t m_bChanged = 0;
  KxWEdit m_lineWidthEdit;
  KxWEdit m_tailWidthEdit;
};

}  // namespace PKTOOL
