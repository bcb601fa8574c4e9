// Names a figure that is about to become a brush pattern: a preview of the
// captured figure (its transparent parts white, or in the page's
// transparency colour while the toggle beside it is on), its colour depth,
// resolution and size, and whether a custom brush setting is to be made from
// it too. The caller reads the name and that choice back after OK.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWButton.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKBrushPattern;

class PKWRegistBrushPatternDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 994 };
  enum : int {
    kNameEdit = 1013, kPreview = 1118, kDepthLabel = 1454, kResolutionLabel = 1239, kSizeLabel = 1571,
    kCreateTool = 1573, kBackgroundToggle = 1575
  };
  enum : uint32_t { kWhite = 0xFFFFFF, kPreviewGrey = 0xC0C0C0 };

  PKWRegistBrushPatternDlg();
  ~PKWRegistBrushPatternDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The depth label's text for an image depth (empty for a depth without one).
  static KxString DepthText(int bitCount);
  // The colour behind the preview's transparent parts, with the top byte set.
  uint32_t PreviewBackground() const;
  // The page transparency colour of the preferences.
  virtual uint32_t PageTransparencyColor() const;

  KxString name;
  KxFilePath folder;
  int32_t createTool = 1;
  PKBrushPattern* pattern = nullptr;

private:
  void PaintPreview(const DRAWITEMSTRUCT& item);

  KxWEdit m_nameEdit;
  KxWButton m_createTool;
  KxWFlatButton m_background;
};

}  // namespace PKTOOL
