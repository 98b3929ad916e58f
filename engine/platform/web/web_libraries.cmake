# The libraries of the browser build, from the prefix scripts/web-deps made
# (HOOPSORT_WEB_PREFIX), under the target names the desktop's packages give
# them, so the engine and game libraries are declared once for both builds.
# Also the compile and link settings every web object shares.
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
set(HOOPSORT_RUNTIME_SOURCE_DIR /hoopsort)

function(web_library name)
  add_library(${name} INTERFACE IMPORTED)
  if(ARGN)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()
web_library(glm::glm)                        # headers in the prefix
web_library(nlohmann_json::nlohmann_json)
web_library(Threads::Threads)                # the page has one thread
web_library(CURL::libcurl)                   # none: fetch() stands in
web_library(SQLite::SQLite3 ${P}/lib/libsqlite3.a)
web_library(PkgConfig::BULLET ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a
  ${P}/lib/libLinearMath.a)
web_library(SDL2::SDL2 ${P}/lib/libSDL2.a)
web_library(PkgConfig::SDL2_TTF ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a)
web_library(PkgConfig::SDL2_IMAGE ${P}/lib/libSDL2_image.a)
web_library(PkgConfig::SDL2_MIXER ${P}/lib/libSDL2_mixer.a)
web_library(PkgConfig::NETTLE ${P}/lib/libnettle.a)
