# What the build-time installers of pinned npm packages share (included by cmake -P scripts).

# OUT is TRUE when the file MARKER exists and holds EXPECTED: the pin a finished install wrote.
function(npm_marker_holds marker expected out)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS "${marker}")
    file(READ "${marker}" installed)
    string(STRIP "${installed}" installed)
    if(installed STREQUAL expected)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Installs SPEC (name@version) into a fresh PREFIX/node_modules, running none of the package's
# scripts and writing no lock file; RESULT_VAR gets npm's exit code (or the timeout's text) and
# OUTPUT_VAR what it printed.
function(npm_install npm spec prefix timeout result_var output_var)
  file(REMOVE_RECURSE "${prefix}")
  file(MAKE_DIRECTORY "${prefix}")
  execute_process(
    COMMAND "${npm}" install --no-save --no-package-lock --no-audit --no-fund --ignore-scripts
            --fetch-retries=1 --fetch-timeout=60000 --prefix "${prefix}" "${spec}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT ${timeout})
  string(STRIP "${output}" output)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()
