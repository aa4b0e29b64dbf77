# Run by the install (cmake --install, make install, make package): installs
# the built web page, if there is one. NBL_WEB_SITE_DEFAULT and
# NBL_WEB_DESTINATION are set by the install rules before this script.
#
# A page named by NBL_WEB_SITE must be there; a folder (named, or the
# default one) must hold a built page, whose first file is index.html. Either
# fault stops the install before it has installed anything.
set(site "$ENV{NBL_WEB_SITE}")
if(site STREQUAL "")
  set(site "${NBL_WEB_SITE_DEFAULT}")
  set(shown "${site}")
  if(NOT IS_DIRECTORY "${site}")
    message(STATUS "No web page at ${site} (make web builds it): not installed")
    return()
  endif()
else()
  set(shown "NBL_WEB_SITE=${site}")
  if(NOT IS_DIRECTORY "${site}")
    message(FATAL_ERROR "${shown}: no such folder (make web builds the web page into build-web/site)")
  endif()
endif()
if(NOT EXISTS "${site}/index.html")
  message(FATAL_ERROR "${shown}: the folder holds no web page (no index.html; make web builds it)")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${NBL_WEB_DESTINATION}"
  TYPE DIRECTORY FILES "${site}/")
