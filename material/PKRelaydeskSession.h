// The program's client of the manuscript exchange service: one service
// session and at most one data session at a time, over the network library's
// exported functions. It reads the service address from "Net.txt" beside the
// program, logs in with the account of the network preferences (asking for it
// when allowed), keeps the library's last error code and shows it as an alert
// when asked. Every call runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "win32/base.h"

struct _PKNSession;
struct _PKNDataSession;
struct _PKNReceivedListEntry;
struct _PKNSentListEntry;
struct _PKNPartnerListEntry;

namespace PKTOOL {

// The network preferences, as the exchange and the service's web pages read
// and write them: the account, and what the material palette does with
// received transfers. The application enters its preference record through
// PKRelaydeskPreferences. The account comes first (CopyLeadingString).
struct PKRelaydeskAccount {
  KxString account;
  KxString password;
  int32_t savePassword = 0;
  int32_t registered = 0;  // the user is registered with the service
  int32_t passive = 1;     // FTP passive mode for data sessions
  int32_t registeredExtranet = 0;  // registered with the extranet
  int32_t periodicCheck = 0;       // look for received transfers every checkMinutes
  int32_t checkMinutes = 60;
  int32_t beepSound = 0;           // a sound when new transfers arrived
  int32_t autoDownload = 0;        // new transfers are downloaded at once
  int32_t askReceiveComment = 0;   // ask for the receive comment every time
  KxString receiveComment;         // the stored receive comment
  // The FTP services ("host:port" joined by ',') that offered TLS: their
  // logins are never made without it.
  KxString tlsServices;
};

// The string that begins the network preference record: its account.
inline KxString CopyLeadingString(const PKRelaydeskAccount& record) { return record.account; }

class PKRelaydeskPreferences {
 public:
  virtual ~PKRelaydeskPreferences() = default;
  virtual void ReadAccount(PKRelaydeskAccount& out) = 0;
  // After a login dialog: the account, the save flag and the password to keep
  // (empty when saving is off).
  virtual void StoreLogin(const KxString& account, int32_t savePassword, const KxString& password) = 0;
  // A service page carried the user's ID and password: keep the ID, the
  // password when saving is on, and mark the account as registered with the
  // extranet.
  virtual void StoreFromPage(const KxString& account, const KxString& password) = 0;
  // The FTP services that offered TLS, as the network library knows them now.
  virtual void StoreTLSServices(const KxString& services) { (void)services; }
};

// The FTP services that offered TLS, kept between the preferences and the
// network library: the first call hands the library what the preferences
// remember, every call stores what the library knows now (it only learns
// more). Before and after every FTP transfer; on the interface's thread.
void pkKeepTLSServices(PKRelaydeskPreferences* preferences);

// The program's network preferences as the service's web pages and the tree's
// web page item read them: the registry's (networkPreferences, not owned;
// null: pages read nothing and fill nothing), the object the application
// hands the palette as well.
PKRelaydeskPreferences* pkGetNetworkPreferences();

// The alert of a network failure the user can act on, by the network
// library's code: the server's certificate untrusted, of another name or
// expired, no secure connection, no answer in time, a download over its
// limit, an FTP server without TLS that got no login; 0 for any other code.
uint32_t pkNetworkFailureAlert(uint32_t code);

// The FTP server offers no TLS: the library sent no login (0x81020006). The
// question whether it may go in the clear, on the owner; true for Yes.
bool pkAskClearLogin(HWND owner);

class PKRelaydeskSession {
 public:
  static constexpr uint32_t kErrFolderMissing = 0x90010007u;
  static constexpr uint32_t kErrLogin = 0xC0010001u;
  static constexpr uint32_t kErrRefused = 0xC0010002u;
  static constexpr uint32_t kErrNoSpace = 0xC0010003u;
  static constexpr uint32_t kErrClearLogin = 0x81020006u;  // the question of pkAskClearLogin is due
  static constexpr uint32_t kJoinWaitMs = 10000;

  // Asks for the account: fills the three values from the dialog and answers
  // true on OK. The default runs the connection dialog on the main window.
  using AskAccount = std::function<bool(KxString& account, KxString& password, int32_t& save)>;

  PKRelaydeskSession();
  ~PKRelaydeskSession();
  PKRelaydeskSession(const PKRelaydeskSession&) = delete;
  PKRelaydeskSession& operator=(const PKRelaydeskSession&) = delete;

  // Starts the network library and reads "Net.txt" from the program's folder
  // (or from folder when one is given).
  void Initialize(const KxFilePath* folder = nullptr);
  // Reads the two lines of a "Net.txt" file; both empty when it is missing.
  void ReadNetFile(const KxFilePath& file);
  _PKNSession* Open(int ask);
  void Close();
  void CloseForExit();

  bool HasError() const { return m_lastError != 0; }
  uint32_t GetLastError() const { return m_lastError; }
  void FetchLastError();
  void ClearError();
  // The alert the pending error is shown with; id 0 for none.
  static void MakeErrorAlert(uint32_t code, KxAlert& alert);
  void ReportError(HWND owner);

  // clearAgreed: the user agreed that the FTP login may go in the clear
  // (the library never sends it so otherwise, nor ever for an https service
  // or an FTP service that offered TLS before).
  bool SetupUpload(const KxFilePath& file, const KxString& receivers, HWND observer, const KxString& phrase,
                   const KxString& comment, bool clearAgreed = false);
  bool SetupDownload(const _PKNReceivedListEntry* record, const KxFilePath& file, HWND observer,
                     const KxString& comment, bool clearAgreed = false);
  bool StartDataSession();
  bool CancelDataSession();
  bool QueryProgress(uint32_t* done, uint32_t* total);
  bool CloseDataSession();
  bool JoinDataSession();

  _PKNReceivedListEntry* GetReceivedList();
  _PKNSentListEntry* GetSentList();
  _PKNPartnerListEntry* GetPartnersList();
  bool DeleteSentRecord(_PKNSentListEntry* record);

  _PKNSession* SessionHandle() const { return m_session; }
  bool HasDataSession() const { return m_data != nullptr; }
  const KxString& ServiceAddress() const { return m_address; }
  const KxString& FirstLine() const { return m_firstLine; }

  void SetPreferences(PKRelaydeskPreferences* preferences) { m_pPreferences = preferences; }
  PKRelaydeskPreferences* GetPreferences() const { return m_pPreferences; }
  void SetAskAccount(AskAccount ask) { m_ask = std::move(ask); }

 private:
  bool Failed();
  bool RunAccountDialog(KxString& account, KxString& password, int32_t& save);

  _PKNSession* m_session = nullptr;
  _PKNDataSession* m_data = nullptr;
  char m_message[256] = {};
  uint32_t m_lastError = 0;
  uint32_t m_spare = 0;
  KxString m_firstLine;
  KxString m_address;
  PKRelaydeskPreferences* m_pPreferences = nullptr;  // not owned
  AskAccount m_ask;
  bool m_bInitialized = false;
};

}  // namespace PKTOOL
