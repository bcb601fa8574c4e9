// The two container pages of the layer page that hold pages of their own:
// the 2DRX page of a line-and-tone group (a 2D group: move and transform,
// 2DRX settings, filter; a 3D group carrying a picture: 2DRX settings and
// filter) and the template page of a template layer (move and transform,
// filter). Both prepare the page's image transformer for the layer when they
// are made, and decide or cancel their pages together. User-interface thread
// only.
#pragma once

#include "PKWPropertyContainerDlg.h"

namespace PKTOOL {

class PKImageTransformer;
class PKLayer;
class PKPageDocument;

// What both pages share: the tab control 1456 filling the page, the fitting
// around the current inner page, closing every inner page together.
class PKWPropertyTransformHostDlg : public PKWPropertyContainerDlg {
public:
  enum : int { kTabControl = 1456 };
  // The tabs' labels.
  enum : UINT { kStringTransform = 7608, kString2DRX = 7610, kStringFilter = 7614 };
  enum : int { kTransformToolKind = 46 };

  void BindControls() override;
  void FitToChildren(int* arg) override;
  void OnTabChanged(int newTab, int previousTab, int answer) override;
  int OnClose(int result) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

protected:
  // The top page window's document; null without a page window.
  virtual PKPageDocument* GetActivePageDocument();
  // The move-and-transform page on the page's selection, with the layer's
  // keep-aspect setting and its fields filled from the frame, and the filter
  // page on the transformer's rows; each made as a child of this page (null
  // when it cannot be made, or without a transformer for the filter page:
  // the tab is left out).
  virtual PKWPropertyChildDlg* MakeTransformPage();
  virtual PKWPropertyChildDlg* MakeFilterPage(PKImageTransformer* transformer);
  // The keep-aspect setting the layer's move-and-transform page starts with.
  virtual int GetLayerKeepAspect(PKLayer* /*layer*/) { return 0; }
  // Appends the page (null: nothing) with its tab.
  void AddPage(PKWPropertyChildDlg* page, UINT labelId);
  // Whether a move-and-transform page was made.
  bool HasTransformPage() { return FindChild(kKindTransform, 0) != nullptr; }
  // After every inner page closed; hadTransformPage says whether a
  // move-and-transform page was among them.
  virtual void AfterPagesClosed(int /*result*/, bool /*hadTransformPage*/) {}
  // The transform tool finishes: decide 1 applies, else discards.
  virtual void FinishTransformTool(int decide);
};

class PKWProperty2DRXDlg : public PKWPropertyTransformHostDlg {
public:
  enum : UINT { kTemplate = 891 };
  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  // IDCANCEL (the tab goes back) when an inner page's input is not
  // acceptable; IDYES otherwise.
  int QueryLeaveTab() override;

protected:
  // Without a move-and-transform page the transform tool is finished here.
  void AfterPagesClosed(int result, bool hadTransformPage) override {
    if (!hadTransformPage) FinishTransformTool(result == 1 ? 1 : 0);
  }
  // The page's transformer made again for the group: mode 1 a 2D group, 2 a
  // 3D group's picture. The transformer, null when none could be made.
  virtual PKImageTransformer* PrepareTransformer(PKPageDocument* page, PKLayer* group, int mode);
  // The 2DRX settings page on the transformer's settings (mode 2 a 3D group,
  // 3 a 2D group), made as a child of this page; null when it cannot be.
  virtual PKWPropertyChildDlg* Make2DRXPage(PKPageDocument* page, PKImageTransformer* transformer, int mode);
};

class PKWPropertyTemplateDlg : public PKWPropertyTransformHostDlg {
public:
  enum : UINT { kTemplate = 932 };
  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;

protected:
  virtual PKImageTransformer* PrepareTransformer(PKPageDocument* page, PKLayer* layer);
  // The template keeps the transform tool's option word of its placement.
  int GetLayerKeepAspect(PKLayer* layer) override;
};

}  // namespace PKTOOL
