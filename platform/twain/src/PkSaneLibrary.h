// SANE's entry points, taken from the scanner library when scanning first
// needs them. The library pulls in USB, XML and Unicode libraries of its own;
// loaded at program start it costs every start their loading and relocation,
// though most sessions never scan.
#pragma once

#include <sane/sane.h>

struct PkSaneLibrary {
  decltype(&::sane_init) init;
  decltype(&::sane_exit) exit;
  decltype(&::sane_get_devices) getDevices;
  decltype(&::sane_open) open;
  decltype(&::sane_close) close;
  decltype(&::sane_cancel) cancel;
  decltype(&::sane_get_option_descriptor) getOptionDescriptor;
  decltype(&::sane_control_option) controlOption;
  decltype(&::sane_get_parameters) getParameters;
  decltype(&::sane_start) start;
  decltype(&::sane_read) read;

  // The library's entry points, loaded on the first call and kept for the
  // process; null when the library or one of its entry points is missing.
  static const PkSaneLibrary* Get();

  // Keeps the backends the library has loaded so far loaded for the rest of
  // the process (called after the calls that load them: sane_get_devices,
  // sane_open). The library unloads its backends at sane_exit and loads them
  // again at the next sane_init, and every backend keeps the configuration
  // folders it searched in a static copy that nothing frees: each unload
  // orphaned that copy, once per backend for every time the scanner library
  // was ended (several times in one scan). Kept loaded, a backend is started
  // again by sane_init and reuses its copy, as in SANE's builds with the
  // backends linked in, which never unload them.
  static void KeepBackendsLoaded();
};
