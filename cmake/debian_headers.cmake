# Third-party headers from Debian packages, for everything except the bridge. The build folder has symbolic links to
# them, so that a cross build sees these headers and no others from /usr/include.
set(debian_headers ${CMAKE_BINARY_DIR}/debian_headers)
file(MAKE_DIRECTORY ${debian_headers})
foreach(header boost CLI fmt nlohmann)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: install libboost-dev, libcli11-dev, libfmt-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${header} ${debian_headers}/${header} SYMBOLIC)
endforeach()

# Compiles Boost.Asio's functions once instead of in every file that includes it. Boost.Asio uses <utility> without
# including it.
file(CONFIGURE OUTPUT ${debian_headers}/boost_asio.cpp
  CONTENT "#include <utility>\n#include <boost/asio/impl/src.hpp>\n" @ONLY)
add_library(boost_asio STATIC EXCLUDE_FROM_ALL ${debian_headers}/boost_asio.cpp)
target_include_directories(boost_asio SYSTEM PUBLIC ${debian_headers})
target_compile_definitions(boost_asio PUBLIC BOOST_ASIO_SEPARATE_COMPILATION)
target_link_libraries(boost_asio PUBLIC Threads::Threads)
target_compile_options(boost_asio PRIVATE ${without_memory_checks})
if(WIN32)
  target_compile_options(boost_asio PRIVATE -Og)  # -O2 would double the compile time
  target_link_libraries(boost_asio PUBLIC bcrypt mswsock ws2_32)
endif()

# Links Debian's compiled fmt in native builds: with header-only fmt, most files that use it take twice as long to
# compile. Debian has no compiled fmt for Windows.
add_library(fmt INTERFACE)
if(WIN32)
  target_include_directories(fmt SYSTEM INTERFACE ${debian_headers})
  target_compile_definitions(fmt INTERFACE FMT_HEADER_ONLY)
else()
  find_package(fmt REQUIRED)
  target_link_libraries(fmt INTERFACE fmt::fmt)
endif()

add_library(cli11 INTERFACE)
target_include_directories(cli11 SYSTEM INTERFACE ${debian_headers})

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${debian_headers})
