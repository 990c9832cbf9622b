# Our warnings, given to each of our targets rather than to the whole directory tree, so that code
# built from elsewhere (a library added with add_subdirectory or FetchContent) is compiled with its
# own flags and a warning of its never stops our build.
#
# vorel_warnings(target) gives them to one target; vorel_check_warnings() fails the configuration
# when a target that compiles code was left without them.
include_guard(GLOBAL)

function(vorel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wold-style-cast)
  if(VOREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  set_property(TARGET ${target} PROPERTY VOREL_WARNINGS ON)
endfunction()

# Walks our directories from `directory` down; a directory in the build tree (where FetchContent
# puts what it brings) or outside the source tree is someone else's.
function(_vorel_check_warnings_in directory)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${directory}" NORMALIZE in_build)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${directory}" NORMALIZE in_source)
  if((in_build AND NOT CMAKE_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR) OR NOT in_source)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(warned ${target} VOREL_WARNINGS)
      if(NOT warned)
        message(FATAL_ERROR "${target} is built without our warnings: call vorel_warnings(${target})")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    _vorel_check_warnings_in(${subdirectory})
  endforeach()
endfunction()

function(vorel_check_warnings)
  _vorel_check_warnings_in(${PROJECT_SOURCE_DIR})
endfunction()
