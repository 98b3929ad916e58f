# Test programs clean up after themselves: each runs whole with a temporary
# folder of its own (TMPDIR, and TEST_TMPDIR for GoogleTest's), which must
# be empty again when it ends, pictures and stores included.
#   cmake -DPROGRAMS="a;b" -DWORK_DIR=DIR -P leftovers_check.cmake
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  set(tmp ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tmp})
  file(MAKE_DIRECTORY ${tmp})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${tmp} TEST_TMPDIR=${tmp} ${program}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} failed (${rc}):\n${out}\n${err}")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${tmp}/*)
  if(left)
    string(REPLACE ";" "\n  " left "${left}")
    message(FATAL_ERROR "${name} left in its temporary folder:\n  ${left}")
  endif()
  file(REMOVE_RECURSE ${tmp})
endforeach()
