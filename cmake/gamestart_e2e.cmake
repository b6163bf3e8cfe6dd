# The game start's end-to-end tests: DOS stand-ins for DOOM2.EXE, SERSETUP.EXE and IPXSETUP.EXE,
# assembled from tests/dos/stand_in.asm, which write their command tail and the response file they
# are given into NAME.OUT; the tests run them in DOSBox through an installed copy of the project.

find_program(TORVELIN_NASM nasm REQUIRED)
set(TORVELIN_DOS_STAND_INS_DIR ${CMAKE_BINARY_DIR}/dos-stand-ins)
set(_torvelin_stand_ins)
# Assembles tests/dos/SOURCE.asm into the stand-ins' directory as EXE, with nasm's further
# ARGS; the programs share the MZ header of tests/dos/mz_header.inc.
function(torvelin_dos_program exe source)
  set(output ${TORVELIN_DOS_STAND_INS_DIR}/${exe})
  add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_DOS_STAND_INS_DIR}
      COMMAND ${TORVELIN_NASM} -f bin -I${CMAKE_SOURCE_DIR}/tests/dos/ ${ARGN} -o ${output}
              ${CMAKE_SOURCE_DIR}/tests/dos/${source}.asm
      DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/${source}.asm ${CMAKE_SOURCE_DIR}/tests/dos/mz_header.inc
      COMMENT "Assembling the DOS program ${exe}"
      VERBATIM)
  set(_torvelin_stand_ins ${_torvelin_stand_ins} ${output} PARENT_SCOPE)
endfunction()
foreach(_torvelin_name DOOM2 SERSETUP IPXSETUP)
  torvelin_dos_program(${_torvelin_name}.EXE stand_in -DNAME=${_torvelin_name})
endforeach()
# A program that runs DOSBox's host commands through COMMAND.COM, planted or posing as the game.
torvelin_dos_program(RUNNER.EXE command_runner)
# A program that reads and writes through links planted beside it and in a subdirectory.
torvelin_dos_program(PROBER.EXE link_prober)
add_custom_target(torvelin_dos_stand_ins ALL DEPENDS ${_torvelin_stand_ins})

add_dependencies(torvelin_e2e_tests torvelin-start torvelin_dos_stand_ins)
target_compile_definitions(torvelin_e2e_tests PRIVATE
    TORVELIN_START_BINARY="$<TARGET_FILE:torvelin-start>"
    TORVELIN_DOS_STAND_INS_DIR="${TORVELIN_DOS_STAND_INS_DIR}"
    TORVELIN_CMAKE_COMMAND="${CMAKE_COMMAND}"
    TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}")
