# The browser build takes the header-only libraries from their Debian packages. Only their own
# folders are put on the include path (through links in one folder of the build tree): the whole
# system include folder would pull the host's C library into WebAssembly.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir glm fmt CLI nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing; scripts/deps.sh installs the headers")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
endforeach()

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${web_include})
foreach(name glm::glm CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${name} ALIAS web_headers)
endforeach()
add_library(web_fmt INTERFACE)
target_link_libraries(web_fmt INTERFACE web_headers)
target_compile_definitions(web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS web_fmt)
# No threads in the browser: the save writer and the ad networks' reports run between frames.
add_library(Threads::Threads INTERFACE IMPORTED)
