# Warnings for all of the project's targets. A warning is an error.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
  -Wall -Wextra -Wconversion -Wshadow -Wformat=2 -Wnon-virtual-dtor -Werror)
