# The reference level writer: a C# program on the runtime's own serializer,
# built once per declaration of the level classes (see LevelGraphs.cs). The
# level tests run it to compare our reader and writer with the real thing.
find_program(MCS_EXECUTABLE mcs)
find_program(MONO_EXECUTABLE mono)
if(TARGET levels_tests)
  if(MCS_EXECUTABLE AND MONO_EXECUTABLE)
    set(level_graphs_src ${CMAKE_SOURCE_DIR}/tests/levels/csharp/LevelGraphs.cs)
    set(level_graphs_dir ${CMAKE_BINARY_DIR}/csharp)
    set(level_graphs_outputs)
    foreach(variant "" Struct Swapped Extra)
      string(TOUPPER "${variant}" define)
      set(out ${level_graphs_dir}/LevelGraphs${variant}.exe)
      set(flags)
      if(variant STREQUAL "Struct")
        set(flags -define:STRUCT_V2)
      elseif(variant)
        set(flags -define:${define})
      endif()
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${level_graphs_dir}
        COMMAND ${MCS_EXECUTABLE} -nologo -warnaserror ${flags} -out:${out} ${level_graphs_src}
        DEPENDS ${level_graphs_src}
        COMMENT "Building the reference level writer LevelGraphs${variant}.exe")
      list(APPEND level_graphs_outputs ${out})
    endforeach()
    add_custom_target(level_graphs ALL DEPENDS ${level_graphs_outputs})
    add_dependencies(levels_tests level_graphs)
    target_compile_definitions(levels_tests PRIVATE
      LEVEL_GRAPHS_DIR="${level_graphs_dir}" MONO_EXECUTABLE="${MONO_EXECUTABLE}")
  else()
    message(WARNING "mcs or mono missing: the level tests will fail (scripts/setup installs them)")
  endif()
endif()

# The programs that write pictures, stores and level folders into the
# temporary folder leave nothing there.
set(leftover_programs)
foreach(name engine_render ui_store core_game fx)
  if(TARGET ${name}_tests)
    list(APPEND leftover_programs $<TARGET_FILE:${name}_tests>)
  endif()
endforeach()
if(leftover_programs)
  add_test(NAME tests_leave_no_temporary_files
    COMMAND ${CMAKE_COMMAND} "-DPROGRAMS=${leftover_programs}" -DWORK_DIR=${CMAKE_BINARY_DIR}/leftovers
            -P ${CMAKE_SOURCE_DIR}/tests/leftovers_check.cmake)
endif()

# Every file includes only the folders below its own layer (the table in
# tests/layers_check.cmake, which first proves itself on planted includes).
add_test(NAME includes_follow_the_layers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/layers-check
          -P ${CMAKE_SOURCE_DIR}/tests/layers_check.cmake)

# The message catalogues: the template holds every text the sources show,
# and each catalogue is clean for `msgfmt --check` and translates every
# message of it, none fuzzy and none stale.
find_program(PYTHON3_EXECUTABLE python3)
add_test(NAME catalogues_complete COMMAND ${PYTHON3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/catalogues check)
