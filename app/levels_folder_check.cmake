# Plays a small generated folder with `hoopsort --levels DIR` and checks that
# the folder's levels were the ones played, that its progress is kept in a
# folder of its own under the data folder, and that --level picks a level.
file(REMOVE_RECURSE ${WORK_DIR})
set(levels ${WORK_DIR}/my\ levels)
set(data ${WORK_DIR}/data)
execute_process(COMMAND ${LEVELS_TOOL} generate --count 4 --seed 9 --out ${levels}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generate exited with ${rc}:\n${out}\n${err}")
endif()

function(play expect)
  execute_process(COMMAND ${HOOPSORT} --headless --data-dir ${data} --levels ${levels} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "hoopsort ${ARGN} exited with ${rc}:\n${out}\n${err}")
  endif()
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  list(GET lines -1 last)
  if(NOT last MATCHES "^${expect} ")
    message(FATAL_ERROR "hoopsort ${ARGN}: expected '${expect} ...', got '${last}'")
  endif()
  set(played "${out}" PARENT_SCOPE)
endfunction()

play("level=3" --autoplay 2)
# The player's own progress was never written.
file(GLOB own ${data}/*.sqlite ${data}/*.db)
if(own)
  message(FATAL_ERROR "the player's progress was touched: ${own}")
endif()
file(GLOB kept LIST_DIRECTORIES true ${data}/levels-my_levels-*)
list(LENGTH kept count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one progress folder for the levels, found: '${kept}'")
endif()
# The progress carries on, and --level starts where it is told.
play("level=4" --autoplay 1)
play("level=3" --autoplay 1 --level 2)

# A folder without level files is refused with a clear message.
file(MAKE_DIRECTORY ${WORK_DIR}/empty)
execute_process(COMMAND ${HOOPSORT} --headless --data-dir ${data} --levels ${WORK_DIR}/empty
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no level files")
  message(FATAL_ERROR "an empty folder: exit ${rc}, '${err}'")
endif()
message(STATUS "played ${levels} apart from the player's progress")
