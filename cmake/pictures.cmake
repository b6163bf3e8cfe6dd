# The README's pictures of the screens: `cmake --build <dir> --target pictures` runs the real
# program on a demo installation and writes docs/pictures/*.svg (scripts/pictures.sh does it all).

add_executable(torvelin_screen_pictures EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tools/screen_pictures.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/pty_session.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/virtual_terminal.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/screen_svg.cpp)
target_include_directories(torvelin_screen_pictures PRIVATE ${CMAKE_SOURCE_DIR}/tests
                           ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(torvelin_screen_pictures PRIVATE torvelin_core GTest::gtest
                      PkgConfig::VTERM util)

add_custom_target(pictures
    COMMAND torvelin_screen_pictures $<TARGET_FILE:torvelin> $<TARGET_FILE:torvelin_demo_install>
            ${CMAKE_SOURCE_DIR}/docs/pictures
    COMMENT "Drawing the screens into docs/pictures"
    VERBATIM)
add_dependencies(pictures torvelin torvelin_demo_install torvelin_screen_pictures)

# The pictures in the tree are what the program shows today: drawn again into the build tree,
# they must equal docs/pictures byte for byte (scripts/pictures.sh remakes them after a change).
add_test(NAME ScreenPicturesAreCurrent
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:torvelin_screen_pictures>
            -DPROGRAM=$<TARGET_FILE:torvelin> -DDEMO_INSTALL=$<TARGET_FILE:torvelin_demo_install>
            -DOUT=${CMAKE_BINARY_DIR}/pictures -DEXPECTED=${CMAKE_SOURCE_DIR}/docs/pictures
            -P ${CMAKE_SOURCE_DIR}/cmake/pictures_current.cmake)
set_tests_properties(ScreenPicturesAreCurrent PROPERTIES LABELS e2e TIMEOUT 120)
add_dependencies(torvelin_e2e_tests torvelin_screen_pictures)
