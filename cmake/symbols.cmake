# split_symbols(target...): moves the debug symbols of each target's file to <file>.debug, and stores that name and a
# checksum in the target's file, so that a debugger finds the symbols. --preserve-dates keeps the build time out of the
# target's file. Windows builds only.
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
