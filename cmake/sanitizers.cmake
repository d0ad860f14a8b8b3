# BRIDGE_SANITIZERS: a list for -fsanitize, e.g. "address,undefined"; empty for none.
set(BRIDGE_SANITIZERS "" CACHE STRING "Sanitizers to build with")
if(BRIDGE_SANITIZERS)
  add_compile_options(-fsanitize=${BRIDGE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # GCC 12 takes some of what the sanitizers add to library templates for uninitialised reads.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(-fsanitize=${BRIDGE_SANITIZERS})
endif()
