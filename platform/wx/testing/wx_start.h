// wxWidgets started for a program of the tests or the benchmarks (not the
// desktop program, which has its own application object).
#pragma once

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace wx_testing {

// Starts wxWidgets with every image handler, runs `body` and ends
// wxWidgets again; returns what `body` returns, 1 when wxWidgets cannot
// start (no display).
template <class Body>
int RunWithWx(int argc, char** argv, Body body) {
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot initialise wxWidgets (no display?)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  const int result = body();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}

}  // namespace wx_testing
