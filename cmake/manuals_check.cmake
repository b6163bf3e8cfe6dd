# Renders each of PAGES (of manual SECTION) with warnings on, installs BUILD into PREFIX and looks
# the pages up there; each of LINKS, looked up by name in English and in German, shows the page it
# points at in that language.
foreach(page IN LISTS PAGES)
  execute_process(COMMAND man --warnings -E UTF-8 -l ${page}
                  OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE failed)
  if(failed OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page} does not render cleanly:\n${warnings}")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(page IN LISTS PAGES)
  get_filename_component(name ${page} NAME_WE)
  get_filename_component(directory ${page} DIRECTORY)
  set(language C)
  set(expected ${PREFIX}/share/man/man${SECTION}/)
  if(directory MATCHES "/de$")
    set(language de)
    set(expected ${PREFIX}/share/man/de/man${SECTION}/)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${PREFIX}/share/man
                          man -L ${language} -w ${name}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT found STREQUAL "${expected}${name}.${SECTION}")
    message(FATAL_ERROR "man does not find ${name} (${language}) in ${PREFIX}: '${found}'")
  endif()
endforeach()
# A link found under a language shows that language's page of the game start.
foreach(language C de)
  set(expected ${PREFIX}/share/man/man${SECTION}/torvelin-start.${SECTION})
  if(language STREQUAL "de")
    set(expected ${PREFIX}/share/man/de/man${SECTION}/torvelin-start.${SECTION})
  endif()
  foreach(link IN LISTS LINKS)
    get_filename_component(name ${link} NAME_WE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${PREFIX}/share/man
                            man -L ${language} -w ${name}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT found STREQUAL expected)
      message(FATAL_ERROR "man ${name} (${language}) finds '${found}', not ${expected}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${PREFIX}/share/man
                            man -L ${language} --warnings ${name}
                    OUTPUT_VARIABLE shown ERROR_VARIABLE warnings RESULT_VARIABLE failed)
    if(failed OR NOT warnings STREQUAL "" OR NOT shown MATCHES "TORVELIN-START")
      message(FATAL_ERROR "man ${name} (${language}) shows no game start page:\n${warnings}")
    endif()
  endforeach()
endforeach()
