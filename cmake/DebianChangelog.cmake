# Run by cpack once the files are staged: writes the package's Debian
# changelog (usr/share/doc/quillpad/changelog.gz) from CHANGELOG.md, signed
# by the maintainer the package is made with.
include("${CMAKE_CURRENT_LIST_DIR}/PackageDocs.cmake")

if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR "The package needs a maintainer: configure with "
                      "cmake -DQUILLPAD_MAINTAINER=\"Your Name <you@example.org>\" (or set DEBFULLNAME "
                      "and DEBEMAIL before the first cmake), or run "
                      "cpack -D CPACK_DEBIAN_PACKAGE_MAINTAINER=\"Your Name <you@example.org>\"")
endif()

# The staged tree holds the files below the packaging prefix (usr/...).
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "The staged package has no folder ${doc}")
endif()
# Written beside its compressed form, which takes its place.
set(changelog "${doc}/changelog")
quillpad_write_changelog("${CPACK_QUILLPAD_CHANGELOG}" "${changelog}" "${CPACK_PACKAGE_NAME}"
  "${CPACK_PACKAGE_VERSION}" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
execute_process(COMMAND "${CPACK_QUILLPAD_GZIP}" -9 -n -c "${changelog}"
  OUTPUT_FILE "${doc}/changelog.gz" RESULT_VARIABLE status)
file(REMOVE "${changelog}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the changelog into ${doc}/changelog.gz")
endif()
file(CHMOD "${doc}/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
