/*
 * Reads C++ sources as plain token streams and traces which constant values reach the id argument
 * of given functions. CodeIndex::Add tokenizes a file and collects its constants and tables, and
 * names are resolved only when asked for, by nearness to the asking file. DeriveLoaders then
 * widens a seed list with the functions that pass their own parameter on, and FindHandedIds
 * evaluates the id argument at each matching call. CodeIndex keeps the function list and the
 * include closures after their first use, so add the files before asking for loaders, calls or
 * values in tables.
 */
#include "CensusCode.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <tuple>
#include <utility>

#include "CensusJudge.h"
#include "win32/codepage.h"

namespace census {

namespace {

using Range = std::pair<size_t, size_t>;  // tokens [first, second)

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of a quoted literal starting at i (s[i] is the quote), past the closing quote.
size_t QuotedEnd(std::string_view s, size_t i, int& line) {
  // The index is moved past the opening quote at once, or the loop would take that quote for the
  // closing one. The caller's line counter is moved on for each newline inside the literal, so
  // later tokens keep their right lines.
  const char quote = s[i++];
  while (i < s.size() && s[i] != quote) {
    // An escape is stepped over as a pair, so an escaped quote does not end the literal. If the
    // second character is a newline, the next test still counts it.
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    if (s[i] == '\n') ++line;  // an unterminated literal: counted all the same
    ++i;
  }
  // With the closing quote found, i + 1 lies just past it. Without one, i is already s.size(), and
  // the minimum keeps the result inside the text.
  return std::min(i + 1, s.size());
}

// The end of a raw string literal whose opening quote is at i.
size_t RawEnd(std::string_view s, size_t i, int& line) {
  const size_t open = s.find('(', i);
  if (open == std::string_view::npos) return s.size();
  // The text between the quote and the bracket is the literal's delimiter and must come back
  // before the closing quote. For R"x(a)b)x" the closer is )x", so the bracket after a does not
  // end the literal.
  const std::string close = ")" + std::string(s.substr(i + 1, open - i - 1)) + "\"";
  const size_t end = s.find(close, open);
  const size_t stop = end == std::string_view::npos ? s.size() : end + close.size();
  line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                      s.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
  return stop;
}

// Operators kept as one token. Tokenize tries the three-character list before the two-character
// one, so <<= is not cut into << and =. Keeping == whole also matters to Collect, which takes a
// lone = after a constant's name for a definition.
constexpr std::string_view kPunct3[] = {"<<=", ">>=", "...", "->*"};
constexpr std::string_view kPunct2[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "+=", "-=",
                                        "*=", "/=", "%=", "&=", "|=", "^=", "++", "--", ".*", "##"};

// Handles the text of one directive after its #. A quoted include adds its base name to includes.
// An object-like define becomes the tokens of an assignment: a define of IDS_A as 120 yields IDS_A
// = 120 ; and Collect then reads it like any constant. Other directives add nothing, so the code
// in each branch of an #if is tokenized.
void Directive(std::string_view text, int line, std::vector<Token>& out, std::vector<std::string>* includes) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t w = i;
  while (w < text.size() && IsIdentChar(text[w])) ++w;
  const std::string_view word = text.substr(i, w - i);
  if (word == "include") {
    const size_t open = text.find('"', w);
    // An include in angle brackets has no quote and is dropped here. The nested Tokenize call for
    // a macro's value passes no list, which is why the pointer is tested.
    if (open == std::string_view::npos || !includes) return;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return;
    std::string_view name = text.substr(open + 1, close - open - 1);
    // Only the part after the last slash is kept, since files are looked up by base name:
    // "win32/codepage.h" is stored as codepage.h.
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    includes->emplace_back(name);
    return;
  }
  if (word != "define") return;
  size_t n = w;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
  size_t e = n;
  while (e < text.size() && IsIdentChar(text[e])) ++e;
  // A bracket directly after the name makes the macro function-like. With a space between them, as
  // in A (5), the bracket belongs to the value, so the test has to look at the very next
  // character.
  if (e == n || (e < text.size() && text[e] == '(')) return;  // function-like
  std::vector<Token> value = Tokenize(text.substr(e));
  // A define without a value, such as an include guard, leaves no tokens, as there is no number or
  // name to record.
  if (value.empty()) return;
  out.push_back({TokenKind::Ident, text.substr(n, e - n), line});
  out.push_back({TokenKind::Punct, "=", line});
  for (Token& t : value) {
    // The nested Tokenize counts lines from 1 within the value, so its tokens are given the line
    // of the directive instead.
    t.line = line;
    out.push_back(t);
  }
  out.push_back({TokenKind::Punct, ";", line});
}

// Matching closer of the bracket at i (the index past the range when none).
size_t Matching(const std::vector<Token>& t, size_t i, size_t end) {
  const std::string_view open = t[i].text;
  const std::string_view close = open == "(" ? ")" : open == "[" ? "]" : open == "{" ? "}" : ">";
  // Only brackets of the same kind as the opening one are counted; the others are passed over.
  // Callers compare the result with the last index of their range to learn whether one pair wraps
  // it all: in (a)+(b) the first bracket closes at 2 while the last index is 6, so nothing may be
  // stripped.
  int depth = 0;
  for (size_t k = i; k < end; ++k) {
    if (t[k].kind != TokenKind::Punct) continue;
    if (t[k].text == open) ++depth;
    else if (t[k].text == close && --depth == 0) return k;
  }
  return end;
}

// These names are followed by a template list and then a bracketed argument. SplitArgs uses that
// to jump over the list, and Leaves, ReadValue and Unwrapped use it to get at the argument.
// make_unique and make_shared have the same shape and are treated alike.
bool IsCast(const Token& t) {
  return t.kind == TokenKind::Ident && (t.text == "static_cast" || t.text == "reinterpret_cast" ||
                                        t.text == "const_cast" || t.text == "make_unique" ||
                                        t.text == "make_shared");
}

// The arguments of the call whose "(" is at open: their ranges, split at the commas
// outside brackets (a cast's "<...>" counts as one).
std::vector<Range> SplitArgs(const std::vector<Token>& t, size_t open, size_t* closeOut) {
  std::vector<Range> args;
  int depth = 0;
  // The scan begins on the bracket itself, which raises depth to 1, so the call's own commas are
  // those at depth 1. f(a, g(b, c)) gives two ranges, a and g(b, c), because the inner comma is
  // met at depth 2.
  size_t start = open + 1, k = open;
  for (; k < t.size(); ++k) {
    const Token& x = t[k];
    if (x.kind == TokenKind::Ident && IsCast(x) && k + 1 < t.size() && t[k + 1].text == "<") {
      // Leaves k on the closing > and lets the loop step past it, so a comma in a cast's template
      // list never splits an argument.
      k = Matching(t, k + 1, t.size());
      continue;
    }
    if (x.kind != TokenKind::Punct) continue;
    if (x.text == "(" || x.text == "[" || x.text == "{") {
      ++depth;
    } else if (x.text == ")" || x.text == "]" || x.text == "}") {
      if (--depth == 0) break;
    } else if (x.text == "," && depth == 1) {
      args.push_back({start, k});
      start = k + 1;
    }
  }
  // f() gives no range at all, while f(a,) gives two, the second one empty. If the call is never
  // closed, k ends at or beyond t.size(); the range is clamped for that reason, and a caller that
  // asked for the closer has to check it against t.size().
  if (k > start || !args.empty()) args.push_back({start, std::min(k, t.size())});
  if (closeOut) *closeOut = k;
  return args;
}

// Words that can stand right before a name in an expression. Without them, return Load(id) would
// look like a declaration of Load with the return type "return", and the call would be passed
// over.
const std::set<std::string_view>& Keywords() {
  static const std::set<std::string_view> words = {"return", "else", "case", "throw", "new", "delete", "co_return",
                                                   "co_yield", "co_await", "do", "sizeof", "and", "or", "not",
                                                   "typeid", "alignof", "decltype", "if", "while", "for", "switch"};
  return words;
}

// Whether the name at i stands where a declaration's name does: after a type
// (an identifier that is no keyword, "*", "&" or a template's ">"), past its
// qualifiers ("PKFoo::", "::").
bool InDeclaration(const std::vector<Token>& t, size_t i) {
  // Steps back over pairs of name and ::, so that for void A::B::Load the token examined is void
  // rather than B. A leading :: or the ~ of a destructor is then skipped as well.
  size_t j = i;
  while (j >= 2 && t[j - 1].text == "::" && t[j - 2].kind == TokenKind::Ident) j -= 2;
  if (j >= 1 && (t[j - 1].text == "::" || t[j - 1].text == "~")) --j;
  // Nothing stands before the name, so there is no expression it could belong to, and it is taken
  // as a declaration.
  if (j == 0) return true;
  const Token& p = t[j - 1];
  if (p.kind == TokenKind::Ident) return !Keywords().count(p.text);
  return p.text == "*" || p.text == "&" || p.text == "&&" || p.text == ">";
}

// A parameter declaration ("uint32_t alertId", "const char* text = \"\"").
bool LooksLikeParameter(const std::vector<Token>& t, Range r) {
  int depth = 0;
  // Looks at neighbouring tokens in pairs, outside nested brackets. Two identifiers in a row, as
  // in uint32_t alertId, mark a declaration unless the first is a keyword, so new Foo does not
  // count. A single word such as alertId has no neighbour and gives false, which is what separates
  // f(alertId) from a declaration.
  for (size_t k = r.first; k + 1 < r.second; ++k) {
    const Token& a = t[k];
    const Token& b = t[k + 1];
    if (a.text == "(" || a.text == "[" || a.text == "{") ++depth;
    if (a.text == ")" || a.text == "]" || a.text == "}") --depth;
    if (a.text == "=") return false;  // the default is no part of the type
    if (depth != 0 || b.kind != TokenKind::Ident) continue;
    if (a.kind == TokenKind::Ident && !Keywords().count(a.text)) return true;
    if (a.text == "*" || a.text == "&" || a.text == "&&") {
      // "Type* name" / "Type& name", not "a * b" after a number or a closing bracket.
      if (k > r.first && (t[k - 1].kind == TokenKind::Ident || t[k - 1].text == ">")) return true;
    }
  }
  return false;
}

// Writes a range back as text, with a space only where two words or numbers would otherwise run
// together: new Foo(a, 3) becomes new Foo(a,3). Reading t[k - 1] stays inside the range because s
// is empty until the first token has been added.
std::string Join(const std::vector<Token>& t, Range r) {
  std::string s;
  for (size_t k = r.first; k < r.second; ++k) {
    if (!s.empty() && (t[k].kind == TokenKind::Ident || t[k].kind == TokenKind::Number) &&
        (t[k - 1].kind == TokenKind::Ident || t[k - 1].kind == TokenKind::Number))
      s += ' ';
    s += t[k].text;
  }
  return s;
}

// Type names and macros that the evaluators look straight through in T(x) and, for all but the
// checks on const, in (T)x. The operand's value is passed on unchanged; no narrowing or masking is
// worked out for any of them.
const std::set<std::string_view>& CastWords() {
  static const std::set<std::string_view> words = {
      "UINT", "uint32_t", "int", "unsigned", "DWORD", "WORD", "uint16_t", "int32_t", "UINT_PTR", "LPARAM",
      "WPARAM", "intptr_t", "uintptr_t", "long", "size_t", "int64_t", "uint64_t", "MAKEINTRESOURCEA",
      "MAKEINTRESOURCE", "LOWORD", "HMENU", "LPCSTR"};
  return words;
}

// One value an expression can take. When resolved is set, value holds it and constant the name it
// came from, empty for a plain number. When it is not set, why gives the reason, and constant may
// still carry the name that could not be resolved, which FindHandedIds uses to look for
// assignments.
struct Leaf {
  bool resolved = false;
  int64_t value = 0;
  std::string constant;
  std::string why;
};

// A qualified name "A::B::kC" over the whole range: its last name and qualifier.
bool QualifiedName(const std::vector<Token>& t, Range r, std::string& name, std::string& qualifier) {
  // Accepts only names joined by ::, with an optional :: in front. A::B::kC gives the name kC and
  // the qualifier B; outer qualifiers are dropped. The outputs are written only on success.
  size_t k = r.first;
  if (k < r.second && t[k].text == "::") ++k;
  if (k >= r.second || t[k].kind != TokenKind::Ident) return false;
  std::string last(t[k].text), before;
  ++k;
  while (k < r.second) {
    if (t[k].text != "::" || k + 1 >= r.second || t[k + 1].kind != TokenKind::Ident) return false;
    before = last;
    last = std::string(t[k + 1].text);
    k += 2;
  }
  name = last;
  qualifier = before;
  return true;
}

// Appends each value the range can take, and at least one leaf even when nothing can be worked
// out. The order of the tests matters: wrappers are peeled first, then a conditional is split,
// then sums, so that each recursion sees a smaller range. Beyond twelve levels it gives up with an
// unresolved leaf, which bounds the recursion on deeply nested input.
void Leaves(const CodeIndex& index, size_t file, const std::vector<Token>& t, Range r, std::vector<Leaf>& out,
            int depth = 0) {
  if (r.first >= r.second || depth > 12) {
    out.push_back({false, 0, "", "empty"});
    return;
  }
  // (x)
  if (t[r.first].text == "(" && Matching(t, r.first, r.second) == r.second - 1) {
    Leaves(index, file, t, {r.first + 1, r.second - 1}, out, depth + 1);
    return;
  }
  // static_cast<T>(x)
  if (IsCast(t[r.first]) && r.first + 1 < r.second && t[r.first + 1].text == "<") {
    const size_t close = Matching(t, r.first + 1, r.second);
    if (close + 1 < r.second && t[close + 1].text == "(" && Matching(t, close + 1, r.second) == r.second - 1) {
      Leaves(index, file, t, {close + 2, r.second - 1}, out, depth + 1);
      return;
    }
  }
  // T(x)
  if (t[r.first].kind == TokenKind::Ident && CastWords().count(t[r.first].text) && r.first + 1 < r.second &&
      t[r.first + 1].text == "(" && Matching(t, r.first + 1, r.second) == r.second - 1) {
    Leaves(index, file, t, {r.first + 2, r.second - 1}, out, depth + 1);
    return;
  }
  // (T)x
  if (t[r.first].text == "(") {
    const size_t close = Matching(t, r.first, r.second);
    // Something must follow the closing bracket and something must stand inside it, and each token
    // inside must be a cast word or const. (UINT)kA passes; (kA) + 1 does not, and goes on to the
    // later cases.
    bool type = close + 1 < r.second && close > r.first + 1;
    for (size_t k = r.first + 1; type && k < close; ++k)
      type = (t[k].kind == TokenKind::Ident && CastWords().count(t[k].text)) || t[k].text == "const";
    if (type) {
      Leaves(index, file, t, {close + 1, r.second}, out, depth + 1);
      return;
    }
  }
  // c ? a : b
  int level = 0;
  // Finds the first ? outside brackets and yields the leaves of both branches; the condition is
  // never evaluated. The scope operator is a token of its own, so a qualified name cannot be
  // mistaken for the colon.
  for (size_t k = r.first; k < r.second; ++k) {
    const std::string_view x = t[k].text;
    if (x == "(" || x == "[" || x == "{") ++level;
    if (x == ")" || x == "]" || x == "}") --level;
    if (level != 0 || x != "?") continue;
    int nested = 0;
    for (size_t c = k + 1; c < r.second; ++c) {
      const std::string_view y = t[c].text;
      if (y == "(" || y == "[" || y == "{") ++level;
      if (y == ")" || y == "]" || y == "}") --level;
      if (level != 0) continue;
      if (y == "?") ++nested;
      // The colon sought is the one not claimed by an inner conditional. In c ? d ? a : b : e the
      // second ? raises nested to 1, the first colon lowers it to 0, and the second colon is the
      // split.
      if (y == ":" && nested-- == 0) {
        Leaves(index, file, t, {k + 1, c}, out, depth + 1);
        Leaves(index, file, t, {c + 1, r.second}, out, depth + 1);
        return;
      }
    }
    break;
  }
  if (r.second - r.first == 1 && t[r.first].kind == TokenKind::Number) {
    // NumberValue gives nothing for a floating literal such as 1.5. The range then falls through
    // to the last case and is reported as computed.
    if (auto v = NumberValue(t[r.first])) {
      out.push_back({true, *v, "", ""});
      return;
    }
  }
  // kTable[i]: every element of the table.
  if (t[r.first].kind == TokenKind::Ident && r.first + 1 < r.second && t[r.first + 1].text == "[" &&
      Matching(t, r.first + 1, r.second) == r.second - 1) {
    if (const CodeIndex::Array* a = index.FindArray(std::string(t[r.first].text), file)) {
      // The subscript is not evaluated, so any element may be the one meant and each becomes a
      // leaf. Resolved leaves carry the table's name as their constant, not the name of the
      // element.
      for (const CodeIndex::Definition& d : a->elements) {
        if (auto v = index.ValueOf(d)) {
          out.push_back({true, *v, std::string(t[r.first].text), ""});
        } else {
          out.push_back({false, 0, d.alias, "no constant " + d.alias});
        }
      }
      return;
    }
  }
  // a + b, a - b of constants.
  for (size_t k = r.second - 1; k > r.first; --k) {
    // Searches from the right, so the last sign outside brackets splits the range and the left
    // part keeps its own order: 10 - 3 + 1 splits at the plus into 7 and 1, giving 8. Splitting at
    // the minus first would give 6. A sign right after other punctuation is not taken as an
    // operator between two values.
    if ((t[k].text != "+" && t[k].text != "-") || t[k - 1].kind == TokenKind::Punct) continue;
    int open = 0;
    for (size_t c = r.first; c < k; ++c) {
      if (t[c].text == "(" || t[c].text == "[") ++open;
      if (t[c].text == ")" || t[c].text == "]") --open;
    }
    if (open != 0) continue;
    std::vector<Leaf> left, right;
    Leaves(index, file, t, {r.first, k}, left, depth + 1);
    Leaves(index, file, t, {k + 1, r.second}, right, depth + 1);
    // Both sides must have exactly one known value. In 1 + (c ? kA : kB) the right side has two
    // leaves, so the sum is reported as computed. A resolved sum keeps the left side's constant
    // name.
    if (left.size() == 1 && right.size() == 1 && left[0].resolved && right[0].resolved) {
      const int64_t v = t[k].text == "+" ? left[0].value + right[0].value : left[0].value - right[0].value;
      out.push_back({true, v, left[0].constant, ""});
    } else {
      out.push_back({false, 0, "", "computed"});
    }
    return;
  }
  std::string name, qualifier;
  if (QualifiedName(t, r, name, qualifier)) {
    if (auto v = index.Resolve(name, qualifier, file)) {
      out.push_back({true, *v, name, ""});
    } else {
      // The name is kept although it has no value: it may be a member or a local variable, and
      // FindHandedIds then looks up what is assigned to it.
      out.push_back({false, 0, name, "no constant " + name});
    }
    return;
  }
  out.push_back({false, 0, "", "computed"});
}

// A definition's value tokens: a number (through casts and brackets), or a name.
void ReadValue(const std::vector<Token>& t, Range r, CodeIndex::Definition& d) {
  // Peels brackets and casts layer by layer until a core is left. Unlike Leaves it records a
  // single definition and does not resolve names. If the core is neither a number nor a name, the
  // definition is left with neither value nor alias, and the caller decides whether to keep it.
  while (r.first < r.second) {
    const Token& x = t[r.first];
    if (x.text == "(" && Matching(t, r.first, r.second) == r.second - 1) {
      r = {r.first + 1, r.second - 1};
    } else if (IsCast(x) && r.first + 1 < r.second && t[r.first + 1].text == "<") {
      const size_t close = Matching(t, r.first + 1, r.second);
      if (close + 1 >= r.second || t[close + 1].text != "(") return;
      r = {close + 2, r.second - 1};
    } else if (x.kind == TokenKind::Ident && CastWords().count(x.text) && r.first + 1 < r.second &&
               t[r.first + 1].text == "(") {
      r = {r.first + 2, r.second - 1};
    } else {
      break;
    }
  }
  if (r.second - r.first == 1 && t[r.first].kind == TokenKind::Number) {
    d.value = NumberValue(t[r.first]);
    const std::string_view n = t[r.first].text;
    if (n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) {
      size_t digits = 0;
      // Counts the digits as written, leading zeros included and suffixes left out: 0x00A1u gives
      // 4, though the value would fit in two digits.
      for (size_t k = 2; k < n.size() && std::isxdigit(static_cast<unsigned char>(n[k])); ++k) ++digits;
      d.hexDigits = static_cast<int>(digits);
    }
    return;
  }
  std::string name, qualifier;
  if (QualifiedName(t, r, name, qualifier)) {
    // Only the name is stored here. ValueOf resolves it on demand, so the file that defines it may
    // be added to the index later than this one.
    d.alias = name;
    d.aliasQualifier = qualifier;
  }
}

// Accepts a k followed by a capital or a digit, and names of two or more characters that start
// with a capital and hold only capitals, digits and underscores. kMax and MAX_PATH pass; kind and
// Width do not, so ordinary variables stay out of the constant tables.
bool IsConstantName(std::string_view n) {
  if (n.size() >= 2 && n[0] == 'k' && (std::isupper(static_cast<unsigned char>(n[1])) || std::isdigit(static_cast<unsigned char>(n[1]))))
    return true;
  if (n.size() < 2 || !std::isupper(static_cast<unsigned char>(n[0]))) return false;
  return std::all_of(n.begin(), n.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

// Splits text into tokens, dropping white space and comments. Token text is a view into s, so the
// text must outlive the tokens. Macros are not expanded. Unterminated comments and literals run to
// the end of the text.
std::vector<Token> Tokenize(std::string_view s, std::vector<std::string>* includes) {
  std::vector<Token> out;
  int line = 1;
  bool lineStart = true;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    // A backslash before a newline joins two lines. It advances the line count but leaves
    // lineStart alone, since the logical line goes on.
    if (c == '\\' && i + 1 < n && s[i + 1] == '\n') {
      i += 2;
      ++line;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) line += s[i++] == '\n';
      // Steps over the closing star and slash; for a comment that is never closed, the minimum
      // stops at the end of the text.
      i = std::min(i + 2, n);
      continue;
    }
    // A # opens a directive only when nothing but white space or comments came before it on the
    // line. Elsewhere it falls through and becomes punctuation.
    if (c == '#' && lineStart) {
      // The logical line, continuations joined; comments inside it are cut.
      const int at = line;
      size_t e = i + 1;
      std::string_view body;
      while (e < n && s[e] != '\n') {
        if (s[e] == '\\' && e + 1 < n && s[e + 1] == '\n') {
          e += 2;
          ++line;
          continue;
        }
        if (s[e] == '/' && e + 1 < n && (s[e + 1] == '/' || s[e + 1] == '*')) break;
        ++e;
      }
      // The slice still holds any backslash and newline pairs. They do no harm in a macro's value,
      // because the nested Tokenize skips them.
      body = s.substr(i + 1, e - i - 1);
      Directive(body, at, out, includes);
      // Past the rest of the line (a comment after the directive).
      while (e < n && s[e] != '\n') {
        if (s[e] == '/' && e + 1 < n && s[e + 1] == '*') {
          // A block comment that begins after the directive may run over several lines. It is
          // skipped whole and its newlines counted, or its remaining lines would be read as code.
          e += 2;
          while (e + 1 < n && !(s[e] == '*' && s[e + 1] == '/')) line += s[e++] == '\n';
          e = std::min(e + 2, n);
          continue;
        }
        if (s[e] == '/' && e + 1 < n && s[e + 1] == '/') {
          while (e < n && s[e] != '\n') ++e;
          break;
        }
        ++e;
      }
      // Stops on the newline rather than past it, so the main loop counts it and sets lineStart
      // again.
      i = e;
      continue;
    }
    lineStart = false;
    // The line is saved before the token is read, because a literal can span lines and move the
    // counter; the token is filed under the line where it starts.
    const int at = line;
    if (IsIdentStart(c)) {
      size_t e = i;
      while (e < n && IsIdentChar(s[e])) ++e;
      const std::string_view word = s.substr(i, e - i);
      const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L" || word == "R" ||
                          word == "u8R" || word == "uR" || word == "UR" || word == "LR";
      if (prefix && e < n && (s[e] == '"' || (s[e] == '\'' && word.find('R') == std::string_view::npos))) {
        // For L"a" or uR"(a)" the word just read is a prefix, and the literal continues from the
        // quote at e. The token's text includes the prefix, which LiteralBytes later reads to tell
        // a raw literal from an escaped one.
        const size_t end = word.back() == 'R' ? RawEnd(s, e, line) : QuotedEnd(s, e, line);
        out.push_back({s[e] == '"' ? TokenKind::String : TokenKind::Char, s.substr(i, end - i), at});
        i = end;
        continue;
      }
      out.push_back({TokenKind::Ident, word, at});
      i = e;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t e = i + 1;
      // Takes in letters, dots and digit separators without checking the number. A sign is part of
      // it only after an exponent letter and outside hex: 1e-5 is one token, but 0x1E+2 is three,
      // since that E is a digit and the plus an operator.
      while (e < n) {
        const char d = s[e];
        if (IsIdentChar(d) || d == '.' || d == '\'') {
          ++e;
        } else if ((d == '+' || d == '-') && (s[e - 1] == 'e' || s[e - 1] == 'E' || s[e - 1] == 'p' || s[e - 1] == 'P') &&
                   !(s.substr(i, 2) == "0x" || s.substr(i, 2) == "0X")) {
          ++e;
        } else {
          break;
        }
      }
      out.push_back({TokenKind::Number, s.substr(i, e - i), at});
      i = e;
      continue;
    }
    if (c == '"' || c == '\'') {
      const size_t end = QuotedEnd(s, i, line);
      out.push_back({c == '"' ? TokenKind::String : TokenKind::Char, s.substr(i, end - i), at});
      i = end;
      continue;
    }
    // Takes the longest operator that matches at i. A character found in neither list becomes a
    // punctuation token of its own, so the loop moves on whatever the input is.
    size_t len = 1;
    for (std::string_view p : kPunct3)
      if (s.substr(i, 3) == p) len = 3;
    if (len == 1)
      for (std::string_view p : kPunct2)
        if (s.substr(i, 2) == p) len = 2;
    out.push_back({TokenKind::Punct, s.substr(i, len), at});
    i += len;
  }
  return out;
}

// Returns the bytes between the quotes with the escapes decoded. A token without a double quote
// gives an empty string. Raw literals are copied as they stand, from the first bracket to the
// last.
std::string LiteralBytes(const Token& literal) {
  const std::string_view t = literal.text;
  const size_t quote = t.find('"');
  if (quote == std::string_view::npos) return {};
  const std::string_view prefix = t.substr(0, quote);
  if (prefix.find('R') != std::string_view::npos) {
    const size_t open = t.find('(', quote);
    const size_t close = t.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    return std::string(t.substr(open + 1, close - open - 1));
  }
  std::string out;
  // Leaves out the closing quote if there is one. The length check keeps a token that is only an
  // opening quote from being read as its own closing quote.
  const size_t end = t.size() > quote + 1 && t.back() == '"' ? t.size() - 1 : t.size();
  for (size_t i = quote + 1; i < end; ++i) {
    if (t[i] != '\\' || i + 1 >= end) {
      out += t[i];
      continue;
    }
    const char e = t[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case 'x': {
        unsigned v = 0;
        size_t k = i + 1;
        // The standard sets no limit on the digits of \x, so it takes every hex digit that follows
        // and keeps the low eight bits. "\x82\xA0" gives two bytes, since the backslash ends the
        // first run. Afterwards i is left on the last digit because the for loop advances it.
        while (k < end && std::isxdigit(static_cast<unsigned char>(t[k]))) {
          v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(t[k])) ? t[k] - '0' : (std::tolower(static_cast<unsigned char>(t[k])) - 'a' + 10));
          ++k;
        }
        out += static_cast<char>(v & 0xFF);
        i = k - 1;
        break;
      }
      case 'u':
      case 'U': {
        const size_t digits = e == 'u' ? 4 : 8;
        char32_t cp = 0;
        for (size_t k = 0; k < digits && i + 1 < end; ++k) {
          const char h = t[++i];
          cp = cp * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(static_cast<unsigned char>(h)) - 'a' + 10));
        }
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          out += static_cast<char>(0xC0 | (cp >> 6));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          out += static_cast<char>(0xE0 | (cp >> 12));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          out += static_cast<char>(0xF0 | (cp >> 18));
          out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          unsigned v = 0;
          size_t k = i;
          // An octal escape takes at most three digits, and the first is already in e, so counting
          // starts at i itself. "\1012" gives octal 101, which is 65 or A, followed by the
          // character 2.
          for (int d = 0; d < 3 && k < end && t[k] >= '0' && t[k] <= '7'; ++d) v = v * 8 + static_cast<unsigned>(t[k++] - '0');
          out += static_cast<char>(v & 0xFF);
          i = k - 1;
        } else {
          out += e;  // \\ \" \' \?
        }
    }
  }
  return out;
}

// Reads an integer literal after removing separators and the u and l suffixes: 0x1'00u becomes
// 0x100, which is 256, and 010 is octal 8. Floating literals, bad digits and values above
// INT64_MAX give nullopt. 0xFFFFFFFF stays 4294967295 and does not become -1.
std::optional<int64_t> NumberValue(const Token& number) {
  std::string digits;
  for (char c : number.text)
    if (c != '\'') digits += c;
  while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' || digits.back() == 'L'))
    digits.pop_back();
  int base = 10;
  size_t start = 0;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    start = 2;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
    base = 2;
    start = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    start = 1;
  }
  if (start >= digits.size()) return digits == "0" ? std::optional<int64_t>(0) : std::nullopt;
  uint64_t v = 0;
  for (size_t i = start; i < digits.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
    // Also turns away floating literals: a dot maps to 99, and the e of 1e5 maps to 14, which is
    // not below base 10.
    if (d >= base) return std::nullopt;
    // Tested before multiplying. With v at most 2^60 - 1, v * 16 + 15 still fits in 64 bits, and
    // 16 is the largest base used, so the next step cannot wrap.
    if (v > (UINT64_MAX >> 4)) return std::nullopt;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  if (v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(v);
}

// ---- The index ------------------------------------------------------------------

size_t CodeIndex::Add(std::string path, std::string_view text) {
  SourceFile f;
  f.path = std::move(path);
  const size_t slash = f.path.rfind('/');
  // Paths are split at forward slashes. For a/b/Foo.cpp the folder is a/b and the stem Foo. Files
  // that share both folder and stem are treated as a header and its source throughout the lookups.
  f.folder = slash == std::string::npos ? "" : f.path.substr(0, slash);
  f.name = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
  f.stem = f.name.substr(0, f.name.rfind('.'));
  // The text is held on the heap because the tokens are views into it. Moving f into m_files, or
  // growing that vector, moves the pointer and not the characters, so the views stay valid.
  f.text = std::make_unique<std::string>(text);
  f.tokens = Tokenize(*f.text, &f.includes);
  m_files.push_back(std::move(f));
  const size_t index = m_files.size() - 1;
  m_byFileName.emplace(m_files[index].name, index);
  m_byStem.emplace(m_files[index].stem, index);
  // Has to come after the push, since Collect reads the tokens through m_files.
  Collect(index);
  return index;
}

// Records three shapes: enumerators, flat tables of constants, and a constant's name followed by =
// and a value. No scope is tracked, so a name may be recorded many times; ResolveDepth sorts that
// out by nearness and by comparing values.
void CodeIndex::Collect(size_t file) {
  const std::vector<Token>& t = m_files[file].tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != TokenKind::Ident) continue;
    if (t[i].text == "enum") {
      // Skips the enum's name and underlying type up to its body. Meeting ; or a bracket first
      // means a forward declaration or a use of the type in a parameter list, which has no
      // enumerators.
      size_t k = i + 1;
      while (k < t.size() && t[k].text != "{" && t[k].text != ";" && t[k].text != "(" && t[k].text != ")") ++k;
      if (k >= t.size() || t[k].text != "{") continue;
      const size_t close = Matching(t, k, t.size());
      // Starting at -1 makes the first plain enumerator 0. For A, B = 5, C the values are 0, 5 and
      // 6.
      std::optional<int64_t> previous = -1;
      std::string alias, aliasQualifier;
      int64_t offset = 0;
      size_t e = k + 1;
      while (e < close) {
        if (t[e].kind != TokenKind::Ident) {
          ++e;
          continue;
        }
        Definition d{std::string(t[e].text), file, t[e].line, std::nullopt, "", "", 0, 0};
        size_t stop = e + 1;
        int depth = 0;
        while (stop < close && !(depth == 0 && t[stop].text == ",")) {
          if (t[stop].text == "(" || t[stop].text == "{" || t[stop].text == "[") ++depth;
          if (t[stop].text == ")" || t[stop].text == "}" || t[stop].text == "]") --depth;
          ++stop;
        }
        if (e + 1 < stop && t[e + 1].text == "=") {
          ReadValue(t, {e + 2, stop}, d);
          // If the value is a name, previous becomes empty and the enumerators that follow count
          // from the alias instead: with B = kBase, C, D they are kBase, kBase + 1 and kBase + 2.
          // If it is an expression ReadValue cannot read, both are empty and the following ones
          // get no value.
          previous = d.value;
          alias = d.alias;
          aliasQualifier = d.aliasQualifier;
          offset = 0;
        } else if (previous) {
          d.value = *previous + 1;
          previous = d.value;
        } else if (!alias.empty()) {
          d.alias = alias;
          d.aliasQualifier = aliasQualifier;
          d.offset = ++offset;
        }
        // Stored even without a value. ResolveDepth then knows that a definition exists at that
        // level and answers nullopt instead of taking a farther constant of the same name.
        m_definitions.emplace(d.name, d);
        e = stop + 1;
      }
      i = close;
      continue;
    }
    if (i + 1 < t.size() && t[i + 1].text == "[" && IsConstantName(t[i].text)) {
      const size_t close = Matching(t, i + 1, t.size());
      size_t open = close + 1;
      if (open < t.size() && t[open].text == "=") ++open;
      // A use such as kTable[i] is not followed by a braced list and is left here; only a
      // definition goes on, with or without the = sign.
      if (open >= t.size() || t[open].text != "{") continue;
      const size_t end = Matching(t, open, t.size());
      Array a{file, {}};
      bool flat = true;
      // Runs up to and including the closing brace, which ends the last element as a comma ends
      // the others.
      for (size_t k = open + 1, start = open + 1; k <= end && flat; ++k) {
        if (k < end && t[k].text != ",") {
          flat = t[k].kind == TokenKind::Number || t[k].kind == TokenKind::Ident || t[k].text == "::";
          continue;
        }
        if (k == start) break;  // a trailing comma
        Definition d{std::string(t[i].text), file, t[start].line, std::nullopt, "", "", 0, 0};
        ReadValue(t, {start, k}, d);
        flat = d.value || !d.alias.empty();
        a.elements.push_back(d);
        start = k + 1;
      }
      // One element that is neither a number nor a name drops the whole table. Leaves then reports
      // a lookup in it as computed instead of listing only part of the values.
      if (flat && !a.elements.empty()) m_arrays.emplace(std::string(t[i].text), std::move(a));
      continue;
    }
    if (i + 1 >= t.size() || t[i + 1].text != "=" || !IsConstantName(t[i].text)) continue;
    // An assignment to a member through . or -> defines no constant.
    if (i > 0 && (t[i - 1].text == "." || t[i - 1].text == "->")) continue;
    size_t stop = i + 2;
    int depth = 0;
    while (stop < t.size()) {
      const std::string_view x = t[stop].text;
      // The value ends at the first of these outside its own brackets. The closing ones matter for
      // constants written as default arguments or inside a braced list.
      if (depth == 0 && (x == "," || x == ";" || x == "}" || x == ")")) break;
      if (x == "(" || x == "{" || x == "[") ++depth;
      if (x == ")" || x == "}" || x == "]") --depth;
      ++stop;
    }
    Definition d{std::string(t[i].text), file, t[i].line, std::nullopt, "", "", 0, 0};
    ReadValue(t, {i + 2, stop}, d);
    // Unlike enumerators, a name whose value is neither a number nor another name is not recorded
    // at all.
    if (d.value || !d.alias.empty()) m_definitions.emplace(d.name, d);
  }
}

// Adds the list as a file and then makes constants from its macro rows, since macros are not
// expanded. PK_COMMAND(Open, 12, x, 3) gives kCmdOpen = 12 and kNumOpen = 3; a PK_ITEM row gives
// only the kCmd constant.
void CodeIndex::AddCommandList(std::string_view text) {
  const size_t file = Add("commands/table/PKCommandList.def", text);
  const std::vector<Token>& t = m_files[file].tokens;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    const bool command = t[i].text == "PK_COMMAND", item = t[i].text == "PK_ITEM";
    if (!(command || item) || t[i + 1].text != "(") continue;
    const std::vector<Range> args = SplitArgs(t, i + 1, nullptr);
    if (args.size() < 2 || args[0].second != args[0].first + 1) continue;
    const std::string name(t[args[0].first].text);
    auto add = [&](const std::string& constant, Range r) {
      // Only a lone number is accepted; anything else in that place adds no constant, while the
      // other constant of the same row may still be added.
      if (r.second != r.first + 1 || t[r.first].kind != TokenKind::Number) return;
      m_definitions.emplace(constant, Definition{constant, file, t[i].line, NumberValue(t[r.first]), "", "", 0, 0});
    };
    add("kCmd" + name, args[1]);
    if (command && args.size() > 3) add("kNum" + name, args[3]);
  }
}

// A number is returned as it is. An alias is resolved from the file where the definition stands,
// not from the file that asked, so it means what it meant there; the enumerator's distance from
// the alias is then added. Passing depth on lets ResolveDepth stop two names defined by each
// other.
std::optional<int64_t> CodeIndex::ValueOf(const Definition& d, int depth) const {
  if (d.value) return d.value;
  if (d.alias.empty()) return std::nullopt;
  auto v = ResolveDepth(d.alias, d.aliasQualifier, d.file, depth + 1);
  if (!v) return std::nullopt;
  return *v + d.offset;
}

std::optional<int64_t> CodeIndex::Resolve(const std::string& name, const std::string& qualifier,
                                          size_t fromFile) const {
  return ResolveDepth(name, qualifier, fromFile, 0);
}

const CodeIndex::Array* CodeIndex::FindArray(const std::string& name, size_t fromFile) const {
  auto [b, e] = m_arrays.equal_range(name);
  const SourceFile& from = m_files[fromFile];
  const Array* found = nullptr;
  int best = -1;
  for (auto it = b; it != e; ++it) {
    const SourceFile& f = m_files[it->second.file];
    // Ranks the table by distance: the same file, its header or source, the same folder, then a
    // file seen through includes. A table beyond those keeps rank -1 and is never chosen, and
    // among equals the first met stays.
    const int rank = it->second.file == fromFile ? 3 : (f.folder == from.folder && f.stem == from.stem) ? 2
                     : f.folder == from.folder ? 1 : Sees(fromFile, it->second.file) ? 0 : -1;
    if (rank > best) {
      best = rank;
      found = &it->second;
    }
  }
  return found;
}

std::optional<int64_t> CodeIndex::ResolveDepth(const std::string& name, const std::string& qualifier,
                                               size_t fromFile, int depth) const {
  if (depth > 8) return std::nullopt;
  auto [b, e] = m_definitions.equal_range(name);
  if (b == e) return std::nullopt;
  const SourceFile& from = m_files[fromFile];
  // Gathers the direct includes of the file and of its header or source, because a .cpp often
  // reaches its constants through its own header's includes. Deeper includes are not followed
  // here, unlike in Sees.
  std::set<std::string> included(from.includes.begin(), from.includes.end());
  for (auto [p, q] = m_byStem.equal_range(from.stem); p != q; ++p) {
    const SourceFile& f = m_files[p->second];
    if (&f != &from && f.folder == from.folder) included.insert(f.includes.begin(), f.includes.end());
  }
  auto partner = [&](const SourceFile& f) { return f.folder == from.folder && f.stem == from.stem; };
  // Ordered from nearest to farthest: own file, header or source, a file whose stem is the
  // qualifier, direct includes, same folder, then the whole index. A kWidth in the asking file
  // therefore hides a kWidth in an included header.
  const std::function<bool(const Definition&)> levels[] = {
      [&](const Definition& d) { return d.file == fromFile; },
      [&](const Definition& d) { return partner(m_files[d.file]); },
      [&](const Definition& d) { return !qualifier.empty() && m_files[d.file].stem == qualifier; },
      [&](const Definition& d) { return included.count(m_files[d.file].name) != 0; },
      [&](const Definition& d) { return m_files[d.file].folder == from.folder; },
      [&](const Definition&) { return true; },
  };
  for (const auto& level : levels) {
    // The values form a set, so the same number defined twice at one level is no conflict. Two
    // different numbers, or one definition that cannot be valued, stop the search; farther levels
    // are not consulted.
    std::set<int64_t> values;
    bool any = false, unknown = false;
    for (auto it = b; it != e; ++it) {
      if (!level(it->second)) continue;
      any = true;
      if (auto v = ValueOf(it->second, depth)) values.insert(*v);
      else unknown = true;
    }
    if (!any) continue;
    if (values.size() == 1 && !unknown) return *values.begin();
    return std::nullopt;  // the nearest definitions disagree or are not numbers
  }
  return std::nullopt;
}

// ---- Calls ------------------------------------------------------------------------

namespace {

// The range without brackets and casts around it.
Range Unwrapped(const std::vector<Token>& t, Range r) {
  // At most eight layers are peeled. Each pair of brackets must end exactly at the range's end
  // before it is removed, so UINT(a) + b is returned unchanged.
  for (int guard = 0; guard < 8 && r.first < r.second; ++guard) {
    if (t[r.first].text == "(" && Matching(t, r.first, r.second) == r.second - 1) {
      r = {r.first + 1, r.second - 1};
    } else if (IsCast(t[r.first]) && r.first + 1 < r.second && t[r.first + 1].text == "<") {
      const size_t close = Matching(t, r.first + 1, r.second);
      if (close + 1 >= r.second || t[close + 1].text != "(" || Matching(t, close + 1, r.second) != r.second - 1) break;
      r = {close + 2, r.second - 1};
    } else if (t[r.first].kind == TokenKind::Ident && CastWords().count(t[r.first].text) && r.first + 1 < r.second &&
               t[r.first + 1].text == "(" && Matching(t, r.first + 1, r.second) == r.second - 1) {
      r = {r.first + 2, r.second - 1};
    } else if (t[r.first].text == "(") {
      const size_t close = Matching(t, r.first, r.second);
      bool type = close + 1 < r.second && close > r.first + 1;
      for (size_t k = r.first + 1; type && k < close; ++k)
        type = (t[k].kind == TokenKind::Ident && CastWords().count(t[k].text)) || t[k].text == "const";
      if (!type) break;
      r = {close + 1, r.second};
    } else {
      break;
    }
  }
  return r;
}

// The one name the range is, through brackets and casts ("" when it is more).
std::string_view BareName(const std::vector<Token>& t, Range r) {
  r = Unwrapped(t, r);
  return r.second == r.first + 1 && t[r.first].kind == TokenKind::Ident ? t[r.first].text : std::string_view();
}

// A call of a loader-named function at token i: the "(" of its arguments, 0 when the
// name stands in a declaration or is no call. member: after "." or "->".
size_t CallOpen(const std::vector<Token>& t, size_t i, bool& member) {
  // Recognises a plain or member call, a variable built from the type, and a make_unique form.
  // Zero can stand for no call because the opening bracket comes after the name and so is never
  // token 0.
  member = i > 0 && (t[i - 1].text == "." || t[i - 1].text == "->");
  if (i + 1 >= t.size()) return 0;
  // A name reached through . or -> cannot be a declaration, so the test on what comes before it
  // applies only to unqualified or ::-qualified names.
  if (t[i + 1].text == "(") return !member && InDeclaration(t, i) ? 0 : i + 1;
  if (t[i + 1].kind == TokenKind::Ident && i + 2 < t.size() && (t[i + 2].text == "(" || t[i + 2].text == "{"))
    return i + 2;  // Type name(arguments)
  if (t[i + 1].text == ">" && i + 2 < t.size() && t[i + 2].text == "(" && i > 0 && t[i - 1].text == "<")
    return i + 2;  // make_unique<Type>(arguments)
  return 0;
}

// Decides whether a call by that name means this loader: first by the form of access and the
// number of arguments, then by whether the calling file can see a file that defines it. A loader
// without scopes applies everywhere.
bool Applies(const CodeIndex& index, const Loader& l, size_t file, bool member, size_t argCount) {
  if ((l.access == Access::Member && !member) || (l.access == Access::Plain && member)) return false;
  if (static_cast<int>(argCount) < l.minArgs || static_cast<int>(argCount) > l.maxArgs) return false;
  // Callers index args with idArg right after this function agrees, and rely on this test to keep
  // that in range.
  if (l.idArg >= static_cast<int>(argCount)) return false;
  if (l.scopes.empty()) return true;
  const SourceFile& f = index.Files()[file];
  auto nearby = [&](size_t other) {
    const SourceFile& o = index.Files()[other];
    return o.folder == f.folder && o.stem == f.stem;
  };
  // An unqualified call in a file that has a function of the name means that one.
  if (!member && index.DefinesNearby(file, l.name))
    return std::any_of(l.scopes.begin(), l.scopes.end(), nearby);
  for (size_t scope : l.scopes)
    if (index.Sees(file, scope)) return true;
  return false;
}

// The resolved values assigned to `name` ("name = kX;", "name(kX)" among a
// constructor's initialisers) in the file and its header or source.
void AssignedValues(const CodeIndex& index, size_t file, const std::string& name, std::vector<Leaf>& out) {
  const SourceFile& from = index.Files()[file];
  for (size_t f = 0; f < index.Files().size(); ++f) {
    const SourceFile& other = index.Files()[f];
    if (other.folder != from.folder || other.stem != from.stem) continue;
    const std::vector<Token>& t = other.tokens;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (t[i].kind != TokenKind::Ident || t[i].text != name) continue;
      // Skips members reached through another expression, and a name right after an identifier, as
      // in UINT id = kA.
      if (i > 0 && (t[i - 1].text == "." || t[i - 1].text == "->" || t[i - 1].kind == TokenKind::Ident)) continue;
      size_t b = 0, e = 0;
      if (t[i + 1].text == "=") {
        b = i + 2;
        e = b;
        int depth = 0;
        while (e < t.size() && !(depth == 0 && (t[e].text == ";" || t[e].text == "," || t[e].text == ")"))) {
          if (t[e].text == "(" || t[e].text == "[" || t[e].text == "{") ++depth;
          if (t[e].text == ")" || t[e].text == "]" || t[e].text == "}") --depth;
          ++e;
        }
      } else if (t[i + 1].text == "(" && i > 0 && (t[i - 1].text == ":" || t[i - 1].text == ",")) {
        b = i + 2;
        e = Matching(t, i + 1, t.size());
      } else {
        continue;
      }
      std::vector<Leaf> values;
      // Evaluated from the file where the assignment stands, so a constant used in a header is
      // looked up from that header. Only known values are handed on.
      Leaves(index, f, t, {b, e}, values);
      for (const Leaf& v : values)
        if (v.resolved) out.push_back(v);
    }
  }
}

}  // namespace

// Whether code in one file can see what another defines: always within a folder, otherwise through
// includes. The set of names reached is worked out once for each asking file and kept, so later
// files or includes do not change it.
bool CodeIndex::Sees(size_t from, size_t defined) const {
  const SourceFile& d = m_files[defined];
  const SourceFile& f = m_files[from];
  if (d.folder == f.folder) return true;
  auto found = m_closures.find(from);
  if (found == m_closures.end()) {
    std::set<std::string> names;
    std::vector<std::string> level(f.includes.begin(), f.includes.end());
    for (auto [p, q] = m_byStem.equal_range(f.stem); p != q; ++p)
      if (m_files[p->second].folder == f.folder)
        level.insert(level.end(), m_files[p->second].includes.begin(), m_files[p->second].includes.end());
    // Goes three include steps deep, starting from the includes of the file and its header or
    // source. Names already in the set are not expanded again, which also ends include cycles.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
      std::vector<std::string> next;
      for (const std::string& name : level) {
        if (!names.insert(name).second) continue;
        for (auto [p, q] = m_byFileName.equal_range(name); p != q; ++p)
          next.insert(next.end(), m_files[p->second].includes.begin(), m_files[p->second].includes.end());
      }
      level = std::move(next);
    }
    found = m_closures.emplace(from, std::move(names)).first;
  }
  if (found->second.count(d.name)) return true;
  // A definition in Foo.cpp counts as seen by whoever includes Foo.h, since callers include the
  // header and never the source.
  return found->second.count(d.stem + ".h") != 0;
}

namespace {
std::vector<FunctionDefinition> ReadFunctions(const CodeIndex& index);
}

const std::vector<FunctionDefinition>& CodeIndex::Functions() const {
  // The list is read on the first call and kept. Add does not reset the flag, so files added
  // afterwards are not in it. DefinesNearby calls this function only to have m_nearby filled.
  if (!m_functionsMade) {
    m_functions = ReadFunctions(*this);
    for (const FunctionDefinition& d : m_functions) {
      const SourceFile& f = m_files[d.file];
      m_nearby.insert({f.folder + "/" + f.stem, d.name});
    }
    m_functionsMade = true;
  }
  return m_functions;
}

bool CodeIndex::DefinesNearby(size_t file, const std::string& name) const {
  Functions();
  const SourceFile& f = m_files[file];
  return m_nearby.count({f.folder + "/" + f.stem, name}) != 0;
}

std::vector<FunctionDefinition> FunctionDefinitions(const CodeIndex& index) { return index.Functions(); }

namespace {
std::vector<FunctionDefinition> ReadFunctions(const CodeIndex& index) {
  static const std::set<std::string_view> kNotNames = {"if", "while", "for", "switch", "return", "catch", "sizeof",
                                                       "decltype", "alignas", "static_assert", "defined"};
  static const std::set<std::string_view> kAfter = {"const", "override", "final", "noexcept", "mutable", "volatile",
                                                    "&", "&&"};
  std::vector<FunctionDefinition> out;
  for (size_t f = 0; f < index.Files().size(); ++f) {
    const std::vector<Token>& t = index.Files()[f].tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      // A function is recognised by shape alone: a name, a bracketed list in which each entry
      // looks like a parameter, and then a body, a ; or an =. One argument that does not look like
      // a parameter makes the whole thing a call, and it is passed over.
      if (t[i].kind != TokenKind::Ident || t[i + 1].text != "(" || kNotNames.count(t[i].text)) continue;
      size_t close = 0;
      const std::vector<Range> args = SplitArgs(t, i + 1, &close);
      bool params = true;
      for (const Range& a : args)
        params = params && (LooksLikeParameter(t, a) || (a.second == a.first + 1 && t[a.first].text == "void"));
      if (!params || close >= t.size()) continue;
      size_t k = close + 1;
      while (k < t.size() && kAfter.count(t[k].text)) ++k;
      // Zero can mean no initialisers, since a colon here always comes after the name and its
      // brackets.
      const size_t initialisers = k < t.size() && t[k].text == ":" ? k : 0;
      if (initialisers) {
        // A constructor's initialisers, name(...) or name{...} apart by commas, then the body.
        ++k;
        while (k < t.size()) {
          while (k < t.size() && (t[k].kind == TokenKind::Ident || t[k].text == "::")) ++k;
          if (k < t.size() && t[k].text == "<") k = Matching(t, k, t.size()) + 1;
          if (k >= t.size() || (t[k].text != "(" && t[k].text != "{")) break;
          k = Matching(t, k, t.size()) + 1;
          if (k < t.size() && t[k].text == ",") {
            ++k;
            continue;
          }
          break;
        }
      }
      // An = covers pure virtual, defaulted and deleted functions, which have no body to read.
      const bool declaration = k < t.size() && (t[k].text == ";" || t[k].text == "=");
      if (k >= t.size() || (t[k].text != "{" && !declaration)) continue;
      FunctionDefinition d;
      d.name = std::string(t[i].text);
      if (i >= 2 && t[i - 1].text == "::" && t[i - 2].kind == TokenKind::Ident) d.qualifier = std::string(t[i - 2].text);
      // Walks back to the start of the statement to look for virtual. The colon ends the walk at
      // an access label such as public:.
      for (size_t b = i; b > 0; --b) {
        const std::string_view x = t[b - 1].text;
        if (x == ";" || x == "{" || x == "}" || x == ":") break;
        if (x == "virtual") d.isVirtual = true;
      }
      d.file = f;
      d.line = t[i].line;
      d.required = 0;
      for (const Range& a : args) {
        if (a.second == a.first + 1 && t[a.first].text == "void") continue;
        std::string_view name;
        bool defaulted = false;
        // The parameter's name is the last identifier before any default: const char* text = kNone
        // gives text. Parameters with a default are not counted in required, which becomes the
        // smallest argument count of a call.
        for (size_t p = a.first; p < a.second; ++p) {
          if (t[p].text == "=") {
            defaulted = true;
            break;
          }
          if (t[p].kind == TokenKind::Ident) name = t[p].text;
        }
        d.params.emplace_back(name);
        if (!defaulted) ++d.required;
      }
      // A constructor's body starts with its initialisers, which call too.
      d.bodyBegin = declaration || !initialisers ? k : initialisers;
      // For a declaration both ends are the same index, and DeriveLoaders relies on that to tell
      // it from a definition with a body.
      d.bodyEnd = declaration ? k : Matching(t, k, t.size()) + 1;
      out.push_back(std::move(d));
    }
  }
  return out;
}
}  // namespace

// Grows the list until a round adds nothing. If Load is a seed and Show(UINT alertId) calls
// Load(alertId), Show becomes a loader with that parameter as its id, and the next round finds the
// functions that pass their own parameter to Show.
std::vector<Loader> DeriveLoaders(const CodeIndex& index, std::vector<Loader> seeds, const OwnModuleOf& own) {
  std::vector<Loader> loaders = std::move(seeds);
  std::set<std::string> seedNames;
  for (const Loader& l : loaders) seedNames.insert(l.name);
  const std::vector<FunctionDefinition>& definitions = index.Functions();
  std::multimap<std::string_view, size_t> definitionsByName;
  for (size_t di = 0; di < definitions.size(); ++di) definitionsByName.emplace(definitions[di].name, di);
  // (definition, parameter, rule, module, module argument): a function that tries
  // several loaders in turn is a loader of each.
  std::set<std::tuple<size_t, size_t, int, std::string, int>> derived;
  for (bool changed = true; changed;) {
    changed = false;
    // Names copied: the loaders grow (and move) below.
    std::multimap<std::string, size_t, std::less<>> byName;
    // Positions are stored rather than pointers, since push_back may move the vector. Loaders
    // found in this round are not in the map until the next one.
    for (size_t l = 0; l < loaders.size(); ++l) byName.emplace(loaders[l].name, l);
    for (size_t di = 0; di < definitions.size(); ++di) {
      const FunctionDefinition& d = definitions[di];
      // A function that shares a seed's name is never derived, so the seed's own rule for it
      // stands. Declarations have no body to search.
      if (seedNames.count(d.name) || d.bodyBegin == d.bodyEnd) continue;
      const std::vector<Token>& t = index.Files()[d.file].tokens;
      for (size_t i = d.bodyBegin; i < d.bodyEnd && i + 1 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Ident) continue;
        auto [b, e] = byName.equal_range(t[i].text);
        if (b == e) continue;
        bool member = false;
        const size_t open = CallOpen(t, i, member);
        if (!open) continue;
        const std::vector<Range> args = SplitArgs(t, open, nullptr);
        std::vector<size_t> matching;
        for (auto it = b; it != e; ++it)
          if (Applies(index, loaders[it->second], d.file, member, args.size())) matching.push_back(it->second);
        for (size_t li : matching) {
          const Loader called = loaders[li];  // copied: the vector grows below
          const std::string_view bare = BareName(t, args[static_cast<size_t>(called.idArg)]);
          if (bare.empty()) continue;
          const auto p = std::find(d.params.begin(), d.params.end(), bare);
          // The id must be one of the function's own parameters, bare or inside casts and
          // brackets. A constant passed here is no reason to make the function a loader;
          // FindHandedIds reports that call itself.
          if (p == d.params.end()) continue;
          const size_t param = static_cast<size_t>(p - d.params.begin());
          Loader n;
          n.name = d.name;
          n.idArg = static_cast<int>(param);
          // Defaults are written in the declaration: the fewest required of them all.
          n.minArgs = static_cast<int>(d.required);
          for (auto [o, oe] = definitionsByName.equal_range(d.name); o != oe; ++o)
            if (definitions[o->second].params.size() == d.params.size())
              n.minArgs = std::min(n.minArgs, static_cast<int>(definitions[o->second].required));
          n.maxArgs = static_cast<int>(d.params.size());
          // Ties the new loader to the file that defines it, so a function of the same name
          // elsewhere is not mistaken for it.
          n.scopes.push_back(d.file);
          // A method reached through a virtual declaration of an interface: its callers
          // see that declaration.
          if (!d.qualifier.empty())
            for (auto [o, oe] = definitionsByName.equal_range(d.name); o != oe; ++o)
              if (const FunctionDefinition& other = definitions[o->second];
                  other.file != d.file && other.isVirtual && other.bodyBegin == other.bodyEnd &&
                  other.params.size() == d.params.size() && other.params[param] == d.params[param])
                n.scopes.push_back(other.file);
          n.from = index.Files()[d.file].path + ":" + std::to_string(d.line);
          n.rule = called.rule;
          n.module = called.module;
          n.alertNumber = called.alertNumber;
          // The module of the called loader depends on one of its arguments, so that argument is
          // traced too. A parameter of this function keeps the rule with its new position, a
          // readable expression fixes the module, and one that cannot be read falls back to the
          // file's own module under the Loose rule.
          if (called.rule == Rule::ModuleArg) {
            // The call leaves the optional module argument out.
            if (called.moduleArg < 0 || called.moduleArg >= static_cast<int>(args.size())) {
              n.rule = Rule::Instance;
            } else {
              const Range m = args[static_cast<size_t>(called.moduleArg)];
              // A module that is a parameter, maybe with a fallback ("module ? module : ...").
              std::string_view first = BareName(t, m);
              if (first.empty() && m.first < m.second && t[m.first].kind == TokenKind::Ident) first = t[m.first].text;
              const auto q = std::find(d.params.begin(), d.params.end(), first);
              if (!first.empty() && q != d.params.end()) {
                n.moduleArg = static_cast<int>(q - d.params.begin());
              } else {
                // ReadModuleArgument takes a HandedId, so one is filled with just the argument's
                // tokens.
                HandedId call;
                call.hasModuleArgument = true;
                call.moduleArgument.assign(t.begin() + static_cast<std::ptrdiff_t>(m.first),
                                           t.begin() + static_cast<std::ptrdiff_t>(m.second));
                const ModuleExpression x = ReadModuleArgument(index, call);
                if (!x.module.empty()) {
                  n.rule = Rule::Fixed;
                  n.module = x.module;
                } else if (x.own) {
                  n.rule = Rule::Fixed;
                  n.module = own(index.Files()[d.file].path);
                } else if (x.instance) {
                  n.rule = Rule::Instance;
                } else {
                  n.rule = Rule::Loose;
                  n.module = own(index.Files()[d.file].path);
                }
              }
            }
          }
          // A combination already recorded is dropped. This ends the loop even when functions call
          // each other, since definitions, parameters and modules are limited in number.
          if (!derived.insert({di, param, static_cast<int>(n.rule), n.module, n.moduleArg}).second) continue;
          loaders.push_back(std::move(n));
          changed = true;
        }
      }
    }
  }
  return loaders;
}

// Gives one entry for each value an id argument can take, so a conditional yields two for the same
// call. Each entry points into the loaders vector, which must therefore outlive the result and not
// be changed meanwhile.
std::vector<HandedId> FindHandedIds(const CodeIndex& index, const std::vector<Loader>& loaders) {
  std::multimap<std::string_view, const Loader*> byName;
  for (const Loader& l : loaders) byName.emplace(l.name, &l);
  std::vector<HandedId> out;
  for (size_t f = 0; f < index.Files().size(); ++f) {
    const std::vector<Token>& t = index.Files()[f].tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != TokenKind::Ident) continue;
      auto [b, e] = byName.equal_range(t[i].text);
      if (b == e) continue;
      bool member = false;
      const size_t open = CallOpen(t, i, member);
      if (!open) continue;
      const std::vector<Range> args = SplitArgs(t, open, nullptr);
      for (auto it = b; it != e; ++it) {
        const Loader& l = *it->second;
        if (!Applies(index, l, f, member, args.size())) continue;
        const Range r = args[static_cast<size_t>(l.idArg)];
        // The name stands in a declaration of the function, not in a call.
        if (LooksLikeParameter(t, r)) continue;
        std::vector<Leaf> leaves;
        Leaves(index, f, t, r, leaves);
        // A name the call hands on that is no constant (a member, a local): the
        // values assigned to it in the file and its header or source.
        std::vector<Leaf> assigned;
        // Followed only when the name is the entire argument; a name inside a conditional or a sum
        // is left unresolved. The unresolved leaf stays in the list, so such a call yields one
        // entry for the name plus one for each value found.
        for (const Leaf& leaf : leaves)
          if (!leaf.resolved && !leaf.constant.empty() && BareName(t, r) == leaf.constant)
            AssignedValues(index, f, leaf.constant, assigned);
        leaves.insert(leaves.end(), assigned.begin(), assigned.end());
        for (const Leaf& leaf : leaves) {
          HandedId h;
          h.loader = &l;
          h.file = f;
          h.line = t[i].line;
          h.expression = Join(t, r);
          h.resolved = leaf.resolved;
          h.value = leaf.value;
          h.constant = leaf.constant;
          if (l.moduleArg >= 0 && l.moduleArg < static_cast<int>(args.size())) {
            h.hasModuleArgument = true;
            const Range m = args[static_cast<size_t>(l.moduleArg)];
            h.moduleArgument.assign(t.begin() + static_cast<std::ptrdiff_t>(m.first),
                                    t.begin() + static_cast<std::ptrdiff_t>(m.second));
          }
          out.push_back(std::move(h));
        }
      }
    }
  }
  return out;
}

// Returns the arguments of each use of a macro in the file with exactly this path, as text written
// by Join. An unknown path gives no rows.
std::vector<std::vector<std::string>> MacroRows(const CodeIndex& index, const std::string& path, std::string_view macro) {
  std::vector<std::vector<std::string>> rows;
  for (const SourceFile& f : index.Files()) {
    if (f.path != path) continue;
    const std::vector<Token>& t = f.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].text != macro || t[i + 1].text != "(") continue;
      std::vector<std::string> row;
      for (const Range& r : SplitArgs(t, i + 1, nullptr)) row.push_back(Join(t, r));
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// Works on words alone, without resolving anything. A name starting with pk_resources_ wins
// wherever it stands, so it is searched for first over the whole expression; after that the first
// telling word from the left decides. If nothing fits, no field is set, and DeriveLoaders treats
// that as Loose.
ModuleExpression ReadModuleArgument(const CodeIndex&, const HandedId& id) {
  ModuleExpression m;
  if (!id.hasModuleArgument) {
    m.instance = true;
    return m;
  }
  const std::vector<Token>& t = id.moduleArgument;
  for (const Token& x : t) {
    if (x.kind != TokenKind::Ident) continue;
    if (x.text.substr(0, 13) == "pk_resources_") {
      m.module = std::string(x.text.substr(13));
      return m;
    }
  }
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string_view x = t[k].text;
    if (t[k].kind != TokenKind::Ident) continue;
    if (x == "kxwGetInstanceHandle" || x == "nullptr" || x == "NULL") {
      m.instance = true;
      return m;
    }
    const bool call = k + 1 < t.size() && t[k + 1].text == "(";
    // More than eight characters means something stands between pk and Module. Only the ending is
    // cut, so pkFooModule() gives pkFoo, whereas pk_resources_foo gives foo without its prefix.
    if (call && x.size() > 8 && x.substr(0, 2) == "pk" && x.substr(x.size() - 6) == "Module") {
      m.module = std::string(x.substr(0, x.size() - 6));
      return m;
    }
    // Reached only by calls that do not match the pk...Module form, such as a helper named
    // ResourcesHandle().
    if (call && (x.find("Module") != std::string_view::npos || x.find("Resources") != std::string_view::npos)) {
      m.own = true;
      return m;
    }
  }
  if (t.size() == 1 && t[0].kind == TokenKind::Number && t[0].text == "0") m.instance = true;
  return m;
}

std::map<std::string, std::pair<std::string, int>> FunctionsTakingStringIds(const CodeIndex& index) {
  // void and int are here because they stand before a bracket in a function type such as
  // std::function<void(int textId)>, where they are no function's name.
  static const std::set<std::string_view> kNotNames = {"void", "int", "if", "while", "for", "switch", "return",
                                                       "sizeof", "decltype", "function"};
  static const char* const kKinds[] = {"string", "text", "title", "hint", "name", "message",
                                       "caption", "alert", "tip", "label", "question"};
  auto isIdName = [](std::string_view p) {
    // The name must end in Id, and what comes before it must end in one of the kinds, compared in
    // lower case. alertTextId passes through text; windowId does not.
    if (p.size() < 3 || p.substr(p.size() - 2) != "Id") return false;
    std::string lower;
    for (char c : p.substr(0, p.size() - 2)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* k : kKinds) {
      const std::string_view kind(k);
      if (lower.size() >= kind.size() && lower.compare(lower.size() - kind.size(), kind.size(), kind) == 0) return true;
    }
    return false;
  };
  std::map<std::string, std::pair<std::string, int>> out;
  for (const SourceFile& f : index.Files()) {
    const std::vector<Token>& t = f.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != TokenKind::Ident || t[i + 1].text != "(" || kNotNames.count(t[i].text)) continue;
      const std::vector<Range> args = SplitArgs(t, i + 1, nullptr);
      for (size_t a = 0; a < args.size(); ++a) {
        if (!LooksLikeParameter(t, args[a])) continue;
        // The parameter's name: the last name before a default.
        std::string_view name;
        for (size_t k = args[a].first; k < args[a].second && t[k].text != "="; ++k)
          if (t[k].kind == TokenKind::Ident) name = t[k].text;
        // Only the first match for a function name is kept, with the file's path and the
        // parameter's position. Later overloads or further id parameters do not replace it.
        if (isIdName(name)) out.emplace(std::string(t[i].text), std::make_pair(f.path, static_cast<int>(a)));
      }
    }
  }
  return out;
}

namespace {
// A literal's text: "\x" escapes give the program's code page; otherwise the source's UTF-8.
std::string LiteralText(const Token& literal) {
  // The choice is made for the token as a whole: one \x escape anywhere has all its bytes
  // converted from the code page.
  const std::string bytes = LiteralBytes(literal);
  return literal.text.find("\\x") != std::string_view::npos ? pkAnsiToUtf8(bytes) : bytes;
}
}  // namespace

// Uses the same matching as FindHandedIds, but here idArg marks the argument that takes text. Each
// string token within it is reported on its own, including both sides of a conditional and
// literals inside nested calls.
std::vector<KanaLiteral> LiteralsHandedTo(const CodeIndex& index, const std::vector<Loader>& sinks) {
  std::vector<KanaLiteral> out;
  std::multimap<std::string_view, const Loader*> byName;
  for (const Loader& l : sinks) byName.emplace(l.name, &l);
  for (size_t f = 0; f < index.Files().size(); ++f) {
    const std::vector<Token>& t = index.Files()[f].tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != TokenKind::Ident) continue;
      auto [b, e] = byName.equal_range(t[i].text);
      if (b == e) continue;
      bool member = false;
      const size_t open = CallOpen(t, i, member);
      if (!open) continue;
      const std::vector<Range> args = SplitArgs(t, open, nullptr);
      for (auto it = b; it != e; ++it) {
        if (!Applies(index, *it->second, f, member, args.size())) continue;
        const Range r = args[static_cast<size_t>(it->second->idArg)];
        for (size_t k = r.first; k < r.second; ++k)
          if (t[k].kind == TokenKind::String) out.push_back({f, t[k].line, LiteralText(t[k])});
      }
    }
  }
  return out;
}

// Reports the string literals in which KanaIn finds something, wherever they stand in the indexed
// files, apart from those in debug output.
std::vector<KanaLiteral> KanaLiterals(const CodeIndex& index) {
  std::vector<KanaLiteral> out;
  for (size_t f = 0; f < index.Files().size(); ++f) {
    const std::vector<Token>& t = index.Files()[f].tokens;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind != TokenKind::String) continue;
      const std::string text = LiteralText(t[i]);
      if (KanaIn(text).empty()) continue;
      // Widens from the literal to the statement around it, bounded by semicolons and braces. A
      // semicolon inside a string does not end it, because that token's text includes its quotes.
      size_t b = i, e = i;
      while (b > 0 && t[b - 1].text != ";" && t[b - 1].text != "{" && t[b - 1].text != "}") --b;
      while (e + 1 < t.size() && t[e].text != ";" && t[e].text != "{" && t[e].text != "}") ++e;
      // A statement that names stderr or OutputDebugStringA writes for developers, so its literals
      // are left out, as in fprintf(stderr, ...).
      bool debug = false;
      for (size_t k = b; k <= e && !debug; ++k)
        debug = t[k].kind == TokenKind::Ident && (t[k].text == "stderr" || t[k].text == "OutputDebugStringA");
      if (!debug) out.push_back({f, t[i].line, text});
    }
  }
  return out;
}

}  // namespace census
