# split_symbols(target...): moves each target's debug symbols to <file>.debug. The target keeps that file's name and
# checksum, so that a debugger finds it. --preserve-dates keeps the build time out of the target. Windows builds only.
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
