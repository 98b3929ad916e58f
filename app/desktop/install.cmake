# Installing the game (cmake --install) and packaging it for Debian (cpack,
# through scripts/package). Included by the top CMakeLists.txt.
include(GNUInstallDirs)
set(HOOPSORT_APP_ID org.hoopsort.hoopsort)
set(DESKTOP_DIR ${CMAKE_SOURCE_DIR}/app/desktop)
set(DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)

install(TARGETS hoopsort hoopsort-levels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hoopsort/assets
  PATTERN "README.md" EXCLUDE PATTERN "*.svg" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/levels/editor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hoopsort/levels/editor)

# The version goes into the metainfo and the manual pages; the manual pages
# are installed compressed, as Debian keeps them.
configure_file(${DESKTOP_DIR}/${HOOPSORT_APP_ID}.metainfo.xml ${DESKTOP_OUT}/${HOOPSORT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${DESKTOP_DIR}/${HOOPSORT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_OUT}/${HOOPSORT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
find_program(GZIP gzip REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MAN_PAGES)
foreach(page hoopsort.6 hoopsort-levels.6)
  configure_file(${DESKTOP_DIR}/${page} ${DESKTOP_OUT}/${page} @ONLY)
  add_custom_command(OUTPUT ${DESKTOP_OUT}/${page}.gz
    COMMAND ${GZIP} -9nkf ${DESKTOP_OUT}/${page}
    DEPENDS ${DESKTOP_OUT}/${page} VERBATIM)
  list(APPEND MAN_PAGES ${DESKTOP_OUT}/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${DESKTOP_OUT}/icons.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py --theme-icons
          ${DESKTOP_OUT}/icons ${HOOPSORT_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${DESKTOP_OUT}/icons.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_pictures.py VERBATIM)
add_custom_target(hoopsort_desktop_files ALL DEPENDS ${MAN_PAGES} ${DESKTOP_OUT}/icons.stamp)
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${DESKTOP_OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hoopsort)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hoopsort developers <hoopsort@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hoop sorting puzzle")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "hoop sorting puzzle
 Posts hold stacks of coloured hoops; move the top hoop of one post onto
 another until every post is empty or full of one colour. A thousand proven
 levels, hints, undo and hoop skins; hoopsort-levels checks, solves and makes
 level files.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The shared libraries the programs link, as dpkg-shlibdeps finds them, and
# the fonts the game draws its text with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-noto-cjk, fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
