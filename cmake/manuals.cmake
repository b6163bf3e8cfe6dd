# The manual pages, English and German, where man finds them for the chosen prefix
# (for ~/.local: ~/.local/share/man, which man-db searches when ~/.local/bin is on PATH).
# They are written for section 1; with the programs among the games (/usr/games, the Debian
# package) they belong in section 6, and each page, its cross-references to the others and the
# links follow the section chosen.

set(TORVELIN_MANUAL_SECTION 1 CACHE STRING "Manual section of the pages: 1, or 6 for games")
if(NOT TORVELIN_MANUAL_SECTION MATCHES "^[16]$")
  message(FATAL_ERROR "TORVELIN_MANUAL_SECTION must be 1 or 6, not '${TORVELIN_MANUAL_SECTION}'")
endif()
set(_torvelin_section ${TORVELIN_MANUAL_SECTION})

# The pages are templates (name.1.in) that take the project version; the links are plain.
file(GLOB _torvelin_manual_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1.in
     ${CMAKE_SOURCE_DIR}/man/de/*.1.in ${CMAKE_SOURCE_DIR}/man/links/*.1)
set(TORVELIN_MANUALS "")
set(TORVELIN_MANUALS_DE "")
# DOOM2, SERSETUP and IPXSETUP are the game start under other names, and so is their page.
set(TORVELIN_MANUAL_LINKS "")
foreach(_torvelin_source IN LISTS _torvelin_manual_sources)
  file(RELATIVE_PATH _torvelin_page ${CMAKE_SOURCE_DIR}/man ${_torvelin_source})
  string(REGEX REPLACE "\\.1(\\.in)?$" ".${_torvelin_section}" _torvelin_page "${_torvelin_page}")
  set(_torvelin_page ${CMAKE_BINARY_DIR}/man/${_torvelin_page})
  file(READ ${_torvelin_source} _torvelin_text)
  if(_torvelin_source MATCHES "\\.in$")
    string(CONFIGURE "${_torvelin_text}" _torvelin_text @ONLY)
  endif()
  if(NOT _torvelin_section STREQUAL "1")
    string(REGEX REPLACE "(\n\\.TH [^ \n]+) 1 " "\\1 ${_torvelin_section} " _torvelin_text
           "${_torvelin_text}")
    string(REPLACE "\"User Commands\"" "\"Games\"" _torvelin_text "${_torvelin_text}")
    string(REPLACE "\"Benutzerbefehle\"" "\"Spiele\"" _torvelin_text "${_torvelin_text}")
    string(REPLACE ".so man1/torvelin-start.1"
           ".so man${_torvelin_section}/torvelin-start.${_torvelin_section}" _torvelin_text
           "${_torvelin_text}")
    foreach(_torvelin_name torvelin "torvelin\\-start" DOOM2 SERSETUP IPXSETUP)
      string(REPLACE ".BR ${_torvelin_name} (1)" ".BR ${_torvelin_name} (${_torvelin_section})"
             _torvelin_text "${_torvelin_text}")
    endforeach()
  endif()
  # Written beside and copied, so an unchanged page keeps its time and is not installed anew.
  file(WRITE ${_torvelin_page}.new "${_torvelin_text}")
  configure_file(${_torvelin_page}.new ${_torvelin_page} COPYONLY)
  file(REMOVE ${_torvelin_page}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_torvelin_source})
  if(_torvelin_source MATCHES "/man/de/")
    list(APPEND TORVELIN_MANUALS_DE ${_torvelin_page})
  elseif(_torvelin_source MATCHES "/man/links/")
    list(APPEND TORVELIN_MANUAL_LINKS ${_torvelin_page})
  else()
    list(APPEND TORVELIN_MANUALS ${_torvelin_page})
  endif()
endforeach()
install(FILES ${TORVELIN_MANUALS} ${TORVELIN_MANUAL_LINKS}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_torvelin_section})
# A link resolves within its own language's tree: in German, `man DOOM2` shows the German page.
install(FILES ${TORVELIN_MANUALS_DE} ${TORVELIN_MANUAL_LINKS}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man${_torvelin_section})

if(TORVELIN_TESTS)
  # Every page renders without a warning, and after an install `man` finds it by name.
  add_test(NAME ManualPagesRenderAndAreFoundAfterInstall
      COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
              -DPREFIX=${CMAKE_BINARY_DIR}/manual-check
              "-DPAGES=${TORVELIN_MANUALS};${TORVELIN_MANUALS_DE}"
              "-DLINKS=${TORVELIN_MANUAL_LINKS}" -DSECTION=${_torvelin_section}
              -P ${CMAKE_SOURCE_DIR}/cmake/manuals_check.cmake)
endif()
