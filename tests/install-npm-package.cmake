# Installs the pinned npm package PACKAGE@VERSION under DEST/node_modules (cmake -P, given NPM,
# PACKAGE, VERSION and DEST) for a test to run with node. Never fails the build: without it the
# test that needs it says so. DEST/.installed holds the version once the files are complete.
set(marker "${DEST}/.installed")
if(EXISTS "${marker}")
  file(READ "${marker}" installed)
  string(STRIP "${installed}" installed)
  if(installed STREQUAL "${PACKAGE}@${VERSION}")
    return()
  endif()
endif()
file(REMOVE_RECURSE "${DEST}")
file(MAKE_DIRECTORY "${DEST}")
execute_process(
  COMMAND "${NPM}" install --no-save --no-package-lock --no-audit --no-fund --ignore-scripts
          --fetch-retries=1 --fetch-timeout=60000 --prefix "${DEST}" "${PACKAGE}@${VERSION}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 300)
if(NOT result EQUAL 0 OR NOT EXISTS "${DEST}/node_modules/${PACKAGE}/package.json")
  string(STRIP "${output}" output)
  message(WARNING "${PACKAGE}@${VERSION} could not be installed for the tests (${result}).\n${output}")
  return()
endif()
file(WRITE "${marker}" "${PACKAGE}@${VERSION}\n")
