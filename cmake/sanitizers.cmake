# BRIDGE_SANITIZERS: the value for -fsanitize, e.g. "address,undefined"; empty for no sanitizers.
set(BRIDGE_SANITIZERS "" CACHE STRING "Sanitizers to build with")
if(BRIDGE_SANITIZERS)
  add_compile_options(-fsanitize=${BRIDGE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # These checks make up nearly a third of the compile time of code that uses large libraries. Only src/ has them.
  add_compile_options(-fno-sanitize=alignment,null,object-size,vptr)
  # With a sanitizer, GCC 12 wrongly reports uninitialised reads in library templates.
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wno-maybe-uninitialized)
  else()
    # A guarded call passes four arguments even to a function with fewer parameters. -fsanitize=function would report
    # that.
    add_compile_options(-fno-sanitize=function)
  endif()
  # GCC warns that ThreadSanitizer does not support Boost.Asio's fences. The bridge does not use Boost.Asio.
  if(BRIDGE_SANITIZERS MATCHES thread AND CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=${BRIDGE_SANITIZERS})
  # For libraries that are not ours. ThreadSanitizer must see them, because they synchronise threads.
  set(without_memory_checks -fno-sanitize=address,undefined)
endif()
