# Runs walk.script headless in a fresh folder and checks every dump it wrote:
# the running screen, the level number and the last screen name sent to
# analytics.
#   cmake -DRUNNER=... -DSCRIPT=... -DASSETS=... -DWORK=... -P walk_check.cmake

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RUNNER} --headless --script ${SCRIPT} --assets ${ASSETS} --writable ${WORK}/writable
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/run.log ERROR_FILE ${WORK}/run.log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the walk failed (${rc}); see ${WORK}/run.log")
endif()

set(failures 0)
# An optional fourth argument names the last screen sent when it is not the
# screen's own (a pop-up opened over it).
function(expect dump screen level)
  set(sentName "morrowvale_${screen}")
  if(ARGC GREATER 3)
    set(sentName "morrowvale_${ARGV3}")
  endif()
  set(path ${WORK}/walk/${dump}.json)
  if(NOT EXISTS ${path})
    message(SEND_ERROR "${dump}: no dump")
    return()
  endif()
  file(READ ${path} json)
  string(JSON shown GET ${json} layers 0)
  string(JSON which GET ${json} globals Which_Level)
  string(JSON sent LENGTH ${json} analytics)
  math(EXPR last "${sent} - 1")
  string(JSON named GET ${json} analytics ${last})
  if(NOT shown STREQUAL screen OR NOT which EQUAL level OR NOT named STREQUAL sentName)
    message(SEND_ERROR "${dump}: showed ${shown} (level ${which}, last screen name ${named}); "
                       "expected ${screen} (level ${level})")
  endif()
endfunction()

expect(01-title Main_Screen 0)
expect(04-first-story FirstStory_View 0)
expect(05-level-map Level_Screen 0)
set(scenes Phase1 Phase_2 Phase_3 Phase_4 Phase5 Phase_6 Phase7 Phase5 Phase_9 Phase_10 Paint_Images Dress_Up)
foreach(level RANGE 1 12)
  math(EXPR i "${level} - 1")
  list(GET scenes ${i} scene)
  string(LENGTH "${level}" digits)
  set(n ${level})
  if(digits EQUAL 1)
    set(n 0${level})
  endif()
  if(level LESS_EQUAL 10)
    expect(level${n}-story Common_Starting_Story ${level})
  endif()
  if(level EQUAL 11)
    # The studio's picture chooser is open over it.
    expect(level${n}-scene ${scene} ${level} Design_PopUp)
  else()
    expect(level${n}-scene ${scene} ${level})
  endif()
endforeach()
expect(99-level-map Level_Screen 12)
