// The application's network preferences as the exchange service and the
// service's web pages read and keep them: the account, the password (kept
// only while saving it is on; the preference file holding it is private to
// the user) and the flags a session reads.
#pragma once

#include "PKRelaydeskSession.h"

namespace PKTOOL {

class PKAppPreferences;

class PKAppRelaydeskAccount : public PKRelaydeskPreferences {
 public:
  explicit PKAppRelaydeskAccount(PKAppPreferences& preferences) : m_preferences(preferences) {}
  void ReadAccount(PKRelaydeskAccount& out) override;
  void StoreLogin(const KxString& account, int32_t savePassword, const KxString& password) override;
  void StoreFromPage(const KxString& account, const KxString& password) override;
  void StoreTLSServices(const KxString& services) override;

 private:
  PKAppPreferences& m_preferences;
};

}  // namespace PKTOOL
