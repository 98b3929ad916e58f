# The shipped level set must decode, validate and be proven solvable, with the
# optimal move counts its manifest records.
if(TARGET hoopsort-levels)
  add_test(NAME shipped_levels_check
    COMMAND hoopsort-levels check ${CMAKE_SOURCE_DIR}/assets/levels)
endif()

# The server tests run the level tool itself, two servers on one folder.
if(TARGET levels_tests AND TARGET hoopsort-levels)
  add_dependencies(levels_tests hoopsort-levels)
  target_compile_definitions(levels_tests PRIVATE HOOPSORT_LEVELS_TOOL="$<TARGET_FILE:hoopsort-levels>")
endif()
