// A page of the customise dialog: a list of categories and a second list of
// what the chosen category offers, from which the dialog adds buttons to the
// chosen custom palette setting. The keys A and S in either list add the
// selection or a separator, and the list then handles the key as usual.
#pragma once

#include <functional>

#include "KxWControl.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWCustomizeDlg;

// A list box whose key presses go to the dialog first; handler answers true
// when it consumed the key.
class PKWCustomizeKeyList : public KxWControl {
public:
  std::function<bool(WPARAM key)> handler;
  int ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result, DWORD mapId) override {
    if (mapId != 0 || message != WM_KEYDOWN || !handler || !handler(wParam)) return 0;
    *result = 0;
    return 1;
  }
};

class PKWCustomTabBaseDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kCategories = 1341, kItems = 1339 };

  PKWCustomTabBaseDlg(UINT templateId, PKWCustomizeDlg& owner);
  ~PKWCustomTabBaseDlg() override;

  UINT GetTemplateId() override { return m_templateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  virtual void FillCategories() = 0;
  virtual void OnCategoryChosen(int row) = 0;

  int SelectedRow(int list) const;
  LPARAM RowData(int list, int row) const;
  int AddRow(int list, const char* text, LPARAM data);

protected:
  PKWCustomizeKeyList m_categories;
  PKWCustomizeKeyList m_items;
  PKWCustomizeDlg& m_owner;

private:
  UINT m_templateId;
};

}  // namespace PKTOOL
