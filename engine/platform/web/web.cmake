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
target_link_libraries(hoopsort PRIVATE hoop_app hoop_engine_web hoop_engine_audio)

# The interface fonts, in the text renderer's chain order
# (engine/render/gl/ui_text.cpp), as STYLE FILE INDEX: the desktop reads
# them from the system; the web build carries them cut down to the
# characters the catalogues, the scene and the code show, at the same paths.
set(FONT_DIR /usr/share/fonts/truetype/comfortaa)
set(UI_FONTS
  regular ${FONT_DIR}/Comfortaa-Regular.ttf 0
  regular /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc 0
  regular /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 0
  bold ${FONT_DIR}/Comfortaa-Bold.ttf 0
  bold /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc 0
  bold /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf 0)
set(FONT_OUT ${CMAKE_BINARY_DIR}/fonts)
set(FONT_ARGS)
set(FONT_FILES)
set(FONT_PRELOADS)
list(LENGTH UI_FONTS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR f "${i} + 1")
  math(EXPR x "${i} + 2")
  list(GET UI_FONTS ${i} style)
  list(GET UI_FONTS ${f} file)
  list(GET UI_FONTS ${x} index)
  get_filename_component(name ${file} NAME)
  list(APPEND FONT_ARGS --font ${style} ${file} ${index})
  list(APPEND FONT_FILES ${FONT_OUT}/${name})
  list(APPEND FONT_PRELOADS "SHELL:--preload-file ${FONT_OUT}/${name}@${file}")
endforeach()
file(GLOB_RECURSE FONT_STRICT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.po ${CMAKE_SOURCE_DIR}/assets/*.scene)
file(GLOB_RECURSE FONT_LOOSE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/core/*.cpp
  ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/play/*.cpp ${CMAKE_SOURCE_DIR}/services/*.cpp
  ${CMAKE_SOURCE_DIR}/fx/*.cpp ${CMAKE_SOURCE_DIR}/motion/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# Debian's own Python, which has fontTools (python3-fonttools).
find_program(FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_custom_command(OUTPUT ${FONT_FILES}
  COMMAND ${FONT_PYTHON} ${CMAKE_SOURCE_DIR}/app/web/subset_fonts.py --out ${FONT_OUT}
          --strict ${FONT_STRICT} --loose ${FONT_LOOSE} ${FONT_ARGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/app/web/subset_fonts.py ${FONT_STRICT} ${FONT_LOOSE}
  COMMENT "Cutting the interface fonts down to the characters the game shows")
add_custom_target(ui_fonts DEPENDS ${FONT_FILES})
add_dependencies(hoopsort ui_fonts)
target_link_options(hoopsort PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/web_audio.js"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','ccall']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${HOOPSORT_RUNTIME_SOURCE_DIR}/assets"
  ${FONT_PRELOADS}
  "SHELL:--exclude-file *README.md")
# Relinked (and the site rewritten) when an asset or a page file changes.
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/app/web/*)
set_property(TARGET hoopsort APPEND PROPERTY LINK_DEPENDS ${ASSET_FILES} ${FONT_FILES} ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py
  ${CMAKE_SOURCE_DIR}/engine/platform/web/web_audio.js)

# Page, manifest, service worker and icons (the loading page reads in the
# cut-down bold face); the service worker's cache is
# named after the build's files, so a new build replaces the old cache.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET hoopsort POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/app/web/make_site.py
          --source ${CMAKE_SOURCE_DIR}/app/web --site ${SITE}
          --pictures ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py
          --font ${FONT_OUT}/Comfortaa-Bold.ttf
  COMMENT "Writing the web page, manifest, icons and service worker")
