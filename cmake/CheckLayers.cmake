# Fails when a file includes from a layer above its own, or when a file outside the Qt toolkit
# names Qt. Run as: cmake -DSOURCE_DIR=<checkout> -P CheckLayers.cmake
#
#   toolkit/plain   <- src/core   <- src/forms   <- src/Project1.cpp
#   toolkit/plain   <- toolkit/qt <- src/forms
#   toolkit/plain   <- src/core   <- cli
#
# Inside src/core every file lives in a folder of core_folders, and includes from its own folder
# and from those listed before it only.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each folder may include from, besides itself.
set(allowed_toolkit/plain "")
set(allowed_toolkit/qt "toolkit/plain")
set(allowed_src/core "toolkit/plain")
set(allowed_src/forms "toolkit/plain;toolkit/qt;src/core")
set(allowed_cli "toolkit/plain;src/core")
set(layers toolkit/plain toolkit/qt src/core src/forms cli)
# Folders whose code must not name Qt: everything the program's own units are made of.
set(qt_free toolkit/plain src/core src/forms cli)

# The core's folders, lowest first.
set(core_folders support problem search optimum exact escala view rules run files)

set(problems "")
foreach(layer ${layers})
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    set(folder_rank -1)
    if(layer STREQUAL "src/core")
      if(name MATCHES "^src/core/([a-z]+)/[^/]+$")
        list(FIND core_folders "${CMAKE_MATCH_1}" folder_rank)
      endif()
      if(folder_rank EQUAL -1)
        list(APPEND problems "${name}: not in a folder of the core (${core_folders})")
      endif()
    endif()
    foreach(line ${includes})
      if(line MATCHES "\"((toolkit|src)/[a-z]+|cli)/")
        set(target "${CMAKE_MATCH_1}")
        if(NOT target STREQUAL layer AND NOT target IN_LIST allowed_${layer})
          list(APPEND problems "${name}: includes from ${target}: ${line}")
        endif()
      endif()
      if(folder_rank GREATER -1 AND line MATCHES "\"src/core/([a-z]+)/")
        list(FIND core_folders "${CMAKE_MATCH_1}" included_rank)
        if(included_rank EQUAL -1 OR included_rank GREATER folder_rank)
          list(APPEND problems "${name}: includes from the core folder above it: ${line}")
        endif()
      endif()
      if(layer IN_LIST qt_free AND line MATCHES "<Q[A-Za-z]+>")
        list(APPEND problems "${name}: includes Qt: ${line}")
      endif()
    endforeach()
    if(layer IN_LIST qt_free)
      file(STRINGS "${file}" qt_lines REGEX "(^|[^A-Za-z0-9_])(Q[A-Z][A-Za-z]+|Qt::|qApp)")
      foreach(line ${qt_lines})
        list(APPEND problems "${name}: names Qt: ${line}")
      endforeach()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The layers are crossed:\n  ${text}")
endif()
