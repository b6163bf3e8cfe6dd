# The game start program, torvelin-start: the shell runs it as DOOM2, SERSETUP or IPXSETUP
# (links to the one executable) after torvelin has ended.

# Its sources, those of its rooms too; main.cpp is the executable's alone.
file(GLOB_RECURSE TORVELIN_GAMESTART_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/gamestart/*.cpp)
list(FILTER TORVELIN_GAMESTART_SOURCES EXCLUDE REGEX "(_test\\.cpp|/main\\.cpp)$")
add_library(torvelin_gamestart STATIC ${TORVELIN_GAMESTART_SOURCES})
# The platform and the game's pure code: the game start shares nothing of torvelin's own folders.
target_link_libraries(torvelin_gamestart PUBLIC torvelin_platform torvelin_game)

add_executable(torvelin-start ${CMAKE_SOURCE_DIR}/src/gamestart/main.cpp)
target_link_libraries(torvelin-start PRIVATE torvelin_gamestart)
install(TARGETS torvelin-start RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The names the shell runs: relative links beside the executable, made at install time in the bin
# directory of the prefix the install is given (`cmake --install build --prefix DIR`), DESTDIR
# respected.
string(CONFIGURE [[
  set(_torvelin_bindir "@CMAKE_INSTALL_BINDIR@")
  if(NOT IS_ABSOLUTE "${_torvelin_bindir}")
    set(_torvelin_bindir "${CMAKE_INSTALL_PREFIX}/${_torvelin_bindir}")
  endif()
  foreach(_torvelin_name DOOM2 SERSETUP IPXSETUP)
    set(_torvelin_link "$ENV{DESTDIR}${_torvelin_bindir}/${_torvelin_name}")
    message(STATUS "Installing: ${_torvelin_link} -> torvelin-start")
    file(CREATE_LINK torvelin-start "${_torvelin_link}" SYMBOLIC)
    # Listed in install_manifest.txt like every installed file, so the uninstall takes it too.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_torvelin_link}")
  endforeach()
]] _torvelin_gamestart_links @ONLY)
install(CODE "${_torvelin_gamestart_links}")
