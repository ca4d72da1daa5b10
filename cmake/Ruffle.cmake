# The Flash movie player: Ruffle from the npm registry, unpacked beside the program at build time
# as <program folder>/ruffle/ruffle.js and its .wasm files. It is optional: without npm or the
# registry the build goes on, and the program shows no Flash movies.
set(TUTOR_RUFFLE_VERSION "0.6.0" CACHE STRING "Pinned version of the @ruffle-rs/ruffle package")
set(TUTOR_RUFFLE_DIR "${CMAKE_BINARY_DIR}/ruffle")

find_program(TUTOR_NPM NAMES npm npm.cmd)
if(TUTOR_NPM)
  add_custom_target(ruffle ALL
    COMMAND ${CMAKE_COMMAND} -DNPM=${TUTOR_NPM} -DVERSION=${TUTOR_RUFFLE_VERSION}
            -DDEST=${TUTOR_RUFFLE_DIR} -DSTAGE=${CMAKE_BINARY_DIR}/ruffle-npm
            -P ${CMAKE_CURRENT_LIST_DIR}/InstallRuffle.cmake
    COMMENT "Flash player: Ruffle ${TUTOR_RUFFLE_VERSION}"
    VERBATIM)
else()
  message(STATUS "npm not found: the Flash player (Ruffle) is not installed, Flash movies will not play")
endif()
