# The renderer's benchmark draws through GL and builds the demo board of the
# render tests.
if(TARGET bench_render_frame)
  target_sources(bench_render_frame PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine/render/demo_board.cpp)
  target_link_libraries(bench_render_frame PRIVATE hoop_engine_gl)
endif()

# The server's load benchmark runs the level tool as its own process.
if(TARGET bench_level_server_load AND TARGET hoopsort-levels)
  add_dependencies(bench_level_server_load hoopsort-levels)
  target_compile_definitions(bench_level_server_load PRIVATE HOOPSORT_LEVELS_TOOL="$<TARGET_FILE:hoopsort-levels>")
endif()
