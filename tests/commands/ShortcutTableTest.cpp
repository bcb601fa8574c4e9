// The shortcut table: key codes, key texts, the upper-case rule, lookups,
// tool-key cycling, the accelerator table and the key texts behind menu items.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KxMenu.h"
#include "KxString.h"
#include "PKAccelKeys.h"
#include "PKAccelerator.h"
#include "PKToolKindHost.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// Checks the shortcut table from single key codes up to whole accelerator tables and menus. A
// shortcut joins a command id, a 16-bit key code and modifier flags, and a separate list ties tool
// kinds to keys. The first tests convert codes to virtual keys and texts; the later ones build a
// PKAccelerator, which starts with the factory shortcuts, then edit it, copy it, or turn it into
// system accelerators and menu texts. The expected counts and ids are those of the factory set, so
// a change to that set has to be matched here.
std::string KeyText(int16_t flags, uint16_t code) {
  PKAccelItem item(1, code, flags);
  KxString text;
  item.GetKeyText(text);
  return text.GetStr();
}

// Tools that exist are listed; colours 47 and 48 are enabled.
struct FakeTools : PKToolKindHost {
  // A test may change this set after the table was built; the next lookup sees the change, because
  // the table asks the host each time.
  std::set<int32_t> tools;
  bool IsToolAvailable(int32_t kind) const override { return tools.count(kind) != 0; }
  bool IsColorEnabled(int32_t kind) const override { return kind == 47 || kind == 48; }
};

}  // namespace

TEST(ShortcutKeys, CodesVirtualKeysAndNames) {
  struct Case {
    uint16_t code;
    uint32_t vk;
    const char* name;  // null: names no key
  };
  // Printable keys use their character as the code, while the other keys have a zero low byte. The
  // function keys form two runs: F1 to F6 are 0x1400 to 0x1900 and F7 to F12 are 0x2000 to 0x2500.
  // So 0x1900 lies five steps after F1 and is F6.
  const Case cases[] = {
      {'A', 'A', "A"},         {'7', '7', "7"},           {'[', VK_OEM_4, "["},
      {';', VK_OEM_1, ";"},    {0x0100, VK_RETURN, "Enter"}, {0x0200, VK_ESCAPE, "Esc"},
      {0x0900, VK_DELETE, "Delete"}, {0x1100, VK_ADD, "Num +"}, {0x1300, VK_DIVIDE, "Num /"},
      {0x1400, VK_F1, "F1"},   {0x1900, VK_F1 + 5, "F6"},  {0x2000, VK_F1 + 6, "F7"},
      {0x2500, VK_F1 + 11, "F12"}, {0x2600, VK_TAB, "Tab"},
      // No key: the gap between the two F-key runs, space as a character, 127 and 0.
      {0x1A00, 0, nullptr},    {0x1F00, 0, nullptr},      {32, 0, nullptr},
      {127, 0, nullptr},       {0, 0, nullptr},           {0x2700, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(KeyCodeToVirtualKey(c.code), c.vk);
    // Filled beforehand to show that a code without a name leaves the caller's text untouched as
    // well as answering 0.
    KxString text("unchanged");
    EXPECT_EQ(GetKeyName(text, c.code), c.name ? 1 : 0);
    EXPECT_STREQ(text.GetStr(), c.name ? c.name : "unchanged");
  }
}

TEST(ShortcutKeys, VirtualKeysBackToCodes) {
  struct Case {
    uint32_t vk;
    uint16_t code;
  };
  // The mapping back loses detail: a pad digit and the main-row digit give the same code, so '5'
  // cannot tell which was pressed. Keys without a code give 0.
  const Case cases[] = {
      {'Q', 'Q'},  {'5', '5'},  {VK_NUMPAD0 + 5, '5'},  // the pad's digits are the main row's
      {VK_OEM_2, '/'}, {VK_OEM_6, ']'}, {VK_TAB, 0x2600}, {VK_SPACE, 0x0300},
      {VK_MULTIPLY, 0x1000}, {VK_SUBTRACT, 0x1200}, {VK_F1 + 11, 0x2500}, {VK_PRIOR, 0x0400},
      {VK_LEFT, 0}, {VK_DOWN, 0}, {VK_SHIFT, 0}, {VK_BACK, 0},  // keys without a code
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyToKeyCode(c.vk), c.code) << "vk " << c.vk;
}

TEST(ShortcutKeys, KeyTextsAndTheUpperCaseRule) {
  struct Case {
    int16_t flags;
    uint16_t code;
    const char* text;
  };
  // Flag 1 is Ctrl, 2 is Shift and 4 is Alt, and the text names them in the order Ctrl, Alt, Shift
  // whatever their values: 6 is 4 + 2 and reads "Alt+Shift+". Ctrl or Shift alone raises a letter
  // to upper case, while Alt alone or no modifier keeps it. A code that names no key still gets
  // its modifiers written, as in "Ctrl+".
  const Case cases[] = {
      {6, 'S', "Alt+Shift+S"},        {1, 0x1100, "Ctrl+Num +"},    {0, '[', "["},
      {7, 0x2600, "Ctrl+Alt+Shift+Tab"}, {1, 'a', "Ctrl+A"},         {2, 'z', "Shift+Z"},
      {4, 'a', "Alt+a"},              {0, 'q', "q"},                {0, 0x2100, "F8"},
      {1, 0x1A00, "Ctrl+"},           {0, 0, ""},                   {5, '0', "Ctrl+Alt+0"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyText(c.flags, c.code), c.text) << c.flags << " " << c.code;
  PKAccelItem item(30000, 'o', 1);
  EXPECT_EQ(item.m_keyCode, 'O');
  item.Set(30000, 'o', 4);
  EXPECT_EQ(item.m_keyCode, 'o');
  item.Clear();
  EXPECT_EQ(item.m_commandId + item.m_keyCode + item.m_flags, 0);
}

TEST(ShortcutTable, FactoryShortcutsAndLookups) {
  PKAccelerator table;
  EXPECT_EQ(table.GetItemCount(), 101);
  EXPECT_EQ(table.GetToolKeyCount(), 40);
  struct Case {
    int32_t command;
    const char* text;
  };
  // The samples cover modifier pairs, named keys, pad keys, function keys and plain characters, so
  // a shifted or missing factory row is likely to show.
  const Case cases[] = {{30050, "Ctrl+Alt+N"}, {30004, "Alt+Shift+S"}, {31006, "Delete"},
                        {39001, "Ctrl+Num +"}, {39006, "Tab"},         {40001, "F1"},
                        {32816, "F12"},        {51124, "["},           {51111, "0"}};
  for (const Case& c : cases) {
    PKAccelItem* item = table.FindByCommand(c.command);
    ASSERT_NE(item, nullptr) << c.command;
    KxString text;
    item->GetKeyText(text);
    EXPECT_STREQ(text.GetStr(), c.text) << c.command;
  }
  EXPECT_EQ(table.FindByCommand(12345), nullptr);
  ASSERT_NE(table.FindByKey('S', 1), nullptr);
  EXPECT_EQ(table.FindByKey('S', 1)->m_commandId, 30002);
  EXPECT_EQ(table.FindByKey('S', 0)->m_commandId, 51102);  // the plain key is the ruler rotation
  EXPECT_EQ(table.FindByKey('S', 3)->m_commandId, 30003);
  // Flags have to match exactly: S exists with flags 0, 1 and 3, yet asking with 7 finds nothing
  // and does not fall back to a smaller set.
  EXPECT_EQ(table.FindByKey('S', 7), nullptr);
  EXPECT_EQ(table.GetToolKey(15), 'P');
  EXPECT_EQ(table.GetToolKey(50), '7');
  // Tool kind 46 has no key, which is reported as 0.
  EXPECT_EQ(table.GetToolKey(46), 0);
  KxString toolText("pen");
  // The key text is added behind what the string already holds, so a label can be passed in
  // directly.
  table.FindToolKey(21)->AppendKeyText(toolText);
  EXPECT_STREQ(toolText.GetStr(), "pen@");
}

TEST(ShortcutTable, EditingOwnsAndCopiesItems) {
  PKAccelerator table;
  // A new table already holds the factory entries, so both lists are emptied to make the counts
  // and indexes below predictable.
  table.ClearItems();
  table.ClearToolKeys();
  table.AddShortcut(30000, 'o', 2);
  table.AddItem(PKAccelItem(30001, 'w', 4));
  table.AddShortcut(30000, 0x1400, 0);  // a second shortcut for one command
  // Two shortcuts share command 30000 and the lookup gives the first. Its 'o' was stored as 'O'
  // because Shift is set.
  EXPECT_EQ(table.FindByCommand(30000)->m_keyCode, 'O');
  EXPECT_EQ(table.FindByKey('w', 4)->m_commandId, 30001);
  // With three items the valid indexes are 0 to 2, so 3 and -1 are both out of range and are
  // ignored.
  table.RemoveItemAt(3);
  table.RemoveItemAt(-1);
  EXPECT_EQ(table.GetItemCount(), 3);
  PKAccelItem* second = table.GetItem(1);
  EXPECT_EQ(table.IndexOfItem(second), 1);
  // Removing the first item moves the others down one index but not in memory: the pointer taken
  // above still identifies the same item, now at index 0.
  table.RemoveItemAt(0);
  EXPECT_EQ(table.IndexOfItem(second), 0);
  // With the first shortcut gone, the lookup reaches the command's second one.
  EXPECT_EQ(table.FindByCommand(30000)->m_keyCode, 0x1400);
  table.AddToolKey(15, 'p');  // tool keys keep the case they are given
  EXPECT_EQ(table.GetToolKey(15), 'p');

  PKAccelerator copy;
  copy.CopyFrom(table);
  EXPECT_EQ(copy.GetItemCount(), 2);
  EXPECT_EQ(copy.GetToolKeyCount(), 1);
  EXPECT_NE(copy.GetItem(0), table.GetItem(0));  // items are copies, not shared
  // Refilling the source must leave the copy as it was, with its two edited items.
  table.Reset();
  EXPECT_EQ(copy.GetItem(1)->m_keyCode, 0x1400);
  EXPECT_EQ(table.GetItemCount(), 101);
}

TEST(ShortcutTable, ToolKeysCycleThroughAvailableTools) {
  FakeTools tools;
  // Kinds 15, 16 and 17 share the key P, and kind 1 is the one available tool on H.
  tools.tools = {1, 15, 16, 17};
  PKAccelerator table(&tools);
  auto next = [&](uint16_t key, int32_t current) {
    // A null result becomes 0, so the expectations can compare plain numbers; no tool kind used
    // here is 0.
    PKToolKeyItem* item = table.FindNextToolForKey(key, current);
    return item ? item->m_toolKind : 0;
  };
  EXPECT_EQ(next('P', 16), 17);  // pencil -> magic
  EXPECT_EQ(next('P', 17), 15);  // magic -> pen, wrapping
  EXPECT_EQ(next('P', 15), 16);
  EXPECT_EQ(next('P', 1), 15);   // another group: its first available tool
  EXPECT_EQ(next('P', 0), 15);   // no current tool
  EXPECT_EQ(next('H', 1), 0);    // a key held by the current tool alone selects nothing
  EXPECT_EQ(next('E', 1), 0);    // the eraser does not exist
  EXPECT_EQ(next('4', 47), 0);   // colour keys: each of the keys 4-7 is one colour's own
  EXPECT_EQ(next('5', 47), 48);
  EXPECT_EQ(next('6', 47), 0);   // the third colour is not enabled
  tools.tools = {15};
  // The search must not come round to the current tool itself, which would look like a change of
  // tool.
  EXPECT_EQ(next('P', 15), 0);   // pencil and magic gone: nothing after the pen
}

TEST(ShortcutTable, AcceleratorTableHasPadTwinsOfDigits) {
  PKAccelerator table;
  HACCEL accel = table.CreateAcceleratorTable();
  ASSERT_NE(accel, nullptr);
  // Called without a buffer, CopyAcceleratorTableA returns the number of entries, which sizes the
  // vector for the second call.
  std::vector<ACCEL> entries((size_t)CopyAcceleratorTableA(accel, nullptr, 0));
  // 101 factory shortcuts plus the 25 pad twins counted below make 126.
  ASSERT_EQ(entries.size(), 126u);
  CopyAcceleratorTableA(accel, entries.data(), (int)entries.size());
  DestroyAcceleratorTable(accel);
  int twins = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(entries[i].fVirt & FVIRTKEY);
    if (entries[i].key >= VK_NUMPAD0 && entries[i].key <= VK_NUMPAD0 + 9) {
      ++twins;
      // Stops the test before the next line would read in front of the first entry.
      ASSERT_GT(i, 0u);
      // A twin directly follows its main-row digit. For the pad's 5, VK_NUMPAD0 + 5 - VK_NUMPAD0 +
      // '0' gives '5', the key expected one entry earlier.
      EXPECT_EQ(entries[i - 1].key, entries[i].key - VK_NUMPAD0 + '0');
      EXPECT_EQ(entries[i - 1].cmd, entries[i].cmd);
      EXPECT_EQ(entries[i - 1].fVirt, entries[i].fVirt);
    }
  }
  EXPECT_EQ(twins, 25);
  // Ctrl+Alt+N makes the first entry.
  EXPECT_EQ(entries[0].key, 'N');
  EXPECT_EQ(entries[0].cmd, 30050);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FNOINVERT | FCONTROL | FALT);

  table.ClearItems();
  EXPECT_EQ(table.CreateAcceleratorTable(), nullptr);  // the system refuses an empty table
}

TEST(ShortcutTable, MenuItemsShowTheCurrentKeys) {
  const std::string open = pkUtf8ToAnsi("打开(&O)..."), read = pkUtf8ToAnsi("读入"),
                    save = pkUtf8ToAnsi("保存(&S)");
  // Starts with an outdated key text behind the tab, to show that an update replaces it and does
  // not append a second one.
  const std::string saveWithKey = save + "\tAlt+X";
  static const PkMenuItemDesc sub[] = {{0, 30104, "TWAIN\tCtrl+Q", nullptr, 0}};
  const PkMenuItemDesc items[] = {
      {0, 30000, open.c_str(), nullptr, 0},
      {MF_SEPARATOR, 0, nullptr, nullptr, 0},
      {MF_POPUP, 0, read.c_str(), sub, 1},
      {MF_CHECKED, 30002, saveWithKey.c_str(), nullptr, 0},
  };
  KxMenu menu(pkCreateMenuFromDesc(items, 4, TRUE));
  PKAccelerator table;
  EXPECT_EQ(table.UpdateMenuTexts(&menu), 4);
  auto text = [&](UINT id) {
    char buffer[128] = "";
    GetMenuStringA(menu, id, buffer, sizeof buffer, MF_BYCOMMAND);
    return std::string(buffer);
  };
  EXPECT_EQ(text(30000), open + "\tCtrl+O");
  EXPECT_EQ(text(30002), save + "\tCtrl+S");
  EXPECT_EQ(text(30104), "TWAIN");  // no shortcut: the old key text goes
  EXPECT_EQ(GetMenuState(menu, 30002, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);  // only the text changed
  // The old shortcut goes first: a lookup by command gives the earliest entry, so with Ctrl+S
  // still present the menu would go on showing it.
  table.RemoveItemAt(table.IndexOfItem(table.FindByCommand(30002)));
  table.AddShortcut(30002, 0x2300, 2);
  table.UpdateMenuItemText(&menu, 30002);
  EXPECT_EQ(text(30002), save + "\tShift+F10");
  DestroyMenu(menu);
}

TEST(ShortcutKeys, PrintableKeysUpperCaseLettersAndToolKeyText) {
  struct {
    int32_t key;
    int printable;
  } keys[] = {{32, 0}, {33, 1}, {126, 1}, {127, 0}, {0x10041, 1}, {0x10020, 0}};
  // Printable means 33 to 126, judged on the low part of the value: 0x10041 counts as 0x41, 'A',
  // and 0x10020 counts as 0x20, a space, which is refused.
  for (auto k : keys) EXPECT_EQ(pkIsPrintableKey(k.key), k.printable) << k.key;
  PKAccelItem item;
  item.Set(5, 'a', PKAccelItem::kCtrl);
  EXPECT_EQ(item.m_keyCode, 'A');
  item.Set(5, 'a', PKAccelItem::kAlt);
  EXPECT_EQ(item.m_keyCode, 'a');
  item.Set(5, 'A', PKAccelItem::kShift);
  EXPECT_EQ(item.m_keyCode, 'A');
  item.Clear();
  EXPECT_EQ(item.m_commandId, 0);
  EXPECT_EQ(item.m_keyCode, 0);
  // Of the key 0x141 the text shows just the low byte, 0x41, as "A".
  PKToolKeyItem tool(3, 0x141);
  KxString text("x");
  tool.AppendKeyText(text);
  EXPECT_STREQ(text.GetStr(), "xA");
}
