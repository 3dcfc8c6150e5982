# What `cmake --install` puts where a Linux desktop looks for it, and the
# Debian package CPack makes of the same files (scripts/package.sh).
#
#   <bindir>/sugarloom                               the program
#   <datadir>/sugarloom/assets/...                   its assets
#   <datadir>/applications/<id>.desktop              the launcher entry
#   <datadir>/icons/hicolor/NxN/apps/<id>.png        its icon, 48 to 512
#   <datadir>/metainfo/<id>.metainfo.xml             the software centre's page
#
# The program finds its assets at <its folder>/../share/sugarloom/assets, so
# the install keeps the GNU layout's "bin" and "share" side by side. Only the
# program and what it reads are installed: the tools, tests and benchmarks
# stay in the build tree.

include_guard(GLOBAL)
include(GNUInstallDirs)

if(NOT TARGET sugarloom)
  return()
endif()

set(SUGARLOOM_APP_ID "org.sugarloom.Sugarloom")
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "sugarloom looks for its assets in ../share/sugarloom/assets beside itself; "
                  "with bindir ${CMAKE_INSTALL_BINDIR} and datadir ${CMAKE_INSTALL_DATADIR} "
                  "an installed program needs SUGARLOOM_ASSETS or --assets")
endif()

install(TARGETS sugarloom RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT game)

# The icons are the desktop's, and the manifest and licence notes describe
# the source tree; the rest is what the game reads.
install(DIRECTORY "${SUGARLOOM_ASSETS_DIR}/"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/sugarloom/assets"
  COMPONENT game
  PATTERN "icons" EXCLUDE
  PATTERN "MANIFEST" EXCLUDE
  PATTERN "LICENSES.md" EXCLUDE)
# Debian keeps a package's notes under its own name, not the project's.
install(FILES "${SUGARLOOM_ASSETS_DIR}/LICENSES.md"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/sugarloom" COMPONENT game)

install(FILES "${PROJECT_SOURCE_DIR}/dist/${SUGARLOOM_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT game)
foreach(size 48 64 128 256 512)
  install(FILES "${SUGARLOOM_ASSETS_DIR}/icons/${size}x${size}/sugarloom.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${SUGARLOOM_APP_ID}.png" COMPONENT game)
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/dist/${SUGARLOOM_APP_ID}.metainfo.xml"
  "${PROJECT_BINARY_DIR}/dist/${SUGARLOOM_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/dist/${SUGARLOOM_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT game)

# An install (and so the package) takes what is built and builds nothing:
# the package is made from the release tree as it stands.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The Debian package
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sugarloom")
set(CPACK_PACKAGE_VENDOR "Sugarloom")
set(CPACK_PACKAGE_CONTACT "Sugarloom developers <dev@sugarloom.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-3 puzzle game with candies, boosters and a level map")
set(CPACK_PACKAGE_DESCRIPTION "Swap two neighbouring candies to make lines of three or more
of one colour. Longer lines and crossings leave special candies that fire
in combinations, and each level sets a move limit, targets and three star
scores.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "sugarloom")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# The release build keeps its debug information for the profiler; the
# package does not need it.
set(CPACK_STRIP_FILES ON)
# One package of the game's files only, whatever else may be installable.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Sugarloom;game;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sugarloom.invalid/")
# The libraries the program links, with the versions dpkg-shlibdeps reads
# off them. The fonts are the game's own; Mesa's drivers are what a machine
# without a GPU driver of its own draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
