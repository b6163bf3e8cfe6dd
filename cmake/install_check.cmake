# Installs BUILD into PREFIX, checks that every piece is where the README says, uninstalls and
# checks that no file is left.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected
    bin/torvelin bin/torvelin-start bin/DOOM2 bin/SERSETUP bin/IPXSETUP
    share/torvelin/torvelin.bash share/torvelin/torvelin.zsh share/torvelin/torvelin.fish
    share/torvelin/torvelin.sh
    share/man/man1/torvelin.1 share/man/man1/torvelin-start.1 share/man/man1/DOOM2.1
    share/man/de/man1/torvelin.1 share/man/de/man1/torvelin-start.1)
foreach(piece IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${piece})
    message(FATAL_ERROR "cmake --install put no ${piece} into ${PREFIX}")
  endif()
endforeach()
foreach(link DOOM2 SERSETUP IPXSETUP)
  file(READ_SYMLINK ${PREFIX}/bin/${link} target)
  if(NOT target STREQUAL "torvelin-start")
    message(FATAL_ERROR "bin/${link} points at '${target}', not at torvelin-start")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target uninstall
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
