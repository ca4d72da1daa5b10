# Installs the pinned Ruffle package into DEST (cmake -P, given NPM, VERSION, DEST and STAGE).
# Never fails: a build without the player is still a working build. DEST/.installed holds the
# version once the files are complete, so later builds skip the download.
set(marker "${DEST}/.installed")
if(EXISTS "${marker}" AND EXISTS "${DEST}/ruffle.js")
  file(READ "${marker}" installed)
  string(STRIP "${installed}" installed)
  if(installed STREQUAL VERSION)
    return()
  endif()
endif()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
execute_process(
  COMMAND "${NPM}" install --no-save --no-package-lock --no-audit --no-fund --ignore-scripts
          --fetch-retries=1 --fetch-timeout=60000 --prefix "${STAGE}" "@ruffle-rs/ruffle@${VERSION}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 600)

set(package "${STAGE}/node_modules/@ruffle-rs/ruffle")
set(got "")
if(EXISTS "${package}/package.json")
  file(READ "${package}/package.json" manifest)
  string(JSON got ERROR_VARIABLE json_error GET "${manifest}" version)
endif()
if(NOT result EQUAL 0 OR NOT EXISTS "${package}/ruffle.js" OR NOT got STREQUAL VERSION)
  string(STRIP "${output}" output)
  message(WARNING "The Flash player (Ruffle ${VERSION}) could not be installed (${result}); Flash movies will not play.\n${output}")
  file(REMOVE_RECURSE "${STAGE}")
  return()
endif()

file(REMOVE_RECURSE "${DEST}")
file(RENAME "${package}" "${DEST}")
file(REMOVE_RECURSE "${STAGE}")
file(WRITE "${marker}" "${VERSION}\n")
message(STATUS "Flash player installed: ${DEST}")
