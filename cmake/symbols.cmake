# split_symbols(target...): moves the debug symbols to <file>.debug, which a debugger finds by the name and checksum kept
# in the file. Preserving the dates keeps the build time out of the file.
function(split_symbols)
  if(NOT WIN32)
    return()
  endif()
  foreach(target ${ARGN})
    set(file $<TARGET_FILE:${target}>)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --preserve-dates --only-keep-debug ${file} ${file}.debug
      COMMAND ${CMAKE_STRIP} --preserve-dates --strip-all ${file}
      COMMAND ${CMAKE_OBJCOPY} --preserve-dates --add-gnu-debuglink=${file}.debug ${file}
      VERBATIM)
  endforeach()
endfunction()
