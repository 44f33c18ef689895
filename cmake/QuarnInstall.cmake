# Where an installed NewQuarn keeps its files (`cmake --install build [--prefix P]`):
# - the program in bin/;
# - the libraries it loads at start (the cable drivers, the archive library) in a private
#   folder, lib/newquarn/, that the program finds through its own run path;
# - the desktop entry and the icon (hicolor theme) in the shared data folder;
# - the cable's udev rule in QUARN_UDEV_RULES_DIR: relative, it lies inside the prefix
#   (udev reads lib/udev/rules.d under /usr and /usr/local); packagers may name any folder.
# Every file belongs to the component "newquarn", so the install test can install it
# without touching the manifest of a user's own install.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME newquarn)
set(QUARN_INSTALL_LIBRARY_DIR "${CMAKE_INSTALL_LIBDIR}/newquarn")
set(QUARN_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder of the link cable's udev rule; a relative folder lies inside the install prefix")

# quarn_install_library(<target>) : a library the program loads at start, into the private folder.
function(quarn_install_library target)
  install(TARGETS ${target} LIBRARY DESTINATION ${QUARN_INSTALL_LIBRARY_DIR})
endfunction()

# quarn_install_program(<target>) : the program, which finds the private folder by a run
# path relative to itself, so the installed tree can move as a whole.
function(quarn_install_program target)
  file(RELATIVE_PATH _up "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}/newquarn")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${_up}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# quarn_install_desktop_files() : the menu entry, its icon and the cable's udev rule.
function(quarn_install_desktop_files)
  install(FILES ${CMAKE_SOURCE_DIR}/res/desktop/newquarn.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/res/icons/newquarn.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/res/udev/70-newquarn-cable.rules
          DESTINATION ${QUARN_UDEV_RULES_DIR})
endfunction()
