// The story print dialog: size mode (actual size, fit to the paper, actual
// pixels, folded, two or four pages on a sheet), splitting over sheets, and the
// output options block. OK keeps the settings, "打印" keeps them and prints at
// once, Cancel drops them.
//
// Use: Prepare(settings), RunLoop(owner, 0); for GetResult() kOk or kPrint take
// GetSettings().
#pragma once

#include <cstdint>

#include "PKPrintSettings.h"
#include "PKWOutputCommonDlg.h"

namespace PKTOOL {

class PKWPrintPictureForStoryDlg : public PKWOutputCommonDlg {
 public:
  enum : int { kOk = 0, kCancelled = 1, kPrint = 2 };
  enum : int {
    kDialogId = 916,
    kActualSizeId = 1148, kFitId = 1149, kActualPixelsId = 1150, kFoldedId = 1151, kSheetId = 1152,
    kFreeSizeId = 1153, kSheetKindId = 1489, kSeparateId = 1432, kPrintNowId = 1236,
  };
  static constexpr uint32_t kSpreadText = 10102;
  static constexpr uint32_t kFourPagesText = 10103;

  PKWPrintPictureForStoryDlg();
  ~PKWPrintPictureForStoryDlg() override;

  void Prepare(const PKPrintSettings& settings);

  UINT GetTemplateId() override { return kDialogId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetResult() const { return m_nResult; }
  const PKPrintSettings& GetSettings() const { return m_current; }
  void OnSizeMode(int id);

  PKPrintSettings m_current;
  PKPrintSettings m_initial;
  int m_nResult = kCancelled;
};

}  // namespace PKTOOL
