/*
 * Runs an upload to an FTP server in two phases behind a progress dialog. A worker thread first
 * packs and encrypts the first local file into a temporary file; OnWorkerDone then starts the
 * library's FTP session on the window's thread, and the session's messages drive the rest.
 * m_bCancel is shared by both phases, and m_pUpload is set only while a session is held. The
 * dialog ends with 1 after a finished upload and with 2 otherwise, and OnDestroy removes the
 * temporary files.
 */
#include "PKWExtranetDlg.h"

#include <string>

#include "KxException.h"
#include "PKEncryption.h"
#include "PKFileCompression.h"
#include "PKMaterialModule.h"
#include "PKNInterface.h"
#include "PKRelaydeskSession.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

// The plain upload never posts the block and step messages of its range;
// they stay inert.
PKWExtranetDlg::PKWExtranetDlg()
    : PKWSessionTransferDlgT({kMsgFtpStarted, kMsgFtpError, kMsgFtpStarted, kMsgFtpProgress, kMsgFtpFinished,
                              kMsgFtpCancelled, kMsgFtpError}) {}

// The worker uses this object's members, so it has to end before they are destroyed. After a
// normal OnDestroy nothing is left to do here.
PKWExtranetDlg::~PKWExtranetDlg() {
  m_bCancel = true;
  m_worker.Join();
  if (m_pUpload) {
    PKNCancelFTPUploadSession(m_pUpload);
    PKNJoinFTPUploadSession(m_pUpload);
    m_pUpload = nullptr;
  }
}

// Must be called before the dialog opens, since OnInitDialog starts the worker on these values,
// and again for another run, because Clear empties them. The first local file is packed and
// encrypted; the second and third are sent as they are.
void PKWExtranetDlg::Setup(const KxString& host, const KxString& account, const KxString& password,
                           const KxString& folder, const std::vector<KxFilePath>& localFiles,
                           const std::vector<KxString>& remoteNames, int passive, int port) {
  m_strHost = host;
  m_strAccount = account;
  m_strPassword = password;
  m_strFolder = folder;
  m_localFiles = localFiles;
  m_remoteNames = remoteNames;
  m_bPassive = passive;
  m_nPort = port;
}

// Does not close the dialog: that follows when the worker or the FTP session reports its end.
void PKWExtranetDlg::Cancel() {
  m_state = kStateCancelled;
  m_bCancel = true;
  if (m_pUpload) PKNCancelFTPUploadSession(m_pUpload);
}

int PKWExtranetDlg::OnInitDialog() {
  m_state = kStateRunning;
  m_bCancel = false;
  // The consent to a login in the clear holds for one run of the dialog.
  m_bClearAgreed = false;
  m_progress.Attach(::GetDlgItem(m_hWnd, kProgressId));
  ShowLabels(false);
  ResetProgress();
  CenterWindow(::GetWindow(m_hWnd, GW_OWNER));
  m_workerAlert.InitializeAlertID();
  m_worker.Start([this] { ExtranetUploadWorker(this); });
  return 1;
}

// Runs on the worker thread. On success the sealed file passes to m_uploadFile and is deleted in
// OnDestroy; on failure both temporary files are deleted here.
void ExtranetUploadWorker(PKWExtranetDlg* dialog) {
  // The error is read back when a step fails, so an older value must not be taken for this run's
  // cause.
  qzSetLastError(0);
  KxFilePath packed, sealed;
  KxAlert alert;
  const bool ok = pkRunTransferStep(alert, [&] {
    if (dialog->m_localFiles.empty()) return false;
    // Error 5 stands in when the path could not be made and no error is set.
    if (!packed.MakeTempPath("cmp", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    dialog->SetCaptionString(9072);
    bool done = false;
    {
      PKFileCompression packer;
      packer.m_pProgress = &dialog->m_progress;
      packer.m_pAbort = dialog;
      done = packer.Pack(packed, {dialog->m_localFiles[0]});
    }
    // A cancel can arrive after the packer has finished, so the flag is tested besides the result.
    // Returning false leaves the alert empty.
    if (!done || dialog->m_bCancel) return false;
    if (!sealed.MakeTempPath("enc", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    dialog->SetCaptionString(9074);
    {
      PKEncryption cipher;
      cipher.m_pProgress = &dialog->m_progress;
      cipher.m_pAbort = dialog;
      done = cipher.EncryptFileWithKeyText(dialog->m_strAccount.GetStr(), sealed, packed);
    }
    if (!done || dialog->m_bCancel) return false;
    packed.Delete();
    dialog->m_uploadFile = sealed;
    return true;
  });
  if (!ok) {
    packed.Delete();
    sealed.Delete();
    // Written before the end is posted and read after the worker is joined, so the two threads do
    // not touch it at the same time.
    dialog->m_workerAlert = alert;
  }
  dialog->PostWorkerEnd(ok);
}

void PKWExtranetDlg::OnWorkerDone(int success) {
  JoinWorkerAndAlert();
  if (!success || m_bCancel) {
    // A cancelled run keeps the state that Cancel has set.
    if (!m_bCancel) m_state = kStateFailed;
    EndDialog(2);
    return;
  }
  if (!StartUpload()) {
    m_state = kStateFailed;
    EndDialog(2);
    return;
  }
  SetCaptionString(9070);
}

// Also runs a second time after the user agrees to a login in the clear; the sealed file is kept
// until OnDestroy for that reason.
bool PKWExtranetDlg::StartUpload() {
  PKNSetFTPNotifyTarget(m_hWnd);
  pkKeepTLSServices(pkGetNetworkPreferences());
  // Owns the path texts while the library call reads them. It must be complete before localList
  // takes its pointers, because a growing vector moves its strings.
  std::vector<std::string> local = {m_uploadFile.GetPathString().GetStr()};
  for (size_t i = 1; i < m_localFiles.size() && i < 3; ++i) local.push_back(m_localFiles[i].GetPathString().GetStr());
  std::vector<const char*> localList, remoteList;
  for (const std::string& path : local) localList.push_back(path.c_str());
  for (size_t i = 0; i < m_remoteNames.size() && i < 3; ++i) remoteList.push_back(m_remoteNames[i].GetStr());
  m_pUpload = PKNCreateFTPUploadSession(m_strHost.GetStr(), m_strAccount.GetStr(), m_strPassword.GetStr(),
                                        m_strFolder.GetStr(), localList.data(), static_cast<int>(localList.size()),
                                        remoteList.data(), static_cast<int>(remoteList.size()),
                                        m_bPassive ? 1 : 0, static_cast<uint16_t>(m_nPort));
  PKNSetFTPUploadClearLogin(m_pUpload, m_bClearAgreed ? 1 : 0);
  if (!m_pUpload || !PKNStartFTPUploadSession(m_pUpload)) {
    if (m_pUpload) PKNJoinFTPUploadSession(m_pUpload);
    m_pUpload = nullptr;
    return false;
  }
  return true;
}

bool PKWExtranetDlg::QuerySessionProgress(uint32_t* done, uint32_t* total) {
  if (!m_pUpload) return false;
  PKNQueryFTPProgress(m_pUpload, done, total);
  return true;
}

void PKWExtranetDlg::OnSessionStarted() {
  SetCaptionString(9070);
  TakeSessionProgress();
  StartTiming();
}

void PKWExtranetDlg::OnTimer(unsigned id) {
  if (id != kTimerId) return;
  TakeSessionProgress();
  // A negative total means that the size is not known yet, so no time can be worked out.
  if (m_total < 0) return;
  ShowTimes();
}

// The last progress is read while the session handle is still held; joining comes next and the
// handle is then dropped.
void PKWExtranetDlg::EndUpload(int result) {
  ::KillTimer(m_hWnd, kTimerId);
  ShowLabels(false);
  if (m_pUpload) {
    TakeSessionProgress();
    PKNJoinFTPUploadSession(m_pUpload);
    m_pUpload = nullptr;
  }
  EndDialog(result);
}

void PKWExtranetDlg::OnSessionEnded(SessionEnd end) {
  if (end == SessionEnd::kFailed && !m_bCancel && m_pUpload) {
    // The result has to be fetched before the join, after which the handle is no longer used.
    const uint32_t code = PKNGetFTPUploadResult(m_pUpload);
    pkKeepTLSServices(pkGetNetworkPreferences());
    // The FTP server offers no TLS and got no login: the user decides whether
    // it may go in the clear; Yes runs the upload again.
    if (code == PKRelaydeskSession::kErrClearLogin && !m_bClearAgreed) {
      PKNJoinFTPUploadSession(m_pUpload);
      m_pUpload = nullptr;
      if (pkAskClearLogin(m_hWnd)) {
        // Set before StartUpload, which hands it to the new session. If that session fails with
        // the same code, the question is not repeated and the alert below is shown.
        m_bClearAgreed = true;
        // The dialog stays open for the messages of the new session.
        if (StartUpload()) return;
      }
      m_state = kStateFailed;
      EndUpload(2);
      return;
    }
    if (const uint32_t id = pkNetworkFailureAlert(code)) {
      KxAlert alert;
      alert.SetAlertID(id, 0);
      alert.doAlert(m_hWnd);
    }
  }
  if (end == SessionEnd::kFinished) pkKeepTLSServices(pkGetNetworkPreferences());
  if (end == SessionEnd::kFailed) m_state = kStateFailed;
  EndUpload(end == SessionEnd::kFinished ? 1 : 2);
}

// The worker and the upload must both have ended before the files they read are deleted and the
// progress bar is detached.
void PKWExtranetDlg::OnDestroy() {
  m_bCancel = true;
  m_worker.Join();
  ::KillTimer(m_hWnd, kTimerId);
  if (m_pUpload) {
    PKNCancelFTPUploadSession(m_pUpload);
    PKNJoinFTPUploadSession(m_pUpload);
    m_pUpload = nullptr;
  }
  m_uploadFile.Delete();
  // The ready files are the palette's temporary files; the material is kept.
  for (size_t i = 1; i < m_localFiles.size() && i < 3; ++i) m_localFiles[i].Delete();
  m_progress.Detach();
  Clear();
}

void PKWExtranetDlg::Clear() {
  // -1 marks the total as unknown, which keeps OnTimer from showing times.
  m_total = -1;
  m_done = 0;
  m_startTick = 0;
  m_uploadFile = KxFilePath();
  m_strHost.Empty();
  m_strAccount.Empty();
  m_strPassword.Empty();
  m_strFolder.Empty();
  m_localFiles.clear();
  m_remoteNames.clear();
  m_workerAlert.InitializeAlertID();
}

}  // namespace PKTOOL
