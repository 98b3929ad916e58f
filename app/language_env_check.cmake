# The game speaks the desktop's language: each case runs a few headless
# frames under one environment and reads the language the game logs (a game
# in English logs none).
set(cases
  "LANG=de_DE.UTF-8|language: de"
  "LANG=pt_BR.UTF-8|language: pt_BR"
  "LC_MESSAGES=ja_JP.UTF-8 LANG=de_DE.UTF-8|language: ja"
  "LC_ALL=C LANG=ru_RU.UTF-8|"
  "LANG=zh_CN.UTF-8|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 environment)
  list(LENGTH parts n)
  set(expected "")
  if(n GREATER 1)
    list(GET parts 1 expected)
  endif()
  separate_arguments(variables UNIX_COMMAND "${environment}")
  file(REMOVE_RECURSE ${DATA_DIR})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES --unset=LANG ${variables}
            ${HOOPSORT} --headless --frames 3 --data-dir ${DATA_DIR}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
  string(REGEX MATCH "language: [a-zA-Z_]+" said "${err}")
  if(NOT rc EQUAL 0 OR NOT "${said}" STREQUAL "${expected}")
    message(FATAL_ERROR "${environment}: expected exit 0 and '${expected}', got ${rc} and '${said}':\n${out}\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA_DIR})
