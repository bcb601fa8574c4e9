// The reply page reader: pieces, tokens, the node tree, dotted paths and the
// page body taken from a reply stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PKiError.h"
#include "PKiList.h"
#include "PKiStream.h"
#include "PKiTextIO.h"
#include "PKiXMLElement.h"
#include "PKiXMLParser.h"
#include "PKiXMLToken.h"

namespace {

class XMLReaderTest : public ::testing::Test {
 protected:
  void TearDown() override { PKiDrainAutoreleasePool(); }
};

PKiString U(const std::string& text) { return PKiString::FromUtf8(text); }
std::string S(const PKiString& text) { return text.ToUtf8(); }

// The document of a page, released with the test's pool.
PKiXMLDocument* Parse(const std::string& page) {
  PKiXMLDocument* document = PKiParseXMLText(U(page));
  EXPECT_NE(document, nullptr);
  return pkiAutorelease(document);
}

// A path's node as "tag(name)" or, for a text node, "text:" and its text;
// "-" when the path selects nothing.
std::string At(PKiXMLElement* root, const std::string& path) {
  PKiXMLElement* node = root->FindByPath(U(path));
  if (!node) return "-";
  if (auto* text = dynamic_cast<PKiXMLText*>(node)) return "text:" + S(text->Content());
  return S(node->Tag()) + "(" + S(node->Name()) + ")";
}

// The subtree in one line: tag(name)[children...], text nodes as "quoted" text.
std::string Shape(PKiXMLElement* node) {
  if (auto* text = dynamic_cast<PKiXMLText*>(node)) return "\"" + S(text->Content()) + "\"";
  std::string out = S(node->Tag()) + "(" + S(node->Name()) + ")";
  if (node->ChildCount() == 0) return out;
  out += "[";
  for (uint32_t i = 0; i < node->ChildCount(); ++i) out += (i ? " " : "") + Shape(node->Child(i));
  return out + "]";
}

std::string Children(PKiXMLElement* document) {
  std::string out;
  for (uint32_t i = 0; i < document->ChildCount(); ++i) out += (i ? " " : "") + Shape(document->Child(i));
  return out;
}

// The bytes of a reply, read once.
class MemoryStream : public PKiStream {
 public:
  explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    const size_t left = m_bytes.size() - m_at;
    const uint32_t take = static_cast<uint32_t>(std::min<size_t>(n, left));
    std::memcpy(dst, m_bytes.data() + m_at, take);
    m_at += take;
    if (count) *count = take;
    return take ? 0 : 0x10001;
  }
  int Write(const void*, uint32_t, uint32_t*, int) override { return -1; }
  size_t Left() const { return m_bytes.size() - m_at; }

 private:
  std::string m_bytes;
  size_t m_at = 0;
};

}  // namespace

TEST_F(XMLReaderTest, PiecesSplitAtTheServiceMarkupOnly) {
  const struct {
    const char* source;
    std::vector<std::string> pieces;
  } cases[] = {
      {"<pk:a x=1>text<b>bold</b></pk:a>", {"<pk:a x=1>", "text<b>bold</b>", "</pk:a>"}},
      {"<PK:Entry>1</Pk:entry>", {"<PK:Entry>", "1", "</Pk:entry>"}},
      {"<option value=\"7\">seven</option>", {"<option value=\"7\">", "seven", "</option>"}},
      // "<option" in any case is markup; "<p" and "<pk" without ':' are text.
      {"a<OPTION>b<pk>c<p></Option>", {"a", "<OPTION>", "b<pk>c<p>", "</Option>"}},
      // A tag without '>' ends the pieces there.
      {"x<pk:a>y<pk:b z", {"x", "<pk:a>", "y"}},
      {"<pk:e/>", {"<pk:e/>"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    PKiXMLStringTokenizer tokenizer;
    tokenizer.SetSource(U(c.source));
    std::vector<std::string> pieces;
    for (PKiString piece = tokenizer.NextPiece(); !piece.IsEmpty(); piece = tokenizer.NextPiece())
      pieces.push_back(S(piece));
    EXPECT_EQ(pieces, c.pieces);
  }
  // Append keeps the unread rest: the cut tag completes.
  PKiXMLStringTokenizer tokenizer;
  tokenizer.SetSource(U("x<pk:b z"));
  EXPECT_EQ(S(tokenizer.NextPiece()), "x");
  EXPECT_TRUE(tokenizer.NextPiece().IsEmpty());
  tokenizer.Append(U("=1>y"));
  EXPECT_EQ(S(tokenizer.NextPiece()), "<pk:b z=1>");
  EXPECT_EQ(S(tokenizer.NextPiece()), "y");
}

TEST_F(XMLReaderTest, TokensTakeKindNameAndAttributeText) {
  const struct {
    const char* piece;
    int32_t kind;
    const char* name;
    const char* local;
    const char* prefix;
    const char* attributes;
  } cases[] = {
      {"  <pk:entry name=\"3\" a=b>\r\n", PKiXMLToken::kStartTag, "pk:entry", "entry", "pk", "name=\"3\" a=b"},
      {"</pk:entry>", PKiXMLToken::kEndTag, "pk:entry", "entry", "pk", ""},
      {"<pk:br/>", PKiXMLToken::kEmptyTag, "pk:br", "br", "pk", ""},
      {"<pk:item key=v />", PKiXMLToken::kEmptyTag, "pk:item", "item", "pk", "key=v "},
      {"<!-- note -->", PKiXMLToken::kComment, "", "", "", ""},
      {"<option value=2>", PKiXMLToken::kStartTag, "option", "option", "", "value=2"},
      {" plain: text\t", PKiXMLToken::kText, "plain: text", " text", "plain", ""},
      {"<b>bold</b> text", PKiXMLToken::kStartTag, "b>bold</b>", "b>bold</b>", "", "text"},
      {"7", PKiXMLToken::kText, "7", "7", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    PKiXMLToken token;
    token.Parse(U(c.piece));
    EXPECT_EQ(token.Kind(), c.kind);
    EXPECT_EQ(S(token.Name()), c.name);
    EXPECT_EQ(S(token.LocalName()), c.local);
    EXPECT_EQ(S(token.Prefix()), c.prefix);
    EXPECT_EQ(S(token.Attributes()), c.attributes);
  }
}

TEST_F(XMLReaderTest, TreeFollowsTheTokensNotTheTagNames) {
  const struct {
    const char* page;
    const char* tree;
  } cases[] = {
      // Any end tag closes the innermost element: "</pk:a>" closes b, and the
      // second text becomes a child of a.
      {"<pk:a><pk:b>one</pk:a>two</pk:b>", "a(0)[b(0)[\"one\"] \"two\"]"},
      // Names count every token of a level, text and comments included; a
      // comment is a text piece that begins with "<!", and all of it is dropped.
      {"x<pk:e/><!-- c -->dropped<pk:f>y</pk:f>", "\"x\" e(1) f(3)[\"y\"]"},
      // A name attribute replaces the position.
      {"<pk:entry name=\"first\"/><pk:entry/>", "entry(first) entry(1)"},
      // One character survives the trimming; a text keeps only what follows its first ':'.
      {"<pk:n> 5 </pk:n><pk:t>Server: ftp.example</pk:t>", "n(0)[\"5\"] t(1)[\" ftp.example\"]"},
      // A text that begins with an ordinary tag opens a level of its own, which
      // the next end tag closes.
      {"<pk:a><b>bold</b> more</pk:a>tail", "a(0)[b>bold</b>(0) \"tail\"]"},
      // Elements still open at the end are closed there; stray end tags close early.
      {"</pk:x>after", ""},
      {"<pk:a><pk:b>deep", "a(0)[b(0)[\"deep\"]]"},
      {"<PK:Entry>v</PK:Entry>", "Entry(0)[\"v\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Children(Parse(c.page)), c.tree);
  }
}

TEST_F(XMLReaderTest, AttributesAndOptions) {
  PKiXMLDocument* document =
      Parse("<pk:a name=\"n1\" value=\"v 1\"/><pk:b name=\"n2\"  value=\"lost\"/>"
            "<option value=\"42\" Selected>Forty-two</option><pk:c Key=\"\" q=\"/>");
  PKiXMLElement* a = document->Child(0);
  EXPECT_EQ(S(a->Name()), "n1");
  // Blanks split the attribute text: the quoted value is cut at its blank and
  // loses its first and last character.
  EXPECT_TRUE(a->Attribute(U("VALUE")).IsEmpty());
  PKiXMLElement* quoted = Parse("<pk:q name=\"n\" value=\"v1\"/>")->Child(0);
  EXPECT_EQ(S(quoted->Name()), "n");
  EXPECT_EQ(S(quoted->Attribute(U("VALUE"))), "v1");
  PKiXMLElement* b = document->Child(1);
  EXPECT_EQ(S(b->Name()), "n2");
  EXPECT_TRUE(b->Attribute(U("value")).IsEmpty()) << "two blanks end the attributes";
  PKiXMLElement* option = document->Child(2);
  EXPECT_EQ(Shape(option), "option(2)[\"Forty-two\"]");
  EXPECT_EQ(S(option->Attribute(U("value"))), "42");
  EXPECT_TRUE(option->Attribute(U("selected")).IsEmpty());
  EXPECT_TRUE(option->Attribute(U("missing")).IsEmpty());
  PKiXMLElement* c = document->Child(3);
  EXPECT_TRUE(c->Attribute(U("key")).IsEmpty());
  EXPECT_TRUE(c->Attribute(U("q")).IsEmpty());
  EXPECT_EQ(S(option->Text()), "option");
  EXPECT_EQ(S(option->Child(0)->Text()), "Forty-two");
  EXPECT_TRUE(option->Reserved().IsEmpty());
  EXPECT_EQ(option->Child(0)->AddChild(a), -1) << "a text node has no children";
}

TEST_F(XMLReaderTest, DottedPaths) {
  PKiXMLDocument* document = Parse(
      "<pk:entry><pk:ftpinfo><pk:server>ftp.example</pk:server><pk:port>21</pk:port></pk:ftpinfo>"
      "<pk:tcode>T-1</pk:tcode></pk:entry>"
      "<pk:entry><pk:tcode>T-2</pk:tcode></pk:entry>"
      "<pk:entry name=\"x\"><pk:tcode>T-3</pk:tcode></pk:entry>"
      "<pk:Entry>capital</pk:Entry>");
  const struct {
    const char* path;
    const char* found;
  } cases[] = {
      {".entry.ftpinfo.server.text", "text:ftp.example"},
      {".entry.ftpinfo.port.text", "text:21"},
      {".entry.tcode.text", "text:T-1"},
      {".entry:1.tcode.text", "text:T-2"},
      {".entry:x.tcode.text", "text:T-3"},
      {".:1.tcode", "tcode(0)"},
      {".entry.:1.text", "text:T-1"},
      {".entry:2.tcode", "-"},  // the third entry is named "x"
      {".Entry.text", "text:capital"},
      {".entry.missing", "-"},
      {"entry.tcode.text", "-"},  // a document path begins with '.'
      {".entry.tcode.text.more", "-"},
      {"", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(At(document, c.path), c.found) << c.path;
  // On a node, a leading '.' matches the node itself and then descends.
  PKiXMLElement* second = document->FindByPath(U(".entry:1"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(At(second, ".tcode.text"), "text:T-2");
  EXPECT_EQ(At(second, "entry.tcode.text"), "text:T-2");
  EXPECT_EQ(At(second, "other.tcode.text"), "-");
}

TEST_F(XMLReaderTest, DumpWritesOneTraceLineANode) {
  std::vector<std::string> lines;
  PKiSetTraceSink([](const PKiString& line, void* ctx) { static_cast<std::vector<std::string>*>(ctx)->push_back(line.ToUtf8()); },
                  &lines);
  Parse("<pk:a name=\"n\"><pk:b>hi</pk:b></pk:a>")->Dump(0);
  PKiSetTraceSink(nullptr, nullptr);
  ASSERT_EQ(lines.size(), 4u);
  auto body = [](const std::string& line) { return line.substr(20, line.size() - 21); };  // after the time, before "\n"
  EXPECT_EQ(body(lines[0]), "()");
  EXPECT_EQ(body(lines[1]), "*a(n)");
  EXPECT_EQ(body(lines[2]), "**b(0)");
  EXPECT_EQ(body(lines[3]), "   hi");
}

// A page that nests without end stops opening levels at the parser's depth,
// so neither reading nor freeing the tree can run out of stack.
TEST_F(XMLReaderTest, DeepNestingIsBounded) {
  std::string page;
  for (int i = 0; i < 5000; ++i) page += "<pk:a>";
  page += "x";
  PKiXMLDocument* document = Parse(page);
  int depth = 0;
  for (PKiXMLElement* node = document; node && node->ChildCount() > 0; node = node->Child(0)) ++depth;
  EXPECT_EQ(depth, PKiXMLParser::kMaxDepth);
}

TEST_F(XMLReaderTest, PageBodyFromAReplyStream) {
  auto* stream = new MemoryStream(
      "first line, taken before\r\n"
      "  <pk:list>\t\r\n"
      "<INPUT type=hidden name=s value=1>\r\n"
      "<input kept>\r\n"
      "\r\n"
      "<!-- next -->\r\n"
      "<pk:item>1</pk:item>   \r\n"
      "<!-- prev -->\n"
      "</pk:list>\r\n"
      "<!-- end -->\r\n"
      "<pk:after>never read</pk:after>\r\n");
  PKiTextReader* reader = PKiCreateTextReader(stream);
  ASSERT_NE(reader, nullptr);
  reader->ReadLine();
  PKiString body;
  ASSERT_EQ(PKiReadPageBody(reader, true, &body), 0);
  EXPECT_EQ(S(body), "<pk:list><input kept><pk:item>1</pk:item></pk:list>");
  EXPECT_EQ(stream->Left(), std::string("<pk:after>never read</pk:after>\r\n").size());
  reader->Release();
  stream->Release();

  // Elsewhere the list markers are page text; the end of the data ends the body.
  stream = new MemoryStream("x\n<!-- next -->\n<pk:a>b</pk:a>");
  reader = PKiCreateTextReader(stream);
  reader->ReadLine();
  PKiString other;
  ASSERT_EQ(PKiReadPageBody(reader, false, &other), 0);
  EXPECT_EQ(S(other), "<!-- next --><pk:a>b</pk:a>");
  PKiXMLDocument* document = pkiAutorelease(PKiParseXMLText(other));
  EXPECT_EQ(At(document, ".a.text"), "text:b");
  reader->Release();
  stream->Release();
}

TEST_F(XMLReaderTest, PageBodyHasALimit) {
  auto read = [](uint32_t limit, PKiString* body) {
    auto* stream = new MemoryStream("first\n" + std::string(600, 'x') + "\n" + std::string(400, 'y') + "\n");
    PKiTextReader* reader = PKiCreateTextReader(stream);
    reader->ReadLine();
    const int result = PKiReadPageBody(reader, false, body, limit);
    reader->Release();
    stream->Release();
    return result;
  };
  PKiTakeLastError();
  PKiString body;
  EXPECT_EQ(read(1000, &body), 0);
  EXPECT_EQ(body.Length(), 1000);
  EXPECT_EQ(PKiTakeLastError(), 0u);
  PKiString cut;
  EXPECT_EQ(read(999, &cut), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrHTTPBody);
}
