// The common open dialog with a child template that shows, for the focused
// story or page file, a picture of its first page and the page's sizes. A
// protected file shows a notice instead; files that hold no page empty the
// picture and the sizes.
#pragma once

#include "KxWFileDialogImpl.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageInfo;

class PKWOpenDocDlg : public KxWFileDialogImpl {
 public:
  enum : int {
    kTemplateId = 609, kPictureId = 1077, kResolutionId = 1138, kPaperId = 1134, kFinishId = 1135,
    kFrameId = 1136, kBleedId = 1137, kProtectedId = 1426,
  };
  static constexpr unsigned kDocumentFilter = 513;

  PKWOpenDocDlg(const char* folder, int filterIndex, unsigned filterStringId, HWND owner);
  ~PKWOpenDocDlg() override;

  void OnSelChange() override { OnSelectionChanged(); }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void OnSelectionChanged();
  void DrawPreview(const DRAWITEMSTRUCT& item);

  // The focused document's page information and thumbnail; null when none.
  const PKPageInfo* GetPageInfo() const { return m_pPageInfo; }
  const KxVOffscreen* GetThumbnail() const { return m_pThumbnail; }

 protected:
  // The path the common dialog has focused (empty when none).
  void FocusedPath(char* out, int size) const;
  HWND CommonDialog() const { return ::GetParent(m_hWnd); }

 private:
  void ClearDocument();
  void EmptyDataItems();
  void FillDataItems();
  void ShowProtected(int show);
  void RepaintPicture();

  PKPageInfo* m_pPageInfo = nullptr;
  KxVOffscreen* m_pThumbnail = nullptr;
};

}  // namespace PKTOOL
