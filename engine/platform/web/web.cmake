# The browser build's own targets, after the engine and game libraries: the
# GL renderer with the web platform layer, and the game's web program with
# its page, manifest, icons and service worker in ${CMAKE_BINARY_DIR}/site.
hoop_sources(ENGINE_WEB_SRC engine/render/gl engine/platform/web)
add_library(hoop_engine_web STATIC ${ENGINE_WEB_SRC})
target_link_libraries(hoop_engine_web PUBLIC hoop_engine hoop_engine_audio
  PRIVATE PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE SDL2::SDL2)

set(SITE ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${SITE})
add_executable(hoopsort ${CMAKE_SOURCE_DIR}/app/web_main.cpp ${CMAKE_SOURCE_DIR}/app/web_reader.cpp
  ${CMAKE_SOURCE_DIR}/app/web_backup.cpp)
set_target_properties(hoopsort PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE} SUFFIX ".js")
target_link_libraries(hoopsort PRIVATE hoop_game hoop_engine_web hoop_engine_audio)

# Comfortaa is the interface font; the desktop reads it from the system.
set(FONT_DIR /usr/share/fonts/truetype/comfortaa)
target_link_options(hoopsort PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/web_audio.js"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','ccall']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${HOOPSORT_RUNTIME_SOURCE_DIR}/assets"
  "SHELL:--preload-file ${FONT_DIR}/Comfortaa-Regular.ttf@${FONT_DIR}/Comfortaa-Regular.ttf"
  "SHELL:--preload-file ${FONT_DIR}/Comfortaa-Bold.ttf@${FONT_DIR}/Comfortaa-Bold.ttf"
  "SHELL:--exclude-file *README.md")
# Relinked (and the site rewritten) when an asset or a page file changes.
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/app/web/*)
set_property(TARGET hoopsort APPEND PROPERTY LINK_DEPENDS ${ASSET_FILES} ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py
  ${CMAKE_SOURCE_DIR}/engine/platform/web/web_audio.js)

# Page, manifest, service worker and icons; the service worker's cache is
# named after the build's files, so a new build replaces the old cache.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET hoopsort POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/app/web/make_site.py
          --source ${CMAKE_SOURCE_DIR}/app/web --site ${SITE}
          --pictures ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py
          --font ${FONT_DIR}/Comfortaa-Bold.ttf
  COMMENT "Writing the web page, manifest, icons and service worker")
