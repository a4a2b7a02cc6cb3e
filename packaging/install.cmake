# What `cmake --install` puts in place (GNUInstallDirs), and the packages CPack makes of it: a
# .deb whose dependencies dpkg-shlibdeps computes from the binaries, and a .tar.gz.

# The man page, made from the program's own --help and --version; run from PATH so that the
# page names the program, not the build folder.
find_program(HELP2MAN help2man REQUIRED)
set(SKELHOST_MAN ${CMAKE_BINARY_DIR}/skelhost.1)
add_custom_command(OUTPUT ${SKELHOST_MAN}
  COMMAND ${CMAKE_COMMAND} -E env "PATH=$<TARGET_FILE_DIR:skelhost>:$ENV{PATH}" SKELHOST_MODULE=
    ${HELP2MAN} --no-info --section=1 "--name=runs the skelegon tools against a simulated Modeler and Layout"
      --include=${CMAKE_SOURCE_DIR}/packaging/skelhost.h2m --output=${SKELHOST_MAN} skelhost
  DEPENDS skelhost ${CMAKE_SOURCE_DIR}/packaging/skelhost.h2m
  COMMENT "Writing the skelhost man page" VERBATIM)
add_custom_target(skelhost_man ALL DEPENDS ${SKELHOST_MAN})

install(TARGETS skelhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS skelegon_tools LIBRARY DESTINATION ${SKELEGON_MODULE_INSTALL_DIR})
install(FILES ${SKELHOST_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE THIRD-PARTY CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY samples DESTINATION ${CMAKE_INSTALL_DATADIR}/skelegon-tools)

set(CPACK_PACKAGE_NAME skelegon-tools)
set(CPACK_PACKAGE_VENDOR ${SKELEGON_VENDOR})
set(CPACK_PACKAGE_CONTACT "${SKELEGON_VENDOR} <skelegon-tools@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "skelhost: the skelegon tools module run in a simulated Modeler and Layout, and a rig linter")
set(CPACK_PACKAGE_DESCRIPTION
  "skelhost loads the skelegon tools module (property editor, selector, renamer, mirror and bone \
builder) into a simulated Modeler and Layout, runs scripts of user actions against it, shows what \
object files hold, finds the faults of rigs' stored skelegon settings and writes the bone \
builder's rig as glTF.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries the binaries link: the face every font is drawn with, opened by path.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
# The desktop windows load the system's OpenGL when they open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1, libglx-mesa0")
include(CPack)
