# End-to-end tests: the real program in a pseudo-terminal, its screen read back through libvterm.

pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

file(GLOB TORVELIN_E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
add_executable(torvelin_e2e_tests ${TORVELIN_E2E_SOURCES})
target_include_directories(torvelin_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests
                           ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(torvelin_e2e_tests PRIVATE torvelin_core torvelin_gamestart torvelin_version
                      GTest::gtest GTest::gtest_main PkgConfig::VTERM util)
add_dependencies(torvelin_e2e_tests torvelin)
target_compile_definitions(torvelin_e2e_tests PRIVATE
    TORVELIN_BINARY="$<TARGET_FILE:torvelin>"
    TORVELIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The demo installation's tool, so a test can walk the README's way through a demo.
if(TARGET torvelin_demo_install)
  add_dependencies(torvelin_e2e_tests torvelin_demo_install)
  target_compile_definitions(torvelin_e2e_tests PRIVATE
      TORVELIN_DEMO_INSTALL="$<TARGET_FILE:torvelin_demo_install>")
endif()

# Each test makes its own game installation in a fresh temporary directory (GameInstallation);
# the timeout is a last resort, every wait in the harness has its own limit.
gtest_discover_tests(torvelin_e2e_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS e2e)
include(${CMAKE_SOURCE_DIR}/cmake/pictures.cmake)
