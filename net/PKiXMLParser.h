// The tolerant reader of the exchange service's reply pages. It reads only
// the service's own markup, tags beginning "<pk:", "</pk:", "<option" or
// "</option" (either case), and takes everything else as text, ordinary
// HTML tags included. It never fails on bad markup: a tag without '>' ends
// the tokens there, any end tag closes the innermost open element, and
// elements still open at the end are closed there. Nesting deeper than
// kMaxDepth is not opened: a start tag there becomes an empty element.
#pragma once

#include <cstdint>

#include "PKiObject.h"
#include "PKiString.h"

class PKiXMLDocument;
class PKiXMLElement;
class PKiXMLToken;

class PKiXMLStringTokenizer : public PKiObject {
 public:
  virtual int SetSource(const PKiString& text);
  // Keeps the unread rest of the source, appends the text and reads on from
  // the start of the result.
  virtual int Append(const PKiString& text);
  // The next piece parsed into a new autoreleased token; NULL when the next
  // piece is empty.
  virtual PKiXMLToken* NextToken();
  // A tag of the service's markup up to its '>', or text up to the next such
  // tag; empty at the end or at a tag without '>'.
  virtual PKiString NextPiece();

 private:
  PKiString m_source;
  uint32_t m_length = 0;
  uint32_t m_position = 0;
};

class PKiXMLParser : public PKiObject {
 public:
  static constexpr int kMaxDepth = 100;

  virtual int SetSource(const PKiString& text);
  // A new autoreleased document of the source, or NULL.
  virtual PKiXMLDocument* Parse();
  // Reads one nesting level's tokens into the parent, descending into each
  // start tag's level, until an end tag or the end of the tokens; 0, or -1
  // when memory ran out.
  virtual int BuildTree(PKiXMLElement* parent, PKiXMLStringTokenizer* tokenizer);

 private:
  int BuildLevel(PKiXMLElement* parent, PKiXMLStringTokenizer* tokenizer, int depth);

  PKiString m_source;
};

// A new parser of the text (one reference, the caller's), or NULL.
PKiXMLParser* PKiCreateXMLParser(const PKiString& text);
// The text's document with one reference that the caller releases; NULL on failure.
PKiXMLDocument* PKiParseXMLText(const PKiString& text);

class PKiTextReader;

// The body of a reply page from a reader whose first line has been taken:
// lines trimmed and joined with nothing between them, "<INPUT" lines left
// out, "<!-- end -->" or the end of the data ending it; on list pages (the
// received and sent lists) the "<!-- next -->" and "<!-- prev -->" lines are
// left out too. A body longer than the limit (units) ends the reading with -1
// and records 0x9002000B; else 0.
constexpr uint32_t kPKiPageBodyLimit = 4u << 20;
int PKiReadPageBody(PKiTextReader* reader, bool listPage, PKiString* body, uint32_t limit = kPKiPageBodyLimit);
