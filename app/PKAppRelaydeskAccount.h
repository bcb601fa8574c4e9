// The exchange service's view of the application's network preferences: the
// account, the password (kept only while saving it is on; the preference file
// holding it is private to the user) and the flags a session reads.
#pragma once

#include "PKRelaydeskSession.h"
#include "PKWMTHTMLView.h"

namespace PKTOOL {

class PKAppPreferences;

class PKAppRelaydeskAccount : public PKRelaydeskPreferences {
 public:
  explicit PKAppRelaydeskAccount(PKAppPreferences& preferences) : m_preferences(preferences) {}
  void ReadAccount(PKRelaydeskAccount& out) override;
  void StoreLogin(const KxString& account, int32_t savePassword, const KxString& password) override;

 private:
  PKAppPreferences& m_preferences;
};

// The same preferences as the material palette's web pages read and keep them.
class PKAppServiceAccount : public PKServiceAccountStore {
 public:
  explicit PKAppServiceAccount(PKAppPreferences& preferences) : m_preferences(preferences) {}
  void Read(PKServiceAccount& out) override;
  void StoreFromPage(const KxString& account, const KxString& password) override;

 private:
  PKAppPreferences& m_preferences;
};

}  // namespace PKTOOL
