# The layers of the build, bottom to top: each folder and the folders its
# files may include (besides its own). A quoted include whose first part
# names another top-level folder of the tree must be on its folder's list;
# an outside library a folder must not see (<SDL...>, <GL/...>, ...) is
# refused the same way. tests/, bench/ and fuzz/ stand outside the layers:
# they may include any folder.
#   cmake -DSOURCE_DIR=DIR -DWORK_DIR=DIR -P layers_check.cmake
# First it checks a small planted tree (in WORK_DIR, removed after) and
# fails unless exactly the planted upward includes are found; then the tree.
cmake_minimum_required(VERSION 3.25)
set(LAYER_FOLDERS puzzle engine motion services fx core play ui levels app)
set(MAY_INCLUDE_puzzle)
set(MAY_INCLUDE_engine)
set(MAY_INCLUDE_motion engine)
set(MAY_INCLUDE_services engine puzzle motion)
set(MAY_INCLUDE_fx engine puzzle motion services)
# core, play and ui are one layer: Game's own parts
set(MAY_INCLUDE_core engine puzzle motion services fx play ui)
set(MAY_INCLUDE_play engine puzzle motion services fx core ui)
set(MAY_INCLUDE_ui engine puzzle motion services fx core play)
set(MAY_INCLUDE_levels engine puzzle)
set(MAY_INCLUDE_app engine puzzle motion services fx core play ui levels)
# Outside libraries only the engine's backends and the programs see.
set(device_libraries "SDL" "GL/" "GLES" "epoxy/" "bullet/" "btBullet" "emscripten")
set(MAY_NOT_SEE_puzzle ${device_libraries} "glm/")
foreach(folder motion services fx core play ui levels)
  set(MAY_NOT_SEE_${folder} ${device_libraries})
endforeach()

# The includes of the files under `root` that break the table, one
# "file: include" entry each, in `out`.
function(layer_violations root out)
  set(found)
  foreach(folder IN LISTS LAYER_FOLDERS)
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    list(SORT files)
    foreach(file IN LISTS files)
      file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line MATCHES "^#[ \t]*include[ \t]*\"([^/\"]+)/")
          set(target ${CMAKE_MATCH_1})
          if(NOT target STREQUAL folder AND IS_DIRECTORY ${root}/${target}
             AND NOT target IN_LIST MAY_INCLUDE_${folder})
            list(APPEND found "${file}: ${line}")
          endif()
        elseif(line MATCHES "^#[ \t]*include[ \t]*<([^>]+)>")
          set(header ${CMAKE_MATCH_1})
          foreach(prefix IN LISTS MAY_NOT_SEE_${folder})
            string(FIND "${header}" "${prefix}" at)
            if(at EQUAL 0)
              list(APPEND found "${file}: ${line}")
              break()
            endif()
          endforeach()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The planted tree: each case a file, the line it holds and whether the
# table refuses it.
set(cases
  "puzzle/a.h|#include \"engine/math/math.h\"|refused"
  "puzzle/b.cpp|#include <glm/glm.hpp>|refused"
  "puzzle/c.cpp|#include \"puzzle/board.h\"|allowed"
  "motion/d.cpp|#include \"services/util.h\"|refused"
  "core/e.cpp|#  include \"levels/solver.h\"|refused"
  "core/f.cpp|#include \"ui/level_map.h\"|allowed"
  "fx/g.cpp|#include <SDL2/SDL.h>|refused"
  "levels/h.cpp|#include \"core/game.h\"|refused"
  "levels/i.cpp|#include \"nlohmann/json.hpp\"|allowed"
  "app/j.cpp|#include \"levels/level_commands.h\"|allowed"
  "services/k.cpp|// #include \"play/undo.h\"|allowed")
set(planted ${WORK_DIR}/planted)
file(REMOVE_RECURSE ${planted})
set(expected)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 verdict)
  get_filename_component(dir ${planted}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${planted}/${file} "// planted\n${line}\n")
  if(verdict STREQUAL "refused")
    string(STRIP "${line}" line)
    list(APPEND expected "${file}: ${line}")
  endif()
endforeach()
foreach(folder IN LISTS LAYER_FOLDERS)
  file(MAKE_DIRECTORY ${planted}/${folder})
endforeach()
layer_violations(${planted} planted_found)
file(REMOVE_RECURSE ${planted})
list(SORT expected)
list(SORT planted_found)
if(NOT planted_found STREQUAL expected)
  string(REPLACE ";" "\n  " expected "${expected}")
  string(REPLACE ";" "\n  " planted_found "${planted_found}")
  message(FATAL_ERROR "the layer check misjudged the planted tree:\nexpected\n  ${expected}\nfound\n  ${planted_found}")
endif()

layer_violations(${SOURCE_DIR} found)
if(found)
  list(LENGTH found count)
  string(REPLACE ";" "\n  " found "${found}")
  message(FATAL_ERROR "${count} includes reach a folder above their own layer:\n  ${found}")
endif()
