# Installs the pinned Ruffle package into DEST (cmake -P, given NPM, VERSION, DEST and STAGE).
# Never fails: a build without the player is still a working build. DEST/.installed holds the
# version once the files are complete, so later builds skip the download.
include("${CMAKE_CURRENT_LIST_DIR}/NpmPackage.cmake")
set(marker "${DEST}/.installed")
npm_marker_holds("${marker}" "${VERSION}" done)
if(done AND EXISTS "${DEST}/ruffle.js")
  return()
endif()

npm_install("${NPM}" "@ruffle-rs/ruffle@${VERSION}" "${STAGE}" 600 result output)

set(package "${STAGE}/node_modules/@ruffle-rs/ruffle")
set(got "")
if(EXISTS "${package}/package.json")
  file(READ "${package}/package.json" manifest)
  string(JSON got ERROR_VARIABLE json_error GET "${manifest}" version)
endif()
if(NOT result EQUAL 0 OR NOT EXISTS "${package}/ruffle.js" OR NOT got STREQUAL VERSION)
  message(WARNING "The Flash player (Ruffle ${VERSION}) could not be installed (${result}); Flash movies will not play.\n${output}")
  file(REMOVE_RECURSE "${STAGE}")
  return()
endif()

file(REMOVE_RECURSE "${DEST}")
file(RENAME "${package}" "${DEST}")
file(REMOVE_RECURSE "${STAGE}")
file(WRITE "${marker}" "${VERSION}\n")
message(STATUS "Flash player installed: ${DEST}")
