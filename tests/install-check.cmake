# Run by CTest: installs the build into PREFIX, checks that every file a desktop needs is in its
# place, and that the installed program finds and passes the installed course.
if(NOT BUILD_DIR OR NOT PREFIX)
  message(FATAL_ERROR "BUILD_DIR and PREFIX are needed")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

include(GNUInstallDirs)
set(expected
  ${CMAKE_INSTALL_BINDIR}/tutor
  ${CMAKE_INSTALL_BINDIR}/tutor-pack
  ${CMAKE_INSTALL_DATADIR}/tutor/courses/demo/interface.dat
  ${CMAKE_INSTALL_DATADIR}/applications/tutor.desktop
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/tutor.svg
  ${CMAKE_INSTALL_DATADIR}/metainfo/io.github.tutor.Tutor.metainfo.xml)
foreach(file ${expected})
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The desktop entry starts "tutor" and shows the icon "tutor": both must be what was installed.
file(STRINGS "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tutor.desktop" exec REGEX "^Exec=")
file(STRINGS "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tutor.desktop" icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=tutor" OR NOT icon STREQUAL "Icon=tutor")
  message(FATAL_ERROR "the desktop entry names ${exec} and ${icon}")
endif()

# With no argument the installed program checks the course it would run.
foreach(target "" "${PREFIX}/${CMAKE_INSTALL_DATADIR}/tutor/courses/demo/interface.dat")
  execute_process(COMMAND "${PREFIX}/${CMAKE_INSTALL_BINDIR}/tutor" --check ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed tutor --check ${target} exited ${rc}:\n${out}${err}")
  endif()
  if(NOT out MATCHES "share/tutor/courses/demo/?(interface.dat)?: ошибок не найдено")
    message(FATAL_ERROR "installed tutor --check ${target} did not check the installed course:\n${out}")
  endif()
endforeach()

# What the desktop entry runs: the installed program starts on the installed course and leaves
# without a single message box.
file(WRITE "${PREFIX}/quit.script" "wait 500\nquit\n")
execute_process(COMMAND "${PREFIX}/${CMAKE_INSTALL_BINDIR}/tutor" --script "${PREFIX}/quit.script"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR err MATCHES "tutor: message")
  message(FATAL_ERROR "the installed tutor did not start cleanly (${rc}):\n${err}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tutor.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate:\n${out}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net
                          "${PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo/io.github.tutor.Tutor.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${out}")
  endif()
endif()
