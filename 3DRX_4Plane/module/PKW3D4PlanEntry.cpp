// The module's entry: what it does when loaded and unloaded, and its one export,
// Open3D4PlanDlg, which runs the four-plane view dialog over the caller's block.
#include <new>

#include "PK3D4PlanParam.h"
#include "PK3DSceneObj.h"
#include "PKW3D4PlanDlg.h"
#include "kxwWindowState.h"
#include "win32/kernel.h"
#include "win32/base.h"

namespace {

std::new_handler g_previousNewHandler = nullptr;

// Running out of memory anywhere in the module is a std::bad_alloc ("bad allocation").
void ThrowBadAlloc() { throw std::bad_alloc(); }

// Load and unload: the allocation-failure handler is the module's while it is loaded and
// the one before it afterwards.
struct ModuleLifetime {
  ModuleLifetime() { g_previousNewHandler = std::set_new_handler(ThrowBadAlloc); }
  ~ModuleLifetime() {
    if (std::get_new_handler() == ThrowBadAlloc) std::set_new_handler(g_previousNewHandler);
  }
};
const ModuleLifetime g_lifetime;

// The result of a call that failed: the thread's last error, but never a value the
// caller reads as OK (1) or Cancel (2), nor 0.
int FailureResult() {
  const DWORD error = GetLastError();
  return error == 0 || error == 1 || error == 2 ? -1 : int(error);
}

}  // namespace

using PKTOOL::PK3D4PlanParam;
using PKTOOL::PKW3D4PlanDlg;

extern "C" __attribute__((visibility("default"))) int WINAPI Open3D4PlanDlg(HWND owner, PK3D4PlanParam* param) {
  if (!param) return ERROR_INVALID_PARAMETER;
  int result = -1;
  try {
    PKW3D4PlanDlg dialog;
    try {
      dialog.ReadParam(*param);
      if (param->scene) {
        dialog.ImportScene(param->scene);
        // The description's class is the caller's: its virtual destructor frees it in the
        // caller's module.
        delete param->scene;
        param->scene = nullptr;
      }
      if (!owner) owner = kxwGetMainWnd();
      result = int(dialog.RunModal(owner));
      if (result != 1 && result != 2 && result != -1 && result != 0) result = -1;
      dialog.WriteParam(*param, result);
    } catch (...) {
      result = FailureResult();
    }
  } catch (...) {
    result = FailureResult();
  }
  return result;
}
