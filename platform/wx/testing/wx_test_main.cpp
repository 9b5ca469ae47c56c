// The main() of every test program that needs wxWidgets and a display.
//
// Listing the tests needs no display (CTest lists them where there may be
// none), so wxWidgets starts only when tests actually run. Tests that need
// more set-up register a ::testing::Environment.
#include <gtest/gtest.h>

#include "platform/wx/testing/wx_start.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  return wx_testing::RunWithWx(argc, argv, [] { return RUN_ALL_TESTS(); });
}
