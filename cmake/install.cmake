# Installation (cmake --install, make install) and the Debian package
# (make package): the web page when it has been built, the two programs,
# their manual pages, the README with the documents it links (docs/ and the
# READMEs of python/ and web/, installed where its links point) and the
# licence, and the bash completions of nbl and nbl-table.
include(GNUInstallDirs)

# The web page is built apart (make web, into build-web/site) and may not be
# there: whether it is, is seen at install time, and the install is complete
# without it. NBL_WEB_SITE in the environment of the install names another
# built site, which must be there. A folder without a page in it is refused.
# It comes first, so that a refused page installs nothing.
set(NBL_WEB_SITE "${PROJECT_SOURCE_DIR}/build-web/site" CACHE PATH
  "The built web page, installed to share/nbl/web when it exists at install time")
install(CODE "set(NBL_WEB_SITE_DEFAULT [[${NBL_WEB_SITE}]])
set(NBL_WEB_DESTINATION [[${CMAKE_INSTALL_DATADIR}/nbl/web]])")
install(SCRIPT cmake/install_web.cmake)

install(TARGETS nbl nbl-table RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/nbl.1 man/nbl-table.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The documents link the manual pages' sources (man/ in the tree): a copy
# stands where those links point.
install(FILES man/nbl.1 man/nbl-table.1 DESTINATION ${CMAKE_INSTALL_DOCDIR}/man)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES python/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/python)
install(FILES web/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/web)
install(FILES completion/nbl-table.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME nbl-table)
install(FILES completion/nbl.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME nbl)

# make package: a .deb that installs the same files under /usr, with what a
# Debian package has besides (see cmake/package_debian.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nbl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the nbl authors")
# The package's maintainer, a name and a mail address: whoever publishes the
# package sets the address where its users can reach them.
set(NBL_PACKAGE_CONTACT "the nbl authors <nbl-authors@nbl.invalid>" CACHE STRING
  "The maintainer of the Debian package, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${NBL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Navy Ballistic Limit of armour-piercing projectiles against steel plates")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "nbl computes, for one impact of an armour-piercing projectile on an iron or
steel plate, the Navy Ballistic Limit (the lowest striking velocity that
perforates it) from an empirical model of the 3-inch M79 AP shot scaled to
any diameter and weight, with the effects of a windscreen, a hood or an AP
cap, and the outcome at the striking velocity: exit angle, deflection and
remaining velocity. nbl is interactive; nbl-table computes whole tables of
impacts from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
# The copyright file, the changelog, the manual pages compressed, and the
# refusal of a stale web page (see the script).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package_debian.cmake")
set(CPACK_NBL_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_NBL_CONTACT "${NBL_PACKAGE_CONTACT}")
set(CPACK_NBL_WEB_SITE_DEFAULT "${NBL_WEB_SITE}")
include(CPack)

if(BUILD_TESTING)
  add_subdirectory(tests/install)
endif()
