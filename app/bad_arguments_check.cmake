# Arguments the game cannot act on end it at once with exit code 2 and a line
# that names the argument, before any window, sound or progress is touched;
# a data folder another game holds, or a level post that failed, ends it
# with exit code 1.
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

# A data folder held by another game (here flock(1) holds its lock file).
find_program(FLOCK flock)
if(FLOCK)
  file(MAKE_DIRECTORY ${DATA_DIR}/held)
  execute_process(COMMAND ${FLOCK} ${DATA_DIR}/held/hoopsort.lock
                          ${HOOPSORT} --headless --frames 1 --data-dir ${DATA_DIR}/held
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "another hoopsort is playing with the data folder")
    message(FATAL_ERROR "a held data folder: expected exit 1 and a line, got ${rc}:\n${out}\n${err}")
  endif()
  file(GLOB written ${DATA_DIR}/held/*.db)
  if(written)
    message(FATAL_ERROR "the refused game wrote ${written}")
  endif()
endif()

# Posting a level whose files are not in the data folder says it failed.
file(MAKE_DIRECTORY ${DATA_DIR}/empty)
execute_process(COMMAND ${HOOPSORT} --post-level 4 --data-dir ${DATA_DIR}/empty --bridge-port 9
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT err MATCHES "level 4 was not posted: 2 of its 2 uploads failed" OR out MATCHES "posted level")
  message(FATAL_ERROR "posting missing files: expected exit 1 and a line, got ${rc}:\n${out}\n${err}")
endif()
