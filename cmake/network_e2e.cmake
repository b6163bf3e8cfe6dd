# Network end-to-end tests: pairs of DOSBox instances and of a source port on 127.0.0.1, set up
# by the game start's network settings, with DOS stand-ins assembled from tests/network/*.asm.

find_program(TORVELIN_DOSBOX_PROGRAM dosbox REQUIRED)
find_program(TORVELIN_NASM_PROGRAM nasm REQUIRED)
find_program(TORVELIN_SOURCE_PORT_PROGRAM chocolate-doom PATHS /usr/games REQUIRED)
# The other engines that play network games, for the game of four players.
find_program(TORVELIN_CRISPY_DOOM_PROGRAM crispy-doom PATHS /usr/games REQUIRED)
find_program(TORVELIN_WOOF_PROGRAM woof PATHS /usr/games REQUIRED)
find_file(TORVELIN_FREEDOOM_IWAD freedoom2.wad PATHS /usr/share/games/doom REQUIRED)

add_executable(torvelin_network_tests
    ${CMAKE_SOURCE_DIR}/tests/network/network_pair_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/network/network_process.cpp)
target_include_directories(torvelin_network_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(torvelin_network_tests PRIVATE torvelin_gamestart GTest::gtest
                      GTest::gtest_main)
add_dependencies(torvelin_network_tests torvelin-start)
target_compile_definitions(torvelin_network_tests PRIVATE
    TORVELIN_GAMESTART="$<TARGET_FILE:torvelin-start>"
    TORVELIN_DOSBOX="${TORVELIN_DOSBOX_PROGRAM}"
    TORVELIN_NASM="${TORVELIN_NASM_PROGRAM}"
    TORVELIN_SOURCE_PORT="${TORVELIN_SOURCE_PORT_PROGRAM}"
    TORVELIN_CRISPY_DOOM="${TORVELIN_CRISPY_DOOM_PROGRAM}"
    TORVELIN_WOOF="${TORVELIN_WOOF_PROGRAM}"
    TORVELIN_FREEDOOM_IWAD="${TORVELIN_FREEDOOM_IWAD}"
    TORVELIN_SERIAL_STANDIN="${CMAKE_SOURCE_DIR}/tests/network/serial_standin.asm"
    TORVELIN_IPX_STANDIN="${CMAKE_SOURCE_DIR}/tests/network/ipx_standin.asm")

# Every wait in the tests has its own limit; the timeout is a last resort.
gtest_discover_tests(torvelin_network_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS e2e)
