#include "PKWRelaydeskDlg.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string>

#include "KxException.h"
#include "kxThrowError.h"
#include "PKEncryption.h"
#include "PKFileCompression.h"
#include "PKMaterialModule.h"
#include "PKNInterface.h"
#include "PKRelaydeskSession.h"
#include "PKTransferSupport.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A sender's name or ID as one plain element of a folder name.
std::string PlainElement(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out)
    if (c == '/' || c == '\\') c = '_';
  return out;
}

}  // namespace

// The cancel request's acknowledgement needs no answer of the window.
PKWRelaydeskDlg::PKWRelaydeskDlg()
    : PKWSessionTransferDlgT({kMsgSessionStarted, kMsgSessionError, kMsgSessionStarted, kMsgSessionProgress,
                              kMsgSessionFinished, kMsgSessionCancelled, kMsgSessionError}) {
  ResetTransfer();
}

PKWRelaydeskDlg::~PKWRelaydeskDlg() {
  m_bCancel = true;
  JoinWorker();
}

void PKWRelaydeskDlg::ResetTransfer() {
  m_pSession = nullptr;
  m_bCancel = false;
  m_bSend = m_bReceive = m_bCompleted = m_bDataSession = m_bClearAgreed = false;
  m_startTick = 0;
  m_total = -1;
  m_done = 0;
  m_files.clear();
  m_strReceivers.Empty();
  m_strComment.Empty();
  m_strPhrase.Empty();
  m_uploadFile = KxFilePath();
  m_records.clear();
  m_pRecord = nullptr;
  m_nextRecord = 0;
  m_destination = KxFilePath();
  m_downloadFile = KxFilePath();
  m_workerAlert.InitializeAlertID();
}

void PKWRelaydeskDlg::SetupSend(PKRelaydeskSession* session, const std::vector<KxFilePath>& files,
                                const KxString& receivers, const KxString& comment) {
  m_pSession = session;
  m_files = files;
  m_strReceivers = receivers;
  m_strComment = comment;
  MakeTransferPhrase(m_strPhrase);
  m_bSend = true;
}

void PKWRelaydeskDlg::SetupReceive(PKRelaydeskSession* session,
                                   const std::vector<const _PKNReceivedListEntry*>& records,
                                   const KxFilePath& destination, const KxString& comment) {
  m_pSession = session;
  m_records = records;
  m_destination = destination;
  m_strComment = comment;
  m_bReceive = true;
}

void PKWRelaydeskDlg::Cancel() {
  m_bCancel = true;
  if (m_bDataSession && m_pSession) m_pSession->CancelDataSession();
}

int PKWRelaydeskDlg::OnInitDialog() {
  m_bCancel = false;
  m_progress.Attach(::GetDlgItem(m_hWnd, kProgressId));
  ShowLabels(false);
  CenterWindow(::GetWindow(m_hWnd, GW_OWNER));
  ::ShowWindow(m_hWnd, SW_SHOW);
  if (m_bSend) {
    StartWorker(&RelaydeskSendWorker);
    return 1;
  }
  m_nextRecord = 0;
  if (!m_pSession || !m_pSession->Open(1)) {
    if (m_pSession) m_pSession->ReportError(m_hWnd);
    CloseWindow();
    return 1;
  }
  if (!StartDownload()) CloseWindow();
  return 1;
}

// ---- worker threads

void PKWRelaydeskDlg::StartWorker(void (*entry)(PKWRelaydeskDlg*)) {
  m_worker.Join();
  m_workerAlert.InitializeAlertID();
  m_worker.Start([this, entry] { entry(this); });
}

void PKWRelaydeskDlg::JoinWorker() { m_worker.Join(); }

void PKWRelaydeskDlg::KeepWorkerError(const KxAlert& alert) { m_workerAlert = alert; }


void RelaydeskSendWorker(PKWRelaydeskDlg* dialog) {
  qzSetLastError(0);
  KxFilePath packed, sealed;
  KxAlert alert;
  const bool ok = pkRunTransferStep(alert, [&] {
    if (!packed.MakeTempPath("cmp", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    dialog->SetCaptionString(9072);
    bool done = false;
    {
      PKFileCompression packer;
      packer.m_pProgress = &dialog->m_progress;
      packer.m_pAbort = dialog;
      done = packer.Pack(packed, dialog->m_files);
    }
    if (!done || dialog->m_bCancel) {
      packed.Delete();
      return false;
    }
    if (!sealed.MakeTempPath("enc", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    dialog->SetCaptionString(9074);
    {
      PKEncryption cipher;
      cipher.m_pProgress = &dialog->m_progress;
      cipher.m_pAbort = dialog;
      done = cipher.EncryptFile(dialog->m_strPhrase.GetStr(), sealed, packed);
    }
    packed.Delete();
    if (!done || dialog->m_bCancel) {
      sealed.Delete();
      return false;
    }
    dialog->m_uploadFile = sealed;
    return true;
  });
  if (!ok) {
    packed.Delete();
    if (dialog->m_uploadFile.IsEmpty()) sealed.Delete();
    dialog->KeepWorkerError(alert);
  }
  dialog->PostWorkerEnd(ok);
}

void RelaydeskReceiveWorker(PKWRelaydeskDlg* dialog) {
  qzSetLastError(0);
  const _PKNReceivedListEntry* record = dialog->m_pRecord;
  KxFilePath opened, target;
  KxAlert alert;
  const bool ok = pkRunTransferStep(alert, [&] {
    if (!record || !dialog->m_downloadFile.IsExistence()) return true;
    if (!opened.MakeTempPath("dec", 0)) kxThrowError(qzGetLastError() ? qzGetLastError() : 5);
    dialog->SetCaptionString(9075);
    bool done = false;
    {
      PKEncryption cipher;
      cipher.m_pProgress = &dialog->m_progress;
      cipher.m_pAbort = dialog;
      done = cipher.DecryptFile(record->phrase ? record->phrase : "", opened, dialog->m_downloadFile);
    }
    if (!done || dialog->m_bCancel) {
      dialog->m_downloadFile.Delete();
      opened.Delete();
      return false;
    }
    const std::string base =
        PlainElement(record->senderName && *record->senderName ? record->senderName : record->sender) + " " +
        PlainElement(record->code);
    std::string name = base;
    target = dialog->m_destination;
    target += name.c_str();
    for (int n = 1; target.IsExistence(); ++n) {
      KxString numbered;
      numbered.Format("%s (%d)", base.c_str(), n);
      name = numbered.GetStr();
      target = dialog->m_destination;
      target += name.c_str();
    }
    target.CreateFolder();
    dialog->SetCaptionString(9073);
    {
      PKFileCompression unpacker;
      unpacker.m_pProgress = &dialog->m_progress;
      unpacker.m_pAbort = dialog;
      done = unpacker.Unpack(target, opened);
    }
    dialog->m_downloadFile.Delete();
    opened.Delete();
    if (!done || dialog->m_bCancel) {
      target.Delete();
      return false;
    }
    return true;
  });
  if (!ok) {
    target.Delete();
    opened.Delete();
    dialog->m_downloadFile.Delete();
    dialog->KeepWorkerError(alert);
  }
  dialog->PostWorkerEnd(ok);
}

void PKWRelaydeskDlg::OnWorkerDone(int success) {
  JoinWorkerAndAlert();
  if (!success || m_bCancel) {
    CloseWindow();
    return;
  }
  if (m_bSend) {
    if (!StartUpload()) CloseWindow();
    return;
  }
  if (m_nextRecord >= m_records.size()) {
    m_bCompleted = true;
    CloseWindow();
    return;
  }
  if (!StartDownload()) CloseWindow();
}

bool PKWRelaydeskDlg::StartUpload() {
  if (m_pSession && (m_pSession->SessionHandle() || m_pSession->Open(1)) &&
      m_pSession->SetupUpload(m_uploadFile, m_strReceivers, m_hWnd, m_strPhrase, m_strComment, m_bClearAgreed) &&
      m_pSession->StartDataSession())
    return true;
  if (m_pSession) {
    if (m_pSession->HasDataSession()) m_pSession->CloseDataSession();
    m_pSession->ReportError(m_hWnd);
  }
  return false;
}

bool PKWRelaydeskDlg::StartDownload(bool retry) {
  if (retry && m_nextRecord > 0) --m_nextRecord;
  // An agreement to a login in the clear is for the one record's transfer.
  if (!retry) m_bClearAgreed = false;
  if (m_nextRecord >= m_records.size()) return false;
  m_downloadFile.Delete();
  if (!m_downloadFile.MakeTempPath("dwn", 0)) return false;
  m_pRecord = m_records[m_nextRecord++];
  m_total = -1;
  m_done = 0;
  if (!m_pSession->SetupDownload(m_pRecord, m_downloadFile, m_hWnd, m_strComment, m_bClearAgreed) ||
      !m_pSession->StartDataSession()) {
    if (m_pSession->HasDataSession()) m_pSession->CloseDataSession();
    m_pSession->ReportError(nullptr);
    return false;
  }
  return true;
}

// ---- data session

bool PKWRelaydeskDlg::QuerySessionProgress(uint32_t* done, uint32_t* total) {
  return m_pSession && m_pSession->QueryProgress(done, total);
}

void PKWRelaydeskDlg::OnSessionStarted() {
  SetCaptionString(m_bSend ? 9070 : 9071);
  if (!TakeSessionProgress()) m_total = -1;
  m_bDataSession = true;
  StartTiming();
}

void PKWRelaydeskDlg::OnTimer(unsigned id) {
  if (id != kTimerId) return;
  if (m_total < 0 && !TakeSessionProgress()) return;
  ShowTimes();
}

void PKWRelaydeskDlg::StopDataSession() {
  ::KillTimer(m_hWnd, kTimerId);
  ShowLabels(false);
  if (m_pSession && m_pSession->HasDataSession()) {
    m_pSession->JoinDataSession();
    m_pSession->CloseDataSession();
  }
  m_bDataSession = false;
}

void PKWRelaydeskDlg::OnSessionEnded(SessionEnd end) {
  if (end == SessionEnd::kFailed && m_pSession) m_pSession->FetchLastError();
  StopDataSession();
  // A finished session may still carry the transfer's own failure.
  const bool failed =
      end == SessionEnd::kFailed || (end == SessionEnd::kFinished && m_pSession && m_pSession->HasError());
  // The FTP server offers no TLS and got no login: the user decides whether
  // it may go in the clear; Yes runs the same transfer again, No ends it.
  if (failed && !m_bCancel && !m_bClearAgreed && m_pSession &&
      m_pSession->GetLastError() == PKRelaydeskSession::kErrClearLogin) {
    m_pSession->ClearError();
    if (pkAskClearLogin(m_hWnd)) {
      m_bClearAgreed = true;
      if (m_bSend ? StartUpload() : StartDownload(true)) return;
    }
    CloseWindow();
    return;
  }
  if (end == SessionEnd::kFinished && !failed) {
    if (!m_bSend) {
      StartWorker(&RelaydeskReceiveWorker);
      return;
    }
    m_bCompleted = true;
  } else if (m_pSession) {
    if (failed && !m_bCancel) m_pSession->ReportError(m_hWnd);
    else m_pSession->ClearError();
  }
  CloseWindow();
}

void PKWRelaydeskDlg::CloseWindow() {
  if (m_hWnd && ::IsWindow(m_hWnd)) Destroy();
}

void PKWRelaydeskDlg::OnDestroy() {
  m_bCancel = true;
  JoinWorker();
  ::KillTimer(m_hWnd, kTimerId);
  if (m_bDataSession && m_pSession) {
    m_pSession->CancelDataSession();
    StopDataSession();
  }
  m_uploadFile.Delete();
  m_downloadFile.Delete();
  m_progress.Detach();
  const bool send = m_bSend, completed = m_bCompleted;
  EndNotice notice = m_onEnd;
  ResetTransfer();
  if (notice) notice(send, completed);
}

}  // namespace PKTOOL
