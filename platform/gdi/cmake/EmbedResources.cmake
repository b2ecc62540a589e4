# kavel_embed_resources(<target> <function> ENTRIES <type> <name> <file> ...)
#
# Compiles files into <target> as program resources. At build time each file becomes a byte
# array in a generated source that defines `platform::gdi::ResourceSet <function>()`; types and
# names are texts, "#<number>" standing for a numbered one (as "#1038"). Register the set with
# platform::gdi::registerResources, or let the drawing layer find it when it is its own.
set(KAVEL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GenerateResources.cmake")

function(kavel_embed_resources target function)
  cmake_parse_arguments(ARG "" "" "ENTRIES" ${ARGN})
  list(LENGTH ARG_ENTRIES count)
  math(EXPR remainder "${count} % 3")
  if(NOT remainder EQUAL 0 OR count EQUAL 0)
    message(FATAL_ERROR "kavel_embed_resources: entries come as <type> <name> <file>")
  endif()
  set(entries "")
  set(files "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR n "${i} + 1")
    math(EXPR f "${i} + 2")
    list(GET ARG_ENTRIES ${i} type)
    list(GET ARG_ENTRIES ${n} name)
    list(GET ARG_ENTRIES ${f} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND files "${file}")
    string(APPEND entries "${type}|${name}|${file};")
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DFUNCTION=${function}" "-DENTRIES=${entries}"
            -P "${KAVEL_EMBED_SCRIPT}"
    DEPENDS ${files} "${KAVEL_EMBED_SCRIPT}"
    COMMENT "Embedding resources ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
