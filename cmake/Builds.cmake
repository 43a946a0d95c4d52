# The builds of the program that the tests run against. Each is a target
# that makes it, with its name, its program file and, where it cannot run
# on this machine by itself, the command that runs it (an emulator), kept
# as properties of that target; the global property quenmira_builds lists
# the targets in the order registered.

# register_build(NAME TARGET PROGRAM [NO_TERMINAL] [EMULATOR word...]
#                [TEST_PROPERTIES property value...])
# NO_TERMINAL: the program runs here without an emulator, but has no
# terminal of this machine's (the WebAssembly one, which reads a terminal
# as a pipe).
function(register_build name target program)
  cmake_parse_arguments(PARSE_ARGV 3 arg "NO_TERMINAL" "" "EMULATOR;TEST_PROPERTIES")
  set_target_properties(${target} PROPERTIES
    quenmira_build_name ${name}
    quenmira_no_terminal ${arg_NO_TERMINAL}
    quenmira_program ${program}
    quenmira_emulator "${arg_EMULATOR}"
    quenmira_test_properties "${arg_TEST_PROPERTIES}")
  set_property(GLOBAL APPEND PROPERTY quenmira_builds ${target})
endfunction()

# Sets `result` to the property `property` of the build made by `target`,
# empty where it has none.
function(build_property result target property)
  get_target_property(value ${target} quenmira_${property})
  if(NOT value)
    set(value "")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()
