# A program of the windowless libraries names no window-system library among those the loader maps:
# what its libraries use of a widget, a picture or a player would have made the linker name one.
#   cmake -DPROGRAM=<program> -P widgets-not-linked.cmake
include(${CMAKE_CURRENT_LIST_DIR}/needed-libraries.cmake)
needed_libraries("${PROGRAM}" needed)
if(NOT needed MATCHES "libQt6Core")
  message(FATAL_ERROR "${PROGRAM} does not list Qt Core: ${needed}")
endif()
foreach(line IN LISTS needed)
  if(line MATCHES "libQt6(Gui|Widgets|PrintSupport|Pdf|Multimedia|WebEngine|Quick|Qml)|libcups|libqpdf|libjpeg")
    message(FATAL_ERROR "${PROGRAM} links a window-system library: ${line}")
  endif()
endforeach()
