// The material palette's logic: the material folders the user added to the
// palette, the send queue and the upload queue (kept in the palette's
// preference file "Material"), gathering the materials of a kind for other
// dialogs, installing a downloaded material, and the palette-wide rule of its
// command states. It also owns the program's exchange session and its transfer
// windows: it fetches the sent, received and partner lists, checks for
// received transfers, starts sends, receives and extranet uploads (each only
// while no other transfer window is open) and cancels them at exit. The
// session is open only during a fetch, a check and the transfer that follows;
// a started send or receive hands it to the exchange window. The window class
// (PKWMaterialPalette) shows the folders and runs the commands; this class
// answers for a palette without a window. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKPaletteWindow.h"
#include "PKRelaydeskSession.h"
#include "PKWExtranetDlg.h"
#include "PKWRelaydeskDlg.h"

struct _PKNReceivedListEntry;
struct _PKNSentListEntry;
struct _PKNPartnerListEntry;

namespace PKTOOL {

class PKCmdUI;
class PKMaterial;
class PKWIESink;
class PKWURLDownloadDlg;

class PKMaterialPalette : public PKPaletteWindow {
public:
  // The menu group of the palette's menu and tool bar.
  static constexpr int kCommandGroup = 2048;
  // The palette's menu.
  static constexpr int kMenu = 613;
  // The least client size.
  static constexpr int kMinClientWidth = 380, kMinClientHeight = 160;

  PKMaterialPalette();
  ~PKMaterialPalette() override;

  // The three path lists; a missing key empties all three. Paths that no
  // longer exist are dropped.
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;
  void GetDefaultRect(KxRect* out) const override;

  // For the palette's group: a hidden or rolled-up palette greys the whole
  // menu. The window sets its own states first and calls this last.
  virtual void UpdateCommandUI(PKCmdUI* ui, int group);
  // Runs a command of the palette's menu; 0 here (not handled).
  virtual int OnCommand(int /*id*/) { return 0; }
  // Lists the folders again (the window: its tree and view).
  virtual void Refresh() {}
  // Opens the palette's menu at the screen point; a chosen command goes to
  // OnCommand. Failures are shown as alerts.
  void ShowContextMenu(int x, int y);
  // Whether the palette shows now (visible and not rolled up).
  int IsShownUnshaded() const;
  // Which part of the window lies at the client point: 0 the view, 1 the
  // tree, 2 the splitter, 3 none (here: always none; the window answers).
  virtual int HitTestPane(int /*x*/, int /*y*/) const { return 3; }

  // ---- The user's folders ----
  // Index of the path in the folder list, or -1.
  int FindFolder(const KxFilePath& path) const;
  // Appends a copy (index -1) or inserts it at the index.
  void InsertFolder(const KxFilePath& path, int index);
  // Removes the first equal entry.
  void RemoveFolder(const KxFilePath& path);
  const std::vector<KxFilePath>& GetFolders() const { return m_folders; }
  const std::vector<KxFilePath>& GetSendQueue() const { return m_sendQueue; }
  const std::vector<KxFilePath>& GetUploadQueue() const { return m_uploadQueue; }
  // Drops from the send queue the paths that no longer exist.
  void RemoveMissingSendPaths();
  // Index of the path in the send queue or the upload box, or -1; appending
  // and removing by index.
  int FindSendPath(const KxFilePath& path) const;
  void AddSendPath(const KxFilePath& path) { m_sendQueue.push_back(path); }
  int FindUploadPath(const KxFilePath& path) const;
  void AddUploadPath(const KxFilePath& path) { m_uploadQueue.push_back(path); }
  void RemoveUploadPath(int index);

  // ---- Services for the rest of the program ----
  // Appends to out the materials under the factory folder, the user's folder
  // and each folder of the list, whose kind is within the mask's low 16 bits
  // (0: any) and, for layer kinds, whose layer type is layerType (0: any).
  // out owns what is appended; answers how many were appended.
  int CollectMaterials(std::vector<PKMaterial*>& out, uint32_t kindMask, int32_t layerType) const;
  // Copies the material in folder into "我的素材" of the user's material
  // folder (made when missing); refresh: the palette lists it. False when
  // folder holds no material.
  bool InstallMaterial(const KxFilePath& folder, int refresh);

  // The data folders of the library: 4 factory, 5 user, 6 received.
  static KxFilePath GetDataFolder(int kind);
  // The user's material folder, made when missing.
  static KxFilePath GetUserFolder();

  // 1 when the last reading found no palette preferences.
  int HasFreshPreferences() const { return m_fresh; }

  // ---- The send and upload queues ----
  // A copy of the index-th queued path (empty past the end).
  KxFilePath GetSendPath(int index) const;
  KxFilePath GetUploadPath(int index) const;
  // Removes the first equal path; nothing when there is none.
  void RemoveSendPath(const KxFilePath& path);
  void RemoveUploadPath(const KxFilePath& path);

  // ---- The exchange ----
  enum : int { kListSent = 1, kListReceived = 2, kListPartners = 4 };
  static constexpr uint32_t kAlertTransferRunning = 0x80000190u;
  static constexpr uint32_t kAlertSendQueueEmpty = 0x80000191u;
  static constexpr uint32_t kAlertNoPartner = 0x80000192u;
  static constexpr uint32_t kAlertUploadQueueEmpty = 0x80000193u;
  static constexpr uint32_t kAskSendMissing = 0xD00001C2u;
  static constexpr uint32_t kAskCancelAtExit = 0xD00001C3u;
  static constexpr uint32_t kAskUploadMissing = 0xD00001C5u;

  // Starts the network library and reads the service address (from the
  // program's folder, or from folder, which then also stands for the program's
  // folder where the sound of new transfers is looked for); the periodic check
  // counts from now.
  void StartExchange(const KxFilePath* folder = nullptr);
  // Closes the transfer windows and the session, frees the lists and stops
  // the network library.
  void StopExchange();
  // The network preferences the session and the checks read (not owned).
  void SetNetworkPreferences(PKRelaydeskPreferences* preferences);
  PKRelaydeskAccount ReadNetworkPreferences() const;
  PKRelaydeskSession& GetSession() { return m_session; }
  PKWRelaydeskDlg& GetExchangeDialog() { return m_exchangeDlg; }
  PKWExtranetDlg& GetExtranetDialog() { return m_extranetDlg; }
  // 1 while the exchange window exists.
  int IsTransferWindowOpen() const;
  // 1 while the extranet upload window or the download window exists.
  int IsListWindowOpen() const;
  // Fetches the lists of the bits (kList*); closes the session afterwards
  // when close is 1 or anything failed; errors are shown when interactive.
  // 1 on success.
  int RefreshExchangeLists(int lists, int close, int interactive);
  // The lists of the bits with the session closed afterwards, errors shown.
  int FetchLists(int lists) { return RefreshExchangeLists(lists, 1, 1); }
  // Fetches the received and sent lists and, when new transfers arrived,
  // downloads them (with the automatic download on). 0 when it did not run.
  int CheckReceivedMaterials(int interactive);
  // Receives the records (the palette's or the caller's, kept alive until
  // the exchange window closes) into the received folder.
  void ReceiveMaterials(const std::vector<const _PKNReceivedListEntry*>& items);
  void ReceiveRecords(const std::vector<const _PKNReceivedListEntry*>& items) { ReceiveMaterials(items); }
  // Sends the send queue to receivers the user picks from the partners.
  void SendFiles();
  // Uploads the first entry of the upload queue with its two thumbnails to
  // the extranet's FTP place; 1 when the upload ran.
  int UploadToExtranet(const KxString& host, const KxString& account, const KxString& password,
                       const KxString& folder, const std::vector<KxString>& names, int passive, int port);
  // What a service page's material information block asks of the exchange:
  // whether it can upload now (the exchange is started), and the upload of the
  // upload box's first entry to the place the page names (its server, user,
  // password and folder, the remote names in the order real file, small image,
  // large image); 1 when the upload ended well, else 0 with the upload window's
  // end state in *ended (2 cancelled, 0 failed).
  virtual bool CanUploadExtranetPage() const { return m_exchangeStarted; }
  virtual int UploadExtranetPage(const PKWIESink& page, int passive, int port, int* ended);
  // The two upload thumbnails of a queued tone file or material, as new
  // temporary JPEG files ("thumb1" small, "thumb2" large); 0 when it has none.
  static int MakeUploadThumbnails(const KxFilePath& path, KxFilePath& small, KxFilePath& large);
  // Cancel the running transfer and wait (answering messages) until its window is gone.
  void CancelExchangeTransfer();
  void CancelOtherTransfers();
  // The exchange window's end of a send or a receive.
  void OnSendFinished(int succeeded);
  void OnReceiveFinished(int ignored);
  _PKNReceivedListEntry* GetReceivedRecords() const { return m_received; }
  _PKNSentListEntry* GetSentRecords() const { return m_sent; }
  _PKNPartnerListEntry* GetPartners() const { return m_partners; }
  // The received records whose status is "sent" (new to this user).
  const std::vector<const _PKNReceivedListEntry*>& GetNewItems() const { return m_newItems; }
  // 1 while the download window of the service's pages exists.
  virtual int IsDownloadWindowOpen() const;
  // Cancels the running download and waits (answering messages) until its window is gone.
  virtual void CancelDownload();
  // The periodic check (the window's timer): runs the check when the
  // preference asks for one and checkMinutes have passed since the last;
  // either way now becomes the last check's time.
  void OnCheckTimer(uint32_t now);
  void SetLastCheckTime(uint32_t tick) { m_lastCheck = tick; }
  // The download of materials from the service's pages (one at a time:
  // its window exists while a download runs).
  PKWURLDownloadDlg& GetDownloadDialog();

protected:
  // Frees the fetched records.
  void FreeExchangeLists();
  PKRelaydeskSession m_session;
  PKRelaydeskPreferences* m_pNetPreferences = nullptr;  // not owned
  _PKNReceivedListEntry* m_received = nullptr;
  _PKNSentListEntry* m_sent = nullptr;
  _PKNPartnerListEntry* m_partners = nullptr;
  std::vector<const _PKNReceivedListEntry*> m_newItems;
  // The records a receive works on (copies of the caller's array).
  std::vector<const _PKNReceivedListEntry*> m_receiving;
  uint32_t m_lastCheck = 0;
  KxFilePath m_programFolder;  // where "Net.txt" and "alert.wav" are
  bool m_exchangeStarted = false;
  bool m_uploadRan = false;  // the last UploadToExtranet got as far as its window
  PKWRelaydeskDlg m_exchangeDlg;
  PKWExtranetDlg m_extranetDlg;

  int m_fresh = 1;
  std::vector<KxFilePath> m_folders;
  std::vector<KxFilePath> m_sendQueue;
  std::vector<KxFilePath> m_uploadQueue;
  std::unique_ptr<PKWURLDownloadDlg> m_downloadDlg;
};

// The program's material palette, or null while there is none.
PKMaterialPalette* pkGetMaterialPalette();

// The extranet's news page and index page on the exchange service's web host
// (pkGetServiceWebHost; empty while no service address is known).
void GetExtranetPageAddresses(KxString* news, KxString* index);

}  // namespace PKTOOL
