# The program paints its window before the browser engine is loaded: it must not name the engine's
# libraries among those the loader maps at start, and the engine's module must lie beside it.
#   cmake -DPROGRAM=<tutor> -DMODULE=<tutor_web module> -P engine-not-linked.cmake
include(${CMAKE_CURRENT_LIST_DIR}/needed-libraries.cmake)
needed_libraries("${PROGRAM}" needed)
foreach(line IN LISTS needed)
  if(line MATCHES "libQt6(WebEngine|WebChannel|Quick|Qml)")
    message(FATAL_ERROR "${PROGRAM} links the browser engine at start: ${line}")
  endif()
endforeach()
execute_process(COMMAND ${READELF} -d "${MODULE}" OUTPUT_VARIABLE module_out)
if(NOT module_out MATCHES "libQt6WebEngineCore")
  message(FATAL_ERROR "${MODULE} does not hold the browser engine")
endif()
