#include "PKAppRelaydeskAccount.h"

#include "PKAppPreferences.h"

namespace PKTOOL {

void PKAppRelaydeskAccount::ReadAccount(PKRelaydeskAccount& out) {
  const PKAppPreferences& p = m_preferences;
  out.account = p.NetworkAccount;
  out.password = p.NetworkPassword;
  out.savePassword = p.NetworkSavePassword;
  out.registered = p.NetworkRegisteredFetchway;
  out.passive = p.NetworkUseFtpPasv;
  out.registeredExtranet = p.NetworkRegisteredExtranet;
  out.periodicCheck = p.NetworkCheck;
  out.checkMinutes = p.NetworkCheckTime;
  out.beepSound = p.NetworkBeepSound;
  out.autoDownload = p.NetworkAutoDownload;
  out.askReceiveComment = p.NetworkAlwaysInputRecvComment;
  out.receiveComment = p.NetworkRecvComment;
  out.tlsServices = p.NetworkFtpTlsServices;
}

void PKAppRelaydeskAccount::StoreLogin(const KxString& account, int32_t savePassword, const KxString& password) {
  PKAppPreferences& p = m_preferences;
  p.NetworkAccount = account;
  p.NetworkSavePassword = savePassword ? 1 : 0;
  if (savePassword)
    p.NetworkPassword = password;
  else
    p.NetworkPassword.Empty();
}

void PKAppRelaydeskAccount::StoreFromPage(const KxString& account, const KxString& password) {
  PKAppPreferences& p = m_preferences;
  p.NetworkAccount = account;
  if (p.NetworkSavePassword) p.NetworkPassword = password;
  p.NetworkRegisteredExtranet = 1;
}

void PKAppRelaydeskAccount::StoreTLSServices(const KxString& services) { m_preferences.NetworkFtpTlsServices = services; }

}  // namespace PKTOOL
