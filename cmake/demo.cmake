# `cmake --build <dir> --target demo` lays out a demo installation under <dir>/demo/: a stand-in
# game directory doom2/, bin/torvelin, a copy of the program configured for it, and the game start
# bin/torvelin-start with its links DOOM2, SERSETUP and IPXSETUP. Building the target again resets
# the game directory.

add_executable(torvelin_demo_install EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/demo_install.cpp)
target_include_directories(torvelin_demo_install PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(torvelin_demo_install PRIVATE torvelin_core torvelin_gamestart)
target_compile_definitions(torvelin_demo_install PRIVATE
    TORVELIN_SHELL_FUNCTION="${CMAKE_SOURCE_DIR}/shell/torvelin.bash"
    TORVELIN_DEMO_SAVEGAMES="${CMAKE_SOURCE_DIR}/tools/savegames")

set(TORVELIN_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(_torvelin_demo_commands
    COMMAND torvelin_demo_install $<TARGET_FILE:torvelin> ${TORVELIN_DEMO_DIR}
            $<TARGET_FILE:torvelin-start>)
if(TARGET torvelin_config_block)
  list(APPEND _torvelin_demo_commands
       COMMAND torvelin_config_block check ${TORVELIN_DEMO_DIR}/bin/torvelin)
endif()
add_custom_target(demo ${_torvelin_demo_commands}
    COMMENT "Laying out the demo installation in ${TORVELIN_DEMO_DIR}"
    VERBATIM)
add_dependencies(demo torvelin torvelin-start torvelin_demo_install)
