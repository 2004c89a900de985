# The installation as a user meets it: `cmake --install BUILD_DIR --prefix P`, the prefix moved elsewhere,
# then the installed program run from a folder of its own. Arguments: BUILD_DIR, SOURCE_DIR, WORK (a scratch
# folder, emptied first), BINDIR and PLUGINS_DIR (the install destinations, relative to the prefix).
set(prefix ${WORK}/prefix)
set(moved ${WORK}/moved)
set(run ${WORK}/run)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${run}/in)

function(check what rc out err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit status ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("cmake --install" "${rc}" "${out}" "${err}")
foreach(absent curvicraft_tests TestPlugin.so)
  file(GLOB_RECURSE found ${prefix}/*${absent}*)
  if(found)
    message(FATAL_ERROR "the installation holds test files: ${found}")
  endif()
endforeach()

# A moved installation still finds its plug-in: nothing in it points back to where it was installed.
file(RENAME ${prefix} ${moved})
set(cli ${moved}/${BINDIR}/curvicraft)

file(GLOB logos ${SOURCE_DIR}/examples/logos/*.svg)
file(COPY ${logos} DESTINATION ${run}/in)
execute_process(COMMAND ${cli} round --out-dir out --convex 2 in/github.svg in/gitlab.svg in/mastodon.svg
  WORKING_DIRECTORY ${run} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("curvicraft round" "${rc}" "${out}" "${err}")
foreach(logo ${logos})
  get_filename_component(name ${logo} NAME)
  if(NOT EXISTS ${run}/out/${name})
    message(FATAL_ERROR "curvicraft round wrote no out/${name}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  file(READ ${run}/out/${name} rounded)
  file(READ ${logo} original)
  if(rounded STREQUAL original OR NOT rounded MATCHES "<svg")
    message(FATAL_ERROR "out/${name} is not a rounded copy of ${name}:\n${rounded}")
  endif()
endforeach()

execute_process(COMMAND ${cli} tools WORKING_DIRECTORY ${run} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("curvicraft tools" "${rc}" "${out}" "${err}")
if(NOT out MATCHES "\nRound Fillet tool ")
  message(FATAL_ERROR "curvicraft tools does not list the Round Fillet tool:\n${out}")
endif()

# The plug-in it ran is the installed one: without the installed property list it does not start, and the
# message names the installed plug-ins folder.
file(REMOVE ${moved}/${PLUGINS_DIR}/Curvicraft/PiPL.xml)
execute_process(COMMAND ${cli} tools WORKING_DIRECTORY ${run} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "${moved}/${PLUGINS_DIR}: no plug-in named \"Curvicraft\"" at)
if(NOT rc EQUAL 1 OR at EQUAL -1)
  message(FATAL_ERROR "without its property list the installed plug-in still ran (status ${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
