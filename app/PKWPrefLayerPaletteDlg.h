// The layer palette page of the preferences: the size of the layer palette's
// thumbnails and, per layer kind, the defaults that new layers take. The
// defaults are edited in the layer property dialog and stored at once; the
// thumbnail size when the page is saved.
#pragma once

#include "PKWPrefChildDlg.h"
#include "win32/windows.h"

namespace PKTOOL {

class PKWPrefLayerPaletteDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 467, kNoThumbnailId = 1175, kSmallThumbnailId = 1176, kLargeThumbnailId = 1177,
    kSmallPictureId = 100, kLargePictureId = 101, kKindId = 1213, kNameId = 1214, kResolutionId = 1239,
    kDepthId = 1454, kOpacityId = 1240, kDisplayId = 1215, kMainSwatchId = 1218, kMainLabelId = 1241,
    kSubSwatchId = 1219, kSubLabelId = 1242, kPaletteSwatchId = 1220, kPasteLabelId = 1300, kChangeId = 1216,
  };
  static constexpr int kKindCount = 18;
  static const int kKinds[kKindCount];

  explicit PKWPrefLayerPaletteDlg(PKAppPreferences* preferences)
      : PKWPrefChildDlg(preferences, {kTemplateId, 3, 14002}) {}
  ~PKWPrefLayerPaletteDlg() override;

  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  int SaveControls() override;
  void LoadControls() override;

  void ShowKindDefaults(int kind);
  // The colour a swatch was last painted with (0x00BBGGRR).
  COLORREF GetSwatchColor(int id) const;

private:
  void OnChangeDefaults();
  void PaintSwatch(int id, COLORREF color);
  // Owner-drawn pictures and swatches.
  void DrawItem(const DRAWITEMSTRUCT* item);
  int SelectedKind() const;

  HBITMAP m_pictures[2] = {};
  COLORREF m_swatchColors[3] = {};
};

}  // namespace PKTOOL
