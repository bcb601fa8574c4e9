// The crop-mark page of the layer page: the page-size input panel of the
// new-page dialogs inside a page, showing the crop-mark layer's page
// geometry. Every change is previewed on the page at once; deciding applies
// the geometry as one undo step "更改图层设置", cancelling puts back the
// geometry the layer had when the page was attached. On a page of a story the
// geometry belongs to the story and the page only shows it.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "PKPageInfo.h"
#include "PKWPageInputCtrl.h"
#include "PKWPropertyChildDlg.h"

namespace PKTOOL {

class PKPageDocument;
class PKTombowLayer;

class PKWPropertyTombowDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplate = 885 };
  enum : int { kInset = 4 };

  PKWPropertyTombowDlg() = default;
  ~PKWPropertyTombowDlg() override;

  // Before Create: the layer edited, read-only for a page of a story. The
  // layer keeps a pending undo item with its geometry from now on.
  void SetLayer(PKTombowLayer* layer, int readOnly);

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  // IDYES when read-only or the input is valid (the panel alerts otherwise:
  // IDCANCEL).
  int QueryLeaveTab() override;
  int IsModified() override;
  // Decide applies (0 when the input is refused: the page stays, and a later
  // decide tries again); cancel restores the saved geometry.
  int OnClose(int result) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void SetModified(int flag) { m_modified = flag; }

  PKWPageInputCtrl& GetInput() { return m_input; }
  int IsReadOnly() const { return (m_input.m_wMode & PKWPageInputCtrl::kReadOnly) != 0; }

protected:
  // The top page window's document; null without a page window.
  virtual PKPageDocument* GetActivePageDocument();

private:
  void Preview();

  PKWPageInputCtrl m_input;
  PKPageInfo m_edited;
  PKPageInfo m_saved;
  PKTombowLayer* m_layer = nullptr;
  int32_t m_modified = 0;
};

}  // namespace PKTOOL
