# Header-only Debian packages that the stand-ins and tests use. They are reached through links in the build folder, so
# that a cross build sees these headers and nothing else of the machine's own /usr/include.
set(debian_headers ${CMAKE_BINARY_DIR}/debian_headers)
file(MAKE_DIRECTORY ${debian_headers})
foreach(header asio asio.hpp nlohmann)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: install libasio-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${header} ${debian_headers}/${header} SYMBOLIC)
endforeach()

add_library(asio INTERFACE)
target_include_directories(asio SYSTEM INTERFACE ${debian_headers})
target_compile_definitions(asio INTERFACE ASIO_STANDALONE)
target_link_libraries(asio INTERFACE Threads::Threads)
if(WIN32)
  target_link_libraries(asio INTERFACE ws2_32 mswsock)
endif()

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${debian_headers})
