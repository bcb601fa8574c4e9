#include "PKiXMLParser.h"

#include <new>
#include <string>

#include "PKiError.h"
#include "PKiTextIO.h"
#include "PKiXMLElement.h"
#include "PKiXMLToken.h"

namespace {

PKiChar Lower(PKiChar c) { return c >= u'A' && c <= u'Z' ? static_cast<PKiChar>(c + (u'a' - u'A')) : c; }

// Whether the n units at p (of which `left` remain) spell `lowerText`, A to Z folded.
bool StartsNoCase(const PKiChar* p, uint32_t left, const char16_t* lowerText, uint32_t n) {
  if (left < n) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (Lower(p[i]) != lowerText[i]) return false;
  return true;
}

// "<pk:", "</pk:", "<option" and "</option", in either case.
bool OpensMarkup(const PKiChar* p, uint32_t left) {
  if (left < 4 || p[0] != u'<') return false;
  return StartsNoCase(p, left, u"<pk:", 4) || StartsNoCase(p, left, u"</pk:", 5) ||
         StartsNoCase(p, left, u"<option", 7) || StartsNoCase(p, left, u"</option", 8);
}

}  // namespace

// A string's length is counted up to its NUL on every call: the tokenizer
// keeps its source's length and cuts pieces from the units directly, so that
// a long page is read in one pass.
int PKiXMLStringTokenizer::SetSource(const PKiString& text) {
  m_source = text;
  m_length = static_cast<uint32_t>(m_source.Length());
  m_position = 0;
  return 0;
}

int PKiXMLStringTokenizer::Append(const PKiString& text) {
  PKiMutableString joined;
  if (m_position < m_length) joined.SetChars(m_source.Chars() + m_position, static_cast<int>(m_length - m_position));
  joined.Append(text);
  return SetSource(joined);
}

PKiString PKiXMLStringTokenizer::NextPiece() {
  const uint32_t n = m_length;
  if (m_position >= n) return PKiString();
  const PKiChar* units = m_source.Chars();
  const uint32_t p = m_position;
  auto piece = [&](uint32_t end) {
    PKiString out;
    out.SetChars(units + p, static_cast<int>(end - p));
    m_position = end;
    return out;
  };
  if (OpensMarkup(units + p, n - p)) {
    for (uint32_t i = p; i < n; ++i)
      if (units[i] == u'>') return piece(i + 1);
    return PKiString();  // a tag without '>': the tokens end here
  }
  for (uint32_t i = p + 1; i < n; ++i)
    if (units[i] == u'<' && OpensMarkup(units + i, n - i)) return piece(i);
  return piece(n);
}

PKiXMLToken* PKiXMLStringTokenizer::NextToken() {
  const PKiString piece = NextPiece();
  if (piece.IsEmpty()) return nullptr;
  auto* token = new (std::nothrow) PKiXMLToken;
  if (!token) return nullptr;
  token->Parse(piece);
  return pkiAutorelease(token);
}

int PKiXMLParser::SetSource(const PKiString& text) {
  m_source = text;
  return 0;
}

PKiXMLDocument* PKiXMLParser::Parse() {
  auto* tokenizer = new (std::nothrow) PKiXMLStringTokenizer;
  auto* document = new (std::nothrow) PKiXMLDocument;
  int result = -1;
  if (tokenizer && document) {
    tokenizer->SetSource(m_source);
    result = BuildTree(document, tokenizer);
  }
  pkiRelease(tokenizer);
  if (result != 0) {
    pkiRelease(document);
    return nullptr;
  }
  return pkiAutorelease(document);
}

int PKiXMLParser::BuildTree(PKiXMLElement* parent, PKiXMLStringTokenizer* tokenizer) {
  if (!parent || !tokenizer) return -1;
  return BuildLevel(parent, tokenizer, 0);
}

// Every token of the level counts for the positions that name the elements,
// text and comments included.
int PKiXMLParser::BuildLevel(PKiXMLElement* parent, PKiXMLStringTokenizer* tokenizer, int depth) {
  for (uint32_t position = 0;; ++position) {
    PKiXMLToken* token = tokenizer->NextToken();
    if (!token) return 0;
    const int32_t kind = token->Kind();
    if (kind == PKiXMLToken::kEndTag) return 0;
    if (kind == PKiXMLToken::kComment) continue;
    PKiXMLElement* node = nullptr;
    if (kind == PKiXMLToken::kText)
      node = new (std::nothrow) PKiXMLText;
    else
      node = new (std::nothrow) PKiXMLElement(PKiString::Formatted(u"%u", position));
    if (!node) return -1;
    node->Init(token);
    int result = 0;
    if (kind == PKiXMLToken::kStartTag && depth + 1 < kMaxDepth) result = BuildLevel(node, tokenizer, depth + 1);
    if (result == 0) result = parent->AddChild(node) == 0 ? 0 : -1;
    node->Release();
    if (result != 0) return -1;
  }
}

PKiXMLParser* PKiCreateXMLParser(const PKiString& text) {
  auto* parser = new (std::nothrow) PKiXMLParser;
  if (!parser) return nullptr;
  if (parser->SetSource(text) != 0) {
    parser->Release();
    return nullptr;
  }
  return parser;
}

PKiXMLDocument* PKiParseXMLText(const PKiString& text) {
  PKiXMLParser* parser = PKiCreateXMLParser(text);
  if (!parser) return nullptr;
  PKiXMLDocument* document = parser->Parse();
  parser->Release();
  return pkiRetain(document);
}

int PKiReadPageBody(PKiTextReader* reader, bool listPage, PKiString* body, uint32_t limit) {
  if (!reader || !body) return -1;
  std::u16string text;
  for (;;) {
    const PKiString read = reader->ReadLine();
    if (read.IsEmpty()) break;
    const PKiString line = read.Trim();
    if (line.StartsWith(PKiString(u"<INPUT"))) continue;
    if (line.EqualsText(u"<!-- end -->")) break;
    if (listPage && (line.EqualsText(u"<!-- next -->") || line.EqualsText(u"<!-- prev -->"))) continue;
    if (text.size() + static_cast<size_t>(line.Length()) > limit) {
      PKiSetLastError(kPKiErrHTTPBody);
      return -1;
    }
    text.append(line.Chars(), static_cast<size_t>(line.Length()));
  }
  *body = PKiString();
  if (!text.empty()) body->SetChars(text.data(), static_cast<int>(text.size()));
  return 0;
}
