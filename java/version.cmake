# Writes which commit the sources were built from, and whether the tree differed from it, as a
# properties file for the jar. The file is replaced only when that changes, so an unchanged tree
# does not rebuild the jar. Run as: cmake -DSOURCE=DIR -DOUTPUT=FILE -P version.cmake
find_package(Git QUIET)
set(commit "")
set(modified "false")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} status --porcelain
      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT changes STREQUAL "")
      set(modified "true")
    endif()
  else()
    set(commit "")
  endif()
endif()
file(WRITE ${OUTPUT}.new "commit=${commit}\nmodified=${modified}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
