// The modal progress window that downloads a material package from an address
// of the online material service into a temporary file on a worker thread,
// deciphers and unpacks it and installs the materials and tone files it holds.
// The result of a run is 1 when the package was downloaded and installed, 2
// otherwise; no temporary file outlives it. The download is bounded: never
// more than the size the server announces, the free space of the temporary
// folder less a margin, and the largest package taken; Cancel ends it at once,
// however the server stalls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKWTransferDlg.h"

struct _PKNAbort;

namespace PKTOOL {

class PKWURLDownloadDlg;

// The download's progress report: progress of progressMax (0: unknown);
// answers false to stop the download.
class PKWURLDownloadCallback {
 public:
  explicit PKWURLDownloadCallback(PKWURLDownloadDlg* dialog) : m_dialog(dialog) {}
  bool OnProgress(uint32_t progress, uint32_t progressMax);

 private:
  PKWURLDownloadDlg* m_dialog;
};

class PKWURLDownloadDlg : public PKWTransferDlgT<KxWDialogImplT<KxWindow>, 500, 501> {
 public:
  enum : int { kStateFailed = 0, kStateRunning = 1, kStateCancelled = 2 };
  static constexpr uint32_t kAlertMaterialInstalled = 0x800001A1u;
  static constexpr uint32_t kAlertToneInstalled = 0x800001A2u;

  // Installs what a package held: a material folder, or a tone file; true when taken.
  using Installer = std::function<bool(const KxFilePath& entry)>;

  // The largest package downloaded, and what the temporary folder keeps free.
  static constexpr uint64_t kDefaultMaxBytes = 1ull << 30;
  static constexpr uint64_t kFreeSpaceMargin = 64ull << 20;
  static constexpr uint32_t kAlertNoSpace = 0x800001B4u;

  PKWURLDownloadDlg();
  ~PKWURLDownloadDlg() override;

  void SetURL(const KxString& address) { m_address = address; }
  void SetMaxBytes(uint64_t bytes) { m_maxBytes = bytes; }
  void Cancel() override;
  // Where the materials and tone files go (by default the material palette
  // logic's and the user's tone folder "我的网纸").
  void SetInstallers(Installer material, Installer tone);

  int OnInitDialog() override;

  void OnWorkerDone(int success) override;
  void OnTimer(unsigned id) override;
  void OnDestroy() override;

  int State() const { return m_state; }
  int IsMaterialInstalled() const { return m_materialInstalled; }
  int IsToneInstalled() const { return m_toneInstalled; }

 private:
  friend void UrlDownloadWorker(PKWURLDownloadDlg* dialog);
  friend bool InstallDownloadedMaterial(PKWURLDownloadDlg* dialog);
  friend class PKWURLDownloadCallback;

  void Clear();

  KxFilePath m_cacheFile;
  KxString m_address;
  PKWURLDownloadCallback m_callback;
  int m_toneInstalled = 0;
  int m_materialInstalled = 0;
  std::atomic<int> m_state{kStateFailed};
  Installer m_installMaterial, m_installTone;
  _PKNAbort* m_abort = nullptr;  // owned: fired by Cancel, made anew for each run
  uint64_t m_maxBytes = kDefaultMaxBytes;
};

// What a download into folder may take: at most most bytes and the folder's
// free space less the margin; 0 when that leaves nothing.
uint64_t pkDownloadLimit(const KxFilePath& folder, uint64_t most);

void UrlDownloadWorker(PKWURLDownloadDlg* dialog);
// Deciphers and unpacks the downloaded package and installs what it holds;
// false when nothing was installed (no temporary file is left either way).
bool InstallDownloadedMaterial(PKWURLDownloadDlg* dialog);

}  // namespace PKTOOL
