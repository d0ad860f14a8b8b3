# split_symbols(target...): moves the debug symbols of each target's file to <file>.debug, and adds a link to it for
# debuggers. Does nothing in native builds. Without --preserve-dates, objcopy and strip would write the current time into
# the target's file, and builds would not be reproducible.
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
