# Writes a C++ source with the bytes of resource files (see EmbedResources.cmake).
# Inputs: OUTPUT, FUNCTION, ENTRIES (a list of "<type>|<name>|<file>").
set(arrays "")
set(table "")
set(index 0)
foreach(entry ${ENTRIES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 type)
  list(GET parts 1 name)
  list(GET parts 2 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char data${index}[${size} + 1] = {\n    ${bytes}0};\n")
  string(APPEND table "    {\"${type}\", \"${name}\", data${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from resource files at build time; do not edit.\n"
"#include \"platform/resources.h\"\n\n"
"namespace {\n\n${arrays}\n"
"const platform::gdi::EmbeddedResource entries[] = {\n${table}};\n\n"
"} // namespace\n\n"
"platform::gdi::ResourceSet ${FUNCTION}()\n{\n"
"    return {entries, sizeof entries / sizeof entries[0]};\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
