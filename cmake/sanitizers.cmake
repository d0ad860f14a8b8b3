# BRIDGE_SANITIZERS: a list for -fsanitize, e.g. "address,undefined"; empty for none.
set(BRIDGE_SANITIZERS "" CACHE STRING "Sanitizers to build with")
if(BRIDGE_SANITIZERS)
  add_compile_options(-fsanitize=${BRIDGE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${BRIDGE_SANITIZERS})
endif()
