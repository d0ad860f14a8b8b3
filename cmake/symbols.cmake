# split_symbols(target...): moves the debug symbols of each target's file to <file>.debug, and adds a link by which
# debuggers find them. Does nothing in native builds. --preserve-dates keeps the time of the build out of the target's
# file.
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
