# Helpers shared by every folder.
#
#   morvane_library(<name> [WX] SOURCES ... [LIBS ...])
#       A static library of one folder. WX marks a library that needs
#       wxWidgets; it is skipped when MORVANE_GUI is off.
#
#   morvane_test(<name> [DISPLAY] [WX] [NO_MAIN] [SANITIZED] SOURCES ... [LIBS ...] [LABELS ...])
#       A GoogleTest program registered with CTest. DISPLAY marks tests that
#       open a window or an OpenGL context; they carry the label "display"
#       and run under xvfb-run (the sanitizer build leaves them out, but for
#       those marked SANITIZED). WX marks a
#       test that links wxWidgets; it is skipped when MORVANE_GUI is off.
#       NO_MAIN leaves out gtest_main for tests that bring their own main().
#       WX DISPLAY tests get the shared main() that starts wxWidgets.
#
#   The tests and the wx libraries use precompiled headers, one per kind
#   (morvane_use_precompiled_headers): the standard library and GoogleTest
#   for the tests, wxWidgets for the wx libraries, both for the wx tests.

# The precompiled headers: one owner target per kind, made on first use and
# reused by every target of that kind (their compile flags are the same).
# The owners of the tests are programs so that they are compiled as
# position-independent executables like the tests.
set(MORVANE_PCH_STD
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string>
  <string_view> <utility> <vector>)
set(MORVANE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(MORVANE_PCH_WX <wx/wx.h>)

# morvane_links_openmp(<out> <libs...>): whether the libraries (or what
# they link, as far as it is defined yet) bring OpenMP, whose compile flag
# a precompiled header must share with its users.
function(morvane_links_openmp out)
  set(todo ${ARGN})
  set(seen)
  set(found OFF)
  while(todo AND NOT found)
    list(POP_FRONT todo lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "OpenMP::OpenMP_CXX")
      set(found ON)
    elseif(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
        if(deps)
          list(APPEND todo ${deps})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# morvane_test_code(<target>): the test programs' own code is compiled with
# -Og in the optimised builds. The libraries under test keep the build's own
# optimisation; the test code, mostly expanded assertion macros, compiles in
# about half the time. -Og still defines __OPTIMIZE__, so the precompiled
# headers made for it are the same as the libraries' would be.
function(morvane_test_code target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

function(morvane_use_precompiled_headers target kind)
  morvane_links_openmp(openmp ${ARGN})
  if(openmp)
    set(kind ${kind}_openmp)
  endif()
  set(owner morvane_pch_${kind})
  if(NOT TARGET ${owner})
    set(main ${PROJECT_BINARY_DIR}/morvane_pch_main.cpp)
    if(NOT EXISTS ${main})
      file(WRITE ${main} "int main() { return 0; }\n")
    endif()
    set(headers ${MORVANE_PCH_STD})
    if(kind MATCHES "test")
      add_executable(${owner} ${main})
      target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
      morvane_test_code(${owner})
      list(APPEND headers ${MORVANE_PCH_TEST})
    else()
      add_library(${owner} OBJECT ${main})
    endif()
    if(kind MATCHES "wx")
      target_link_libraries(${owner} PRIVATE ${wxWidgets_LIBRARIES})
      list(APPEND headers ${MORVANE_PCH_WX})
    endif()
    if(openmp)
      target_link_libraries(${owner} PRIVATE OpenMP::OpenMP_CXX)
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
    # The headers are compiled without ccache: two of these targets compile
    # the same main file, and ccache then took one's dependency file for the
    # other's and failed the build.
    set_target_properties(${owner} PROPERTIES CXX_COMPILER_LAUNCHER "")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

function(morvane_library name)
  cmake_parse_arguments(ARG "WX" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_WX AND NOT MORVANE_GUI)
    return()
  endif()
  if(NOT ARG_SOURCES)
    # A folder whose code is still to come: an empty library keeps the
    # dependency graph in place.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// no sources yet\n")
    endif()
    set(ARG_SOURCES ${stub})
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_WX)
    target_link_libraries(${name} PUBLIC ${wxWidgets_LIBRARIES})
    morvane_use_precompiled_headers(${name} wx ${ARG_LIBS})
  endif()
endfunction()

function(morvane_test name)
  if(NOT MORVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "DISPLAY;WX;NO_MAIN;SANITIZED" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(ARG_WX AND NOT MORVANE_GUI)
    return()
  endif()
  if(ARG_DISPLAY AND MORVANE_SANITIZE AND NOT ARG_SANITIZED)
    # The sanitizer build runs the tests without a display only, but for
    # those marked SANITIZED (built by name in a sanitizer build with the
    # wx parts, scripts/test.sh).
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  morvane_test_code(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_NO_MAIN)
  elseif(ARG_WX AND ARG_DISPLAY)
    target_link_libraries(${name} PRIVATE morvane_wx_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_WX)
    target_link_libraries(${name} PRIVATE ${wxWidgets_LIBRARIES})
    morvane_use_precompiled_headers(${name} wx_test ${ARG_LIBS})
  else()
    morvane_use_precompiled_headers(${name} test ${ARG_LIBS})
  endif()
  set(labels ${ARG_LABELS})
  if(ARG_DISPLAY)
    list(APPEND labels display)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # List-valued properties must reach the generated test script with their
  # semicolons escaped, or they are split into separate arguments.
  # OpenMP threads sleep at once when they wait: the tests run several
  # programs at a time, and threads that spin for their turn while other
  # tests hold the processors made a one-second test take a minute.
  set(env
    "OMP_WAIT_POLICY=PASSIVE"
    "MORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "MORVANE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}"
    "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-home/config"
    "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home/data"
    "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-home/cache")
  if(NOT labels)
    set(labels unit)
  endif()
  if(ARG_DISPLAY)
    # Display tests run as one CTest test each: listing them would have to
    # start the program, which needs a display even where none is wanted.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_TESTS
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The discovery script cannot carry list-valued properties such as the
  # environment; a second include file, run after it, sets them on the
  # tests it found.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\" LABELS \"${labels}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# morvane_glob_sources(<out-lib-sources> <out-test-sources> <out-display-test-sources> [dirs...])
#   Collects the .cpp files of the given folders (default: the current one):
#   *_test.cpp are tests, *_gltest.cpp are tests that need a display, the
#   rest are library sources.
function(morvane_glob_sources out_lib out_test out_display)
  set(dirs ${ARGN})
  if(NOT dirs)
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(all)
  foreach(d ${dirs})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(lib)
  set(tests)
  set(display)
  foreach(f ${all})
    if(f MATCHES "_gltest\\.cpp$")
      list(APPEND display ${f})
    elseif(f MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    else()
      list(APPEND lib ${f})
    endif()
  endforeach()
  set(${out_lib} ${lib} PARENT_SCOPE)
  set(${out_test} ${tests} PARENT_SCOPE)
  set(${out_display} ${display} PARENT_SCOPE)
endfunction()

# morvane_fuzz_target(<name> SOURCE <source> LIBS <libs...> SEEDS <files or globs...>
#                     [DEFINES <definitions...>] [SHARES <n>] [ASAN_OPTIONS <options>]
#                     [SEED_MAX_KB <kb>])
#   A libFuzzer target over one reader of outside files (clang,
#   AddressSanitizer and UndefinedBehaviorSanitizer) when MORVANE_FUZZ is on
#   and the compiler is clang; nothing otherwise. This one call is all that
#   scripts/fuzz-readers.sh needs: the target's line in <build>/fuzz-targets.txt
#   (morvane_write_fuzz_targets) gives the script its program, its seed
#   corpus (SEEDS, relative to the calling folder; files of SEED_MAX_KB KiB
#   or more left out), its shares of the fuzzing time (SHARES, default 1) and its
#   ASAN_OPTIONS (default detect_leaks=1:allocator_may_return_null=1).
function(morvane_fuzz_target name)
  if(NOT (MORVANE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    return()
  endif()
  cmake_parse_arguments(arg "" "SOURCE;SHARES;ASAN_OPTIONS;SEED_MAX_KB" "LIBS;DEFINES;SEEDS" ${ARGN})
  if(NOT arg_SOURCE OR NOT arg_SEEDS)
    message(FATAL_ERROR "morvane_fuzz_target(${name}): SOURCE and SEEDS are needed")
  endif()
  if(NOT arg_SHARES)
    set(arg_SHARES 1)
  endif()
  if(NOT arg_ASAN_OPTIONS)
    set(arg_ASAN_OPTIONS detect_leaks=1:allocator_may_return_null=1)
  endif()
  add_executable(${name} ${arg_SOURCE})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  if(arg_DEFINES)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  endif()
  # The seeds, found again at every configure (the script configures before
  # each run).
  set(seeds)
  foreach(pattern ${arg_SEEDS})
    file(GLOB found LIST_DIRECTORIES false ${pattern})
    list(SORT found)
    foreach(f ${found})
      if(arg_SEED_MAX_KB)
        file(SIZE ${f} bytes)
        math(EXPR limit "${arg_SEED_MAX_KB} * 1024")
        if(bytes GREATER_EQUAL limit)
          continue()
        endif()
      endif()
      list(APPEND seeds ${f})
    endforeach()
  endforeach()
  if(NOT seeds)
    message(FATAL_ERROR "morvane_fuzz_target(${name}): no seed file in ${arg_SEEDS}")
  endif()
  string(REPLACE ";" "\t" seeds "${seeds}")
  set_property(GLOBAL APPEND PROPERTY MORVANE_FUZZ_TARGET_LINES
    "${name}\t$<TARGET_FILE:${name}>\t${arg_SHARES}\t${arg_ASAN_OPTIONS}\t${seeds}\n")
endfunction()

# morvane_write_fuzz_targets(): writes <build>/fuzz-targets.txt, one line per
# fuzz target, fields separated by tabs: name, program, shares, ASAN_OPTIONS,
# then the seed files. Called once, after every folder.
function(morvane_write_fuzz_targets)
  get_property(lines GLOBAL PROPERTY MORVANE_FUZZ_TARGET_LINES)
  string(REPLACE ";" "" content "${lines}")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${content}")
endfunction()
