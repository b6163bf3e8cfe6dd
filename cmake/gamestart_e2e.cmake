# The game start's end-to-end tests: DOS stand-ins for DOOM2.EXE, SERSETUP.EXE and IPXSETUP.EXE,
# assembled from tests/dos/stand_in.asm, which write their command tail and the response file they
# are given into NAME.OUT; the tests run them in DOSBox through an installed copy of the project.

find_program(TORVELIN_NASM nasm REQUIRED)
set(TORVELIN_DOS_STAND_INS_DIR ${CMAKE_BINARY_DIR}/dos-stand-ins)
set(_torvelin_stand_ins)
foreach(_torvelin_name DOOM2 SERSETUP IPXSETUP)
  set(_torvelin_exe ${TORVELIN_DOS_STAND_INS_DIR}/${_torvelin_name}.EXE)
  add_custom_command(
      OUTPUT ${_torvelin_exe}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_DOS_STAND_INS_DIR}
      COMMAND ${TORVELIN_NASM} -f bin -DNAME=${_torvelin_name} -o ${_torvelin_exe}
              ${CMAKE_SOURCE_DIR}/tests/dos/stand_in.asm
      DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/stand_in.asm
      COMMENT "Assembling the DOS stand-in ${_torvelin_name}.EXE"
      VERBATIM)
  list(APPEND _torvelin_stand_ins ${_torvelin_exe})
endforeach()
# A program that runs DOSBox's host commands through COMMAND.COM, planted or posing as the game.
set(_torvelin_runner ${TORVELIN_DOS_STAND_INS_DIR}/RUNNER.EXE)
add_custom_command(
    OUTPUT ${_torvelin_runner}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_DOS_STAND_INS_DIR}
    COMMAND ${TORVELIN_NASM} -f bin -o ${_torvelin_runner}
            ${CMAKE_SOURCE_DIR}/tests/dos/command_runner.asm
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/command_runner.asm
    COMMENT "Assembling the DOS command runner RUNNER.EXE"
    VERBATIM)
list(APPEND _torvelin_stand_ins ${_torvelin_runner})
# A program that reads and writes through links planted beside it and in a subdirectory.
set(_torvelin_prober ${TORVELIN_DOS_STAND_INS_DIR}/PROBER.EXE)
add_custom_command(
    OUTPUT ${_torvelin_prober}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_DOS_STAND_INS_DIR}
    COMMAND ${TORVELIN_NASM} -f bin -o ${_torvelin_prober}
            ${CMAKE_SOURCE_DIR}/tests/dos/link_prober.asm
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/link_prober.asm
    COMMENT "Assembling the DOS link prober PROBER.EXE"
    VERBATIM)
list(APPEND _torvelin_stand_ins ${_torvelin_prober})
add_custom_target(torvelin_dos_stand_ins ALL DEPENDS ${_torvelin_stand_ins})

add_dependencies(torvelin_e2e_tests torvelin-start torvelin_dos_stand_ins)
target_compile_definitions(torvelin_e2e_tests PRIVATE
    TORVELIN_START_BINARY="$<TARGET_FILE:torvelin-start>"
    TORVELIN_DOS_STAND_INS_DIR="${TORVELIN_DOS_STAND_INS_DIR}"
    TORVELIN_CMAKE_COMMAND="${CMAKE_COMMAND}"
    TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
