/*
 * Drives a scanner through the TWAIN protocol, from loading the source manager to handing finished
 * images to a window. Acquire climbs the protocol's states in order: manager open, source open,
 * source enabled; Close goes back down the same way, and the m_b flags record how far it got.
 * While the source is enabled, the message loop has to pass its messages to ProcessEvent, which
 * starts a memory or native transfer when the source reports an image. Images reach the notify
 * window as kMessageImage, and the host's scan flags carry the outcome to automatic scans and
 * action playback.
 */
#include "PKWTwain.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "kxwWindowState.h"
#include "win32/windows.h"

namespace PKTOOL {

// Shared by all instances. Opening or enabling a source sets it to 1; ProcessEvent clears it when
// an image is ready, but only if the host's close-on-scan setting is 1.
int PKWTwain::s_noImageYet = 0;

namespace {

void copyText(TW_STR32 out, const char* text) {
  // Clearing the whole field and copying one byte less than its size keeps the text terminated
  // even when it is cut.
  memset(out, 0, sizeof(TW_STR32));
  strncpy(out, text, sizeof(TW_STR32) - 1);
}

// A strip's pixels are read only when every size it reports fits the image
// and the transfer buffer.
bool stripFits(const TW_IMAGEMEMXFER& x, const TW_IMAGEINFO& info, uint64_t bufferLength) {
  // An empty strip is accepted whatever its other fields say, since writeStrip then touches no
  // pixel.
  if (x.Rows == 0) return true;
  if (x.Columns > (uint32_t)info.ImageWidth || (uint64_t)x.YOffset + x.Rows > (uint64_t)info.ImageLength) return false;
  if ((uint64_t)x.BytesPerRow * x.Rows > bufferLength) return false;
  const int bpp = info.BitsPerPixel;
  // Black and white rows are rounded up to whole bytes: 1001 columns need (1001 + 7) / 8 = 126
  // bytes, while 100 columns at 24 bits need 300. The 64-bit arithmetic keeps large reported sizes
  // from wrapping.
  const uint64_t need = info.PixelType == TWPT_BW ? ((uint64_t)x.Columns + 7) / 8
                                                  : (uint64_t)x.Columns * (uint64_t)std::max(bpp / 8, 0);
  return need <= x.BytesPerRow;
}

// Copies one strip into the 24-bit image at its YOffset. The caller must have passed the strip
// through stripFits first, because the loops below index the buffer without further checks.
void writeStrip(KxVOffscreen* image, const TW_IMAGEMEMXFER& x, const TW_IMAGEINFO& info, const uint8_t* buffer,
                const TW_PALETTE8& palette) {
  const int type = info.PixelType;
  const int step = info.BitsPerPixel / 8;
  // Depths that do not match the pixel type draw nothing: black and white must be 1 bit, the
  // others at least a whole byte, and RGB at least three.
  if (type == TWPT_BW ? info.BitsPerPixel != 1 : (step < 1 || (type == TWPT_RGB && step < 3))) return;
  if (type != TWPT_BW && type != TWPT_GRAY && type != TWPT_RGB && type != TWPT_PALETTE) return;
  KxVOffscreenAutoLock lock(image, 1);
  for (uint32_t r = 0; r < x.Rows; ++r) {
    const int y = (int)(x.YOffset + r);
    const uint8_t* row = buffer + (size_t)r * x.BytesPerRow;
    for (uint32_t c = 0; c < x.Columns; ++c) {
      image->MoveCursor((int)c, y);
      switch (type) {
        case TWPT_BW:
          // The leftmost pixel is the highest bit: column 10 is read from row[1], shifted right by
          // 5. A set bit becomes white.
          image->Set24BitColor((row[c / 8] >> (7 - c % 8)) & 1 ? 0xFFFFFFu : 0);
          break;
        case TWPT_GRAY:
          // The grey level is inverted for the 8-bit setter, so a sample of 255 is passed as 0.
          image->Set8BitColor((uint8_t)(255 - row[c * step]));
          break;
        case TWPT_RGB: {
          const uint8_t* p = row + (size_t)c * step;
          // The first byte goes into the lowest position: 0x10, 0x20, 0x30 become 0x302010.
          image->Set24BitColor(p[0] | p[1] << 8 | p[2] << 16);
          break;
        }
        default: {
          const uint8_t index = row[(size_t)c * step];
          // An index past the palette leaves its pixel as it was; with NumColors 0 that holds for
          // the whole strip.
          if (index < palette.NumColors) {
            const TW_ELEMENT8& e = palette.Colors[index];
            image->Set24BitColor(e.Channel1 | e.Channel2 << 8 | e.Channel3 << 16);
          }
          break;
        }
      }
    }
  }
}

}  // namespace

PKWTwain::PKWTwain(PKTwainHost* host, const char* managerModule) : m_host(host), m_managerModule(managerModule) {}

PKWTwain::~PKWTwain() {
  if (m_bSourceEnabled || m_bSourceOpen || m_bManagerOpen) {
    // The order matters: CloseSource refuses while the source is enabled, and CloseSourceManager
    // refuses while it is open.
    DisableSource();
    CloseSource();
    CloseSourceManager();
  }
  LeaveModal();
}

TW_UINT16 PKWTwain::Entry(pTW_IDENTITY dest, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  // With no manager loaded, a call reports an ordinary failure, so callers need no check of their
  // own.
  if (!m_entry) return TWRC_FAILURE;
  return m_entry(&m_app, dest, group, dat, msg, data);
}

// Fills the identity that Entry passes with each call, then takes over the system's default source
// without showing a chooser or an alert.
void PKWTwain::InitIdentity() {
  memset(&m_app, 0, sizeof m_app);
  m_app.Version.MajorNum = 2;
  m_app.Version.MinorNum = 0;
  m_app.Version.Language = TWLG_ENG;
  m_app.Version.Country = TWCY_JAPAN;
  copyText(m_app.Version.Info, "3.0");
  m_app.ProtocolMajor = 1;
  m_app.ProtocolMinor = 7;
  m_app.SupportedGroups = DG_CONTROL | DG_IMAGE;
  copyText(m_app.Manufacturer, "HARBROOK");
  copyText(m_app.ProductFamily, "Quillpage");
  copyText(m_app.ProductName, "Quillpage Max");
  SelectSource(0);
}

int PKWTwain::OpenSourceManager() {
  // Opening twice is harmless: the second call reports success without loading the library again.
  if (m_bManagerOpen) return 1;
  m_library = LoadLibraryA(m_managerModule.c_str());
  if (!m_library) return 0;
  // The manager's single entry point is looked up by ordinal 1, not by name.
  m_entry = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(m_library, MAKEINTRESOURCEA(1)));
  HWND main = m_host->GetMainWindow();
  if (m_entry && Entry(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &main) == TWRC_SUCCESS) {
    m_bManagerOpen = 1;
    return 1;
  }
  // Undone completely, so that Entry fails cleanly and a later call can start afresh.
  FreeLibrary(m_library);
  m_library = nullptr;
  m_entry = nullptr;
  return 0;
}

int PKWTwain::CloseSourceManager() {
  if (m_bSourceOpen || !m_bManagerOpen) return 0;
  HWND main = m_host->GetMainWindow();
  // If the manager refuses to close, the library and the flag stay as they are and the close can
  // be tried again.
  if (Entry(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &main) != TWRC_SUCCESS) return 0;
  m_bManagerOpen = 0;
  FreeLibrary(m_library);
  m_library = nullptr;
  m_entry = nullptr;
  m_source.Id = 0;
  return 1;
}

int PKWTwain::SelectSource(int ask) {
  // Finding the sources asks every scanner driver of the system for its
  // devices, which can take seconds: the wait pointer shows from the first
  // question, and goes before anything the user answers (the alert, the
  // source manager's chooser).
  KxWaitCursor wait;
  if (ask && !m_bSourceOpen && !IsSourceAvailable()) {
    // Nothing to choose from: said, as the acquisition says it.
    wait.Hide();
    AlertNoSource();
    return 0;
  }
  if (!OpenSourceManager()) return 0;
  int ok = 0;
  int vanished = 0;
  // An open source is in use under m_source, so the identity is not replaced and the result is 0.
  // CloseSourceManager below then refuses as well and leaves the manager open.
  if (!m_bSourceOpen) {
    TW_IDENTITY chosen{};
    TW_UINT16 rc = Entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &chosen);
    if (ask) {
      wait.Hide();
      // The chooser is the manager's own window, so the program's modal state is entered and left
      // by hand around it.
      kxwModalDlgInitialize(nullptr, 0);
      rc = Entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen);
      kxwModalDlgDestroy(nullptr);
      // TWRC_CANCEL is the user's choice: nothing changes and nothing is said.
      vanished = rc == TWRC_FAILURE;
    }
    if (rc == TWRC_SUCCESS) {
      m_source = chosen;
      ok = 1;
    }
  }
  CloseSourceManager();
  // The sources went away between the check and the chooser.
  if (vanished) AlertNoSource();
  return ok;
}

void PKWTwain::AlertNoSource() {
  KxAlert alert;
  alert.SetAlertID(kAlertNoSource, 0);
  alert.doAlert(m_host->GetMainWindow());
}

int PKWTwain::IsSourceAvailable() {
  if (m_bSourceOpen) return 1;
  // Remembered so that the manager is left as it was found: closed again only if this check opened
  // it.
  const int wasOpen = m_bManagerOpen;
  if (!OpenSourceManager()) return 0;
  TW_IDENTITY id{};
  const int ok = Entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &id) == TWRC_SUCCESS;
  if (!wasOpen) CloseSourceManager();
  return ok;
}

int PKWTwain::OpenSource() {
  if (m_bSourceOpen) return 1;
  // An Id of 0 and an empty product name make MSG_OPENDS open the system's default source, which
  // is the one last picked in the manager's chooser.
  m_source.Id = 0;
  memset(m_source.ProductName, 0, sizeof m_source.ProductName);
  m_app.Id = 0;
  s_noImageYet = 1;
  if (!OpenSourceManager()) return 0;
  if (Entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_source) != TWRC_SUCCESS) return 0;
  m_bSourceOpen = 1;
  return 1;
}

// Offers the source one value for a capability. The container is allocated here and freed here
// after the call, whatever the source answers.
int PKWTwain::SetOneValue(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 value) {
  TW_CAPABILITY c{cap, TWON_ONEVALUE, GlobalAlloc(GHND, sizeof(TW_ONEVALUE))};
  void* p = c.hContainer ? GlobalLock(c.hContainer) : nullptr;
  if (!p) {
    if (c.hContainer) GlobalFree(c.hContainer);
    return 0;
  }
  TW_ONEVALUE one{type, value};
  memcpy(p, &one, sizeof one);
  GlobalUnlock(c.hContainer);
  const TW_UINT16 rc = Entry(&m_source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &c);
  GlobalFree(c.hContainer);
  // TWRC_CHECKSTATUS also counts as success, though the source may then have settled on another
  // value. A caller that needs the exact value reads it back, as EnableFeeder does.
  return rc != TWRC_FAILURE;
}

// On failure *value is left untouched and 0 is returned.
int PKWTwain::GetOneValue(TW_UINT16 cap, TW_UINT32* value) {
  TW_CAPABILITY c{cap, 0, nullptr};
  if (Entry(&m_source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &c) != TWRC_SUCCESS) return 0;
  int ok = 0;
  // The container is the source's; only a one-value container of the right
  // size is read.
  if (c.hContainer && c.ConType == TWON_ONEVALUE && GlobalSize(c.hContainer) >= sizeof(TW_ONEVALUE)) {
    if (const void* p = GlobalLock(c.hContainer)) {
      TW_ONEVALUE one;
      memcpy(&one, p, sizeof one);
      *value = one.Item;
      GlobalUnlock(c.hContainer);
      ok = 1;
    }
  }
  // Freed even when the container was of another kind and was not read.
  if (c.hContainer) GlobalFree(c.hContainer);
  return ok;
}

int PKWTwain::SetTransferMechanism(int mechanism) {
  return SetOneValue(ICAP_XFERMECH, TWTY_UINT16, (TW_UINT32)mechanism);
}

// Tells why the latest call to the source failed. It has to be asked straight after that call,
// before another one replaces the status.
int PKWTwain::GetConditionCode() {
  TW_STATUS status{};
  Entry(&m_source, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  return status.ConditionCode;
}

// Switches the feeder on first and automatic feeding second, and reads each value back to be sure
// it took. Acquire ignores the result, so a scanner without a feeder still scans.
int PKWTwain::EnableFeeder() {
  for (TW_UINT16 cap : {(TW_UINT16)CAP_FEEDERENABLED, (TW_UINT16)CAP_AUTOFEED}) {
    TW_UINT32 v = 0;
    if (!GetOneValue(cap, &v)) return 0;
    if (v != 1) {
      if (!SetOneValue(cap, TWTY_BOOL, 1) || !GetOneValue(cap, &v)) return 0;
    }
    if (v != 1) return 0;
  }
  return 1;
}

void PKWTwain::LeaveModal() {
  // Makes repeated calls harmless, so the modal state entered in EnableSource is left exactly
  // once.
  if (!m_bModal) return;
  m_bModal = 0;
  kxwModalDlgDestroy(nullptr);
  if (HWND main = m_host->GetMainWindow()) EnableWindow(main, TRUE);
}

int PKWTwain::EnableSource(int showUI, int remember, int* result) {
  if (!m_bSourceOpen || m_bSourceEnabled) return 0;
  // Kept because DisableSource passes the same value again, and a cancelled transfer disables the
  // source only when no interface was shown.
  if (remember) m_bShowUI = showUI;
  HWND main = m_host->GetMainWindow();
  kxwModalDlgInitialize(nullptr, 0);
  m_bModal = 1;
  // The main window stays disabled for as long as the source is enabled; LeaveModal gives it back.
  if (main) EnableWindow(main, FALSE);
  TW_USERINTERFACE ui{(TW_BOOL)(showUI ? 1 : 0), 1, main};
  const TW_UINT16 rc = Entry(&m_source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  if (rc == TWRC_SUCCESS) {
    m_bSourceEnabled = 1;
    s_noImageYet = 1;
    m_imageSent = 0;
  } else {
    if (rc == TWRC_CANCEL) OnCancelWhileEnabling();
    LeaveModal();
  }
  // Not reached by the early return above, so a caller should preset its variable, as Acquire does
  // with TWRC_FAILURE.
  if (result) *result = rc;
  return m_bSourceEnabled;
}

// A cancel ends continuous scanning for an automatic scan or action playback. The scan counts as
// cancelled during playback, but in an automatic scan only while it is recording; a plain scan
// just stops being in progress.
void PKWTwain::OnCancelWhileEnabling() {
  PKScanFlags& f = m_host->GetScanFlags();
  if (m_host->IsAutoScanRunning()) {
    if (m_host->IsAutoScanRecording()) f.scanCancelled = 1;
    f.continuousScan = 0;
  } else if (m_host->IsPlayingActions()) {
    f.scanCancelled = 1;
    f.continuousScan = 0;
  }
  f.scanInProgress = 0;
}

int PKWTwain::DisableSource() {
  if (!m_bSourceEnabled) return 0;
  TW_USERINTERFACE ui{(TW_BOOL)m_bShowUI, 1, m_host->GetMainWindow()};
  const TW_UINT16 rc = Entry(&m_source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  // Done before the answer is looked at: even if the source refuses, the user gets the main window
  // back, while m_bSourceEnabled stays set.
  LeaveModal();
  if (rc != TWRC_SUCCESS) return 0;
  m_bSourceEnabled = 0;
  return 1;
}

int PKWTwain::CloseSource() {
  // A source that is still enabled cannot be closed, so DisableSource has to succeed first.
  if (!m_bSourceOpen || m_bSourceEnabled) return 0;
  if (Entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_source) != TWRC_SUCCESS) return 0;
  m_bSourceOpen = 0;
  m_source.Id = 0;
  memset(m_source.ProductName, 0, sizeof m_source.ProductName);
  return 1;
}

void PKWTwain::Close() {
  // Sheets still waiting in a feeder are dropped first: a source does not
  // let itself be disabled while transfers are pending.
  if (m_bSourceEnabled) {
    TW_PENDINGXFERS pending{};
    Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
  }
  // Each step refuses if the one before it did not succeed, so a failure leaves the higher states
  // open and their flags set.
  DisableSource();
  CloseSource();
  CloseSourceManager();
  // Posted rather than sent, so the window handles it only after the flags below are settled.
  if (m_notify) PostMessageA(m_notify, kMessageClosed, 0, 0);
  PKScanFlags& f = m_host->GetScanFlags();
  const int autoScan = m_host->IsAutoScanRunning(), recording = m_host->IsAutoScanRecording();
  // An automatic scan past its recording stage stops here once an image was announced and the host
  // closes after each scan.
  if (m_host->GetCloseOnScan() == 1 && !s_noImageYet && autoScan && !recording) f.continuousScan = 0;
  // The automatic scan's loop waits on this while the scanner delivers pages;
  // while it records, confirming the first page's placement ends the wait.
  if (autoScan && !recording) f.playbackWait = 0;
  // Closed while the first page of an automatic scan waits for its image
  // (the user closed the source, or the transfer failed): the run is given
  // up, which would otherwise wait for an image that never comes.
  if (autoScan && recording && !m_imageSent) {
    f.stop = 1;
    f.playbackWait = 0;
  }
}

int PKWTwain::Acquire(HWND notify, int showUI, int preferMemory) {
  KxWaitCursor wait;  // from the check on, which asks every scanner driver
  if (!IsSourceAvailable()) {
    wait.Hide();
    AlertNoSource();
    return 0;
  }
  m_notify = notify;
  if (!OpenSource()) return 0;
  int mechanism = -1;
  if (preferMemory) {
    if (SetTransferMechanism(TWSX_MEMORY))
      mechanism = TWSX_MEMORY;
    else if (GetConditionCode() == TWCC_BADCAP && SetTransferMechanism(TWSX_NATIVE))
      mechanism = TWSX_NATIVE;
  } else if (SetTransferMechanism(TWSX_NATIVE)) {
    mechanism = TWSX_NATIVE;
  }
  if (mechanism < 0) {
    Close();
    m_transferMechanism = TWSX_NATIVE;
    return 0;
  }
  m_transferMechanism = mechanism;
  EnableFeeder();
  int rc = TWRC_FAILURE;
  EnableSource(showUI, 1, &rc);
  if (rc != TWRC_SUCCESS) {
    Close();
    m_transferMechanism = TWSX_NATIVE;
    return 0;
  }
  // Sent, so the window has learned the mechanism in use before Acquire returns.
  SendMessageA(notify, kMessageEnabled, (WPARAM)m_transferMechanism, 0);
  return 1;
}

// Offers a window message to the source first. A result of 1 means the source consumed it and the
// loop must not dispatch it further; 0 is also returned while no source is open.
int PKWTwain::ProcessEvent(MSG* msg) {
  if (!m_bManagerOpen || !m_bSourceOpen || !msg) return 0;
  TW_EVENT ev{msg, MSG_NULL};
  const TW_UINT16 rc = Entry(&m_source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
  if (ev.TWMessage == MSG_XFERREADY) {
    if (m_host->GetCloseOnScan() == 1) s_noImageYet = 0;
    // The whole transfer runs inside this call, and the source may already be closed when it
    // returns.
    if (m_transferMechanism == TWSX_MEMORY)
      TransferMemory();
    else
      TransferNative();
  } else if (ev.TWMessage == MSG_CLOSEDSREQ) {
    Close();
    // Close leaves this flag alone, so it still tells whether an image was announced before the
    // source asked to close.
    if (s_noImageYet) {
      PKScanFlags& f = m_host->GetScanFlags();
      const int autoScan = m_host->IsAutoScanRunning();
      if (!autoScan && !m_host->IsPlayingActions()) {
        f.scanInProgress = 0;
      } else {
        // An automatic scan past its recording stage counts as cancelled only if the host closes
        // after each scan; playback and recording always do.
        if (!autoScan || m_host->IsAutoScanRecording() || m_host->GetCloseOnScan() == 1) f.scanCancelled = 1;
        f.continuousScan = 0;
        f.scanInProgress = 0;
      }
    }
  }
  return rc == TWRC_DSEVENT;
}

// MSG_ENDXFER finishes the current image and reports how many are still waiting; with reset set,
// those are dropped.
void PKWTwain::EndTransfers(int reset) {
  TW_PENDINGXFERS pending{};
  Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
  if (reset && pending.Count != 0) Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

void PKWTwain::CloseAfterTransfer(int discard) {
  // Read before Close runs, so the decision after it rests on the state at the end of the
  // transfer.
  const int autoScan = m_host->IsAutoScanRunning(), recording = m_host->IsAutoScanRecording();
  if (autoScan && !recording) return;  // the source stays enabled for the next page
  if (discard && m_bSourceEnabled) {
    TW_PENDINGXFERS pending{};
    Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
  }
  Close();
  if (autoScan) m_host->GetScanFlags().continuousScan = 0;
}

void PKWTwain::TransferMemory() {
  KxWaitCursor wait;
  std::vector<uint8_t> buffer;
  // Frees an unfinished image on each way out, including exceptions, until release() hands it
  // over.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(nullptr, &KxVOffscreen::DeleteOffscreen);
  TW_PALETTE8 palette{};
  try {
    TW_IMAGEINFO info{};
    if (Entry(&m_source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_FAILURE) {
      // The source has no interface of its own to fall back on: end the
      // transfer and close rather than leave the program waiting.
      EndTransfers(1);
      CloseAfterTransfer(0);
      return;
    }
    // Without a palette the scan goes on with zero colours, and writeStrip skips the pixels.
    if (info.PixelType == TWPT_PALETTE && Entry(&m_source, DG_IMAGE, DAT_PALETTE8, MSG_GET, &palette) != TWRC_SUCCESS)
      palette.NumColors = 0;
    if (palette.NumColors > 256) palette.NumColors = 256;
    TW_SETUPMEMXFER setup{};
    if (Entry(&m_source, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) {
      EndTransfers(1);
      CloseAfterTransfer(0);
      return;
    }
    // At most twice the preferred size, never more than the source takes, and
    // within what a strip may sensibly need.
    const uint64_t preferred = setup.Preferred, maximum = setup.MaxBufSize;
    // With 65536 preferred and a maximum of 100000, the length is min(131072, 100000, 268435456) =
    // 100000. Doubling in 64 bits cannot wrap.
    const uint64_t length = std::min<uint64_t>({2 * preferred, maximum, 1ull << 28});
    if (length == 0 || length < setup.MinBufSize) {
      EndTransfers(1);
      CloseAfterTransfer(0);
      return;
    }
    buffer.assign(length, 0);

    for (int images = 0;; ++images) {
      // The first image's description was read before the loop; each later one may differ in size,
      // depth or resolution and is asked for again.
      if (images > 0 && Entry(&m_source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_FAILURE) break;
      // The fraction counts in 65536ths: Whole 300 with Frac 32768 is 300.5.
      double resolution = info.XResolution.Whole + info.XResolution.Frac / 65536.0;
      if (resolution <= 0) resolution = m_host->GetPageResolutionStandard();
      TW_UINT16 rc = TWRC_FAILURE;
      // A source may report a size it does not know as negative. Such an image, or one beyond
      // kMaxImageSide, is not transferred, and rc stays TWRC_FAILURE.
      if (info.ImageWidth > 0 && info.ImageLength > 0 && info.ImageWidth <= kMaxImageSide &&
          info.ImageLength <= kMaxImageSide) {
        image.reset(KxVOffscreen::CreateOffscreen(24));
        image->Create(kxGetVirtualMemory(), info.ImageWidth, info.ImageLength, resolution);
        // Strips until the source says the image is done; a source that keeps
        // sending past the image's rows or its time is cut off.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTransferTimeoutMs);
        // Allows one strip more than there are rows, 101 for a 100-row image, so empty strips
        // cannot keep the loop going.
        for (int32_t strips = 0; strips <= info.ImageLength; ++strips) {
          if (std::chrono::steady_clock::now() > deadline) break;
          TW_IMAGEMEMXFER x{};
          x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, (TW_UINT32)length, buffer.data()};
          rc = Entry(&m_source, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
          if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) break;
          if (!stripFits(x, info, length)) {
            rc = TWRC_FAILURE;
            break;
          }
          writeStrip(image.get(), x, info, buffer.data(), palette);
          if (rc == TWRC_XFERDONE) break;
          rc = TWRC_FAILURE;  // not done within the bounds
        }
      }
      if (rc == TWRC_XFERDONE) {
        // Close looks at this flag while an automatic scan is recording; were it still 0, the run
        // would be given up although its image is complete.
        m_imageSent = 1;  // sent below, after the source may have closed
        TW_PENDINGXFERS pending{};
        Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        const int autoScan = m_host->IsAutoScanRunning(), recording = m_host->IsAutoScanRecording();
        if (!autoScan || recording) {
          if (pending.Count != 0) Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
          // Only one image is taken outside a running automatic scan, and a count of 0 ends the
          // loop after it is sent.
          pending.Count = 0;
          Close();
          if (autoScan) m_host->GetScanFlags().continuousScan = 0;
        }
        // Ownership of the image passes to the receiver with release(). The record itself lives on
        // this stack, which is enough because SendMessageA returns only after the window has
        // handled it.
        PKWTwainImage record{1, nullptr, image.release()};
        SendMessageA(m_notify, kMessageImage, 0, (LPARAM)&record);
        // The handler may have closed the source meanwhile, so the enabled flag is tested again
        // before the next image.
        if (pending.Count == 0 || !m_bSourceEnabled) break;
        continue;
      }
      if (rc == TWRC_CANCEL) {
        EndTransfers(1);
        // With the source's interface shown, the user can go on from there; without it, nothing
        // would be left to act on, so the source is disabled.
        if (!m_bShowUI) DisableSource();
      } else {
        EndTransfers(1);
        CloseAfterTransfer(0);
      }
      break;
    }
  } catch (...) {
    // Out of memory and the like: the scanner closes as after a failed transfer.
    if (m_bSourceEnabled) EndTransfers(1);
    // Stopping the exception here keeps it out of the message loop that called ProcessEvent.
    CloseAfterTransfer(0);
  }
}

void PKWTwain::TransferNative() {
  TW_PENDINGXFERS pending{};
  // Starts at 1 to let the first page through; afterwards MSG_ENDXFER sets the number still
  // waiting, and 0 ends the loop.
  pending.Count = 1;
  // A source that claims pages without end is cut off.
  for (int pages = 0; pending.Count != 0 && pages < 10000; ++pages) {
    HGLOBAL dib = nullptr;
    const TW_UINT16 rc = Entry(&m_source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
    if (rc == TWRC_XFERDONE) {
      Entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
      // A page reported as done but without a handle is ended like the others, yet nothing is sent
      // for it.
      if (dib) {
        // Kind 2 carries the source's bitmap handle, where the memory transfer's kind 1 carries an
        // offscreen image. The handle is not freed here after the message.
        PKWTwainImage record{2, dib, nullptr};
        m_imageSent = 1;
        SendMessageA(m_notify, kMessageImage, 0, (LPARAM)&record);
      }
    } else if (rc == TWRC_CANCEL) {
      EndTransfers(1);
      if (!m_bShowUI) DisableSource();
      return;
    } else {
      EndTransfers(1);
      // Calls Close directly, so a failed page closes the source during a running automatic scan
      // too, and clears the wait its loop depends on.
      Close();
      return;
    }
  }
}

}  // namespace PKTOOL
