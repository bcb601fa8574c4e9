// The exchange service's records as the exported calls build them from the
// service's replies: the login, the received, sent and partner lists and the
// place for an upload, each reply one connection's server bytes from the
// input (FuzzNetSocket.h), then the records' strings read and the lists freed.
#include <cstdint>
#include <cstring>

#include "FuzzNetSocket.h"
#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKiError.h"

namespace {

void Quiet(const PKiString&, void*) {}

size_t Touch(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    PKiSetTraceSink(Quiet, nullptr);
    PKiSetProxySettings(PKiProxySettings());
    return true;
  }();
  (void)quiet;
  FuzzServerBytes server(data, size);
  size_t seen = 0;
  if (_PKNSession* session = PKNOpenSessionEx("artist", "pa55word", "http://127.0.0.1/relaydesk/cmd.dll")) {
    uint32_t count = 0, second = 0;
    _PKNReceivedListEntry* received = PKNGetReceivedListEx(session, 0, 1000, &count, &second);
    for (_PKNReceivedListEntry* e = received; e; e = e->next)
      seen += Touch(e->code) + Touch(e->location) + Touch(e->user) + Touch(e->password) + Touch(e->phrase) +
              Touch(e->sendComment) + e->fileSize + static_cast<size_t>(e->timeStamp & 1);
    PKNFreeReceivedList(received);
    _PKNSentListEntry* sent = PKNGetSentListEx(session, 0, 1000, &count, &second);
    for (_PKNSentListEntry* e = sent; e; e = e->next)
      seen += Touch(e->code) + Touch(e->receiver) + Touch(e->location) + e->primary;
    PKNFreeSentList(sent);
    _PKNPartnerListEntry* partners = PKNGetPartnersList(session);
    for (_PKNPartnerListEntry* e = partners; e; e = e->next) seen += Touch(e->id) + Touch(e->name);
    PKNFreePartnersList(partners);
    // The place of an upload: set up against a file that does not exist, so
    // only the page is read.
    if (_PKNDataSession* upload = PKNSetupUploadSession(session, "/nonexistent/fuzz.bin", "ed01", nullptr))
      PKNCloseDataSession(upload);
    PKNCloseSession(session);
  }
  (void)seen;
  while (PKNGetLastErrorEx() != 0) {
  }
  PKiDrainAutoreleasePool();
  return 0;
}
