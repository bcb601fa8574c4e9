/*
 * Wraps the network library's C interface in one service session and one data session, and turns
 * its error codes into alerts. Initialize must come first, as it starts the library and reads the
 * address that Open needs; the transfer and list calls then work on the handle Open stored. A
 * transfer runs through setup, start, progress queries, join and close on m_data. Failing calls go
 * through FetchLastError, which keeps the code in m_lastError until ReportError or ClearError
 * removes it. The list of FTP services that offered TLS is exchanged with the preferences around
 * the transfers.
 */
#include "PKRelaydeskSession.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKServices.h"
#include "PKWRelaydeskDialogs.h"
#include "kxwWindowState.h"
#include "win32/resources.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The library posts the data sessions' messages through the program's poster.
int PostToWindow(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return ::PostMessageA(static_cast<HWND>(window), message, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam));
}

// The address as handed to the library: the stored line without its break.
KxString WithoutLineBreak(const KxString& line) {
  std::string text = line.GetStr();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return KxString(text.c_str());
}

// The wait cursor while a blocking call runs.
class WaitCursor {
 public:
  WaitCursor() : m_previous(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { ::SetCursor(m_previous); }

 private:
  HCURSOR m_previous;
};

}  // namespace

// The low 16 bits of the returned id are the alert number: 0x800001AE holds 0x1AE, which is 430. 0
// means that the caller has to choose another alert or show none.
uint32_t pkNetworkFailureAlert(uint32_t code) {
  switch (code) {
    case 0x81020002u: return 0x800001AEu;  // 430: the certificate is not from a trusted authority
    case 0x81020003u: return 0x800001AFu;  // 431: it names another server
    case 0x81020004u: return 0x800001B0u;  // 432: it has expired
    case 0x81020001u: return 0x800001B1u;  // 433: no TLS connection could be made
    case 0x81010009u: return 0x800001B2u;  // 434: the server did not answer in time
    case 0x9002000Fu: return 0x800001B3u;  // 435: the body passed its limit
    case 0x81020005u:                      // TLS required, or
    case 0x81020006u: return 0x800001B6u;  // 438: not agreed: the FTP server got no login
    default: return 0;
  }
}

bool pkAskClearLogin(HWND owner) {
  KxAlert question;
  question.SetAlertID(0xD00001B5u, 0);  // 437, Yes and No
  return question.doAlert(owner) == IDYES;
}

// Without preferences it returns before handed is set, so a later call that has them still makes
// the first exchange.
void pkKeepTLSServices(PKRelaydeskPreferences* preferences) {
  if (!preferences) return;
  static bool handed = false;
  PKRelaydeskAccount settings;
  preferences->ReadAccount(settings);
  // The first call, with no buffer, only asks for the length; the second fills the text. One extra
  // byte takes the terminator and is cut off again by resize.
  auto known = [] {
    const uint32_t length = PKNGetTLSServices(nullptr, 0);
    std::string text(length + 1, '\0');
    PKNGetTLSServices(text.data(), length + 1);
    text.resize(length);
    return text;
  };
  // Must run before the store below: a newly started library that knows no service yet would
  // otherwise replace the remembered list with an empty one.
  if (!handed) {
    handed = true;
    std::string both = settings.tlsServices.GetStr();
    const std::string library = known();
    // Adds what the library has already learned, so that the list handed over holds both: "a:21"
    // stored and "b:21" known give "a:21,b:21".
    if (!library.empty()) both += (both.empty() ? "" : ",") + library;
    PKNSetTLSServices(both.c_str());
  }
  const std::string now = known();
  // The preferences are written only when the list differs from the stored one.
  if (now != settings.tlsServices.GetStr()) preferences->StoreTLSServices(KxString(now.c_str()));
}

PKRelaydeskPreferences* pkGetNetworkPreferences() { return pkServices().networkPreferences; }

PKRelaydeskSession::PKRelaydeskSession() = default;

PKRelaydeskSession::~PKRelaydeskSession() { Close(); }

// The library is started once per object. The message poster and the address file are set again on
// each call, so a second call can switch to another folder.
void PKRelaydeskSession::Initialize(const KxFilePath* folder) {
  if (!m_bInitialized) PKNInitialize();
  m_bInitialized = true;
  PKNSetPostMessageProc(&PostToWindow);
  KxFilePath file;
  if (folder) {
    file = *folder;
  } else {
    char path[4096] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    // The module path names the program file; its folder is where "Net.txt" is looked for.
    KxFilePath(path).GetFolderPath(file);
  }
  file += "Net.txt";
  ReadNetFile(file);
}

void PKRelaydeskSession::ReadNetFile(const KxFilePath& file) {
  m_firstLine.Empty();
  m_address.Empty();
  FILE* f = std::fopen(pkPathToKernel(file.GetPathString().GetStr()).c_str(), "r");
  if (!f) return;
  // One line buffer for both reads: a file of one line leaves it in place, so
  // the second line repeats the first.
  char line[1024] = {};
  if (std::fgets(line, sizeof line, f)) m_firstLine = line;
  // At the end of the file fgets leaves the buffer alone, so the single line "abc" fills both
  // members. An empty file leaves line[0] zero and both members empty.
  if (std::fgets(line, sizeof line, f) || line[0]) m_address = line;
  std::fclose(f);
}

// Returns the open session if there is one. Otherwise it needs an address, preferences and a
// registered account; when one of these is missing it returns null without setting an error. With
// ask 0 no dialog appears, and an empty password or a refused login ends the attempt.
_PKNSession* PKRelaydeskSession::Open(int ask) {
  if (m_session) return m_session;
  const KxString address = WithoutLineBreak(m_address);
  if (address.IsEmpty() || !m_pPreferences) return nullptr;
  PKRelaydeskAccount settings;
  m_pPreferences->ReadAccount(settings);
  if (settings.account.IsEmpty() || !settings.registered) return nullptr;
  KxString account = settings.account, password = settings.password;
  int32_t save = settings.savePassword;
  bool dialogDue = password.IsEmpty();
  if (dialogDue && !ask) return nullptr;
  for (;;) {
    if (ask && dialogDue) {
      const bool ok = m_ask ? m_ask(account, password, save) : RunAccountDialog(account, password, save);
      if (!ok) return nullptr;
      // The login is stored before it is tried, so a mistyped account is remembered too. With
      // saving off an empty password is stored, while the typed one is still used for this
      // connection.
      m_pPreferences->StoreLogin(account, save, save ? password : KxString());
    }
    _PKNSession* session = nullptr;
    {
      // The inner block gives the cursor back before a possible second dialog.
      WaitCursor wait;
      session = PKNOpenSessionEx(account.GetStr(), password.GetStr(), address.GetStr());
    }
    if (session) {
      m_session = session;
      return session;
    }
    FetchLastError();
    // A refused login brings the dialog up with the values just tried. The error is cleared first,
    // so cancelling that dialog returns null with no error pending. Other failures keep their code
    // for ReportError.
    if (ask && m_lastError == kErrLogin) {
      ClearError();
      dialogDue = true;
      continue;
    }
    return nullptr;
  }
}

bool PKRelaydeskSession::RunAccountDialog(KxString& account, KxString& password, int32_t& save) {
  PKWRelaydeskConnectionDlg dialog;
  dialog.m_strAccount = account;
  dialog.m_strPassword = password;
  dialog.m_bSavePassword = save;
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return false;
  account = dialog.GetAccount();
  password = dialog.GetPassword();
  save = dialog.m_bSavePassword;
  return true;
}

void PKRelaydeskSession::Close() {
  // The data session was set up on the service session, so it is closed first.
  if (m_data) {
    PKNCloseDataSession(m_data);
    m_data = nullptr;
  }
  if (m_session) PKNCloseSession(m_session);
  m_session = nullptr;
  ClearError();
}

// With the address empty, Open returns null until a "Net.txt" file is read again.
void PKRelaydeskSession::CloseForExit() {
  Close();
  m_firstLine.Empty();
  m_address.Empty();
}

void PKRelaydeskSession::ClearError() {
  std::memset(m_message, 0, sizeof m_message);
  m_lastError = 0;
  m_spare = 0;
}

void PKRelaydeskSession::FetchLastError() {
  std::memset(m_message, 0, sizeof m_message);
  m_lastError = PKNGetLastError();
  // One failure may have left further codes in the thread's slots (the
  // library's own before the interface's); they belong to this failure, not
  // to the next one.
  for (int i = 0; i < 16 && PKNGetLastErrorEx() != 0; ++i) {
  }
}

// Returns false so that callers can record the error and answer in one expression.
bool PKRelaydeskSession::Failed() {
  FetchLastError();
  return false;
}

// Specific codes are tested before the ranges: 0x90010007 gets its own alert, although its upper
// half 0x9001 would also match the last test. 0xC0010005 matches no case and shows the text
// "c0010005". A refused login is left without an alert, as are codes outside both ranges.
void PKRelaydeskSession::MakeErrorAlert(uint32_t code, KxAlert& alert) {
  alert.InitializeAlertID();
  if (const uint32_t network = pkNetworkFailureAlert(code)) {
    alert.SetAlertID(network, 0);
    return;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", code);
  switch (code) {
    case kErrFolderMissing: alert.SetAlertID(0x8000019Du, 0); return;
    case kErrLogin: return;
    case kErrRefused: alert.SetAlertID(0x8000019Au, 0); return;
    case kErrNoSpace: alert.SetAlertID(0x8000019Bu, 0); return;
    default: break;
  }
  if ((code >> 16) == 0xC001u)
    alert.SetAlertID(0x8200019Fu, 0, hex);
  else if ((code >> 16) == 0x9001u)
    alert.SetAlertID(0x820001A0u, 0, hex);
}

void PKRelaydeskSession::ReportError(HWND owner) {
  KxAlert alert;
  MakeErrorAlert(m_lastError, alert);
  if (static_cast<unsigned int>(alert) != 0) alert.doAlert(owner);
  // Cleared even when no alert was due, so that the code is not reported with a later failure.
  ClearError();
}

// Needs an open session and no data session still held, because m_data takes the new handle.
// Without preferences the defaults of PKRelaydeskAccount apply, which means passive mode.
bool PKRelaydeskSession::SetupUpload(const KxFilePath& file, const KxString& receivers, HWND observer,
                                     const KxString& phrase, const KxString& comment, bool clearAgreed) {
  PKRelaydeskAccount settings;
  if (m_pPreferences) m_pPreferences->ReadAccount(settings);
  pkKeepTLSServices(m_pPreferences);
  // The options are name and value pairs ended by a null pointer. The flags are widened to pointer
  // size because a variable argument list does not convert them to the type the library reads.
  m_data = PKNSetupUploadSession(m_session, file.GetPathString().GetStr(), receivers.GetStr(), "hWndObserver",
                                 static_cast<void*>(observer), "encphrase", phrase.GetStr(), "comment",
                                 comment.GetStr(), "ftppasv", reinterpret_cast<void*>(intptr_t{settings.passive}),
                                 "ftpclear", reinterpret_cast<void*>(intptr_t{clearAgreed ? 1 : 0}), nullptr);
  return m_data ? true : Failed();
}

bool PKRelaydeskSession::SetupDownload(const _PKNReceivedListEntry* record, const KxFilePath& file, HWND observer,
                                       const KxString& comment, bool clearAgreed) {
  PKRelaydeskAccount settings;
  if (m_pPreferences) m_pPreferences->ReadAccount(settings);
  pkKeepTLSServices(m_pPreferences);
  m_data = PKNSetupDownloadSession(m_session, record, file.GetPathString().GetStr(), "hWndObserver",
                                   static_cast<void*>(observer), "comment", comment.GetStr(), "ftppasv",
                                   reinterpret_cast<void*>(intptr_t{settings.passive}), "ftpclear",
                                   reinterpret_cast<void*>(intptr_t{clearAgreed ? 1 : 0}), nullptr);
  return m_data ? true : Failed();
}

bool PKRelaydeskSession::StartDataSession() { return PKNStartDataSession(m_data) ? true : Failed(); }

bool PKRelaydeskSession::CancelDataSession() { return PKNCancelDataSession(m_data) ? true : Failed(); }

bool PKRelaydeskSession::QueryProgress(uint32_t* done, uint32_t* total) {
  return PKNQueryDataProgress(m_data, done, total) ? true : Failed();
}

// On failure the handle is kept, so that Close can still try to release it.
bool PKRelaydeskSession::CloseDataSession() {
  if (!PKNCloseDataSession(m_data)) return Failed();
  m_data = nullptr;
  return true;
}

// True means that the session was joined, not that the transfer succeeded; callers must check
// HasError as well. A transfer ending with 0x81020006 returns true and leaves kErrClearLogin as
// the last error.
bool PKRelaydeskSession::JoinDataSession() {
  int32_t result = 0;
  if (!PKNJoinDataSession(m_data, &result, kJoinWaitMs)) return Failed();
  pkKeepTLSServices(m_pPreferences);  // what the transfer's FTP service offered
  if (result != 0) {
    std::memset(m_message, 0, sizeof m_message);
    m_lastError = static_cast<uint32_t>(result);
  }
  return true;
}

// Asks for entries from 0 with 1000 as the limit; the two counts are not passed on. After a null
// result, HasError tells whether the library reported a failure.
_PKNReceivedListEntry* PKRelaydeskSession::GetReceivedList() {
  uint32_t count = 0, second = 0;
  _PKNReceivedListEntry* list = PKNGetReceivedListEx(m_session, 0, 1000, &count, &second);
  if (!list) FetchLastError();
  return list;
}

_PKNSentListEntry* PKRelaydeskSession::GetSentList() {
  uint32_t count = 0, second = 0;
  _PKNSentListEntry* list = PKNGetSentListEx(m_session, 0, 1000, &count, &second);
  if (!list) FetchLastError();
  return list;
}

_PKNPartnerListEntry* PKRelaydeskSession::GetPartnersList() {
  _PKNPartnerListEntry* list = PKNGetPartnersList(m_session);
  if (!list) FetchLastError();
  return list;
}

bool PKRelaydeskSession::DeleteSentRecord(_PKNSentListEntry* record) {
  return PKNDeleteRecordSending(m_session, record) ? true : Failed();
}

}  // namespace PKTOOL
