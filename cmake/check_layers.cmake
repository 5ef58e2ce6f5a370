cmake_minimum_required(VERSION 3.20)
# Fails when a file includes a header of a layer it may not use. Run by the build (see
# the layer_check target) and by hand with
#   cmake -DROOT=<source folder> -P cmake/check_layers.cmake
#
# Each folder may include its own headers and those of the folders listed after it.
# An entry naming a header (system/atomic_file.h) allows only that header of its folder.
set(FILE_WRITES system/atomic_file.h system/descriptor_writes.h)
set(LAYER_src/text "")
set(LAYER_src/ports "")
set(LAYER_src/system text ports)
set(LAYER_src/console text ports)
set(LAYER_src/data text ${FILE_WRITES})
set(LAYER_src/state data console text ports)
set(LAYER_src/screens state data console text ports)
set(LAYER_src/viewer screens state data console text ports)
set(LAYER_src/search viewer screens state data console text ports)
set(LAYER_src/output screens state data console text ports ${FILE_WRITES})
set(LAYER_src/options output screens state data console text ports)
set(LAYER_src/shell options output search viewer screens state data console text ports system)
set(LAYER_tools data text ${FILE_WRITES} web/web_export.h)
# The web export draws the reader's own screens headless: the commands' layers, no
# terminal.
set(LAYER_tools/web search viewer screens state data console text ports)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(failures "")
set(LAYERS src/text src/ports src/system src/console src/data src/state src/screens src/viewer
           src/search src/output src/options src/shell tools tools/web)
foreach(layer ${LAYERS})
  get_filename_component(own ${layer} NAME)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  # A folder inside a layer that is a layer of its own is checked as that layer.
  foreach(inner ${LAYERS})
    if(inner MATCHES "^${layer}/")
      list(FILTER sources EXCLUDE REGEX "^${inner}/")
    endif()
  endforeach()
  foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()  # a header beside the file, as the tools include theirs
      endif()
      string(REGEX REPLACE "/.*" "" folder "${header}")
      if(folder STREQUAL own OR folder IN_LIST LAYER_${layer} OR header IN_LIST LAYER_${layer})
        continue()
      endif()
      string(APPEND failures "\n  ${source} includes \"${header}\"")
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the layers (each folder uses only the layers below it):"
                      "${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
