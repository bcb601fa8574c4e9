// The client of the manuscript exchange service: form posts that log in, log
// out and announce, confirm or delete transfers, and the reply pages that list
// partners, received and sent transfers and the FTP place for a new upload.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "PKiList.h"
#include "PKiStream.h"
#include "PKiString.h"

class PKiXMLElement;
class PKiXMLDocument;

constexpr int kPKNErrNoPage = static_cast<int>(0x80000002u);
constexpr int kPKNErrNoResponse = static_cast<int>(0x90020002u);
constexpr int kPKNErrStatus = static_cast<int>(0x9002000Au);
constexpr int kPKNErrNoConnection = static_cast<int>(0x81010001u);
constexpr int kPKNErrMissingValue = static_cast<int>(0xC0010002u);

// One form post of the service: its fields in insertion order.
class PKNRelaydeskAction : public PKiObject {
 public:
  PKNRelaydeskAction();
  ~PKNRelaydeskAction() override;
  // Puts the three command fields first.
  virtual int SetAction(const PKiString& name);
  // Replaces the value of an existing key in place, else appends.
  virtual int SetField(const PKiString& key, const PKiString& value);
  virtual PKiString Field(const PKiString& key) const;
  virtual uint32_t Count() const;
  // Posts the form to address as multipart/form-data; 0 with the reply body
  // in *out (the success page's first line already read), or -1.
  virtual int Submit(const PKiString& address, PKiStream** out);
  virtual PKiObject* FindField(const PKiString& key) const;

 private:
  PKiList* m_pFields;  // PKiKeyValue items
};

// Where a new upload goes: the FTP place the service offers.
class PKNRelaydeskSendingEntry : public PKiObject {
 public:
  // 0, or 0xC0010002 when a value is missing from the ready-to-send page.
  virtual int Load(PKiXMLElement* document);
  // "ftp://server/folder/file name".
  virtual PKiString Location() const;
  virtual PKiString User() const { return m_user; }
  virtual PKiString Password() const { return m_password; }
  virtual uint32_t FreeSize() const { return m_nFreeSize; }
  virtual void SetFileName(const PKiString& name) { m_fileName = name; }
  PKiString Server() const { return m_server; }
  PKiString Folder() const { return m_folder; }
  PKiString FileName() const { return m_fileName; }

 private:
  PKiString m_server, m_user, m_password, m_folder, m_fileName;
  uint32_t m_nFreeSize = 0;
};

PKNRelaydeskSendingEntry* PKNCreateSendingEntry(PKiXMLElement* document);

class PKNRelaydeskSession : public PKiObject {
 public:
  ~PKNRelaydeskSession() override;
  PKiObject* Release() override;

  virtual int SetAddress(const PKiString& address);
  virtual int Login(const PKiString& user, const PKiString& password);
  virtual int Logout();
  virtual int ConfirmReceipt(const PKiString& code, const PKiString& comment);
  virtual int SendTransaction(const PKiString& fileName, uint32_t size, const PKiString& receiver,
                              const PKiString& phrase, const PKiString& comment, int reportSize);
  virtual int DeleteTransaction(const PKiString& code);
  // The entry nodes of a list page in page order (autoreleased), or NULL.
  virtual PKiList* FetchSentList(int lParam, int wParam);
  virtual PKiList* FetchReceivedList(int lParam, int wParam);
  // Partner IDs and names alternating (autoreleased), or NULL.
  virtual PKiStringList* FetchPartners();
  virtual PKNRelaydeskSendingEntry* FetchReadyToSend();
  // 0 with the page after its first line in *out, or 0x80000002.
  virtual int Browse(const PKiString& page, PKiStream** out, int wParam, int lParam);
  virtual PKiString SessionID() const { return m_sessionID; }
  // A GET of address with the query: 0 with the body, or a code.
  virtual int Get(const PKiString& address, const PKiString& query, PKiStream** out);

  // A multipart POST whose parts are named by names and carry the byte
  // buffers of buffers, pair by pair, until a name is empty or an item is not
  // a byte buffer: 0 with the body, or a code as for Get.
  virtual int PostData(const PKiString& address, PKiStringList* names, PKiList* buffers, PKiStream** out);

  PKiString Address() const { return m_address; }

 private:
  using Fields = std::initializer_list<std::pair<const PKiChar*, PKiString>>;
  int Post(const PKiString& action, const PKiString& success, Fields extra, PKiStream** out);
  PKiXMLDocument* FetchPage(const PKiString& page, bool listPage, int wParam, int lParam);
  PKiList* FetchList(const PKiString& page, int lParam, int wParam);

  PKiString m_address;
  PKiString m_sessionID;
};

PKNRelaydeskSession* PKNCreateRelaydeskSession(const PKiString& address);

// The trimmed value of a text node below node at path; empty when missing.
PKiString PKNTextAt(PKiXMLElement* node, const PKiString& path);
// "ftp://" location of a file below a folder on a server ("host" or "host:port").
PKiString PKNFtpLocation(const PKiString& server, const PKiString& folder, const PKiString& fileName);
// The six numbers of a time stamp as local time (no daylight saving); 0 when empty.
int64_t PKNParseTimeStamp(const PKiString& text);
