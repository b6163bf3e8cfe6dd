# Installs BUILD into PREFIX, checks that every piece is where the README says (the programs in
# BINDIR, the manual pages in SECTION), uninstalls and checks that no file is left. Other tests
# install the same build elsewhere at the same time, so the build's install_manifest.txt may be
# theirs: the files this install names on its output make this test's own manifest, taken away
# by the uninstall's own script.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_VARIABLE output RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected
    ${BINDIR}/torvelin ${BINDIR}/torvelin-start ${BINDIR}/DOOM2 ${BINDIR}/SERSETUP
    ${BINDIR}/IPXSETUP
    share/torvelin/torvelin.bash share/torvelin/torvelin.zsh share/torvelin/torvelin.fish
    share/torvelin/torvelin.sh
    share/man/man${SECTION}/torvelin.${SECTION} share/man/man${SECTION}/torvelin-start.${SECTION}
    share/man/man${SECTION}/DOOM2.${SECTION} share/man/de/man${SECTION}/torvelin.${SECTION}
    share/man/de/man${SECTION}/torvelin-start.${SECTION})
foreach(piece IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${piece})
    message(FATAL_ERROR "cmake --install put no ${piece} into ${PREFIX}")
  endif()
endforeach()
foreach(link DOOM2 SERSETUP IPXSETUP)
  file(READ_SYMLINK ${PREFIX}/${BINDIR}/${link} target)
  if(NOT target STREQUAL "torvelin-start")
    message(FATAL_ERROR "${BINDIR}/${link} points at '${target}', not at torvelin-start")
  endif()
endforeach()

string(REGEX MATCHALL "-- (Installing|Up-to-date): [^\n]+" lines "${output}")
set(manifest "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^-- [A-Za-z-]+: " "" path "${line}")
  string(REGEX REPLACE " -> .*$" "" path "${path}")
  string(APPEND manifest "${path}\n")
endforeach()
file(WRITE ${PREFIX}.manifest "${manifest}")
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PREFIX}.manifest
                        -P ${CMAKE_CURRENT_LIST_DIR}/uninstall_files.cmake
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the uninstall target failed")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES false ${PREFIX}/*)
if(left)
  message(FATAL_ERROR "the uninstall left files behind: ${left}")
endif()
if(EXISTS ${PREFIX}/share/torvelin)
  message(FATAL_ERROR "the uninstall left the folder share/torvelin behind")
endif()
