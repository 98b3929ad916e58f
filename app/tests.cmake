# The bot plays forty levels from a fresh install and shops whenever its gems
# buy a random unlock; app/autoplay_shop_check.cmake reads what it printed.
if(TARGET hoopsort)
  add_test(NAME autoplay_shop
    COMMAND ${CMAKE_COMMAND} -DHOOPSORT=$<TARGET_FILE:hoopsort> -DDATA_DIR=${CMAKE_BINARY_DIR}/autoplay-shop
            -P ${CMAKE_SOURCE_DIR}/app/autoplay_shop_check.cmake)
endif()
