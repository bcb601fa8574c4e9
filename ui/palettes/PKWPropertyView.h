// The property palette's one panel, without a caption bar: a dialog holding
// the palette's three pages (layer, tone, material) of which it shows one.
// A page that cannot be shown is stood in for by a page saying why; until a
// layer is chosen the layer page is that page. User-interface thread only.
#pragma once

#include <memory>

#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKWChildView.h"

namespace PKTOOL {

class PKLayer;
class PKTone;

// The page that stands in for one that cannot be shown: its text says why.
class PKWPropertyErrorDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 889, kMessageControl = 1185 };
  explicit PKWPropertyErrorDlg(UINT messageId) : m_messageId(messageId) {}
  ~PKWPropertyErrorDlg() override { Destroy(); }

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  // The static text shows the string (empty for 0).
  void SetMessage(UINT messageId);
  UINT GetMessageId() const { return m_messageId; }
  // Made as a hidden child of the panel; 1 on success.
  int CreateAsChild(HWND parent);

private:
  UINT m_messageId;
};

class PKWPropertyView : public PKWChildViewDialog {
public:
  enum : UINT { kTemplate = 879, kTabControl = 1455, kMinWidth = 140 };
  enum : int { kPageCount = 3 };
  // The texts: the page saying no layer is chosen, the palette's titles.
  enum : UINT {
    kStringNoLayer = 7514,
    kStringTitle = 7500,
    kStringTitleLayer = 7523,
    kStringTitleTone = 7524,
    kStringTitleMaterial = 7525
  };

  PKWPropertyView();
  ~PKWPropertyView() override;

  UINT GetTemplateId() override { return kTemplate; }
  int OnInitDialog() override;

  void ShowPage(int previousPage, int page, int flag);
  // Selects the page and titles the palette after it.
  void SelectPageAndTitle(int page);
  int GetCurrentPage() const { return m_currentPage; }
  PKLayer* GetTargetLayer();
  void ShowTone(PKTone* tone, int value, int flag, HWND list, int activate);
  void ReleaseTone(PKTone* tone);
  int DecideFirstPage();
  int CancelFirstPage();
  // Fits the current page and the panel to what they show; a shaded panel
  // keeps the height it would take as its open height and takes its caption
  // height only.
  void Refit(int shaded);

  // The page window of the index, null for none.
  HWND GetPageWindow(int page) const;

private:
  void ShowErrorPage(UINT messageId, int index);

  std::unique_ptr<PKWPropertyErrorDlg> m_pages[kPageCount];
  int m_currentPage = -1;
};

}  // namespace PKTOOL
