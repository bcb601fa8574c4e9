// The modal dialog in which a balloon design is registered as a balloon
// material: a preview of the balloon with the rectangle to register (the
// text area, moved or resized on the preview while its move mode is on), the
// line width, the line and fill colours, the fill and the material's name.
// The dialog only collects these: on OK the caller reads the record back and
// applies it. The dialog can be sized: the preview grows, the zoom, the name
// and the buttons keep their distance from the right and bottom edges.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxString.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWResizeDlgBaseT.h"
#include "PKTextGroupLayer.h"
#include "PKWColorButtonSelect.h"
#include "PKWTextFramePreviewCtrl.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageDocumentPreview;

class PKWRegistTextFrameDlg : public KxWResizeDlgBaseT<KxWDialogImplT<KxWindow>> {
public:
  enum : int {
    kTemplateId = 640, kPreview = 1000, kPreviewFrame = 1195, kScrollButton = 1192, kMoveButton = 1193,
    kZoomLabel = 1205, kZoomEdit = 1196, kZoomSlider = 1063, kLineWidthEdit = 1072, kLineWidthSlider = 1277,
    kLineColor = 1326, kFillColor = 1327, kFill = 1342, kNameLabel = 1371, kNameEdit = 1013,
  };
  static constexpr int kRulerFrame = PKTextGroupLayer::kRulerFrame;
  static constexpr uint32_t kAlertOutsideImage = 0x800000e1u;
  static constexpr uint32_t kAlertNoName = 0x80000842u;
  static constexpr uint32_t kNoFill = 0x00ffffffu;
  static constexpr int kColorChanged = 0x2000;
  // The set-up record is the balloon's material record, read as: option
  // (reserved) for the preview, frame kind, fill locked (tailsUnavailable: a
  // frame without a closed outline cannot be filled), the balloon image's
  // rectangle (frameRect, page pixels), the rectangle to register (textArea,
  // page pixels from the image's top-left corner; set by OK), name, line
  // width (mm), line colour, fill and fill colour.
  using Record = BalloonMaterialSettings;

  PKWRegistTextFrameDlg();
  ~PKWRegistTextFrameDlg() override;

  // Before the dialog runs.
  void SetParameters(PKPageDocument* document, const Record& record);

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void RegisterAnchors() override;
  void BindControls() override;
  int OnInitDialog() override;
  // Accepts a register rectangle inside the image and a name (else an alert
  // and the dialog stays open), then stores the settings.
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  const Record& GetRecord() const { return m_record; }
  const KxString& GetName() const { return m_name; }
  KxRect GetRegisterRect() const { return m_record.textArea; }
  PKWTextFramePreviewCtrl& Preview() { return m_preview; }
  PKWColorButtonSelect& ColorButton(int id) { return id == kLineColor ? m_lineColor : m_fillColor; }
  int IsStarted() const { return m_bStarted; }

  void SetMoveMode(int on);
  void OnZoomChanged();
  void OnLineWidthChanged();
  void OnColorChanged(int id);
  void OnFillClicked();

protected:
  // The alert, shown over the dialog.
  virtual void Alert(uint32_t alertId);

private:
  bool IsLineFrame() const { return m_record.frameKind == kRulerFrame; }
  bool FillOn() const;
  // The preview takes the line settings (white fill without the fill) and refreshes.
  void UpdatePreviewLines();

  PKPageDocument* m_pDocument = nullptr;
  Record m_record;
  KxString m_name;
  int32_t m_bStarted = 0;
  std::unique_ptr<PKPageDocumentPreview> m_page;
  PKWTextFramePreviewCtrl m_preview;
  KxWFlatButton m_scrollButton, m_moveButton;
  KxWEdit m_zoomEdit, m_lineWidthEdit, m_nameEdit;
  KxWFlatButton m_zoomButton, m_lineWidthButton;
  KxWPopupSlider m_zoomSlider, m_lineWidthSlider;
  PKWColorButtonSelect m_lineColor, m_fillColor;
};

}  // namespace PKTOOL
