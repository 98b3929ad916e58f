# The renderer's benchmark draws through GL and builds the demo board of the
# render tests.
if(TARGET bench_render_frame)
  target_sources(bench_render_frame PRIVATE ${CMAKE_SOURCE_DIR}/tests/render/demo_board.cpp)
  target_link_libraries(bench_render_frame PRIVATE hoop_engine_gl)
endif()
