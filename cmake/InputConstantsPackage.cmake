# cmake -DTABLE=.../InputKeyTable.h -DOUTPUT=.../InputConstants.pkg -P InputConstantsPackage.cmake
# The input codes of the engine package, made from the engine's one table of input codes: the
# names in the table's order, whose values the binding takes from the engine's enumeration.
file(STRINGS ${TABLE} entries REGEX "^HX_INPUT_KEY\\(")
set(text "// Made at build time from hexmoor/input/InputKeyTable.h: the input codes of module Hx, in\n")
string(APPEND text "// their published order. The values come from the engine's enumeration when the binding\n")
string(APPEND text "// compiles.\n\nnamespace Hx\n{\n\nenum InputKeyEnumeration\n{\n")
set(separator "")
foreach(entry ${entries})
  string(REGEX REPLACE "^HX_INPUT_KEY\\(([A-Za-z0-9_]+),.*" "\\1" name "${entry}")
  string(APPEND text "${separator}    ${name}")
  set(separator ",\n")
endforeach()
string(APPEND text "\n};\n\n} // namespace Hx\n")
file(WRITE ${OUTPUT} "${text}")
