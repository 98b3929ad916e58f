# The game links the solver, never the level-bridge receiver or its HTTP
# server: those belong to hoopsort-levels. Fails when a symbol of either shows
# up in the game binary.
execute_process(COMMAND ${NM} -C ${HOOPSORT} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${HOOPSORT}")
endif()
if(NOT symbols MATCHES "hoopsort::Solve")
  message(FATAL_ERROR "the solver is missing from ${HOOPSORT}: the check reads the wrong symbols")
endif()
string(REGEX MATCHALL "[^\n]*(httplib::|LevelBridge)[^\n]*" found "${symbols}")
if(found)
  list(SUBLIST found 0 5 some)
  message(FATAL_ERROR "the game links the level-bridge receiver:\n${some}")
endif()
