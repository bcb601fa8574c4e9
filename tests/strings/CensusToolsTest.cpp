// The census's own tools on small fixtures: the judges of foreign text, and the
// reading of code that finds the string ids a call hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CensusCode.h"
#include "CensusJudge.h"
#include "CensusSources.h"

namespace {

using namespace census;

TEST(CensusJudge, KanaAndJapaneseFormsAreForeignChineseIsNot) {
  struct Case {
    const char* text;
    const char* kana;
    const char* forms;  // outside the simplified set
  } const cases[] = {
      {"这个图层被锁定了", "", ""},
      {"このレイヤーはロックされています", "このレイヤーはロックされています", ""},
      {"変形 : 回転", "", "変転"},              // Japanese in kanji alone
      {"画像補正:亮度/对比度", "", "補"},
      {"ﾎﾟｰｽﾞ", "ﾎﾟｰｽﾞ", ""},                   // half-width katakana
      {"竖排时更换〝〞", "", ""},              // the vertical text's quotation marks
      {"・", "", ""},                           // the middle dot of CJK typography
      {"%s页与%s页合并为对开。\n这个操作不能撤消。确定吗？", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KanaIn(c.text), c.kana) << c.text;
    EXPECT_EQ(OutsideSimplifiedSet(c.text).substr(0, std::string(c.forms).size()), c.forms) << c.text;
    if (!*c.forms && !*c.kana) {
      EXPECT_EQ(OutsideSimplifiedSet(c.text), "") << c.text;
    }
  }
}

TEST(CensusJudge, EnglishWordsOutsideTheAllowListAreForeign) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } const cases[] = {
      {"Print range", {"Print", "range"}},
      {"Exporting BMP File...", {"Exporting", "File"}},
      {"错误发生了\ntab不能显示", {"tab"}},
      {"AutoCAD DXF (*.dxf)|*.dxf|All files|*.*|", {"files"}},
      {"打印范围", {}},
      {"文件名(&N):", {}},
      {"关闭(&C)\tAlt+F4", {}},
      {"E&xtranet", {}},
      {"和 Fetchway 的通讯失败！", {}},
      {"扩展宽 : %d pixel", {}},
      {"尺寸 : %.1lf cm", {}},
      {"基准分辩率如果不是 600dpi或者 1200dpi，不能保存为 Ver2 格式！", {}},
      {"作品文件(*.qst)|*.qst|Quillpage 3dDialog(*.qsd)|*.qsd|", {}},
      {"环境设置.pff", {}},
      {"https://quillpage.example.org/", {}},
      {"A4纵", {}},
      {"3D操作图层", {}},
      {"导入&2DRX...", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnglishIn(c.text), c.words) << c.text;
}

// A small tree: a header of constants, a library's loader and an alert, and a file
// that calls them in the ways the program does.
class CensusCodeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    index.Add("lib/PKIds.h", R"(#pragma once
#define IDS_FROM_MACRO 4000
enum : uint32_t { kAlertCombine = 0xD400044Fu, kNext, kPlain = 12 };
constexpr uint32_t kAlias = kPlain;
constexpr uint32_t kTable[2] = {21, kNext};
constexpr uint32_t kShared = 1;
)");
    index.Add("lib/PKLoad.h", R"(#pragma once
int LoadViewString(KxString& out, uint32_t id);
void Tell(uint32_t alertId, const char* name = "");
)");
    index.Add("lib/PKLoad.cpp", R"(#include "PKLoad.h"
int LoadViewString(KxString& out, uint32_t id) {
  return out.LoadStringA(id, 0, pkResourceModule(pk_resources_pkView()));
}
void Tell(uint32_t alertId, const char* name) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, name);  // the id, handed on
  alert.doAlert(nullptr);
}
)");
    use = index.Add("app/PKUse.cpp", R"(#include "PKIds.h"
#include "PKLoad.h"
namespace {
constexpr uint32_t kShared = 2;  // nearer than the header's
}
void Use(bool b, uint32_t count) {
  KxString s;
  char buffer[64];
  LoadViewString(s, kPlain);
  LoadViewString(s, b ? 7 : kAlias);
  LoadViewString(s, static_cast<uint32_t>(kTable[b ? 1 : 0]));
  LoadViewString(s, IDS_FROM_MACRO + 3);
  LoadViewString(s, kShared);
  LoadViewString(s, count);
  Tell(kAlertCombine);
  ::LoadStringA(pkAppModule(), 31, buffer, sizeof buffer);
  s.LoadStringA(32);
  std::fprintf(stderr, "%s\n", "ログ");
  ::MessageBoxA(nullptr, b ? "Done" : pkUtf8ToAnsi("完成").c_str(), "", 0);
  const char* shown = "\xa4\xce";  /* "の" in the program's code page */
}
struct Holder {
  uint32_t captionId = 0;
  void Choose() { captionId = kAlias; }
  void Show() {
    KxString s;
    LoadViewString(s, captionId);
  }
};
)");
    loaders = DeriveLoaders(index, SeedLoaders(), [](const std::string&) { return std::string("pkView"); });
    handed = FindHandedIds(index, loaders);
  }

  // (loader, value) of the resolved ids handed over in PKUse.cpp.
  std::multiset<std::pair<std::string, int64_t>> Resolved() const {
    std::multiset<std::pair<std::string, int64_t>> out;
    for (const HandedId& h : handed)
      if (h.file == use && h.resolved) out.insert({h.loader->name, h.value});
    return out;
  }

  CodeIndex index;
  size_t use = 0;
  std::vector<Loader> loaders;
  std::vector<HandedId> handed;
};

TEST_F(CensusCodeFixture, ConstantsResolveFromTheNearestDefinition) {
  const size_t header = 0;
  EXPECT_EQ(index.Resolve("kNext", "", header), 0xD4000450);  // an enumerator after one with a value
  EXPECT_EQ(index.Resolve("kAlias", "", use), 12);              // through the alias
  EXPECT_EQ(index.Resolve("IDS_FROM_MACRO", "", use), 4000);
  EXPECT_EQ(index.Resolve("kShared", "", use), 2);     // its own before the included header's
  EXPECT_EQ(index.Resolve("kShared", "", header), 1);
  EXPECT_FALSE(index.Resolve("kMissing", "", use).has_value());
}

TEST_F(CensusCodeFixture, LoadersAreDerivedFromTheFunctionsThatHandTheIdOn) {
  auto find = [&](const char* name) {
    return std::find_if(loaders.begin(), loaders.end(), [&](const Loader& l) { return l.name == name; });
  };
  const auto view = find("LoadViewString");
  ASSERT_NE(view, loaders.end());
  EXPECT_EQ(view->idArg, 1);
  EXPECT_EQ(view->rule, Rule::Fixed);
  EXPECT_EQ(view->module, "pkView");
  const auto tell = find("Tell");
  ASSERT_NE(tell, loaders.end());
  EXPECT_EQ(tell->rule, Rule::Alert);
  EXPECT_EQ(tell->minArgs, 1) << "the header's default makes the name optional";
}

TEST_F(CensusCodeFixture, EveryWayOfHandingAnIdOverIsRead) {
  const std::multiset<std::pair<std::string, int64_t>> expected = {
      {"LoadViewString", 12},          // a constant
      {"LoadViewString", 7},           // both sides of a choice
      {"LoadViewString", 12},          //   (the other through an alias)
      {"LoadViewString", 0xD4000450},  // a table's elements, through a cast
      {"LoadViewString", 21},
      {"LoadViewString", 4003},        // a macro and a number
      {"LoadViewString", 2},           // the file's own constant
      {"Tell", 0xD400044F},            // an alert id through a function that hands it on
      {"LoadStringA", 31},             // the window system's LoadStringA(module, id, ...)
      {"LoadStringA", 32},             // KxString::LoadStringA(id)
      {"LoadViewString", 12},          // what the member handed over is given
  };
  EXPECT_EQ(Resolved(), expected);
  const auto unresolved = std::count_if(handed.begin(), handed.end(),
                                        [&](const HandedId& h) { return h.file == use && !h.resolved; });
  EXPECT_EQ(unresolved, 2) << "the count and the member are values the census cannot name as such";
  // The module a call names: the program's for the window system's pkAppModule().
  for (const HandedId& h : handed) {
    if (h.file != use || !h.resolved) continue;
    if (h.value == 31) {
      EXPECT_EQ(ReadModuleArgument(index, h).module, "pkApp");
    }
    if (h.value == 32) {
      EXPECT_TRUE(ReadModuleArgument(index, h).instance);
    }
  }
}

TEST_F(CensusCodeFixture, FunctionsNamingAStringIdAndTheLiteralsShownAreFound) {
  const auto named = FunctionsTakingStringIds(index);
  EXPECT_TRUE(named.count("Tell"));
  EXPECT_FALSE(named.count("LoadViewString")) << "its parameter is only \"id\"";
  const std::vector<KanaLiteral> kana = KanaLiterals(index);
  ASSERT_EQ(kana.size(), 1u) << "the debug output on stderr is no text for the user";
  EXPECT_EQ(kana[0].text, "の");
  EXPECT_EQ(kana[0].file, use);
  Loader messageBox;
  messageBox.name = "MessageBoxA";
  messageBox.idArg = 1;
  std::vector<std::string> shown;
  for (const KanaLiteral& l : LiteralsHandedTo(index, {messageBox})) shown.push_back(l.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Done", "完成"}));
}

}  // namespace
