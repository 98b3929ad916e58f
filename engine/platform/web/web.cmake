# The browser build: the same engine and game compiled by emscripten, with
# the web platform layer in place of the desktop window, libcurl and the level
# tool. scripts/web configures it with HOOPSORT_WEB_PREFIX pointing at the
# libraries scripts/web-deps built; the site it makes lands in
# ${CMAKE_BINARY_DIR}/site.
set(HOOPSORT_WEB_PREFIX "" CACHE PATH "the libraries built by scripts/web-deps")
if(NOT EXISTS "${HOOPSORT_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "HOOPSORT_WEB_PREFIX must name a finished scripts/web-deps prefix")
endif()
set(P ${HOOPSORT_WEB_PREFIX})
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_C_FLAGS_RELEASE "-O2")

# The loaders report bad files by exceptions. The web toolchain's C++ library
# spells a few C++20 names its own way; the compat folder fills them in.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/platform/web/compat)
include_directories(SYSTEM ${P}/include ${P}/include/SDL2 ${P}/include/bullet)

# In the browser the assets are packed at /hoopsort/assets.
set(WEB_ROOT /hoopsort)

hoop_sources(ENGINE_SRC engine)
list(FILTER ENGINE_SRC EXCLUDE REGEX "/engine/(render/gl|platform/sdl|platform/web)/")
list(FILTER ENGINE_SRC EXCLUDE REGEX "/engine/platform/curl_http_client.cpp$")
add_library(hoop_engine STATIC ${ENGINE_SRC} ${EMPTY_UNIT})
target_include_directories(hoop_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(hoop_engine PUBLIC GLM_ENABLE_EXPERIMENTAL HOOPSORT_SOURCE_DIR="${WEB_ROOT}")

hoop_sources(ENGINE_WEB_SRC engine/render/gl engine/platform/web)
add_library(hoop_engine_web STATIC ${ENGINE_WEB_SRC})
target_link_libraries(hoop_engine_web PUBLIC hoop_engine)

hoop_sources(GAME_SRC core play motion ui services fx)
# The desktop's services come with libcurl; the web main installs its own.
list(FILTER GAME_SRC EXCLUDE REGEX "/services/desktop_services.cpp$")
add_library(hoop_game STATIC ${GAME_SRC} ${EMPTY_UNIT})
target_link_libraries(hoop_game PUBLIC hoop_engine)

# The page, the service worker and the manifest beside the game's files.
set(SITE ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${SITE})
add_executable(hoopsort ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
set_target_properties(hoopsort PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE} SUFFIX ".js")
target_link_libraries(hoopsort PRIVATE hoop_game hoop_engine_web
  ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2.a
  ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a ${P}/lib/libsqlite3.a)

# Comfortaa is the interface font; the desktop reads it from the system.
set(FONT_DIR /usr/share/fonts/truetype/comfortaa)
set(WEB_FILES
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${WEB_ROOT}/assets"
  "SHELL:--preload-file ${FONT_DIR}/Comfortaa-Regular.ttf@${FONT_DIR}/Comfortaa-Regular.ttf"
  "SHELL:--preload-file ${FONT_DIR}/Comfortaa-Bold.ttf@${FONT_DIR}/Comfortaa-Bold.ttf"
  "SHELL:--exclude-file *README.md")
target_link_options(hoopsort PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS']"
  ${WEB_FILES})
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET hoopsort APPEND PROPERTY LINK_DEPENDS ${ASSET_FILES})

# Page, manifest, service worker and icons; the service worker's cache is
# named after the build's files, so a new build replaces the old cache.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET hoopsort POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/app/web/make_site.py
          --source ${CMAKE_SOURCE_DIR}/app/web --site ${SITE}
          --pictures ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py
  COMMENT "Writing the web page, manifest, icons and service worker")
