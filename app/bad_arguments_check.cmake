# Arguments the game cannot act on end it at once with exit code 2 and a line
# that names the argument, before any window, sound or progress is touched.
file(REMOVE_RECURSE ${DATA_DIR})
set(cases
  "--autoplay|0|--autoplay wants a number from 1"
  "--level|0|--level wants a number from 1"
  "--level|3|--level goes with --screenshot or --levels"
  "--size|0x0|--size wants WIDTHxHEIGHT"
  "--frames|-1|--frames wants a number from 0"
  "--levels|${DATA_DIR}/missing|--levels ${DATA_DIR}/missing: not a folder")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 option)
  list(GET parts 1 value)
  list(GET parts 2 expected)
  execute_process(COMMAND ${HOOPSORT} ${option} ${value} --data-dir ${DATA_DIR}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
  string(FIND "${err}" "${expected}" at)
  if(NOT rc EQUAL 2 OR at EQUAL -1)
    message(FATAL_ERROR "${option} ${value}: expected exit 2 and '${expected}', got ${rc}:\n${out}\n${err}")
  endif()
endforeach()
if(EXISTS ${DATA_DIR})
  message(FATAL_ERROR "a refused start wrote to the data folder ${DATA_DIR}")
endif()
