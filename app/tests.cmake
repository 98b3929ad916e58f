# The bot plays forty levels from a fresh install and shops whenever its gems
# buy a random unlock; app/autoplay_shop_check.cmake reads what it printed.
if(TARGET hoopsort)
  add_test(NAME autoplay_shop
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DDATA_DIR=${CMAKE_BINARY_DIR}/autoplay-shop
            -P ${CMAKE_SOURCE_DIR}/app/autoplay_shop_check.cmake)
endif()
# The game binary carries the solver but not the level-bridge receiver.
find_program(NM_EXECUTABLE NAMES nm llvm-nm)
if(TARGET hoopsort AND NM_EXECUTABLE)
  add_test(NAME game_links_no_receiver
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DNM=${NM_EXECUTABLE}
            -P ${CMAKE_SOURCE_DIR}/app/no_receiver_check.cmake)
endif()
# A designer's folder of levels played with --levels: the bot plays it, its
# progress lands in a data folder of its own and the player's stays untouched.
if(TARGET hoopsort AND TARGET hoopsort-levels)
  add_test(NAME levels_folder_play
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DLEVELS_TOOL=$<TARGET_FILE:hoopsort-levels>
            -DWORK_DIR=${CMAKE_BINARY_DIR}/levels-folder-play
            -P ${CMAKE_SOURCE_DIR}/app/levels_folder_check.cmake)
endif()
# Bad arguments are refused with a clear line; app/bad_arguments_check.cmake.
if(TARGET hoopsort)
  add_test(NAME bad_arguments
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DDATA_DIR=${CMAKE_BINARY_DIR}/bad-arguments
            -P ${CMAKE_SOURCE_DIR}/app/bad_arguments_check.cmake)
endif()
# The manual pages keep up with the programs' options and commands, and the
# desktop entry and the metainfo pass their validators.
if(TARGET hoopsort AND TARGET hoopsort-levels)
  add_test(NAME manual_pages_describe_every_option
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DLEVELS_TOOL=$<TARGET_FILE:hoopsort-levels>
            -DMANUAL_DIR=${CMAKE_SOURCE_DIR}/app/desktop -P ${CMAKE_SOURCE_DIR}/app/desktop/manual_check.cmake)
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_valid
    COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/app/desktop/${HOOPSORT_APP_ID}.desktop)
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME metainfo_valid
    COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${CMAKE_BINARY_DIR}/desktop/${HOOPSORT_APP_ID}.metainfo.xml)
endif()
# Progress backups through --export and --import; app/backup_check.cmake.
if(TARGET hoopsort)
  add_test(NAME backup_export_import
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DWORK_DIR=${CMAKE_BINARY_DIR}/backup-check
            -P ${CMAKE_SOURCE_DIR}/app/backup_check.cmake)
endif()
# The game follows the desktop's LC_ALL / LC_MESSAGES / LANG; app/language_env_check.cmake.
if(TARGET hoopsort)
  add_test(NAME language_follows_the_environment
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DDATA_DIR=${CMAKE_BINARY_DIR}/language-env
            -P ${CMAKE_SOURCE_DIR}/app/language_env_check.cmake)
endif()
