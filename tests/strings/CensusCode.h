// The census's reading of the program's code: its sources as tokens, the named
// integer constants they define (constexpr and static constants, enumerators, object
// macros, the command table's kCmd<name> and kNum<name>), and the calls that hand a
// string id to a loader, resolved to numbers. It reads the sources the way a
// person skims them, not as a compiler: what it cannot resolve it reports as such.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace census {

enum class TokenKind : uint8_t { Ident, Number, String, Char, Punct };

struct Token {
  TokenKind kind;
  std::string_view text;  // into the source (a literal keeps its quotes and escapes as written)
  int line;
};

// C++ source as tokens that point into `source`: comments are dropped; of the
// preprocessor lines, quoted includes go to `includes` (their file names) and an
// object-like #define NAME VALUE comes out as the tokens "NAME = VALUE ;"; the
// others are dropped.
std::vector<Token> Tokenize(std::string_view source, std::vector<std::string>* includes = nullptr);

// The bytes of a string literal token (escapes applied, prefixes u8/L/R handled;
// adjacent literals are separate tokens).
std::string LiteralBytes(const Token& literal);

// The value of an integer literal token ("0x820000DDu", "1103", "0b101"), or none.
std::optional<int64_t> NumberValue(const Token& number);

struct SourceFile {
  std::string path;    // relative to the source root, '/' separated
  std::string folder;  // path's folder ("" at the root)
  std::string name;    // file name
  std::string stem;    // file name without its extension
  std::unique_ptr<std::string> text;  // what the tokens point into
  std::vector<Token> tokens;
  std::vector<std::string> includes;  // file names of the quoted includes
};

// A function's definition or declaration: its name, parameters' names and body.
struct FunctionDefinition {
  std::string name;
  std::string qualifier;   // the class of "PKFoo::Name" ("" for a plain name)
  bool isVirtual = false;  // declared virtual
  size_t file;
  int line;
  std::vector<std::string> params;
  size_t required;  // parameters without a default
  size_t bodyBegin, bodyEnd;  // tokens of the body, braces included (equal: a declaration)
};

// The named integer constants of a set of sources, resolved the way a reader of
// one file would: its own definitions first, then its header's (same folder and
// stem), those of a file named after the qualifier ("PKToolOptionPalette::kX"), of
// the files it includes, of its folder, and last of the whole tree when every
// definition agrees.
class CodeIndex {
 public:
  size_t Add(std::string path, std::string_view text);
  // The command list: kCmd<name> is a row's menu id, kNum<name> its number.
  void AddCommandList(std::string_view text);
  const std::vector<SourceFile>& Files() const { return m_files; }
  // Whether code in file `from` sees what file `defined` declares: the same folder,
  // or `defined` (or the header of the same stem beside it) among the files `from`
  // or its header include, three levels deep.
  bool Sees(size_t from, size_t defined) const;
  // Every function definition and declaration (made on first use).
  const std::vector<FunctionDefinition>& Functions() const;
  // Whether the file, or its header or source of the same stem, defines or declares
  // a function of the name (an unqualified call there means that one).
  bool DefinesNearby(size_t file, const std::string& name) const;
  std::optional<int64_t> Resolve(const std::string& name, const std::string& qualifier, size_t fromFile) const;

  struct Definition {
    std::string name;
    size_t file;
    int line;
    std::optional<int64_t> value;  // a number, or through an alias
    std::string alias, aliasQualifier;
    int64_t offset = 0;      // an enumerator after an alias
    int hexDigits = 0;       // the digits of a hexadecimal value as written (0: not one)
  };
  const std::multimap<std::string, Definition>& Definitions() const { return m_definitions; }

  // A flat array of numbers and constants ("kModeHints[4] = {5803, kHintB}"): its elements.
  struct Array {
    size_t file;
    std::vector<Definition> elements;  // each a number or an alias, as a definition
  };
  // The array of the name nearest to the file (its own, its header's, its folder's).
  const Array* FindArray(const std::string& name, size_t fromFile) const;
  std::optional<int64_t> ValueOf(const Definition& d) const { return ValueOf(d, 0); }

 private:
  void Collect(size_t file);
  std::optional<int64_t> ValueOf(const Definition& d, int depth) const;
  std::optional<int64_t> ResolveDepth(const std::string& name, const std::string& qualifier, size_t fromFile,
                                      int depth) const;

  std::vector<SourceFile> m_files;
  std::multimap<std::string, Definition> m_definitions;
  std::multimap<std::string, Array> m_arrays;
  std::multimap<std::string, size_t> m_byFileName;  // "PKFoo.h" -> files
  std::multimap<std::string, size_t> m_byStem;      // "PKFoo" -> files
  mutable std::map<size_t, std::set<std::string>> m_closures;  // file -> names it includes
  mutable std::vector<FunctionDefinition> m_functions;
  mutable std::set<std::pair<std::string, std::string>> m_nearby;  // (folder/stem, function name)
  mutable bool m_functionsMade = false;
};

// ---- Calls that hand over a string id -----------------------------------------

// Where a loader reads its text from.
enum class Rule : uint8_t {
  Fixed,      // one module's strings
  Instance,   // the program's strings (kxwGetInstanceHandle: pkApp)
  Alert,      // an alert id: the common library's strings (bit 23) or the program's
  ModuleArg,  // the module the call names in an argument (the program's when it names none)
  Loose,      // a module the census cannot name: the library's own or the program's
};

enum class Access : uint8_t { Any, Member, Plain };

// A function that hands one of its arguments to the window system as a string id.
struct Loader {
  std::string name;
  int idArg = 0;         // the argument that carries the id
  Rule rule = Rule::Instance;
  std::string module;    // Fixed and Loose
  int moduleArg = -1;    // ModuleArg: the module argument (-1 or missing: the program's)
  bool alertNumber = false;  // the id is an alert id: its low 16 bits are the string's number
  Access access = Access::Any;  // Member: only after "." or "->"; Plain: never there
  int minArgs = 0, maxArgs = 1000;  // the arguments a call gives
  // Where its calls are read: everywhere (empty), or in the folders of these files and
  // in the files that include them (its definition, and the declarations of the same
  // name whose parameter at idArg has the same name: the interface a caller sees).
  std::vector<size_t> scopes;
  std::string from;  // where the census learnt it ("path:line" of the definition)
};



// Every function definition and declaration of the index (CodeIndex::Functions).
std::vector<FunctionDefinition> FunctionDefinitions(const CodeIndex& index);

// The library module whose strings a source file's own loaders read ("" when it has none).
using OwnModuleOf = std::function<std::string(const std::string& path)>;

// The seeds and every function that hands one of its parameters on, unchanged, as the
// id argument of a loader already known (to a fixed point): LoadViewString(out, id)
// calling out.LoadStringA(id, 0, OwnModule()) becomes a loader of the view library's
// strings, PKStoryHost::Alert(alertId, ...) calling SetAlertID(alertId, ...) one of
// alerts. A module argument that is itself a parameter is passed on as one.
std::vector<Loader> DeriveLoaders(const CodeIndex& index, std::vector<Loader> seeds, const OwnModuleOf& own);

// One id a call hands over.
struct HandedId {
  const Loader* loader;
  size_t file;
  int line;
  std::string expression;  // the argument as written
  bool resolved = false;
  int64_t value = 0;
  std::string constant;                 // the constant's name when the argument names one
  bool hasModuleArgument = false;       // the call gives the loader's module argument
  std::vector<Token> moduleArgument;    // its tokens
};

// The calls of the loaders in every file (within each loader's scope and argument
// count), one entry per id (a choice "a ? kX : kY" gives two); an argument the census
// cannot reduce to numbers gives one entry with resolved false. Declarations and
// definitions are passed over.
std::vector<HandedId> FindHandedIds(const CodeIndex& index, const std::vector<Loader>& loaders);

// The rows of a list's macro in the file at path ("PK_COMMAND(...)" of the command
// list): each row's arguments as written.
std::vector<std::vector<std::string>> MacroRows(const CodeIndex& index, const std::string& path, std::string_view macro);

// The module argument of a call, as the census reads it: "pk_resources_X()" and
// "pkXModule()" name X; kxwGetInstanceHandle(), nullptr, 0 and no argument the
// program's module ("" returned, instance true); a function named like "...Module()"
// or "...Resources()" the library's own (own true); anything else neither.
struct ModuleExpression {
  std::string module;
  bool instance = false;
  bool own = false;
};
ModuleExpression ReadModuleArgument(const CodeIndex& index, const HandedId& id);

// The functions declared with a parameter named as a string id ("stringId", "nameId",
// "titleId", "alertId", "hintId", "messageId", ...): name -> the first file and the
// parameter's index.
std::map<std::string, std::pair<std::string, int>> FunctionsTakingStringIds(const CodeIndex& index);

// The string literals of every file whose bytes hold kana once decoded (the
// program's code page for "\x" escapes, UTF-8 otherwise), with the literal's
// statement: literals of debug output (a statement naming stderr or
// OutputDebugStringA) are left out.
struct KanaLiteral {
  size_t file;
  int line;
  std::string text;  // UTF-8
};
std::vector<KanaLiteral> KanaLiterals(const CodeIndex& index);

// The string literals handed to the text argument (idArg) of the sinks: every
// literal of the argument (either side of a choice, one converted with
// pkUtf8ToAnsi), decoded as KanaLiterals decodes them.
std::vector<KanaLiteral> LiteralsHandedTo(const CodeIndex& index, const std::vector<Loader>& sinks);

}  // namespace census
