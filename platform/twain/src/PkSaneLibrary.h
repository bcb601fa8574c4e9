// SANE's entry points, taken from the scanner library when scanning first
// needs them. The library pulls in USB, XML and Unicode libraries of its own;
// loaded at program start it costs every start their loading and relocation,
// though most sessions never scan.
#pragma once

#include <sane/sane.h>

struct PkSaneLibrary {
  decltype(&::sane_init) init;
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

  // Starts SANE (sane_init) the first time it is asked and keeps it started
  // for the rest of the process: true once it runs. SANE is never ended:
  // ending it and starting it again while its backends stayed loaded left
  // backends with the lists their last end had freed (the umax1220u backend
  // freed its device list a second time at the next listing, ending the
  // program), and unloading the backends at every end orphaned the
  // configuration folders each backend keeps in a static copy. Started once,
  // a backend is loaded once and lists its devices on every sane_get_devices.
  static bool Start();
};
