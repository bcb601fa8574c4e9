// The material palette's part of the manuscript exchange: the fetched lists,
// the checks before a transfer, the send, receive and extranet upload started
// from the palette, their ends, and cancelling them at exit.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxWExceptionBoundary.h"
#include "KxWaitCursor.h"
#include "PKJpegImage.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKMaterialModule.h"
#include "PKMaterialPalette.h"
#include "PKWMTHTMLView.h"
#include "PKWURLDownloadDlg.h"
#include "PKMaterialPaletteMenu.h"
#include "PKNInterface.h"
#include "PKWRelaydeskDialogs.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/sound.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Number of the string whose text marks a received record as new; RefreshExchangeLists compares it
// with each record's status.
constexpr uint32_t kStringSentStatus = 9102;
constexpr int kReceivedFolderKind = 6;
constexpr int kThumbnailQuality = 100;
// Sides of the square thumbnails in pixels. The large size is asked for only in a tone file's
// preview; a material's large picture keeps the size of its icon or of its rendered preview.
constexpr int kSmallThumbnail = 16, kLargeThumbnail = 58;
// Played when a check finds new transfers, when it lies beside the program.
constexpr char kNewTransferSound[] = "alert.wav";

int Ask(uint32_t id, HWND owner) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  return alert.doAlert(owner);
}

bool IsOpen(const KxWindow& window) {
  // A handle left over from a destroyed window counts as closed, because IsWindow is asked as
  // well.
  HWND h = window.GetHandle();
  return h && ::IsWindow(h);
}

// Dispatches messages until the window is gone, so that its end still arrives.
void PumpUntilClosed(const KxWindow& window) {
  while (IsOpen(window)) {
    MSG message;
    // GetMessage answers 0 for WM_QUIT and -1 for an error. Either ends the wait, so the window
    // can still exist when this function returns.
    if (::GetMessageA(&message, nullptr, 0, 0) <= 0) break;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

// How many of the paths exist.
size_t CountExisting(const std::vector<KxFilePath>& paths) {
  return static_cast<size_t>(
      std::count_if(paths.begin(), paths.end(), [](const KxFilePath& p) { return p.IsExistence(); }));
}

bool HasExtension(const KxFilePath& path, const char* extension) {
  const std::string text = path.GetPathString().GetStr();
  const size_t dot = text.rfind('.');
  // A separator after the last dot means that the dot belongs to a folder's name: "C:\a.b\tone"
  // has no extension, while "C:\a.b\x.TNE" matches "tne", since case is ignored.
  if (dot == std::string::npos || text.find_first_of("/\\", dot) != std::string::npos) return false;
  return strcasecmp(text.c_str() + dot + 1, extension) == 0;
}

// The file's small shell icon drawn on white, 16 x 16, written as a JPEG.
bool WriteSmallShellIcon(HICON icon, const KxFilePath& target) {
  if (!icon) return false;
  // The icon passes to this function, which destroys it whether or not the bitmap could be made;
  // callers must not use or free it afterwards.
  HBITMAP bitmap = MakeBitmapFromIcon(icon, kSmallThumbnail, kSmallThumbnail);
  ::DestroyIcon(icon);
  if (!bitmap) return false;
  // The bitmap is deleted before the picture is written, so the code relies on the offscreen
  // having its own pixels.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(HBitmapToOffscreen(bitmap),
                                                                &KxVOffscreen::DeleteOffscreen);
  ::DeleteObject(bitmap);
  if (!image) return false;
  WriteOffscreenAsJpegFile(target, 0, image.get(), kThumbnailQuality);
  return true;
}

// A layer kind's picture as the small thumbnail: drawn into a 16 x 16
// picture with its magenta (the list's transparent colour) painted white,
// written as a JPEG. The picture is the caller's.
bool WriteKindPicture(HBITMAP picture, const KxFilePath& target) {
  // A null picture means the material has none for its kind; the false answer makes
  // MakeUploadThumbnails fall back to a shell icon.
  if (!picture) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSmallThumbnail;
  // The negative height makes the bitmap top-down, so row 0 of the bits is the top row.
  info.bmiHeader.biHeight = -kSmallThumbnail;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) return false;
  HDC from = ::CreateCompatibleDC(nullptr), to = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = ::SelectObject(from, picture), oldTo = ::SelectObject(to, dib);
  RECT all{0, 0, kSmallThumbnail, kSmallThumbnail};
  ::FillRect(to, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::BitBlt(to, 0, 0, kSmallThumbnail, kSmallThumbnail, from, 0, 0, SRCCOPY);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::GdiFlush();
  // The flush above completes GDI's batched drawing before the bits are read directly. DIB rows
  // are padded to four bytes: 16 pixels of 3 bytes give 48, and (48 + 3) & ~3 stays 48.
  const int stride = (kSmallThumbnail * 3 + 3) & ~3;
  for (int y = 0; y < kSmallThumbnail; ++y) {
    uint8_t* row = static_cast<uint8_t*>(bits) + size_t(y) * stride;
    for (int x = 0; x < kSmallThumbnail; ++x) {
      uint8_t* p = row + x * 3;  // blue, green, red
      // Only exact magenta (255, 0, 255) is changed; raising its green to 255 makes it white. A
      // shade that is merely close to magenta keeps its colour.
      if (p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF) p[1] = 0xFF;
    }
  }
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(HBitmapToOffscreen(dib),
                                                                &KxVOffscreen::DeleteOffscreen);
  ::DeleteObject(dib);
  if (!image) return false;
  WriteOffscreenAsJpegFile(target, 0, image.get(), kThumbnailQuality);
  return true;
}

}  // namespace

// ---- The queues ----

KxFilePath PKMaterialPalette::GetSendPath(int index) const {
  // A negative index gives an empty path too, so a caller may pass the -1 of a failed search.
  return index >= 0 && index < static_cast<int>(m_sendQueue.size()) ? m_sendQueue[index] : KxFilePath();
}

KxFilePath PKMaterialPalette::GetUploadPath(int index) const {
  return index >= 0 && index < static_cast<int>(m_uploadQueue.size()) ? m_uploadQueue[index] : KxFilePath();
}

void PKMaterialPalette::RemoveSendPath(const KxFilePath& path) {
  auto found = std::find(m_sendQueue.begin(), m_sendQueue.end(), path);
  // Later entries move down by one, so indexes taken before the removal no longer fit. A second
  // equal path stays queued.
  if (found != m_sendQueue.end()) m_sendQueue.erase(found);
}

void PKMaterialPalette::RemoveUploadPath(const KxFilePath& path) {
  auto found = std::find(m_uploadQueue.begin(), m_uploadQueue.end(), path);
  if (found != m_uploadQueue.end()) m_uploadQueue.erase(found);
}

// ---- The session and its lists ----

void PKMaterialPalette::SetNetworkPreferences(PKRelaydeskPreferences* preferences) {
  // The palette and its session must be given the same object: the palette reads the automatic
  // checks and the comment settings from it. It has to outlive this use, as the palette does not
  // own it.
  m_pNetPreferences = preferences;
  m_session.SetPreferences(preferences);
}

PKRelaydeskAccount PKMaterialPalette::ReadNetworkPreferences() const {
  // Without preferences the caller gets the account as its constructor leaves it.
  PKRelaydeskAccount settings;
  if (m_pNetPreferences) m_pNetPreferences->ReadAccount(settings);
  return settings;
}

void PKMaterialPalette::StartExchange(const KxFilePath* folder) {
  if (folder) {
    m_programFolder = *folder;
  } else {
    char path[4096] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    m_programFolder.Empty();
    // On truncation GetModuleFileNameA answers the full buffer size, so a path that may be cut off
    // is rejected. The folder then stays empty, and CheckReceivedMaterials plays no sound.
    if (n > 0 && n < sizeof path - 1) KxFilePath(path).GetFolderPath(m_programFolder);
  }
  m_session.Initialize(&m_programFolder);
  m_exchangeStarted = true;
  m_lastCheck = ::GetTickCount();
  // The notice captures this palette, so it must not fire once the palette is being shut down;
  // StopExchange removes it for that reason. It is the only link from the exchange window's end to
  // the two finish methods.
  m_exchangeDlg.SetEndNotice([this](bool send, bool completed) {
    if (send)
      OnSendFinished(completed ? 1 : 0);
    else
      OnReceiveFinished(0);
  });
}

int PKMaterialPalette::UploadExtranetPage(const PKWIESink& page, int passive, int port, int* ended) {
  // The names are listed in the same order as the files UploadToExtranet hands to the window: real
  // file, small image, large image. Changing one order without the other would store files under
  // the wrong names.
  const int done = UploadToExtranet(page.FtpServer(), page.FtpUser(), page.FtpPassword(), page.FtpFolder(),
                                    {page.RealFileName(), page.SmallImageName(), page.LargeImageName()}, passive,
                                    port);
  // A refusal before the window ran has shown its own alert.
  if (ended) *ended = m_uploadRan ? m_extranetDlg.State() : PKWExtranetDlg::kStateRunning;
  return done;
}

void PKMaterialPalette::StopExchange() {
  if (IsOpen(m_exchangeDlg)) {
    // Without this, destroying the window could report an end, and OnSendFinished or
    // OnReceiveFinished would fetch lists again in the middle of the shutdown.
    m_exchangeDlg.SetEndNotice(nullptr);
    m_exchangeDlg.Destroy();
  }
  if (IsOpen(m_extranetDlg)) m_extranetDlg.Destroy();
  // The windows go first because a transfer works on this session. The lists are freed next, while
  // the network library that made them is still running.
  m_session.CloseForExit();
  FreeExchangeLists();
  // The flag pairs the library's stop with StartExchange: a second call, or one without a start,
  // does not stop it again.
  if (m_exchangeStarted) PKNFinalize();
  m_exchangeStarted = false;
}

void PKMaterialPalette::FreeExchangeLists() {
  // The new items point into the received list, so they must be dropped before its records are
  // freed.
  m_newItems.clear();
  PKNFreeReceivedList(m_received);
  PKNFreeSentList(m_sent);
  PKNFreePartnersList(m_partners);
  m_received = nullptr;
  m_sent = nullptr;
  m_partners = nullptr;
}

int PKMaterialPalette::IsTransferWindowOpen() const { return IsOpen(m_exchangeDlg) ? 1 : 0; }

int PKMaterialPalette::IsListWindowOpen() const { return IsOpen(m_extranetDlg) || IsDownloadWindowOpen() ? 1 : 0; }

// Uses the session if it is open and opens it otherwise. Each old list is replaced only after its
// successor has arrived, so a failed request keeps the old one, though lists fetched earlier in
// the same call stay replaced. With close 0 a success leaves the session open, and the caller must
// close it or hand it to a transfer.
int PKMaterialPalette::RefreshExchangeLists(int lists, int close, int interactive) {
  KxWaitCursor wait;
  HWND owner = interactive ? kxwGetMainWnd() : nullptr;
  int result = 0;
  // A failed request: its error shown when asked to, the session closed.
  auto failed = [&] {
    if (interactive) m_session.ReportError(owner);
    m_session.Close();
    return 0;
  };
  try {
    KxString sentStatus;
    LoadMaterialString(sentStatus, kStringSentStatus);
    if (!m_session.SessionHandle() && !m_session.Open(interactive)) return failed();
    if (lists & kListReceived) {
      _PKNReceivedListEntry* list = m_session.GetReceivedList();
      // A null list alone is no failure: it also stands for an empty list. Only the session's
      // error flag tells the two apart.
      if (!list && m_session.HasError()) return failed();
      // These pointers refer to the old records freed on the next line, so they are cleared first
      // and rebuilt from the new list.
      m_newItems.clear();
      PKNFreeReceivedList(m_received);
      m_received = list;
      for (const _PKNReceivedListEntry* e = list; e; e = e->next)
        if (e->status && std::strcmp(e->status, sentStatus.GetStr()) == 0) m_newItems.push_back(e);
    }
    if (lists & kListSent) {
      _PKNSentListEntry* list = m_session.GetSentList();
      if (!list && m_session.HasError()) return failed();
      PKNFreeSentList(m_sent);
      m_sent = list;
    }
    if (lists & kListPartners) {
      _PKNPartnerListEntry* list = m_session.GetPartnersList();
      if (!list && m_session.HasError()) return failed();
      PKNFreePartnersList(m_partners);
      m_partners = list;
    }
    result = 1;
  } catch (...) {
    KxWAlertCurrentException(owner);
    result = 0;
  }
  // Reached after success or an exception; a failed request has already closed the session and
  // returned.
  if (!result || close) m_session.Close();
  return result;
}

int PKMaterialPalette::CheckReceivedMaterials(int interactive) {
  if (IsTransferWindowOpen() || IsListWindowOpen()) {
    // Also for the periodic check: the user learns why nothing came.
    Ask(kAlertTransferRunning, kxwGetMainWnd());
    return 0;
  }
  // The session stays open (close 0) because an automatic download may use it straight away; from
  // here on every path must close it or leave it to the exchange window.
  if (!RefreshExchangeLists(kListReceived | kListSent, 0, interactive)) return 0;
  try {
    Refresh();
    bool downloading = false;
    if (!m_newItems.empty()) {
      const PKRelaydeskAccount settings = ReadNetworkPreferences();
      if (settings.beepSound && !m_programFolder.IsEmpty()) {
        // A machine that cannot play it stays silent: the check goes on.
        const KxFilePath sound = JoinPath(m_programFolder, kNewTransferSound);
        if (sound.IsExistence() && !sound.IsFolder())
          ::PlaySoundA(sound.GetPathString().GetStr(), nullptr, SND_FILENAME | SND_ASYNC);
      }
      if (settings.autoDownload) {
        ReceiveMaterials(m_newItems);
        // ReceiveMaterials can return without a transfer, for instance when the user cancels the
        // comment dialog. Only an existing window shows that the session was taken over; otherwise
        // it is closed below.
        downloading = IsTransferWindowOpen() != 0;
      }
    }
    if (!downloading && m_session.SessionHandle()) m_session.Close();
  } catch (...) {
    // The same rule on an exception: a session in use by a transfer window is left alone. The
    // exception then goes on to the caller, which for the timer is the guard in OnCheckTimer.
    if (!IsTransferWindowOpen() && m_session.SessionHandle()) m_session.Close();
    throw;
  }
  return 1;
}

void PKMaterialPalette::OnCheckTimer(uint32_t now) {
  const PKRelaydeskAccount settings = ReadNetworkPreferences();
  // Unsigned arithmetic: the counter's wrap is harmless.
  const uint32_t due = static_cast<uint32_t>(std::max(settings.checkMinutes, 0)) * 60000u;
  // With checkMinutes 10, due is 600000 ms; zero or a negative value makes every timer call due.
  // Across the wrap, a last check at 0xFFFFFF00 and now at 0x100 give 0x200, which is 512 ms.
  if (now - m_lastCheck < due) return;
  if (settings.periodicCheck) pkMaterialGuard(m_hWnd, [&] { CheckReceivedMaterials(0); });
  m_lastCheck = now;
}

void PKMaterialPalette::ReceiveMaterials(const std::vector<const _PKNReceivedListEntry*>& items) {
  HWND main = kxwGetMainWnd();
  if (IsTransferWindowOpen() || IsListWindowOpen()) {
    Ask(kAlertTransferRunning, main);
    return;
  }
  const PKRelaydeskAccount settings = ReadNetworkPreferences();
  KxString comment = settings.receiveComment;
  if (settings.askReceiveComment) {
    PKWRecvCommentDlg dialog;
    dialog.SetComment(comment);
    // Cancelling leaves the session as it was; closing it is up to the caller.
    if (dialog.DoModal(main) != IDOK) return;
    dialog.GetComment(&comment);
  }
  KxFilePath folder = GetDataFolder(kReceivedFolderKind);
  if (!folder.IsEmpty() && !folder.IsExistence()) folder.CreateFolder2();
  // The argument may be m_newItems, which a refresh clears, so the transfer gets a list of its
  // own. Only the pointers are copied: the records must stay alive until the receive has ended.
  m_receiving = items;
  m_exchangeDlg.SetupReceive(&m_session, m_receiving, folder, comment);
  m_exchangeDlg.Create(main);
}

void PKMaterialPalette::SendFiles() {
  HWND main = kxwGetMainWnd();
  if (IsTransferWindowOpen() || IsListWindowOpen()) {
    Ask(kAlertTransferRunning, main);
    return;
  }
  if (m_sendQueue.empty()) {
    Ask(kAlertSendQueueEmpty, main);
    return;
  }
  const size_t existing = CountExisting(m_sendQueue);
  if (existing == 0) return;
  // Yes gives up the send, any other answer goes on. With three paths queued and two existing the
  // question appears; with none existing the method has already returned silently.
  if (existing < m_sendQueue.size() && Ask(kAskSendMissing, main) == IDYES) return;
  // Left open for the send that follows, so each early return below closes the session itself.
  if (!RefreshExchangeLists(kListPartners, 0, 1)) return;
  // The fetch succeeded, so null means that the partner list is empty.
  if (!m_partners) {
    m_session.Close();
    Ask(kAlertNoPartner, main);
    return;
  }
  KxString receivers, comment;
  PKWUploadSettingDlg dialog;
  // The dialog works through these pointers; the two strings are locals that outlive DoModal, and
  // after IDOK they are passed on to the send.
  dialog.m_pPartners = m_partners;
  dialog.m_pReceivers = &receivers;
  dialog.m_pComment = &comment;
  if (dialog.DoModal(main) != IDOK) {
    m_session.Close();
    return;
  }
  // From here the session belongs to the transfer, and OnSendFinished closes it.
  m_exchangeDlg.SetupSend(&m_session, m_sendQueue, receivers, comment);
  m_exchangeDlg.Create(main);
}

void PKMaterialPalette::OnSendFinished(int succeeded) {
  if (succeeded && m_session.SessionHandle()) {
    // The lists are fetched over the session the send used, which is closed afterwards (close 1).
    // An unsuccessful send only closes it.
    RefreshExchangeLists(kListReceived | kListSent, 1, 1);
    Refresh();
  } else if (m_session.SessionHandle()) {
    m_session.Close();
  }
}

void PKMaterialPalette::OnReceiveFinished(int) {
  // Must come before the refresh, which frees the received records these pointers may refer to.
  m_receiving.clear();
  if (!m_session.SessionHandle()) return;
  RefreshExchangeLists(kListReceived | kListSent, 1, 1);
  Refresh();
}

void PKMaterialPalette::CancelExchangeTransfer() {
  if (!IsTransferWindowOpen()) return;
  m_exchangeDlg.CancelTransfer();
  PumpUntilClosed(m_exchangeDlg);
}

int PKMaterialPalette::IsDownloadWindowOpen() const { return m_downloadDlg && IsOpen(*m_downloadDlg) ? 1 : 0; }

void PKMaterialPalette::CancelDownload() {
  if (!IsDownloadWindowOpen()) return;
  m_downloadDlg->Cancel();
  PumpUntilClosed(*m_downloadDlg);
}

void PKMaterialPalette::CancelOtherTransfers() {
  // A running download is cancelled in place of an upload; UploadToExtranet itself refuses to
  // start beside a download.
  if (IsDownloadWindowOpen()) {
    CancelDownload();
    return;
  }
  if (!IsOpen(m_extranetDlg)) return;
  m_extranetDlg.CancelUpload();
  PumpUntilClosed(m_extranetDlg);
}

// ---- The extranet ----

int PKMaterialPalette::UploadToExtranet(const KxString& host, const KxString& account, const KxString& password,
                                        const KxString& folder, const std::vector<KxString>& names, int passive,
                                        int port) {
  HWND main = kxwGetMainWnd();
  // Reset before the first check, so that every refusal below leaves it false for
  // UploadExtranetPage to read.
  m_uploadRan = false;
  if (IsListWindowOpen()) {
    Ask(kAlertTransferRunning, main);
    return 0;
  }
  if (m_uploadQueue.empty()) {
    Ask(kAlertUploadQueueEmpty, main);
    return 0;
  }
  const size_t existing = CountExisting(m_uploadQueue);
  if (existing == 0) return 0;
  if (existing < m_uploadQueue.size() && Ask(kAskUploadMissing, main) == IDYES) return 0;
  KxFilePath small, large;
  // Only the first entry is uploaded, although the checks above count the whole queue.
  if (!MakeUploadThumbnails(m_uploadQueue.front(), small, large)) return 0;
  m_extranetDlg.Setup(host, account, password, folder, {m_uploadQueue.front(), small, large}, names, passive, port);
  // The window deletes the two thumbnails when it closes.
  m_uploadRan = true;
  return m_extranetDlg.DoModal(main) > 0 ? 1 : 0;
}

// On success both files exist and the caller has to see to their deletion; in an upload the window
// does that. On failure neither is meant to remain.
int PKMaterialPalette::MakeUploadThumbnails(const KxFilePath& path, KxFilePath& small, KxFilePath& large) {
  try {
    // Used once the first temporary path has been asked for, so that a failure halfway leaves no
    // single thumbnail behind. Earlier refusals return 0 directly, having made nothing.
    auto fail = [&] {
      small.Delete();
      large.Delete();
      return 0;
    };
    if (HasExtension(path, "tne")) {
      // A tone file: the tone library's preview, and the file's small shell icon.
      const auto save = pkGetTonePreviews().saveJpeg;
      // The preview function may be unset; a tone file then has no thumbnails and cannot be
      // uploaded.
      if (!save || !path.IsExistence()) return 0;
      if (!small.MakeTempPath("thumb1", 0) || !large.MakeTempPath("thumb2", 0)) return fail();
      if (!save(path, large, kLargeThumbnail, kLargeThumbnail)) return fail();
      if (!WriteSmallShellIcon(GetShellIcon(path, 1), small)) return fail();
      return 1;
    }
    if (!PKMaterial::IsMaterialFolder(path)) return 0;
    PKMaterial material;
    if (!material.Open(path)) return 0;
    // These two kinds get no thumbnails, so UploadToExtranet stops before opening its window.
    if (material.GetKind() == 16 || material.GetKind() == 64) return 0;
    if (!small.MakeTempPath("thumb1", 0) || !large.MakeTempPath("thumb2", 0)) return fail();
    // An icon path that is set but whose file is gone is treated like no icon at all.
    if (material.GetIconPath().IsEmpty() || !material.GetIconPath().IsExistence()) {
      // A preview of the main file (its picture, or its shell icon on white)
      // and the material folder's small shell icon.
      std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> preview(
          RenderMaterialPreview(material.GetMainFilePath()), &KxVOffscreen::DeleteOffscreen);
      if (!preview) return fail();
      WriteOffscreenAsJpegFile(large, 0, preview.get(), kThumbnailQuality);
      if (!WriteSmallShellIcon(GetShellIcon(path, 1), small)) return fail();
      return 1;
    }
    // The icon, and a layer material's kind picture or else the small shell icon.
    KxFilePath::CopyFileA(large, material.GetIconPath(), 0);
    // May be null, which WriteKindPicture answers with false. That function does not free the
    // picture, so it is deleted here before the fallback is tried.
    HBITMAP kind = material.LoadKindPicture(kxwGetInstanceHandle());
    const bool pictured = WriteKindPicture(kind, small);
    if (kind) ::DeleteObject(kind);
    // The shell icon is fetched only when no kind picture was written, and WriteSmallShellIcon
    // then destroys it.
    if (!pictured && !WriteSmallShellIcon(material.GetShellSmallIcon(), small)) return fail();
    return 1;
  } catch (...) {
    small.Delete();
    large.Delete();
    return 0;
  }
}

}  // namespace PKTOOL
