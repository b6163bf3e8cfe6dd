# `cmake --build <dir> --target uninstall` removes what the last `cmake --install` of this build
# put in place (install_manifest.txt), and the folder of the shell functions when it is empty.

add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/uninstall_files.cmake
    COMMENT "Removing the installed files"
    VERBATIM)

if(TORVELIN_TESTS)
  # Everything lands where the README says, and the uninstall leaves nothing behind.
  add_test(NAME InstallPutsEverythingInPlaceAndUninstallTakesItAway
      COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
              -DPREFIX=${CMAKE_BINARY_DIR}/install-check -DSECTION=${TORVELIN_MANUAL_SECTION}
              -DBINDIR=${CMAKE_INSTALL_BINDIR}
              -P ${CMAKE_SOURCE_DIR}/cmake/install_check.cmake)
endif()
