// The open dialog of the preferences import: a preference file, and whether
// only the shown page's values are to be taken from it.
#pragma once

#include <cstdint>

#include "KxWFileDialogImpl.h"

namespace PKTOOL {

class PKWReadPrefFileDialog : public KxWFileDialogImpl {
public:
  enum : int { kTemplateId = 985, kCurrentOnlyId = 1564 };

  PKWReadPrefFileDialog(unsigned filterStringId, const char* folder, HWND owner);

  void OnInitDone() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnCurrentOnly();

  int32_t m_enabled = 1;
  int32_t m_ticked = 0;
};

}  // namespace PKTOOL
