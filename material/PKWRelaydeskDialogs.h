// The small dialogs of an exchange transfer: the service login, the choice of
// receivers and comment before a send, and the comment on a receive.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

struct _PKNPartnerListEntry;

namespace PKTOOL {

class PKWRelaydeskConnectionDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 737, kSavePasswordId = 1356, kAccountId = 1358, kPasswordId = 1359 };

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  KxString GetAccount() const { return m_strAccount; }
  KxString GetPassword() const { return m_strPassword; }

  KxString m_strAccount;
  KxString m_strPassword;
  int32_t m_bSavePassword = 0;
};

class PKWUploadSettingDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 717, kListId = 1361, kCommentId = 1166, kNameColumnString = 9060, kIdColumnString = 9062 };

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  const _PKNPartnerListEntry* m_pPartners = nullptr;  // not owned
  KxString* m_pReceivers = nullptr;                   // filled on OK
  KxString* m_pComment = nullptr;                     // filled on OK
};

class PKWRecvCommentDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 744, kCommentId = 1166 };

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  void SetComment(const KxString& comment) { m_strComment = comment; }
  void GetComment(KxString* out) const { *out = m_strComment; }

  KxString m_strComment;
};

}  // namespace PKTOOL
