# Installs the pinned npm package PACKAGE@VERSION under DEST/node_modules (cmake -P, given NPM,
# PACKAGE, VERSION and DEST) for a test to run with node. Never fails the build: without it the
# test that needs it says so. DEST/.installed holds the version once the files are complete.
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/NpmPackage.cmake")
set(marker "${DEST}/.installed")
npm_marker_holds("${marker}" "${PACKAGE}@${VERSION}" done)
if(done)
  return()
endif()
npm_install("${NPM}" "${PACKAGE}@${VERSION}" "${DEST}" 300 result output)
if(NOT result EQUAL 0 OR NOT EXISTS "${DEST}/node_modules/${PACKAGE}/package.json")
  message(WARNING "${PACKAGE}@${VERSION} could not be installed for the tests (${result}).\n${output}")
  return()
endif()
file(WRITE "${marker}" "${PACKAGE}@${VERSION}\n")
