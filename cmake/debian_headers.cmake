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

# asio's own functions are compiled once, here, instead of in every file that includes it.
file(CONFIGURE OUTPUT ${debian_headers}/asio.cpp CONTENT "#include <asio/impl/src.hpp>\n" @ONLY)
add_library(asio STATIC EXCLUDE_FROM_ALL ${debian_headers}/asio.cpp)
target_include_directories(asio SYSTEM PUBLIC ${debian_headers})
target_compile_definitions(asio PUBLIC ASIO_STANDALONE ASIO_SEPARATE_COMPILATION)
target_link_libraries(asio PUBLIC Threads::Threads)
if(WIN32)
  target_link_libraries(asio PUBLIC bcrypt mswsock ws2_32)
endif()

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${debian_headers})
