# Writes the resource script INPUT into OUTPUT as the text of kManagerStrings.
file(READ ${INPUT} script)
string(FIND "${script}" ")pvrc\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string delimiter")
endif()
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}\n#include \"ManagerStrings.h\"\n\nconst char* const kManagerStrings = R\"pvrc(${script})pvrc\";\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
