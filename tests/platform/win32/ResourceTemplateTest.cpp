/*
 * Decodes dialog, menu and accelerator templates and compares their fields with known values. The
 * pkLoad functions look a record up by id and fill the caller's structure, pkCachedDialogTemplate
 * returns a pointer to a kept record, and the pkParse functions take raw bytes, which lets the
 * last test feed them shortened and altered records. Template text is in an ANSI code page, so
 * Chinese strings pass through pkAnsiToUtf8 before they are compared. The UI language is state
 * shared by the tests and decides which version of a dialog a load returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win32/codepage.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

namespace {

TEST(ResourceTemplate, DialogCarriesStylesFontAndControlsInDialogUnits) {
  PkDialogTemplate dlg;
  ASSERT_TRUE(pkLoadDialogTemplate(nullptr, 101, dlg));
  EXPECT_EQ(dlg.style, 0x80000000u | 0x00C00000u | 0x00080000u | 0x80u | 0x40u);  // + DS_SETFONT
  EXPECT_EQ(dlg.cx, 260);
  EXPECT_EQ(dlg.cy, 180);
  EXPECT_EQ(dlg.caption, "Version");
  EXPECT_EQ(dlg.pointSize, 9);
  EXPECT_EQ(pkAnsiToUtf8(dlg.faceName), "宋体");
  // This has to stop the test on failure, because the checks below index the items up to 6.
  ASSERT_EQ(dlg.items.size(), 7u);

  const PkDialogItemTemplate& icon = dlg.items[0];
  EXPECT_EQ(icon.className, "STATIC");
  // An icon static names its picture by number, so the value is found in textOrdinal and not in
  // text.
  EXPECT_EQ(icon.textOrdinal, 1001);
  // The mask keeps the low bits, which tell the kind of static, and drops the window styles that
  // share the same word.
  EXPECT_EQ(icon.style & 0xF, 3u);  // SS_ICON
  EXPECT_EQ(icon.style & 0x50000000u, 0x50000000u);  // WS_CHILD | WS_VISIBLE

  const PkDialogItemTemplate& list = dlg.items[2];
  EXPECT_EQ(list.className, "SysListView32");
  EXPECT_EQ(list.id, 1000u);
  EXPECT_EQ(list.style, 0x50000000u | 1u | 0x00800000u | 0x00010000u);
  EXPECT_EQ(list.x, 7);
  EXPECT_EQ(list.y, 30);
  EXPECT_EQ(list.cx, 254);
  EXPECT_EQ(list.cy, 88);

  const PkDialogItemTemplate& edit = dlg.items[3];
  EXPECT_EQ(edit.className, "EDIT");
  EXPECT_EQ(edit.style & 0x00800000u, 0u) << "NOT WS_BORDER removes the default border";
  EXPECT_EQ(edit.style & 0x80u, 0x80u);
  EXPECT_EQ(edit.exStyle, 0x200u);

  EXPECT_EQ(pkAnsiToUtf8(dlg.items[4].text), "确定");
  EXPECT_EQ(dlg.items[4].style & 0xF, 1u);  // BS_DEFPUSHBUTTON
  // The id is kept at 32 bits, so -1 reads back as 0xFFFFFFFF and not as the 16-bit 0xFFFF.
  EXPECT_EQ(dlg.items[6].id, 0xFFFFFFFFu);  // -1: a static without an id
}

TEST(ResourceTemplate, DialogWithoutFontOrStyleGetsDefaultsAndLanguageFallsBack) {
  PkDialogTemplate dlg;
  ASSERT_TRUE(pkLoadDialogTemplate(nullptr, 102, dlg));
  EXPECT_EQ(dlg.style, 0x80000000u | 0x00800000u | 0x00080000u);
  // A size of 0 stands for a dialog that names no font; its style also lacks the 0x40 bit that
  // dialog 101 has.
  EXPECT_EQ(dlg.pointSize, 0);
  EXPECT_EQ(dlg.x, 10);
  EXPECT_EQ(dlg.y, 20);
  EXPECT_TRUE(dlg.items.empty());

  // The setting outlasts this test and must go back to English below, or a later load of dialog
  // 101 would give the caption "版本" where "Version" is expected.
  pkSetUILanguage(PK_LANG_ZH_CN);
  ASSERT_TRUE(pkLoadDialogTemplate(nullptr, 101, dlg));
  EXPECT_EQ(pkAnsiToUtf8(dlg.caption), "版本");
  ASSERT_TRUE(pkLoadDialogTemplate(nullptr, 102, dlg));  // English only
  pkSetUILanguage(PK_LANG_EN_US);

  EXPECT_FALSE(pkLoadDialogTemplate(nullptr, 999, dlg));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
}

// Every module's template loader answers from one cache: the template is
// read once and the same record handed out again; a missing one stays null.
TEST(ResourceTemplate, ACachedDialogIsReadOnceAndAMissingOneStaysNull) {
  const PkDialogTemplate* first = pkCachedDialogTemplate(nullptr, 102);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->x, 10);
  EXPECT_EQ(pkCachedDialogTemplate(nullptr, 102), first);
  const PkDialogTemplate* other = pkCachedDialogTemplate(nullptr, 101);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->cx, 260);
  EXPECT_EQ(pkCachedDialogTemplate(nullptr, 999), nullptr);
  // The second request covers an id that has already missed once: the cache must not hand out an
  // empty record for it.
  EXPECT_EQ(pkCachedDialogTemplate(nullptr, 999), nullptr);
}

TEST(ResourceTemplate, MenuKeepsNestingFlagsAndShortcutText) {
  PkMenuTemplate menu;
  ASSERT_TRUE(pkLoadMenuTemplate(nullptr, 269, menu));
  ASSERT_EQ(menu.items.size(), 2u);
  const PkMenuItemTemplate& file = menu.items[0];
  EXPECT_EQ(file.flags, PK_MF_POPUP);
  EXPECT_EQ(pkAnsiToUtf8(file.text), "文件(&F)");
  ASSERT_EQ(file.children.size(), 4u);
  // The ampersand before the mnemonic and the tab before the shortcut stay in the text; the loader
  // does not split them off.
  EXPECT_EQ(pkAnsiToUtf8(file.children[0].text), "新建(&N)\tCtrl+N");
  EXPECT_EQ(file.children[0].id, 100u);
  EXPECT_EQ(file.children[1].flags, PK_MF_SEPARATOR);
  EXPECT_EQ(file.children[2].flags, PK_MF_POPUP);
  // This popup sits inside another popup, so the check shows that children are read at more than
  // one level.
  ASSERT_EQ(file.children[2].children.size(), 1u);
  EXPECT_EQ(file.children[2].children[0].flags, PK_MF_GRAYED);
  EXPECT_EQ(file.children[3].flags, PK_MF_CHECKED | PK_MF_MENUBREAK);
  EXPECT_EQ(menu.items[1].flags, PK_MF_HELP);
  EXPECT_EQ(menu.items[1].id, 102u);
}

TEST(ResourceTemplate, AcceleratorKeysAndModifiers) {
  std::vector<PkAccelTemplate> acc;
  ASSERT_TRUE(pkLoadAcceleratorTemplate(nullptr, 1, acc));
  ASSERT_EQ(acc.size(), 5u);
  struct Row { BYTE fVirt; WORD key; WORD cmd; };
  // The rows stand in the order of the resource. Without PK_FVIRTKEY the key is a character code,
  // and a control character is its letter less 64: 'Z' is 90, which gives 26.
  const Row expected[] = {
      {PK_FVIRTKEY | PK_FCONTROL, 'N', 100},
      {PK_FVIRTKEY, 0x70, 101},  // VK_F1
      {0, 'a', 102},             // a character, case kept
      {0, 26, 103},              // ^Z: the control character
      {PK_FVIRTKEY | PK_FSHIFT | PK_FALT | PK_FNOINVERT, 0x2E, 104},
  };
  for (size_t i = 0; i < acc.size(); ++i) {
    EXPECT_EQ(acc[i].fVirt, expected[i].fVirt) << i;
    EXPECT_EQ(acc[i].key, expected[i].key) << i;
    EXPECT_EQ(acc[i].cmd, expected[i].cmd) << i;
  }
}

// Every truncation of a real record, and a few corruptions, fail cleanly.
TEST(ResourceTemplate, DamagedRecordsAreRefusedWithoutReadingPastTheEnd) {
  struct Kind { WORD type; DWORD id; };
  for (Kind k : {Kind{PK_RT_DIALOG, 101}, Kind{PK_RT_MENU, 269}, Kind{PK_RT_ACCELERATOR, 1}}) {
    const PkResourceEntry* e = pkFindResource(nullptr, k.type, k.id);
    ASSERT_NE(e, nullptr);
    // The loop stops one byte short of the full size, since the whole record is valid. At n = 0
    // the vector is empty and data() may be null, so the parsers have to cope with a null pointer
    // of length 0.
    for (size_t n = 0; n < e->size; ++n) {
      // A heap copy of exactly n bytes, so that AddressSanitizer sees any overrun.
      std::vector<unsigned char> cut(static_cast<const unsigned char*>(e->data),
                                     static_cast<const unsigned char*>(e->data) + n);
      // Starting from true makes the check below fail for a type that none of the three parsers
      // handles.
      bool ok = true;
      PkDialogTemplate d;
      PkMenuTemplate m;
      std::vector<PkAccelTemplate> a;
      if (k.type == PK_RT_DIALOG) ok = pkParseDialogTemplate(cut.data(), n, d);
      if (k.type == PK_RT_MENU) ok = pkParseMenuTemplate(cut.data(), n, m);
      if (k.type == PK_RT_ACCELERATOR) ok = pkParseAcceleratorTemplate(cut.data(), n, a);
      EXPECT_FALSE(ok) << "type " << k.type << " cut at " << n;
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
      // The structures are new in each pass, so anything found in them was left by the failed
      // parse; a refused record must not leave half its items behind.
      EXPECT_TRUE(d.items.empty() && m.items.empty() && a.empty());
    }
  }
  // A menu whose popup claims 65535 items.
  const unsigned char huge[] = {'P', 'K', 'M', 'N', 1, 0, 1, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  PkMenuTemplate m;
  // The array is 18 bytes long and ends with the popup's count, so not one of the claimed children
  // is there to read.
  EXPECT_FALSE(pkParseMenuTemplate(huge, sizeof huge, m));
  // Wrong magic and wrong version.
  const unsigned char wrong[] = {'P', 'K', 'M', 'X', 1, 0, 0, 0};
  EXPECT_FALSE(pkParseMenuTemplate(wrong, sizeof wrong, m));
  const unsigned char later[] = {'P', 'K', 'M', 'N', 2, 0, 0, 0};
  EXPECT_FALSE(pkParseMenuTemplate(later, sizeof later, m));
  const unsigned char empty[] = {'P', 'K', 'M', 'N', 1, 0, 0, 0};
  // A menu without items is valid. These 8 bytes differ from each of the two refused arrays in a
  // single byte, so those were refused for the magic or the version and not for being short.
  EXPECT_TRUE(pkParseMenuTemplate(empty, sizeof empty, m));
}

}  // namespace
