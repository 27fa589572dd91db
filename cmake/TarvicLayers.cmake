# The libraries from the bottom up: each may link and include only those before it, so that no
# two of them need each other and a new component has one obvious home. Included by the build,
# and run alone by the layering tests: cmake -DLIBRARY=NAME -DFOLDER=DIR -P TarvicLayers.cmake
# checks one folder as that library, cmake -DROOT=DIR -P TarvicLayers.cmake every library's.
set(TARVIC_LAYERS platform hexmoor scripting physics graphics audio gamecore vehicle gameplay levels
  frontend online devtools game)

# Fails the configure when a library names one above it among its dependencies. A library outside
# the list (a content tool's) may use any of them.
function(tarvic_check_links library)
  list(FIND TARVIC_LAYERS ${library} own)
  if(own LESS 0)
    return()
  endif()
  foreach(dependency ${ARGN})
    list(FIND TARVIC_LAYERS ${dependency} layer)
    if(layer GREATER_EQUAL own)
      message(FATAL_ERROR "${library} links ${dependency}, which is not below it in TARVIC_LAYERS.")
    endif()
  endforeach()
endfunction()

# Fails when a source of the folder includes a header of a library above `library`.
function(tarvic_check_includes library folder)
  list(FIND TARVIC_LAYERS ${library} own)
  if(own LESS 0)
    return()
  endif()
  file(GLOB_RECURSE files ${folder}/*.h ${folder}/*.cpp)
  set(pattern "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/")
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "${pattern}")
    foreach(line ${lines})
      string(REGEX MATCH "${pattern}" found "${line}")
      list(FIND TARVIC_LAYERS ${CMAKE_MATCH_1} layer)
      if(layer GREATER own)
        message(FATAL_ERROR "${file} (library ${library}) includes from ${CMAKE_MATCH_1}, a library above "
          "it; move the code up, or give ${library} an interface that ${CMAKE_MATCH_1} implements.")
      endif()
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND LIBRARY AND FOLDER)
  tarvic_check_includes(${LIBRARY} ${FOLDER})
elseif(CMAKE_SCRIPT_MODE_FILE AND ROOT)
  foreach(library ${TARVIC_LAYERS})
    tarvic_check_includes(${library} ${ROOT}/${library})
  endforeach()
endif()
