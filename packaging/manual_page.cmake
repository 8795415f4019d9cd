# Writes the manual page with help2man: the options from the program's --help,
# a COMMANDS section from each command's own --help (its usage line, then what
# it does; a command whose help is not its own is not built in and left out),
# and the hand-written sections of tumblex.h2m.
#   cmake -DHELP2MAN=... -DTUMBLEX=EXE -DCOMMANDS=verify,diff -DINCLUDE=tumblex.h2m
#         -DOUT=tumblex.6 -P manual_page.cmake
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" COMMANDS "${COMMANDS}")
set(section "")
foreach(command ${COMMANDS})
  execute_process(COMMAND ${TUMBLEX} ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: tumblex ${command}[ \n]")
    continue()
  endif()
  string(FIND "${help}" "\n" eol)
  if(eol EQUAL -1)
    string(LENGTH "${help}" eol)
  endif()
  math(EXPR usage_length "${eol} - 7")
  string(SUBSTRING "${help}" 7 ${usage_length} usage)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${help}" ${eol} -1 body)
  roff("${usage}" usage)
  roff("${body}" body)
  string(APPEND section ".TP\n.B ${usage}\n${body}\n")
endforeach()

# The first include's new sections come first, right after OPTIONS.
set(includes)
if(section)
  file(WRITE ${OUT}.commands "[COMMANDS]\n${section}")
  list(APPEND includes --include=${OUT}.commands)
endif()
list(APPEND includes --include=${INCLUDE})
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=6 --manual=Games ${includes} --output=${OUT} ${TUMBLEX}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()
