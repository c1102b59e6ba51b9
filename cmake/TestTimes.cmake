# Each test's time alone in seconds, rounded up: ctest -j1 in a RelWithDebInfo build
# (scripts/test-times.sh). Its limit follows from it (cmake/Module.cmake).
macro(orvex_test_time name seconds)
  set(ORVEX_TEST_TIME_${name} ${seconds})
endmacro()
