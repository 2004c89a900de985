# The plug-in's folders form layers: a file includes only from its own folder or from a lower layer, so
# no include points up and there is no cycle. Tool groups and Smart Rounding share a layer and stay out of
# each other's folders. Geometry is pure: no header of the host's suites or messages.
#   cmake -DSOURCE=<plugin folder> -P Layers.cmake
set(layers
  suites        # the host's suites, strings, errors: everything may include these
  geometry      # pure functions on points, segments and Bezier pieces
  document      # reading and writing art through the suites, on top of geometry
  settings      # the settings text, units and the tools' settings records
  state         # the plug-in's globals record and its defaults
  panels        # panel and dialog machinery
  tools/framework
  "tools/corner tools/segment tools/drawing tools/symmetry tools/transform smartround"
  host)         # entry, start-up and routing: nothing includes it

set(rank 0)
foreach(layer ${layers})
  separate_arguments(folders UNIX_COMMAND "${layer}")
  foreach(folder ${folders})
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

function(folder_of path out)
  get_filename_component(dir "${path}" DIRECTORY)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*.h" "${SOURCE}/*.cpp")
foreach(file ${files})
  folder_of("${file}" from)
  if(NOT DEFINED rank_${from})
    string(APPEND problems "${file}: the folder ${from} is in no layer\n")
    continue()
  endif()
  file(STRINGS "${SOURCE}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(from STREQUAL "geometry" AND included MATCHES "^cc_(suites|messages|panel_events)\\.h$")
      string(APPEND problems "${file}: geometry includes the host's ${included}\n")
    endif()
    if(NOT included MATCHES "/")
      continue() # the folder's own file, or a host API header
    endif()
    folder_of("${included}" to)
    if(to STREQUAL from)
      continue()
    endif()
    if(NOT DEFINED rank_${to})
      string(APPEND problems "${file}: includes ${included} from ${to}, a folder in no layer\n")
    elseif(NOT rank_${to} LESS rank_${from})
      string(APPEND problems "${file}: includes ${included}, from a layer not below ${from}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "includes against the layers:\n${problems}")
endif()
