/*
 * Runs one package download from start to result, split between the window's thread and a worker.
 * OnInitDialog resets the run's state and starts UrlDownloadWorker, which fetches into m_cacheFile
 * through WritePiece and OnProgress, then calls InstallDownloadedMaterial to decipher, unpack and
 * hand each entry to an installer. The two threads share m_bCancel, m_state, the byte counts and
 * m_abort. The worker's posted end brings OnWorkerDone, which joins it, shows its alert and closes
 * the dialog; OnDestroy then deletes the download, refreshes the palettes and reports what was
 * installed.
 */
#include "PKWURLDownloadDlg.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <string>

#include "KxFindFile.h"
#include "PKAppHost.h"
#include "PKEncryption.h"
#include "PKFileCompression.h"
#include "PKMaterial.h"
#include "PKMaterialModule.h"
#include "PKMaterialPalette.h"
#include "PKNInterface.h"
#include "PKRelaydeskSession.h"
#include "PKTonePalette.h"
#include "PKWMTHTMLView.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTextMyTones = 9043;

// Lives on the worker's stack for the length of the fetch; the worker, not WritePiece, closes the
// file.
struct DownloadTarget {
  std::FILE* file;
  PKWURLDownloadCallback* callback;
  uint64_t done;
};

// Returns 0 to go on and 1 to stop the fetch, either on a short write or when OnProgress reports a
// cancel. A total that is unknown or does not fit 32 bits is passed on as 0, so a 5 GiB body shows
// no percentage instead of a truncated one.
int WritePiece(void* context, const void* data, uint32_t size, int64_t total) {
  auto* target = static_cast<DownloadTarget*>(context);
  if (std::fwrite(data, 1, size, target->file) != size) return 1;
  target->done += size;
  const uint32_t most = total > 0 && total <= 0xFFFFFFFFll ? static_cast<uint32_t>(total) : 0;
  return target->callback->OnProgress(static_cast<uint32_t>(target->done), most) ? 0 : 1;
}

// Compares everything after the last dot, ignoring case: "a/b.DAT" passes, while "a/b.dat?v=1"
// gives ".dat?v=1" and does not.
bool IsDatAddress(const std::string& address) {
  const size_t dot = address.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = address.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dat";
}

bool InstallIntoPalette(const KxFilePath& folder) {
  PKMaterialPalette* palette = pkGetMaterialPalette();
  return palette && palette->InstallMaterial(folder, 0);
}

// The tone file into "我的网纸" of the user's tone folder, under a free name.
bool InstallIntoToneFolder(const KxFilePath& file) {
  KxFilePath folder;
  if (PKAppHost* host = pkGetAppHost()) host->GetDataFolderPath(&folder, 2);
  if (folder.IsEmpty()) return false;
  KxString mine;
  LoadMaterialString(mine, kTextMyTones);
  folder += mine.GetStr();
  if (!folder.IsExistence()) folder.CreateFolder2();
  KxString name;
  file.GetFileName(name);
  std::string base = name.GetStr();
  const size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  KxFilePath target = folder;
  target += name.GetStr();
  // The path is rebuilt from the folder on each try because += appends to it. With "dots.tne" and
  // "dots (1).tne" present, the file becomes "dots (2).tne".
  for (int n = 1; target.IsExistence(); ++n) {
    target = folder;
    target += (stem + " (" + std::to_string(n) + ").tne").c_str();
  }
  KxFilePath::CopyFileA(target, file, 1);
  return true;
}

}  // namespace

// Runs on the worker, inside the fetch. The first announced size is kept as m_total, where 0 means
// not yet known; 50 of 200 bytes puts the bar at 25. With no size the bar stays at 0 and OnTimer
// shows no times.
bool PKWURLDownloadCallback::OnProgress(uint32_t progress, uint32_t progressMax) {
  if (m_dialog->m_bCancel) return false;
  int position = 0;
  if (progressMax) {
    m_dialog->m_done = progress;
    if (m_dialog->m_total == 0) m_dialog->m_total = progressMax;
    if (m_dialog->m_total) position = static_cast<int>(100 * m_dialog->m_done / m_dialog->m_total);
  } else {
    m_dialog->m_done = 0;
  }
  if (HWND bar = m_dialog->m_hWnd ? ::GetDlgItem(m_dialog->m_hWnd, PKWURLDownloadDlg::kProgressId) : nullptr)
    ::SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  return true;
}

// With 100 MiB free the 64 MiB margin leaves 36 MiB; with 50 MiB free the result is 0, as the
// comparison keeps the unsigned subtraction from wrapping. If the free space cannot be read, most
// alone is the limit.
uint64_t pkDownloadLimit(const KxFilePath& folder, uint64_t most) {
  struct statvfs space {};
  if (statvfs(pkAnsiToUtf8(folder.GetPathString().GetStr()).c_str(), &space) != 0) return most;
  const uint64_t free = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
  const uint64_t room = free > PKWURLDownloadDlg::kFreeSpaceMargin ? free - PKWURLDownloadDlg::kFreeSpaceMargin : 0;
  return room < most ? room : most;
}

PKWURLDownloadDlg::PKWURLDownloadDlg() : m_callback(this) {}

// The order matters: the abort wakes a stalled fetch so that Join can return, and it is freed only
// after the worker, which uses it, has ended.
PKWURLDownloadDlg::~PKWURLDownloadDlg() {
  m_bCancel = true;
  if (m_abort) PKNFireAbort(m_abort);
  m_worker.Join();
  PKNFreeAbort(m_abort);
}

// Either installer may be empty; InstallDownloadedMaterial then uses the default for that kind.
void PKWURLDownloadDlg::SetInstallers(Installer material, Installer tone) {
  m_installMaterial = std::move(material);
  m_installTone = std::move(tone);
}

void PKWURLDownloadDlg::Cancel() {
  // Set before the abort fires, so that the worker, when its fetch fails, sees a cancel and
  // neither raises a network alert nor changes m_state to failed.
  m_bCancel = true;
  m_state = kStateCancelled;
  // The transfer stops now, not at the server's next byte.
  if (m_abort) PKNFireAbort(m_abort);
}

int PKWURLDownloadDlg::OnInitDialog() {
  m_state = kStateRunning;
  m_bCancel = false;
  m_total = 0;
  m_done = 0;
  m_toneInstalled = m_materialInstalled = 0;
  m_progress.Attach(::GetDlgItem(m_hWnd, kProgressId));
  ShowLabels(false);
  ResetProgress();
  CenterWindow(::GetWindow(m_hWnd, GW_OWNER));
  ::ShowWindow(m_hWnd, SW_SHOW);
  m_workerAlert.InitializeAlertID();
  PKNFreeAbort(m_abort);
  // Must exist before the worker starts, since the worker copies the pointer into its fetch
  // options.
  m_abort = PKNCreateAbort();
  m_worker.Start([this] { UrlDownloadWorker(this); });
  ::SetTimer(m_hWnd, kTimerId, kTimerMs, nullptr);
  return 1;
}

void UrlDownloadWorker(PKWURLDownloadDlg* dialog) {
  // Cleared because the throw for a missing temporary path uses the last error when it is
  // non-zero; an old code would be reported in its place.
  qzSetLastError(0);
  KxAlert alert;
  const bool ok = pkRunTransferStep(alert, [&] {
    dialog->SetCaptionString(9071);
    const std::string address = dialog->m_address.GetStr();
    // Only the service's own addresses are fetched.
    if (!pkIsServiceAddress(dialog->m_address)) return false;
    if (!dialog->m_cacheFile.MakeTempPath("dwn", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    KxFilePath folder;
    dialog->m_cacheFile.GetFolderPath(folder);
    const uint64_t limit = pkDownloadLimit(folder, dialog->m_maxBytes);
    if (limit == 0) {
      dialog->m_cacheFile.Delete();
      alert.SetAlertID(PKWURLDownloadDlg::kAlertNoSpace, 0);
      return false;
    }
    std::FILE* file = std::fopen(pkAnsiToUtf8(dialog->m_cacheFile.GetPathString().GetStr()).c_str(), "wb");
    if (!file) kxThrowError(5);
    DownloadTarget target{file, &dialog->m_callback, 0};
    // An announced size over the limit is refused before the first byte; an
    // unannounced body stops at the limit.
    const PKNFetchOptions options{limit, 0, dialog->m_abort};
    const int got = PKNFetchURL(address.c_str(), nullptr, 0, &WritePiece, &target, &options);
    const uint32_t code = got != 0 ? PKNGetLastErrorEx() : 0;
    // Closing writes out what is still buffered, so a full disk may show only here; a failed close
    // counts as a failed download.
    const bool closed = std::fclose(file) == 0;
    if (got != 0 || !closed || dialog->m_bCancel) {
      dialog->m_cacheFile.Delete();
      // Why the download failed, when the user can do something about it.
      if (!dialog->m_bCancel)
        if (const uint32_t id = pkNetworkFailureAlert(code)) alert.SetAlertID(id, 0);
      return false;
    }
    // Only material packages are installed; anything else is discarded.
    if (!IsDatAddress(address)) return false;
    return InstallDownloadedMaterial(dialog);
  });
  if (!ok) {
    // Handed over before PostWorkerEnd, so the window finds the alert complete once it has joined
    // the worker.
    dialog->m_workerAlert = alert;
    if (!dialog->m_bCancel) dialog->m_state = PKWURLDownloadDlg::kStateFailed;
  }
  dialog->PostWorkerEnd(ok);
}

bool InstallDownloadedMaterial(PKWURLDownloadDlg* dialog) {
  if (dialog->m_cacheFile.IsEmpty() || !dialog->m_cacheFile.IsExistence()) return false;
  KxFilePath deciphered, folder;
  // Shared by the failed decipher, the normal end and the exception path, hence the tests for
  // paths not yet made.
  auto cleanUp = [&] {
    if (!deciphered.IsEmpty()) deciphered.Delete();
    if (!folder.IsEmpty() && folder.IsExistence()) folder.Delete();
  };
  try {
    dialog->ShowLabels(false);
    if (!deciphered.MakeTempPath("dec", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    dialog->SetCaptionString(9075);
    {
      PKEncryption cipher;
      cipher.m_pProgress = &dialog->m_progress;
      // The dialog's CheckAbort reads m_bCancel, which is how Cancel reaches this step and the
      // unpacking, where no fetch is left to abort.
      cipher.m_pAbort = dialog;
      if (!cipher.DecryptFileWithKeyText(deciphered, dialog->m_cacheFile)) {
        cleanUp();
        return false;
      }
    }
    // A numbered folder beside the deciphered file, in the private temporary folder.
    KxFilePath temporary;
    deciphered.GetFolderPath(temporary);
    folder.GetSequencialFilePath(temporary.GetPathString().GetStr(), 4, "", "dec");
    while (folder.IsExistence()) folder.GetSequencialFilePath2(temporary.GetPathString().GetStr(), 4, "", "decf");
    // A new folder ensures that the search below meets only this package's entries.
    folder.CreateFolder2();
    dialog->SetCaptionString(9073);
    bool unpacked = false;
    {
      PKFileCompression unpacker;
      unpacker.m_pProgress = &dialog->m_progress;
      unpacker.m_pAbort = dialog;
      unpacked = unpacker.Unpack(folder, deciphered);
    }
    bool any = false;
    if (unpacked && !dialog->m_bCancel) {
      // The conditional yields a temporary Installer, which the const reference keeps alive to the
      // end of the block.
      const PKWURLDownloadDlg::Installer& material =
          dialog->m_installMaterial ? dialog->m_installMaterial : PKWURLDownloadDlg::Installer(InstallIntoPalette);
      const PKWURLDownloadDlg::Installer& tone =
          dialog->m_installTone ? dialog->m_installTone : PKWURLDownloadDlg::Installer(InstallIntoToneFolder);
      KxFindFile find;
      // Only the top level is searched, and each material folder is offered whole. One entry taken
      // is enough for success: if two of three are refused, any is still true.
      for (bool more = find.First(folder.GetPathString().GetStr()); more; more = find.Next()) {
        if (find.IsHidden() || find.IsParentFolder()) continue;
        KxString name;
        find.GetName(name);
        KxFilePath entry = folder;
        entry += name.GetStr();
        if (find.IsFolder()) {
          if (PKMaterial::IsMaterialFolder(entry) && material(entry)) dialog->m_materialInstalled = any = true;
        } else if (entry.IsExtensionFile("tne")) {
          if (tone(entry)) dialog->m_toneInstalled = any = true;
        }
      }
    }
    cleanUp();
    return unpacked && any;
  } catch (...) {
    cleanUp();
    throw;
  }
}

void PKWURLDownloadDlg::OnTimer(unsigned id) {
  if (id != kTimerId || m_total <= 0) return;
  // The value labels stay hidden in this window.
  ShowTimes();
}

void PKWURLDownloadDlg::OnWorkerDone(int /*success*/) {
  // The worker must have ended before its alert and final state are read.
  m_worker.Join();
  ::KillTimer(m_hWnd, kTimerId);
  JoinWorkerAndAlert();
  // m_state is still running only if the worker did not fail and nobody cancelled; failed (0) and
  // cancelled (2) both give result 2.
  EndDialog(m_state == kStateRunning ? 1 : 2);
}

void PKWURLDownloadDlg::OnDestroy() {
  m_bCancel = true;
  // The worker writes the cache file and the installed flags, so it must end before they are used
  // below.
  m_worker.Join();
  ::KillTimer(m_hWnd, kTimerId);
  if (!m_cacheFile.IsEmpty() && m_cacheFile.IsExistence()) m_cacheFile.Delete();
  if (m_toneInstalled)
    if (PKTonePalette* tones = pkGetTonePalette()) tones->Refresh();
  if (m_materialInstalled)
    if (PKMaterialPalette* palette = pkGetMaterialPalette()) palette->Refresh();
  // One alert at most: a package with both kinds reports the material, though both palettes are
  // refreshed.
  const uint32_t alertId = m_materialInstalled ? kAlertMaterialInstalled : m_toneInstalled ? kAlertToneInstalled : 0;
  if (alertId) {
    KxAlert alert;
    alert.SetAlertID(alertId, 0);
    alert.doAlert(m_hWnd);
  }
  m_progress.Detach();
  Clear();
}

// Leaves m_state and the installed flags alone, so they can still be asked after the window has
// closed. The address is emptied, so another run needs SetURL again.
void PKWURLDownloadDlg::Clear() {
  m_cacheFile = KxFilePath();
  m_address.Empty();
  m_startTick = 0;
  m_total = 0;
  m_done = 0;
  m_workerAlert.InitializeAlertID();
}

}  // namespace PKTOOL
