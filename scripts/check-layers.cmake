# Checks the house rule that game code never reaches platform code: no file outside src/platform
# and src/app includes a platform header (src/platform/..., SDL, GL, epoxy, Emscripten), and no
# library outside them links, directly or through another library, a platform library or a window,
# GL or browser library.
#
#   cmake -DSOURCE_DIR=src -DLIBRARIES=build/dev/libraries.txt -P scripts/check-layers.cmake
#
# LIBRARIES is written by the top-level CMakeLists at configure time: "name|folder|link,link" a line,
# folder relative to SOURCE_DIR. Every violation is printed; the script fails if there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT LIBRARIES)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -DLIBRARIES=<libraries.txt> -P check-layers.cmake")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

file(STRINGS ${LIBRARIES} lines)
set(libraries)
foreach(line ${lines})
  string(REPLACE "|" ";" fields "${line}|")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(GET fields 2 links)
  string(REPLACE "," ";" links "${links}")
  list(APPEND libraries ${name})
  set(folder_${name} ${folder})
  set(links_${name} ${links})
endforeach()

# Platform code: the libraries under src/platform, and what only a front end may link.
set(platform_libraries)
foreach(name ${libraries})
  if(folder_${name} MATCHES "^platform(/|$)")
    list(APPEND platform_libraries ${name})
  endif()
endforeach()
set(front_end_links "^(SDL2::|PkgConfig::(SDL2|EPOXY)|OpenGL::|epoxy|GL$|emscripten)")
set(platform_include "#[ \t]*include[ \t]*[<\"](platform/|SDL|GL/|epoxy/|emscripten)[^>\"]*[>\"]")

set(violations 0)
foreach(name ${libraries})
  set(folder ${folder_${name}})
  if(folder MATCHES "^(platform|app)(/|$)")
    continue()
  endif()

  # What it links, through every library of ours on the way; `via_X` remembers how X was reached.
  set(reached)
  set(queue ${links_${name}})
  foreach(link ${queue})
    set(via_${link} "")
  endforeach()
  while(queue)
    list(POP_FRONT queue link)
    if(link IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${link})
    if(link IN_LIST platform_libraries OR link MATCHES "${front_end_links}")
      message("${name} links ${link}${via_${link}}")
      math(EXPR violations "${violations} + 1")
    endif()
    if(link IN_LIST libraries)
      foreach(next ${links_${link}})
        if(NOT next IN_LIST reached)
          list(APPEND queue ${next})
          if(NOT DEFINED via_${next})
            set(via_${next} " (through ${link})")
          endif()
        endif()
      endforeach()
    endif()
  endwhile()

endforeach()

# Includes: every file under src/ but for src/platform and src/app, library or not.
file(GLOB_RECURSE sources LIST_DIRECTORIES false ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
set(files 0)
foreach(source ${sources})
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
  if(shown MATCHES "^(platform|app)/")
    continue()
  endif()
  math(EXPR files "${files} + 1")
  file(STRINGS ${source} includes REGEX "${platform_include}")
  foreach(include ${includes})
    string(REGEX MATCH "[<\"][^>\"]*[>\"]" header "${include}")
    message("${shown} includes ${header}, but only src/platform and src/app may")
    math(EXPR violations "${violations} + 1")
  endforeach()
endforeach()

list(LENGTH libraries count)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} layer violations (${count} libraries, ${files} files of game code)")
endif()
message("${count} libraries, ${files} files of game code: none includes or links platform code")
