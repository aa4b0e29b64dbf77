# Run by the install (cmake --install, make install, make package) when the
# Python module is built: the package nbl (its Python files, type stubs,
# py.typed and the extension) where the Python it is built for finds it under
# the prefix. NBL_PYTHON_SITES (the folders under /usr, under /usr/local and
# under any other prefix, relative to the prefix; python/CMakeLists.txt),
# NBL_PYTHON_PACKAGE_FILES, NBL_PYTHON_CORE and NBL_STRIP are set by the
# install rules before this script.
#   /usr        lib/python3/dist-packages: Debian's python3 reads it (the package)
#   /usr/local  lib/python3.X/dist-packages: Debian's python3 reads it too
#   elsewhere   lib/python3.X/site-packages: Python's user site under ~/.local,
#               else a folder for PYTHONPATH
list(GET NBL_PYTHON_SITES 0 usr)
list(GET NBL_PYTHON_SITES 1 local)
list(GET NBL_PYTHON_SITES 2 other)
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
  set(site "${usr}")
elseif(prefix STREQUAL "/usr/local")
  set(site "${local}")
else()
  set(site "${other}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${site}/nbl" TYPE FILE
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  FILES ${NBL_PYTHON_PACKAGE_FILES} "${NBL_PYTHON_CORE}")
# A stripped install (the package's): the extension as Debian strips a
# shared library.
if(CMAKE_INSTALL_DO_STRIP)
  get_filename_component(core "${NBL_PYTHON_CORE}" NAME)
  set(core "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${site}/nbl/${core}")
  execute_process(COMMAND "${NBL_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note
    "${core}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NBL_STRIP} ${core}: ${status}")
  endif()
endif()
