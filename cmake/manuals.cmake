# The manual pages, English and German, where man finds them for the chosen prefix
# (for ~/.local: ~/.local/share/man, which man-db searches when ~/.local/bin is on PATH).

file(GLOB TORVELIN_MANUALS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
file(GLOB TORVELIN_MANUALS_DE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/de/*.1)
# DOOM2, SERSETUP and IPXSETUP are the game start under other names, and so is their page.
file(GLOB TORVELIN_MANUAL_LINKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/links/*.1)
install(FILES ${TORVELIN_MANUALS} ${TORVELIN_MANUAL_LINKS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A link resolves within its own language's tree: in German, `man DOOM2` shows the German page.
install(FILES ${TORVELIN_MANUALS_DE} ${TORVELIN_MANUAL_LINKS}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)

if(TORVELIN_TESTS)
  # Every page renders without a warning, and after an install `man` finds it by name.
  add_test(NAME ManualPagesRenderAndAreFoundAfterInstall
      COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
              -DPREFIX=${CMAKE_BINARY_DIR}/manual-check
              "-DPAGES=${TORVELIN_MANUALS};${TORVELIN_MANUALS_DE}"
              "-DLINKS=${TORVELIN_MANUAL_LINKS}"
              -P ${CMAKE_SOURCE_DIR}/cmake/manuals_check.cmake)
endif()
