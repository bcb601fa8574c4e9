// The reply page reader: the input is a reply after its first line, taken
// through the page body filter (list pages when the first byte is odd) and
// parsed; the service's paths are then looked up and the tree dumped.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "PKiError.h"
#include "PKiStream.h"
#include "PKiTextIO.h"
#include "PKiXMLElement.h"
#include "PKiXMLParser.h"

namespace {

class InputStream : public PKiStream {
 public:
  InputStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    const uint32_t take = static_cast<uint32_t>(std::min<size_t>(n, m_size - m_at));
    if (take) std::memcpy(dst, m_data + m_at, take);
    m_at += take;
    if (count) *count = take;
    return take ? 0 : 0x10001;
  }
  int Write(const void*, uint32_t, uint32_t*, int) override { return -1; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

void Sink(const PKiString&, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool traced = [] {
    PKiSetTraceSink(Sink, nullptr);
    return true;
  }();
  (void)traced;
  const bool listPage = data[0] & 1;
  auto* stream = new InputStream(data + 1, size - 1);
  PKiTextReader* reader = PKiCreateTextReader(stream);
  PKiString body;
  if (reader && PKiReadPageBody(reader, listPage, &body) == 0) {
    if (PKiXMLDocument* document = PKiParseXMLText(body)) {
      for (const char16_t* path : {u".entry.ftpinfo.server.text", u".entry:1.tcode.text", u".:0.text", u"..",
                                   u".entry.", u".a:b:c.d"})
        if (PKiXMLElement* node = document->FindByPath(PKiString(path))) node->Text();
      if (PKiXMLElement* first = document->Child(0)) {
        first->FindByPath(PKiString(u".tcode.text"));
        first->Attribute(PKiString(u"NAME"));
      }
      document->Dump(0);
      document->Release();
    }
  }
  pkiRelease(reader);
  stream->Release();
  PKiDrainAutoreleasePool();
  PKiTakeLastError();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Reply pages of the exchange service, after their first line: a session
// page, a received list with its paging marks and a partner list of options.
void ReplyPageSeeds() {
  const std::pair<const char*, std::string> pages[] = {
      {"session",
       std::string("\x00") +
           "<pk:entry name=\"1\">\r\n<pk:ftpinfo>\r\n<pk:server>ftp.example</pk:server>\r\n"
           "<pk:port>21</pk:port></pk:ftpinfo>\r\n<pk:tcode>T-1</pk:tcode>\r\n</pk:entry>\r\n"
           "<INPUT type=hidden>\r\n<!-- end -->\r\n"},
      {"received-list",
       std::string("\x01") +
           "<!-- prev -->\r\n<pk:list>\r\n<pk:entry><pk:tcode>A</pk:tcode><pk:size>12</pk:size></pk:entry>\r\n"
           "<pk:entry><pk:tcode>B</pk:tcode></pk:entry>\r\n</pk:list>\r\n<!-- next -->\r\n<!-- end -->\r\n"},
      {"partners",
       std::string("\x00") +
           "<select>\r\n<option value=\"7\" selected>Seven</option>\r\n<option value=\"8\">Eight</option>\r\n"
           "</select><pk:empty/>\r\n"},
  };
  for (const auto& [name, page] : pages) Seed("fuzz_reply_page", name, std::vector<uint8_t>(page.begin(), page.end()));
}

}  // namespace

PK_FUZZ_SEEDS(ReplyPageSeeds)
