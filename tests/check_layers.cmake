# Fails when a file includes a header of a layer it must not see.
#   The program: shell above game, game above sound, sound above graphics, all of them above
#   platform; a file may include its own layer's headers and those of the layers below it. Two
#   crossings upward belong to the program's design and are allowed by name:
#     the game reads the board picture's digit, which the shell owns (game/new_game.cpp and
#     shell/shell_state.h);
#     the setup screen waits for a click or a key and puts the user's text screen back with the
#     shell's own routines (sound/sound_setup.cpp and shell/program.h, shell/text_screen.h).
#   The program never includes machine/ or host/; only platform's .cpp files include machine/.
#   The machine includes no header of the platform, the program or a host, nor SDL.
set(bad "")
set(program_layers shell game sound graphics platform)  # from the top down
set(allowed_crossings
    "game/new_game.cpp>shell/shell_state.h"
    "sound/sound_setup.cpp>shell/program.h"
    "sound/sound_setup.cpp>shell/text_screen.h")

foreach(dir ${program_layers})
  list(FIND program_layers ${dir} rank)
  file(GLOB files ${SOURCE_DIR}/src/${dir}/*.h ${SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(f ${files})
    get_filename_component(name ${f} NAME)
    file(STRINGS ${f} lines REGEX "#include")
    foreach(line ${lines})
      if(line MATCHES "\"host/")
        list(APPEND bad "${f}: ${line}")
      endif()
      if(line MATCHES "\"machine/" AND (NOT dir STREQUAL "platform" OR f MATCHES "\\.h$"))
        list(APPEND bad "${f}: ${line}")
      endif()
      if(line MATCHES "\"([a-z]+)/([a-z_0-9]+\\.h)\"")
        set(target_dir ${CMAKE_MATCH_1})
        set(target "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        list(FIND program_layers ${target_dir} target_rank)
        if(target_rank GREATER_EQUAL 0 AND target_rank LESS rank)
          list(FIND allowed_crossings "${dir}/${name}>${target}" allowed)
          if(allowed LESS 0)
            list(APPEND bad "${f}: ${line} (${dir} is below ${target_dir})")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB files ${SOURCE_DIR}/src/machine/*.h ${SOURCE_DIR}/src/machine/*.cpp)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "#include")
  foreach(line ${lines})
    if(line MATCHES "\"(host|platform|shell|game|graphics|sound)/" OR line MATCHES "SDL")
      list(APPEND bad "${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "Layer crossed:\n${bad}")
endif()
