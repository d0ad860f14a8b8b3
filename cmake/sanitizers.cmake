# BRIDGE_SANITIZERS: a list for -fsanitize, e.g. "address,undefined"; empty for none.
set(BRIDGE_SANITIZERS "" CACHE STRING "Sanitizers to build with")
if(BRIDGE_SANITIZERS)
  add_compile_options(-fsanitize=${BRIDGE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # The sanitizers' additions to library templates make GCC 12 report uninitialised reads.
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wno-maybe-uninitialized)
  else()
    # A guarded call always passes four arguments, whatever the function takes.
    add_compile_options(-fno-sanitize=function)
  endif()
  # ThreadSanitizer can't see the fences of Boost.Asio, which only the stand-in app and the tests' listeners use.
  if(BRIDGE_SANITIZERS MATCHES thread AND CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=${BRIDGE_SANITIZERS})
endif()
