#include "PKCommandAdministration.h"

#include "PKCommandBase.h"
#include "PKCommandFactory.h"

namespace PKTOOL {

// File, story, edit, selection, quick mask and exclusion, transform, layer
// (507: the layer rasterize command, whose constructor still gives it no
// number, so that it is registered as 0), ruler, filter.
const int32_t PKCommandAdministration::kRegistrationOrder[] = {
    900, 901, 902, 903, 904, 905, 906, 925, 907, 908, 913, 915, 909, 920, 921, 910, 911, 916, 922, 912, 914, 917,
    924, 918, 919, 923,
    1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
    101, 102, 103, 104, 105, 106, 113, 112, 107, 108, 109, 110, 111,
    201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211,
    819, 820, 821, 822,
    306, 307, 301, 302, 303, 304, 305,
    501, 502, 503, 516, 504, 505, 518, 507, 506, 508, 509, 510, 511, 512, 513, 514, 515, 815, 816, 519, 520, 521,
    536, 537, 538, 539, 522, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533, 534, 535, 540, 541, 542, 543,
    544,
    626, 627, 628, 613, 614, 615, 607, 606, 608, 616, 617, 618, 619, 620, 621, 622, 623, 624, 625,
    705, 20102, 703, 716, 704, 728, 706, 707, 729, 708, 709, 710, 711, 712, 713, 714, 715, 717, 718, 719, 720, 721,
    724, 722, 723, 725, 726, 727,
};
const int PKCommandAdministration::kRegistrationCount =
    static_cast<int>(sizeof kRegistrationOrder / sizeof kRegistrationOrder[0]);

PKCommandAdministration::PKCommandAdministration() = default;

PKCommandAdministration::~PKCommandAdministration() {
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    PKCommandBase* command = m_entries[i].command;
    command->Terminate();
    delete command;
  }
  m_entries.RemoveAll();
}

int PKCommandAdministration::RegisterAll() {
  try {
    for (int i = 0; i < kRegistrationCount; ++i) {
      PKCommandBase* command = CreateRegisteredCommand(kRegistrationOrder[i]);
      if (!command) continue;  // a family this build does not have yet
      if (!Register(command)) {
        delete command;
        return 0;
      }
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

int PKCommandAdministration::Register(PKCommandBase* command) {
  try {
    m_entries.Add(Entry{command, 0});
  } catch (...) {
    return 0;
  }
  return 1;
}

PKCommandBase* PKCommandAdministration::FindByNumber(int32_t number) const {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i].command->GetNumber() == number) return m_entries[i].command;
  return nullptr;
}

PKCommandBase* PKCommandAdministration::FindByMenuId(int32_t menuId) const {
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i].command->GetMenuId() == menuId) return m_entries[i].command;
  return nullptr;
}

int PKCommandAdministration::MayRunWhileBusy(int32_t number) const {
  PKCommandBase* command = FindByNumber(number);
  return command ? command->MayRunWhileBusy() : 0;
}

int PKCommandAdministration::Execute(PKCommandContext* context, int32_t number) {
  PKCommandBase* command = FindByNumber(number);
  return command ? command->Execute(context) : 0;
}

}  // namespace PKTOOL
