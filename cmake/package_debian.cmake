# Run by cpack (make package) on the files it has installed for the package,
# before it makes the .deb of them, to give them what Debian asks of a
# package beside the install (Debian policy, checked by lintian):
#   - the manual pages compressed (gzip -9n: no name, no time stamp);
#   - usr/share/doc/nbl/copyright, in Debian's machine-readable form, from
#     LICENSE (and from the licence of uPlot, which the web page's script
#     bundles);
#   - usr/share/doc/nbl/changelog.gz, the changelog of a native package: one
#     entry, for this version (dated SOURCE_DATE_EPOCH when it is set).
# And it refuses a web page older than any of its sources: make package
# builds the page first, but cpack run by hand would package one left from
# an earlier build.
#
# CPACK_NBL_SOURCE_DIR and CPACK_NBL_CONTACT are set in cmake/install.cmake.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(src "${CPACK_NBL_SOURCE_DIR}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
set(web "${root}/share/nbl/web")

# --- The web page, if it is packaged: not older than its sources ------------------

if(IS_DIRECTORY "${web}")
  file(GLOB_RECURSE page_files LIST_DIRECTORIES false "${web}/*")
  # The install keeps the page's time stamps: the oldest of its files.
  set(page_time "")
  foreach(file IN LISTS page_files)
    file(TIMESTAMP "${file}" time "%s" UTC)
    if(page_time STREQUAL "" OR time LESS page_time)
      set(page_time "${time}")
    endif()
  endforeach()
  # What the page is made of: the library, the binding and the page's own
  # files, with the pinned JavaScript packages and the project's version.
  file(GLOB_RECURSE sources LIST_DIRECTORIES false "${src}/src/*" "${src}/web/src/*")
  list(APPEND sources "${src}/CMakeLists.txt" "${src}/web/CMakeLists.txt" "${src}/web/binding.cpp"
    "${src}/web/build.mjs" "${src}/web/index.html" "${src}/web/package-lock.json")
  foreach(file IN LISTS sources)
    if(NOT EXISTS "${file}")
      continue()
    endif()
    file(TIMESTAMP "${file}" time "%s" UTC)
    if(time GREATER page_time)
      set(site "$ENV{NBL_WEB_SITE}")
      if(site STREQUAL "")
        set(site "${CPACK_NBL_WEB_SITE_DEFAULT}")
      endif()
      file(RELATIVE_PATH shown "${src}" "${file}")
      message(FATAL_ERROR "The web page in ${site} is older than ${shown}, one of its sources: "
        "make web builds it again (make package does so first)")
    endif()
  endforeach()
endif()

# --- The manual pages, compressed ----------------------------------------------------

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${page}: ${status}")
    endif()
  endif()
endforeach()

# --- copyright -----------------------------------------------------------------------

# The copyright line and the text of an MIT licence file, the text as the body
# of a field of a Debian control file: each line indented by one blank, an
# empty line written as " .".
function(read_mit_licence path copyright_var text_var)
  file(READ "${path}" licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n" line "${licence}")
  if(line STREQUAL "")
    message(FATAL_ERROR "${path}: no line 'Copyright (c) ...' in the licence")
  endif()
  set(copyright "${CMAKE_MATCH_1}")
  string(FIND "${licence}" "${line}" at)
  string(LENGTH "${line}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${licence}" ${at} -1 text)
  string(STRIP "${text}" text)
  if(NOT text MATCHES "^Permission is hereby granted, free of charge")
    message(FATAL_ERROR "${path}: not the MIT licence's text after its copyright line")
  endif()
  string(REGEX REPLACE "\n\n+" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  set(${copyright_var} "${copyright}" PARENT_SCOPE)
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

read_mit_licence("${src}/LICENSE" copyright licence)
set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_NBL_CONTACT}

Files: *
Copyright: ${copyright}
License: Expat
")
if(EXISTS "${web}/nbl.js")
  # The page's script holds uPlot, whose licence is among the page's pinned
  # packages (make web installs them).
  set(uplot "${src}/web/node_modules/uplot/LICENSE")
  if(NOT EXISTS "${uplot}")
    message(FATAL_ERROR "The web page bundles uPlot, whose licence ${uplot} is not there: make web-deps installs it")
  endif()
  read_mit_licence("${uplot}" uplot_copyright uplot_licence)
  # The same licence, whatever its lines' widths.
  string(REGEX REPLACE "[ \n.]+" " " ours "${licence}")
  string(REGEX REPLACE "[ \n.]+" " " theirs "${uplot_licence}")
  if(NOT theirs STREQUAL ours)
    message(FATAL_ERROR "${uplot}: not the licence of LICENSE; the copyright file needs a paragraph of its own for it")
  endif()
  string(APPEND text "
Files: usr/share/nbl/web/nbl.js usr/share/nbl/web/uPlot-LICENSE.txt
Copyright: ${copyright}
 ${uplot_copyright}
Comment: The web page's script bundles uPlot, the charts' library; its licence
 is beside it.
License: Expat
")
endif()
string(APPEND text "
License: Expat
${licence}
")
file(WRITE "${doc}/copyright" "${text}")

# --- changelog.gz --------------------------------------------------------------------

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog" "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Version ${CPACK_PACKAGE_VERSION} of nbl, nbl-table and the web page; README.md
    tells what they do.

 -- ${CPACK_NBL_CONTACT}  ${date}
")
execute_process(COMMAND gzip -9nf "${doc}/changelog" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${doc}/changelog: ${status}")
endif()
