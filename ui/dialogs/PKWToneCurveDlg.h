// The tone-curve dialog: a curve of up to 32 control points drawn in the
// curve editor becomes the block's 256-entry curve; brightness and contrast
// stay 0, so the applied table is the curve itself.
#pragma once

#include <memory>

#include "PKWFilterAdjustDlg.h"

class PKWCurveGraph;

namespace PKTOOL {

class PKWToneCurveDlg : public PKWFilterAdjustDlg {
 public:
  enum : int { kTemplateId = 635, kEditorFrameId = 1332, kEditorId = 100, kResetId = 1324, kMaxPoints = 32 };

  PKWToneCurveDlg();
  ~PKWToneCurveDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;

  // The editor's points and table into the block.
  void TakeCurve();
  PKWCurveGraph* GetEditor() const { return m_editor.get(); }

  // The point count, points and curve of the tone curve.
  _ADJUSTPARAM m_params;

 protected:
  void InitValues() override;
  void Preview() override;
  void ApplyOk(PKPageDocument* page) override;
  const _ADJUSTPARAM* ClientBlock() override { return &m_params; }
  void ReadControls() override { TakeCurve(); }
  int OnFilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Reset();

  std::unique_ptr<PKWCurveGraph> m_editor;
};

}  // namespace PKTOOL
