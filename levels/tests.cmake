# The shipped level set must decode, validate and be proven solvable, with the
# optimal move counts its manifest records.
if(TARGET hoopsort-levels)
  add_test(NAME shipped_levels_check
    COMMAND hoopsort-levels check ${CMAKE_SOURCE_DIR}/assets/levels)
endif()
