// The colour settings dialog and its set editor under the modal driver: the
// caller's colour sets change only on OK, the channel edits convert between
// the shown values and the 16-bit channels, and the palettes hear of the
// chosen set and the channel axis.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxWColorPicker.h"
#include "PKColorSet.h"
#include "PKColorSettingsHost.h"
#include "PKWColorDlgSquareCtrl.h"
#include "PKWColorSettingsDlg.h"
#include "PKWColorSettingsPickerSetDlg.h"
#include "PKWGetVariantDlg.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"
#include "win32/windows.h"

namespace {

using PKTOOL::PKColorSet;
using PKTOOL::PKWColorSettingsDlg;
using PKTOOL::PKWColorSettingsPickerSetDlg;
using Dlg = PKWColorSettingsDlg;

// Records what the dialog tells its host. Each SetCurrentColorSet call is appended, so an empty
// vector proves no call was made and {1} proves exactly one. The tests read it after DoModal has
// returned.
struct FakePalettes : PKTOOL::PKColorSettingsHost {
  int GetColorDialogAxis() const override { return axis; }
  void SetColorDialogAxis(int a) override { axis = a; }
  void SetCurrentColorSet(int index) override { currentSets.push_back(index); }
  // 0 lies outside the axis ids 200-205, so a dialog opened with it falls back to hue.
  int axis = 0;  // none kept yet
  std::vector<int> currentSets;
};

// Owns the sets in the list and deletes whatever the list holds at the end, including sets a
// dialog put there on OK. Declare it before the dialog that gets its address, so that it is
// destroyed after it.
struct Sets {
  KxTArray<PKColorSet*> list;
  ~Sets() { PKTOOL::pkDeleteColorSets(list); }
  PKColorSet* Add(const char* name, std::vector<uint32_t> colors) {
    auto* set = new PKColorSet;
    set->m_strName = name;
    for (uint32_t c : colors) set->AddColor(c);
    list.Add(set);
    return set;
  }
};

// Set names are kept in the ANSI code page; they become UTF-8 here so that they can be compared
// with the literals in this file.
std::string Utf8(const KxString& s) { return pkAnsiToUtf8(s.GetStr()); }

// The result is still in the ANSI code page and is cut at 63 characters. Digits compare directly,
// but Chinese text has to go through pkAnsiToUtf8 first.
std::string ItemText(HWND d, int id) {
  char text[64] = "";
  GetDlgItemTextA(d, id, text, sizeof text);
  return text;
}

// Puts the focus into the edit and replaces its text, as a paste by the user does.
void Type(HWND d, int id, const char* text) {
  // The focus must come first: setting the text notifies the dialog at once, and it ignores a
  // change in an edit that does not have the focus.
  SetFocus(GetDlgItem(d, id));
  SetDlgItemTextA(d, id, text);
}

void HoldCtrl(bool down) {
  BYTE keys[256] = {};
  // The other keys keep their state because only the Ctrl entry is replaced. The state lasts after
  // the call, so a test that presses Ctrl must also release it.
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// Sent, not posted, so the dialog's handler has finished when this returns. A button that opens
// another modal dialog needs a post instead, as in EditorStep.
void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }

// Queues the work and the closing button before DoModal, which blocks until the dialog ends. The
// step returns false until the window with the set combo is up. The work may capture locals of the
// test by reference, since it runs inside this call.
INT_PTR RunDialog(Dlg& dialog, const std::function<void(HWND)>& work, int button) {
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, Dlg::kSetComboId)) return false;
    work(d);
    return true;
  });
  driver.Press(button);
  return dialog.DoModal(nullptr);
}

TEST(ColorSettingsDialog, AnEmptySetListGetsTheDefaultSetWhichOkHandsBack) {
  Sets sets;
  FakePalettes palettes;
  Dlg dialog(&sets.list, -1, 0x123456, &palettes);
  std::string comboText;
  COLORREF lastCell = 0;
  const INT_PTR result = RunDialog(dialog, [&](HWND d) {
    comboText = pkAnsiToUtf8(ItemText(d, Dlg::kSetComboId).c_str());
    // Cell 47 is the last of the default set's 48, so a set filled only in part would show up
    // here.
    lastCell = dialog.GetSetGrid()->GetColorAt(47);
  }, IDOK);
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(comboText, "颜色设定");
  EXPECT_EQ(lastCell, 0xffffffu);
  ASSERT_EQ(sets.list.GetCount(), 1);
  EXPECT_EQ(Utf8(sets.list[0]->m_strName), "颜色设定");
  ASSERT_EQ(sets.list[0]->GetCount(), 48);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(sets.list[0]->GetItem(i)->color, 0xffffffu);
  // No current set before, the first one left chosen: the palette keeps none.
  EXPECT_TRUE(palettes.currentSets.empty());
  EXPECT_EQ(palettes.axis, Dlg::kAxisH) << "an axis outside 200-205 starts on hue, which is kept";
  EXPECT_EQ(dialog.m_dwStartColor, 0x123456u);
}

TEST(ColorSettingsDialog, StoringIntoASetReachesTheCallerOnlyOnOk) {
  // The same steps run once for each button, so the expected results differ only through OK or
  // Cancel.
  for (int button : {IDCANCEL, IDOK}) {
    Sets sets;
    sets.Add("a", {0x111111, 0x222222});
    sets.Add("b", {0x333333, 0x444444, 0x555555});
    FakePalettes palettes;
    palettes.axis = Dlg::kAxisG;
    Dlg dialog(&sets.list, 0, 0x0000ff, &palettes);
    COLORREF shownAfterSwitch = 0;
    RunDialog(dialog, [&](HWND d) {
      // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE has to be sent by hand for
      // the dialog to switch sets.
      SendDlgItemMessageA(d, Dlg::kSetComboId, CB_SETCURSEL, 1, 0);
      SendMessageA(d, WM_COMMAND, MAKELONG(Dlg::kSetComboId, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, Dlg::kSetComboId));
      // Only "b" has a third colour, so 0x555555 at index 2 shows that the grid really switched
      // from "a".
      shownAfterSwitch = dialog.GetSetGrid()->GetColorAt(2);
      dialog.GetSetGrid()->SetSelectedIndex(1, 0);
      Click(d, Dlg::kColorButtonId);  // the colour button stores like the store button
    }, button);
    EXPECT_EQ(shownAfterSwitch, 0x555555u);
    ASSERT_EQ(sets.list.GetCount(), 2);
    EXPECT_EQ(sets.list[1]->GetItem(1)->color, button == IDOK ? 0x0000ffu : 0x444444u) << button;
    // The same cell index in the other set keeps its colour, so the store went to the chosen set
    // and not to the one the dialog opened with.
    EXPECT_EQ(sets.list[0]->GetItem(1)->color, 0x222222u);
    if (button == IDOK) {
      EXPECT_EQ(palettes.currentSets, std::vector<int>{1});
      EXPECT_EQ(palettes.axis, Dlg::kAxisG);
    } else {
      EXPECT_TRUE(palettes.currentSets.empty());
    }
  }
}

TEST(ColorSettingsDialog, ShownValuesOfAColourWord) {
  struct Case {
    uint32_t word;
    int h, s, v, r, g, b;
  };
  const Case cases[] = {
      {0x0000ff, 0, 100, 100, 255, 0, 0},
      {0x00ff00, 120, 100, 100, 0, 255, 0},
      {0x808080, 0, 0, 50, 128, 128, 128},
      {0xff8000, 210, 100, 100, 0, 128, 255},
      {0x000000, 0, 0, 0, 0, 0, 0},
  };
  // No window is created here: SetColorWord must work on the members alone. The word holds red in
  // its low byte, so 0xff8000 is red 0, green 128, blue 255; its hue is 240 - 60 * 128 / 255,
  // shown as 210.
  for (const Case& c : cases) {
    Sets sets;
    Dlg dialog(&sets.list, 0, 0);
    dialog.SetColorWord(c.word);
    const int expected[] = {c.h, c.s, c.v, c.r, c.g, c.b};
    for (int i = 0; i < Dlg::kChannels; ++i) EXPECT_EQ(dialog.m_shown[i], expected[i]) << std::hex << c.word << " " << i;
    EXPECT_EQ(dialog.m_dwColor, c.word);
  }
}

TEST(ColorSettingsDialog, TypedChannelsChangeTheColourOnlyInRangeAndWithTheFocus) {
  Sets sets;
  Dlg dialog(&sets.list, 0, 0x000000);
  struct Seen {
    uint32_t word;
    uint16_t r16;
    std::string vText;
  };
  std::vector<Seen> seen;
  auto note = [&](HWND d) { seen.push_back({dialog.m_dwColor, dialog.m_rgb.R, ItemText(d, Dlg::kEditVId)}); };
  RunDialog(dialog, [&](HWND d) {
    Type(d, Dlg::kEditRId, "300");  // out of range: nothing
    note(d);
    Type(d, Dlg::kEditRId, "128");
    note(d);
    // Red keeps the focus while the text of green changes, which is what tells this step apart
    // from the typed ones.
    SetFocus(GetDlgItem(d, Dlg::kEditRId));
    SetDlgItemTextA(d, Dlg::kEditGId, "200");  // not focused: not a change
    note(d);
    Type(d, Dlg::kEditHId, "120");  // hue of 128/0/0 turned to green
    note(d);
  }, IDCANCEL);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].word, 0u);
  EXPECT_EQ(seen[0].r16, 0);
  EXPECT_EQ(seen[1].word, 0x000080u);
  // An 8-bit value is widened by 257, so 128 becomes 128 * 257 = 32896 and 255 would become the
  // full 65535.
  EXPECT_EQ(seen[1].r16, 32896);
  // Value is 128 / 255, about 50 percent. Only the first two characters are compared, so whatever
  // follows the number in the edit does not matter.
  EXPECT_EQ(seen[1].vText.substr(0, 2), "50") << "the HSV edits follow an RGB edit";
  EXPECT_EQ(seen[2].word, 0x000080u);
  // Hue 120 at the kept full saturation and half value moves the 128 from red to green: 0x000080
  // becomes 0x008000.
  EXPECT_EQ(seen[3].word, 0x008000u);
}

TEST(ColorSettingsDialog, BasicGridTakesTheSelectedCellOrWithCtrlTheDeliveredColour) {
  for (bool ctrl : {false, true}) {
    Sets sets;
    Dlg dialog(&sets.list, 0, 0);
    uint32_t taken = 1;
    COLORREF cell = 0;
    RunDialog(dialog, [&](HWND d) {
      KxWColorPicker* grid = dialog.GetBasicGrid();
      grid->SetSelectedIndex(5, 0);
      cell = grid->GetColorAt(5);
      // The notification carries a colour other than the selected cell's, so the result shows
      // which of the two the dialog took.
      KxWColorPickNotify notify{grid->GetHandle(), (uint32_t)Dlg::kBasicGridId, 1, 0x00abcdef};
      HoldCtrl(ctrl);
      SendMessageA(d, WM_NOTIFY, Dlg::kBasicGridId, (LPARAM)&notify);
      HoldCtrl(false);
      taken = dialog.m_dwColor;
    }, IDCANCEL);
    EXPECT_EQ(taken, ctrl ? 0x00abcdefu : (cell & 0xffffffu)) << ctrl;
    // If the two colours were equal, the check above would pass whichever source was used.
    EXPECT_NE(cell & 0xffffffu, 0x00abcdefu);
  }
}

TEST(ColorSettingsDialog, TheAxisRadiosAndTheSquareDriveEachOther) {
  Sets sets;
  FakePalettes palettes;
  palettes.axis = Dlg::kAxisV;
  Dlg dialog(&sets.list, 0, 0x204080, &palettes);
  int stripAxis = 0;
  uint16_t squareRed = 0;
  uint32_t fromSquare = 0;
  std::string shownGreen;
  RunDialog(dialog, [&](HWND d) {
    EXPECT_EQ(IsDlgButtonChecked(d, Dlg::kRadioVId), BST_CHECKED);
    Click(d, Dlg::kRadioRId);
    stripAxis = dialog.GetStrip()->axisMode;
    squareRed = dialog.GetSquare()->rgbColor.R;
    // The square moved to pure blue-green by the user.
    dialog.GetSquare()->rgbColor = KxRgbColor(0, 0, 0x8080, 0xffff);
    // Writing rgbColor directly notifies nobody, so the square's change message is sent for it.
    SendMessageA(d, WM_COMMAND, MAKELONG(Dlg::kSquareId, PKWColorDlgSquareCtrl::kCodeChanged),
                 (LPARAM)dialog.GetSquare()->GetHandle());
    fromSquare = dialog.m_dwColor;
    shownGreen = ItemText(d, Dlg::kEditGId);
  }, IDOK);
  EXPECT_EQ(stripAxis, Dlg::kAxisR);
  EXPECT_EQ(squareRed, 0x80 * 257);
  // The 16-bit channels go back to bytes: green 0x8080 gives 0x80 and blue 0xffff gives 0xff,
  // hence 0xff8000 with blue in the high byte.
  EXPECT_EQ(fromSquare, 0xff8000u);
  EXPECT_EQ(shownGreen, "128");
  EXPECT_EQ(palettes.axis, Dlg::kAxisR);
}

TEST(ColorSettingsDialog, SliderSideRectsBesideTheControlsLowerEdge) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD, 20, 30, 50, 24, parent, nullptr, nullptr, nullptr);
  // Starting from all ones makes an untouched rectangle recognisable after the call with a null
  // control.
  RECT a{1, 1, 1, 1}, b = a, c = a;
  Dlg::GetSliderSideRects(parent, nullptr, &a, &b, &c);
  EXPECT_EQ(a.left, 1) << "nothing for a null control";
  Dlg::GetSliderSideRects(parent, control, &a, &b, &c);
  // The control spans x 20 to 70 and y 30 to 54. All three rectangles are 18 high and end at its
  // lower edge, 54: the first ends at its left edge, the second starts at its right edge and is 36
  // wide, and the third follows it.
  EXPECT_EQ((std::vector<long>{a.left, a.top, a.right, a.bottom}), (std::vector<long>{2, 36, 20, 54}));
  EXPECT_EQ((std::vector<long>{b.left, b.top, b.right, b.bottom}), (std::vector<long>{70, 36, 106, 54}));
  EXPECT_EQ((std::vector<long>{c.left, c.top, c.right, c.bottom}), (std::vector<long>{106, 36, 124, 54}));
  DestroyWindow(parent);
}

// The set editor's buttons, with the name dialog answered by name (or cancelled with null).
void EditorStep(PkModalDriver& driver, int button, const char* name) {
  // The step runs after EditorStep has returned, so the button is captured by value.
  driver.Then([button](HWND d) {
    if (!d || !GetDlgItem(d, PKWColorSettingsPickerSetDlg::kListId)) return false;
    // Posted because the button may open the name dialog: a send would not return until that
    // dialog closed, and the step that answers it could not run.
    PostMessageA(d, WM_COMMAND, MAKELONG(button, BN_CLICKED), (LPARAM)GetDlgItem(d, button));
    return true;
  });
  // Deleting asks for no name, so a second step would wait for a dialog that does not come.
  if (button == PKWColorSettingsPickerSetDlg::kDeleteId) return;
  driver.Then([name](HWND d) {
    if (!d || !GetDlgItem(d, PKTOOL::PKWGetVariantDlg::kNameId)) return false;
    if (name) SetDlgItemTextA(d, PKTOOL::PKWGetVariantDlg::kNameId, name);
    PostMessageA(d, WM_COMMAND, MAKELONG(name ? IDOK : IDCANCEL, BN_CLICKED), 0);
    return true;
  });
}

TEST(ColorSettingsPickerSet, NewCopyRenameAndDeleteWorkOnCopiesUntilOk) {
  Sets sets;
  sets.Add("a", {1, 2});
  sets.Add("b", {3});
  PKWColorSettingsPickerSetDlg editor(&sets.list, 1);
  PkModalDriver driver;
  driver.Then([](HWND d) {
    if (!d || !GetDlgItem(d, PKWColorSettingsPickerSetDlg::kListId)) return false;
    SendDlgItemMessageA(d, PKWColorSettingsPickerSetDlg::kListId, LB_SETCURSEL, 0, 0);
    return true;
  });
  EditorStep(driver, PKWColorSettingsPickerSetDlg::kCopyId, "a2");     // a2 a b
  EditorStep(driver, PKWColorSettingsPickerSetDlg::kNewId, "n");       // caret on a2: n a2 a b
  EditorStep(driver, PKWColorSettingsPickerSetDlg::kRenameId, nullptr);  // cancelled
  EditorStep(driver, PKWColorSettingsPickerSetDlg::kRenameId, "m");    // m a2 a b
  driver.Then([](HWND d) {
    if (!d || !GetDlgItem(d, PKWColorSettingsPickerSetDlg::kListId)) return false;
    // Index 3 is "b", the last entry. Deleting it leaves no entry at that index, so the selection
    // has to move back to "a" at index 2.
    SendDlgItemMessageA(d, PKWColorSettingsPickerSetDlg::kListId, LB_SETCURSEL, 3, 0);
    return true;
  });
  EditorStep(driver, PKWColorSettingsPickerSetDlg::kDeleteId, nullptr);  // m a2 a; the last one selected
  std::string selected;
  driver.Then([&](HWND d) {
    if (!d) return false;
    char text[32] = "";
    const LRESULT sel = SendDlgItemMessageA(d, PKWColorSettingsPickerSetDlg::kListId, LB_GETCURSEL, 0, 0);
    SendDlgItemMessageA(d, PKWColorSettingsPickerSetDlg::kListId, LB_GETTEXT, sel, (LPARAM)text);
    selected = text;
    return true;
  });
  EXPECT_EQ(sets.list.GetCount(), 2) << "nothing changes before OK";
  driver.Press(IDOK);
  ASSERT_EQ(editor.DoModal(nullptr), IDOK);
  ASSERT_EQ(sets.list.GetCount(), 3);
  std::vector<std::string> names;
  for (PKColorSet* s : sets.list) names.push_back(Utf8(s->m_strName));
  EXPECT_EQ(names, (std::vector<std::string>{"m", "a2", "a"}));
  EXPECT_EQ(selected, "a");
  EXPECT_EQ(editor.GetSelectedIndex(), 2);
  EXPECT_EQ(sets.list[0]->GetCount(), 48) << "a new set holds the default white colours";
  ASSERT_EQ(sets.list[1]->GetCount(), 2);
  EXPECT_EQ(sets.list[1]->GetItem(1)->color, 2u) << "a copy holds the copied set's colours";
}

TEST(ColorSettingsDialog, EveryDeletedSetGivesAnEmptyListAndTheDialogMakesTheDefaultAgain) {
  Sets sets;
  sets.Add("only", {0x10});
  Dlg dialog(&sets.list, 0, 0);
  int workingAfterEdit = -1;
  std::string comboAfterEdit;
  PkModalDriver driver;
  driver.Then([](HWND d) {
    if (!d || !GetDlgItem(d, Dlg::kSetComboId)) return false;
    // Posted for the same reason as in EditorStep: the set editor runs modally inside this
    // command.
    PostMessageA(d, WM_COMMAND, MAKELONG(Dlg::kEditSetsId, BN_CLICKED), 0);
    return true;
  });
  EditorStep(driver, PKWColorSettingsPickerSetDlg::kDeleteId, nullptr);
  // This OK closes the set editor; the colour dialog below it stays open until the Cancel queued
  // last.
  driver.Press(IDOK);
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, Dlg::kSetComboId)) return false;
    // The editor returned an empty list, so the count of 1 is the default set made again.
    workingAfterEdit = dialog.GetWorkingSets().GetCount();
    comboAfterEdit = pkAnsiToUtf8(ItemText(d, Dlg::kSetComboId).c_str());
    return true;
  });
  driver.Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(workingAfterEdit, 1);
  EXPECT_EQ(comboAfterEdit, "颜色设定");
  ASSERT_EQ(sets.list.GetCount(), 1) << "cancel discards the editor's changes as well";
  EXPECT_EQ(Utf8(sets.list[0]->m_strName), "only");
}

}  // namespace
