// The grid page of the layer page: holds the grid settings page
// (PKWChangeGridDlg) of the grid layer. Every change shows on the page at
// once; deciding keeps the edit as one undo step, cancelling puts back the
// settings the page opened with. User-interface thread only.
#pragma once

#include "PKWChangeGridDlg.h"
#include "PKWPropertyChildDlg.h"

namespace PKTOOL {

class PKGridLayer;
class PKPageDocument;

class PKWPropertyGridDlg : public PKWPropertyChildDlg {
public:
  PKWPropertyGridDlg() = default;
  ~PKWPropertyGridDlg() override;

  // Before Create: the grid edited (not owned) and the page whose history
  // takes the finished edit.
  void SetLayer(PKGridLayer* layer, PKPageDocument* document) {
    m_layer = layer;
    m_grid.m_targetDocument = document;
  }

  // The page holds the grid page of that template in an empty page of its own.
  UINT GetTemplateId() override { return PKWChangeGridDlg::kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int IsModified() override { return m_grid.GetChanged(); }
  // 1 keeps the edit as one step, anything else puts the grid back.
  int OnClose(int result) override;
  PKWChangeGridDlg& GetGridPage() { return m_grid; }

private:
  PKGridLayer* m_layer = nullptr;
  PKWChangeGridDlg m_grid;
};

}  // namespace PKTOOL
