# cmake -DSESSION=FILE -DSCRIPT=FILE -P session_with_screenshots.cmake
# The newcomer's session as its script has it, with no setting on the PC yet and the game run in
# a copy of its own, and two pictures taken without the pointer on the way: the empty board as
# the game against the computer begins, and the result panel at the game's end.
file(STRINGS ${SESSION} lines)
set(out "no-settings-file\n")
set(after_result "")
foreach(line IN LISTS lines)
  if(line MATCHES "^# against the computer")
    string(APPEND out "screenshot board\n")
  endif()
  string(APPEND out "${line}\n")
  if(line MATCHES "^# the result panel is in")
    set(after_result yes)
  elseif(after_result AND line MATCHES "^wait ")
    string(APPEND out "screenshot result\n")
    set(after_result "")
  endif()
endforeach()
if(NOT out MATCHES "screenshot board\n" OR NOT out MATCHES "screenshot result\n")
  message(FATAL_ERROR "${SESSION} no longer marks the board's and the result panel's moments")
endif()
file(WRITE ${SCRIPT} "${out}")
