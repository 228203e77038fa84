# What `cmake --install` puts where, and the Debian package CPack makes of it. The program goes to
# <prefix>/games and finds its content beside itself: <prefix>/games/barkvale reads
# <prefix>/share/barkvale/content. The manual page is written from the program's own help texts.
include(GNUInstallDirs)

install(TARGETS barkvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/barkvale/content
        PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/barkvale.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/barkvale.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# barkvale.6.gz and changelog.gz, compressed the reproducible way (no name, no time stamp).
set(bv_man ${CMAKE_BINARY_DIR}/barkvale.6)
add_custom_command(OUTPUT ${bv_man}.gz
  COMMAND ${CMAKE_SOURCE_DIR}/tools/manpage.sh $<TARGET_FILE:barkvale> ${bv_man}
  COMMAND gzip -9nf ${bv_man}
  DEPENDS barkvale ${CMAKE_SOURCE_DIR}/tools/manpage.sh VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(bv_package_docs ALL DEPENDS ${bv_man}.gz ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${bv_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME barkvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D game about looking after a family's dog")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Barkvale is a single-player game in which the player looks after, and often
plays as, a family's pet dog. Three modes of scripted levels (Family,
Training and Adventure) each chain short tasks: walking the dog, breakfast,
washing, football in the park, races, chasing a thief. Coins earned in the
levels buy new dogs in the shop, and a daily reward adds more.")
set(CPACK_PACKAGE_CONTACT "Barkvale developers <developers@barkvale.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the shared libraries it links, from dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)  # every text is drawn in DejaVu Sans
set(CPACK_STRIP_FILES ON)
include(CPack)
