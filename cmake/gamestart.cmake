# The game start program, torvelin-start: the shell runs it as DOOM2, SERSETUP or IPXSETUP
# (links to the one executable) after torvelin has ended.

file(GLOB TORVELIN_GAMESTART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/gamestart/*.cpp)
list(FILTER TORVELIN_GAMESTART_SOURCES EXCLUDE REGEX "(_test\\.cpp|/main\\.cpp)$")
add_library(torvelin_gamestart STATIC ${TORVELIN_GAMESTART_SOURCES})
target_link_libraries(torvelin_gamestart PUBLIC torvelin_core)

add_executable(torvelin-start ${CMAKE_SOURCE_DIR}/src/gamestart/main.cpp)
target_link_libraries(torvelin-start PRIVATE torvelin_gamestart)
install(TARGETS torvelin-start RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
