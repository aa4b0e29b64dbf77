# Run by the install (cmake --install, make install, make package): installs
# the built web page, if there is one. NBL_WEB_SITE_DEFAULT and
# NBL_WEB_DESTINATION are set by the install rules before this script.
set(site "$ENV{NBL_WEB_SITE}")
if(site STREQUAL "")
  set(site "${NBL_WEB_SITE_DEFAULT}")
endif()
if(IS_DIRECTORY "${site}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${NBL_WEB_DESTINATION}"
    TYPE DIRECTORY FILES "${site}/")
else()
  message(STATUS "No web page at ${site} (make web builds it): not installed")
endif()
