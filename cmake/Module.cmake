# Each test's time limit from its measured need: cmake/TestTimes.cmake holds what each
# took alone (scripts/test-times.sh measures it), and its limit is ten times that, two
# minutes at the least: room for a developer's machine that builds something else beside
# the full suite (a 1-minute load of 40-50 on 8 cores), yet a hung test still ends. A
# TIMEOUT a CMakeLists gives itself is the limit of a test not measured yet.
# orvex_test_limits_here() puts the limits on every test of the calling directory once
# the directory is read; the helpers below call it, a directory that adds tests of its
# own calls it itself.
include(${CMAKE_CURRENT_LIST_DIR}/TestTimes.cmake)
set(ORVEX_TEST_TIME_FACTOR 10)
set(ORVEX_TEST_TIME_FLOOR 120)

function(orvex_apply_test_times)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    if(DEFINED ORVEX_TEST_TIME_${test})
      math(EXPR limit "${ORVEX_TEST_TIME_${test}} * ${ORVEX_TEST_TIME_FACTOR}")
      if(limit LESS ORVEX_TEST_TIME_FLOOR)
        set(limit ${ORVEX_TEST_TIME_FLOOR})
      endif()
      set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
    endif()
  endforeach()
endfunction()

function(orvex_test_limits_here)
  get_property(deferred DIRECTORY PROPERTY ORVEX_TEST_LIMITS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY ORVEX_TEST_LIMITS_DEFERRED TRUE)
    cmake_language(DEFER CALL orvex_apply_test_times)
  endif()
endfunction()

# add_module(<target> [DEPS <libs...>] [TEST_DEPS <libs...>] [EXCLUDE <files...>] [QT])
#
# One folder, one library: every *.cpp of the folder except *_test.cpp goes into
# <target>; every *_test.cpp goes into <target>_tests, run by ctest. The folder's
# repository root is on the include path: code includes "platform/com/Variant.h".
# EXCLUDE names sources of the folder that another target builds.
function(add_module target)
  cmake_parse_arguments(M "QT;AUTOMOC" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(lib_sources)
  set(test_sources)
  foreach(src ${all_sources})
    get_filename_component(name ${src} NAME)
    if(name IN_LIST M_EXCLUDE)
      continue()
    endif()
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  if(lib_sources)
    add_library(${target} ${lib_sources} ${headers})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${ORVEX_SOURCE_ROOT})
  if(M_DEPS)
    target_link_libraries(${target} ${scope} ${M_DEPS})
  endif()
  if(M_AUTOMOC AND lib_sources)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(ORVEX_BUILD_TESTS AND test_sources)
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${M_TEST_DEPS} orvex_testmain GTest::gtest GTest::gmock)
    if(M_AUTOMOC)
      set_target_properties(${target}_tests PROPERTIES AUTOMOC ON)
    endif()
    add_test(NAME ${target} COMMAND ${target}_tests)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    orvex_test_limits_here()
  endif()
endfunction()

# Runs the gtest cases of `target` that match `filter` on a real X server (Xvfb, from the
# deps script), for what only an X server holds, such as a window's window-manager hints.
# WINDOW_MANAGER: openbox manages the windows there, for what only a frame shows; the test
# fails when openbox is missing. OPENBOX_RC: openbox runs with that configuration file
# instead of its defaults.
function(add_x11_test name target filter)
  cmake_parse_arguments(X "WINDOW_MANAGER" "OPENBOX_RC" "" ${ARGN})
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message(WARNING "xvfb-run not found (scripts/install-deps.sh installs it): ${name} is not run")
    return()
  endif()
  set(wrapper)
  if(X_WINDOW_MANAGER)
    set(wrapper ${ORVEX_SOURCE_ROOT}/cmake/with-window-manager.sh)
  endif()
  set(rc)
  if(X_OPENBOX_RC)
    set(rc OPENBOX_RC=${X_OPENBOX_RC})
  endif()
  add_test(NAME ${name}
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb ${rc} ${wrapper}
                   $<TARGET_FILE:${target}> --gtest_filter=${filter})
  # A case that finds no X server skips: here that is a failure.
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 RESOURCE_LOCK x11_display FAIL_REGULAR_EXPRESSION "SKIPPED")
  orvex_test_limits_here()
endfunction()

# The German locale, whose numbers have a decimal comma, built by localedef into the build
# tree from the sources of the `locales` package (the deps script installs it): no root
# and nothing written outside the build. Tests that run under it require the fixture
# `comma_locale` and take ORVEX_COMMA_LOCALE_ENV as their environment. A missing localedef
# or locale source fails the fixture, and with it every test that needs it.
set(ORVEX_COMMA_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(ORVEX_COMMA_LOCALE_ENV "LOCPATH=${ORVEX_COMMA_LOCALE_DIR}" "LC_ALL=de_DE.UTF-8")
if(ORVEX_BUILD_TESTS)
  add_test(NAME comma_locale_build
           COMMAND sh -c "mkdir -p \"$0\" && localedef -i de_DE -f UTF-8 \"$0/de_DE.UTF-8\""
                   ${ORVEX_COMMA_LOCALE_DIR})
  set_tests_properties(comma_locale_build PROPERTIES TIMEOUT 120 FIXTURES_SETUP comma_locale)
  orvex_test_limits_here()
endif()

# Runs the gtest cases of `target` that match `filter` under the comma locale. Cases that
# need it skip elsewhere; here a skip, or no case run at all, is a failure.
function(add_comma_locale_test name target filter)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND $<TARGET_FILE:${target}> --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED comma_locale
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ORVEX_COMMA_LOCALE_ENV}"
                       PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [1-9]" FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED")
  orvex_test_limits_here()
endfunction()
