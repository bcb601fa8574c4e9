// The material palette's web view: pages of the online material service drawn
// inside the palette by an HTML engine (no scripts run), fetched through the
// network library from the service's own web host only. The view watches the
// pages it shows: a material information block on the upload page starts the
// extranet upload, ".dat" links on the material view page are downloaded and
// installed by the program, the service account carried by a page is kept in
// the preferences and the login form is filled in with it. While the program
// works on a page a plain white window covers it. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxString.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PKWMaterialPalette.h"

namespace litehtml {
class document;
class element;
}  // namespace litehtml

namespace PKTOOL {

class PKWMTHTMLView;
class PKHTMLPainter;


// The service's web host ("http://host:port"): the registry's serviceWebHost
// when one is wired, else the host of the service address in "Net.txt" beside
// the program; empty when none is known.
KxString pkGetServiceWebHost();
// The extranet's registration and start pages on the service's web host
// (both empty without a host).
void GetExtranetPageAddresses(KxString* news, KxString* index);
// Whether an address lies on the service's web host (same scheme, host and port).
bool pkIsServiceAddress(const KxString& address);

// The white cover shown instead of the page.
class PKWWhiteOutWnd : public KxWWindowImplT<KxWindow> {
 public:
  void GetWndClassName(KxString* out) override { *out = "PKWWhiteOutWnd"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};

// The window that shows the page: draws the document, scrolls, follows links
// and takes typing into the page's text inputs.
class PKWHTMLHostWnd : public KxWWindowImplT<KxWindow> {
 public:
  explicit PKWHTMLHostWnd(PKWMTHTMLView* view) : m_view(view) {}
  void GetWndClassName(KxString* out) override { *out = "PKWHTMLHost"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int GetScroll() const { return m_scroll; }
  void SetScroll(int y);

 private:
  void Paint(HDC dc);
  PKWMTHTMLView* m_view;
  int m_scroll = 0;
};

// The page watcher: reads the pages the view completes and acts on them.
class PKWIESink {
 public:
  enum : uint32_t {
    kAlertUploadCancelled = 0x800001A3u, kAlertUploadFailed = 0x800001A4u,
    kAlertDownloadCancelled = 0x800001A5u, kAlertDownloadFailed = 0x800001A6u,
  };
  enum : int { kFoundLogout = 1, kFoundID = 2, kFoundPassword = 4, kFilledID = 8, kFilledPassword = 16 };

  void Attach(PKWMTHTMLView* view) { m_view = view; }
  // Before the view opens address: answers true to cancel (a ".dat" link of
  // the material view page is downloaded by the program instead).
  bool OnBeforeNavigate2(const KxString& address);
  void OnDocumentComplete();
  void OnQuit() { m_view = nullptr; }

  // The material information block of the shown page; true when all eight
  // values were found (they are then kept, else the old ones stay).
  bool ReadMaterialInfo();
  // The login markers and inputs of the shown page, by flags; answers the bits found.
  int ReadLoginFields(int flags);
  // The text between begin and end in text (both searched with case).
  static bool ExtractBetween(std::string& out, const std::string& text, const std::string& begin,
                             const std::string& end);

  const KxString& SmallImageName() const { return m_smallImage; }
  const KxString& LargeImageName() const { return m_largeImage; }
  const KxString& RealFileName() const { return m_realFile; }
  const KxString& FtpServer() const { return m_ftpServer; }
  const KxString& FtpFolder() const { return m_ftpFolder; }
  const KxString& FtpUser() const { return m_ftpUser; }
  const KxString& FtpPassword() const { return m_ftpPassword; }
  const KxString& ConfirmationURL() const { return m_confirmURL; }

 private:
  PKWMTHTMLView* m_view = nullptr;
  KxString m_smallImage, m_largeImage, m_realFile, m_ftpServer, m_ftpFolder, m_ftpUser, m_ftpPassword, m_confirmURL;
};

class PKWMTHTMLView : public PKWMaterialView {
 public:
  enum : int { kCmdForward = 44150, kCmdBack = 44151, kWhiteOutIdOffset = 9999 };

  explicit PKWMTHTMLView(PKWMaterialPalette* owner);
  ~PKWMTHTMLView() override;

  // Builds the page window (visible) and the white cover (hidden) as children of parent.
  int CreateBrowser(HWND parent, int id, const RECT& rect);
  // 1: the page shows and the cover hides; 0: the reverse.
  void ShowBrowser(int show);
  int IsBrowserShown() const { return m_browserShown; }
  // Keys the page takes (scrolling, history, typing into inputs); true when consumed.
  bool TranslateAccelerator(const MSG* message);

  // ---- PKWMaterialView ----
  HWND GetWindow() override;
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int ExecuteCommand(int id) override;
  void Refresh() override;
  void ShowItem(PKWMTItem* item) override;
  int HasViewModes() override { return 0; }
  void ShowContextMenu(int x, int y) override;

  // ---- Browsing ----
  // Opens an address (relative ones against the shown page), sending the
  // URL-encoded form by POST when one is given; false when it was refused or
  // cancelled or could not be fetched.
  bool Navigate(const KxString& address, const std::string* postData = nullptr);
  bool GoBack();
  bool GoForward();
  const KxString& GetLocation() const { return m_location; }
  litehtml::document* GetDocument() const { return m_document.get(); }
  const std::string& GetSource() const { return m_source; }
  PKWIESink& GetSink() { return m_sink; }
  PKWMaterialPalette* GetOwner() const { return m_owner; }
  HWND GetHostWindow() const { return m_host.GetHandle(); }
  HWND GetWhiteOutWindow() const { return m_whiteOut.GetHandle(); }
  // The message of the last refused or failed navigation (empty after a success).
  const KxString& GetLastProblem() const { return m_problem; }

  // ---- For the page window ----
  void Draw(HDC dc, int scroll, const RECT& clip);
  int DocumentHeight() const;
  void OnClick(int x, int y, int scroll);
  void OnMouseMove(int x, int y, int scroll);
  // Typing into the focused text input.
  bool OnChar(unsigned code);
  // Text of an address the page names, resolved against the shown page.
  std::string Resolve(const std::string& reference) const;
  // Fetches an address of the service into out (with the form by POST when
  // one is given); false with the problem kept.
  bool Fetch(const std::string& url, std::string& out, uint64_t limit, const std::string* postData = nullptr);
  void Relayout();
  // An input the page filled or the user typed into: its value shows at once.
  void SetInputValue(const std::shared_ptr<litehtml::element>& input, const std::string& value);

 private:
  bool Load(const KxString& address, bool addToHistory, const std::string* postData = nullptr);
  void Refused(const KxString& message);
  void SubmitForm(const std::shared_ptr<litehtml::element>& submit);

  PKWMaterialPalette* m_owner;  // not owned
  PKWHTMLHostWnd m_host{this};
  PKWWhiteOutWnd m_whiteOut;
  PKWIESink m_sink;
  int m_browserShown = 1;
  std::unique_ptr<PKHTMLPainter> m_painter;
  std::shared_ptr<litehtml::document> m_document;
  std::string m_source;
  KxString m_location;
  std::vector<KxString> m_back, m_forward;
  std::shared_ptr<litehtml::element> m_focus;
  KxString m_problem;
  uint32_t m_fetchError = 0;  // the network library's code of the last failed fetch
};

}  // namespace PKTOOL
