# The program's own executable carries its configuration block, which the program patches on
# disk after searching the file's last tenth for the marker. So every binary is stripped after
# linking (non-loaded sections would otherwise follow the block; the debug information is kept
# in a separate file beside it, found through a debug link) and then checked: the build fails
# when the marker does not occur exactly once or the block is not wholly in the last tenth.
#
# Included by the top CMakeLists.txt; also run with -P as the post-link step itself:
#   cmake -DBINARY=<file> -DOBJCOPY=<objcopy or empty> -DTOOL=<torvelin_config_block> -P <this>
# A binary that fails a step is removed, so the next build links it again instead of taking it
# as up to date.

if(CMAKE_SCRIPT_MODE_FILE)
  function(_torvelin_step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      file(REMOVE "${BINARY}")
      string(JOIN " " step ${ARGN})
      message(FATAL_ERROR "${BINARY} removed: post-link step failed: ${step}")
    endif()
  endfunction()
  if(OBJCOPY)
    _torvelin_step("${OBJCOPY}" --only-keep-debug "${BINARY}" "${BINARY}.debug")
    _torvelin_step("${OBJCOPY}" --strip-all "--add-gnu-debuglink=${BINARY}.debug" "${BINARY}")
  endif()
  _torvelin_step("${TOOL}" check "${BINARY}")
  return()
endif()

# check FILE / patch FILE [--game-dir DIR] [--own-dir DIR]; also for patched copies.
add_executable(torvelin_config_block ${CMAKE_SOURCE_DIR}/tools/config_block_tool.cpp)
target_link_libraries(torvelin_config_block PRIVATE torvelin_core)

# Strips and checks `target` after every link.
function(torvelin_strip_and_check_config_block target)
  if(NOT CMAKE_OBJCOPY)
    target_link_options(${target} PRIVATE -s)
  endif()
  add_dependencies(${target} torvelin_config_block)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DBINARY=$<TARGET_FILE:${target}>" "-DOBJCOPY=${CMAKE_OBJCOPY}"
            "-DTOOL=$<TARGET_FILE:torvelin_config_block>" -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Stripping ${target} and checking its configuration block"
    VERBATIM)
endfunction()

torvelin_strip_and_check_config_block(torvelin)

# The installed copy's own directory is the directory it is installed into, also when the
# prefix is given only to `cmake --install --prefix`: the copy is patched there.
string(CONFIGURE [[
  set(_torvelin_bindir "@CMAKE_INSTALL_BINDIR@")
  if(NOT IS_ABSOLUTE "${_torvelin_bindir}")
    set(_torvelin_bindir "${CMAKE_INSTALL_PREFIX}/${_torvelin_bindir}")
  endif()
  string(REGEX REPLACE "//+" "/" _torvelin_bindir "${_torvelin_bindir}")
  string(REGEX REPLACE "/$" "" _torvelin_bindir "${_torvelin_bindir}")
  message(STATUS "Own directory of the installed torvelin: ${_torvelin_bindir}/")
  execute_process(
    COMMAND "$<TARGET_FILE:torvelin_config_block>" patch
            "$ENV{DESTDIR}${_torvelin_bindir}/torvelin" --own-dir "${_torvelin_bindir}/"
    RESULT_VARIABLE _torvelin_result)
  if(NOT _torvelin_result EQUAL 0)
    message(FATAL_ERROR "The own directory could not be written into the installed torvelin")
  endif()
]] _torvelin_install_code @ONLY)
install(CODE "${_torvelin_install_code}")

# The unit tests read the built program (the block's place in it, and a patch of a running
# copy). The test target is made after this file is included, hence deferred.
function(_torvelin_config_block_binary_tests)
  if(TARGET torvelin_unit_tests)
    target_compile_definitions(torvelin_unit_tests PRIVATE
        TORVELIN_BINARY_PATH="$<TARGET_FILE:torvelin>"
        TORVELIN_SHIPPED_OWN_DIR="${TORVELIN_SHIPPED_OWN_DIR}")
    add_dependencies(torvelin_unit_tests torvelin)
  endif()
endfunction()
cmake_language(DEFER CALL _torvelin_config_block_binary_tests)
