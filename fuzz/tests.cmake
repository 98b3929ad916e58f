# A short fuzzing run of the level reader on every test run (clang build in build/fuzz).
find_program(CLANGXX_EXECUTABLE clang++)
if(CLANGXX_EXECUTABLE)
  add_test(NAME level_reader_fuzz_smoke
    COMMAND ${CMAKE_SOURCE_DIR}/fuzz/smoke.sh ${CMAKE_BINARY_DIR}/fuzz 20)
  set_tests_properties(level_reader_fuzz_smoke PROPERTIES TIMEOUT 600)
else()
  message(WARNING "clang++ missing: the level reader fuzz run is not registered")
endif()
