# Runs the care pop-ups' walk headless from the level map in a fresh folder
# (the front fixtures as assets; every pop-up image is a placeholder) and
# checks the dumps it wrote.
#   cmake -DRUNNER=... -DSCRIPT=... -DASSETS=dir -DWORK=... -P care_check.cmake

cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RUNNER} --headless --start map --script ${SCRIPT} --assets ${ASSETS}
                        --writable ${WORK}/writable
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/run.log ERROR_FILE ${WORK}/run.log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the care walk failed (${rc}); see ${WORK}/run.log")
endif()

set(dump "")
set(json "")
function(fail what)
  message(SEND_ERROR "${dump}: ${what}")
endfunction()

macro(open name)
  set(dump ${name})
  set(path ${WORK}/care/${name}.json)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${name}: no dump")
  endif()
  file(READ ${path} json)
endmacro()

function(expect_global name want)
  string(JSON got GET ${json} globals ${name})
  if(NOT got EQUAL want)
    fail("${name} is ${got}; expected ${want}")
  endif()
endfunction()

# The level layer under the running scene is `screen`; its child tagged
# 5000000 is `popup` (or none for "none").
function(expect_tagged screen popup)
  string(JSON layer GET ${json} tree children 0)
  string(JSON cls GET ${layer} class)
  if(NOT cls STREQUAL screen)
    fail("the scene shows ${cls}; expected ${screen}")
    return()
  endif()
  set(found none)
  string(JSON n LENGTH ${layer} children)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON tag GET ${layer} children ${i} tag)
    if(tag EQUAL 5000000)
      string(JSON found GET ${layer} children ${i} class)
    endif()
  endforeach()
  if(NOT found STREQUAL popup)
    fail("the pop-up under tag 5000000 is ${found}; expected ${popup}")
  endif()
endfunction()

function(expect_log line)
  string(JSON n LENGTH ${json} log)
  math(EXPR last "${n} - 1")
  set(count 0)
  foreach(i RANGE ${last})
    string(JSON l GET ${json} log ${i})
    if(l STREQUAL line)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(NOT count EQUAL 1)
    fail("'${line}' logged ${count} times; expected once")
  endif()
endfunction()

function(expect_no_log line)
  string(FIND "${json}" "\"${line}\"" at)
  if(NOT at EQUAL -1)
    fail("'${line}' logged too early")
  endif()
endfunction()

# The screen name sent and the promotion overlay's last word "hidden".
function(expect_sent name)
  string(FIND "${json}" "\"morrowvale_${name}\"" at)
  if(at EQUAL -1)
    fail("no screen name morrowvale_${name}")
  endif()
  string(JSON calls LENGTH ${json} host)
  math(EXPR last "${calls} - 1")
  set(state "")
  foreach(i RANGE ${last})
    string(JSON call GET ${json} host ${i} call)
    if(call STREQUAL "mainScreenTrue" OR call STREQUAL "mainScreenFalse")
      set(state ${call})
    endif()
  endforeach()
  if(NOT state STREQUAL "mainScreenFalse")
    fail("the promotion overlay is not hidden (${state})")
  endif()
endfunction()

# Every file was played as an effect at or after `since` seconds.
function(expect_played since)
  string(JSON n LENGTH ${json} sounds)
  math(EXPR last "${n} - 1")
  set(played "")
  foreach(i RANGE ${last})
    string(JSON op GET ${json} sounds ${i} op)
    string(JSON t GET ${json} sounds ${i} t)
    if(op STREQUAL "playEffect" AND NOT t LESS since)
      string(JSON file GET ${json} sounds ${i} file)
      list(APPEND played "${file}")
    endif()
  endforeach()
  foreach(file ${ARGN})
    if(NOT "${file}" IN_LIST played)
      fail("'${file}' was not played")
    endif()
  endforeach()
endfunction()

# A pop-up from its opening dump to its end: open (flag set, under the tag,
# named, the promotion hidden), then the callback line and the sounds, then
# gone with its flag clear.
function(walk screen popup flag opened done gone callback)
  open(${opened})
  expect_tagged(${screen} ${popup})
  expect_global(${flag} 1)
  expect_sent(${popup})
  if(NOT callback STREQUAL "")
    expect_no_log(${callback})
  endif()
  string(JSON t0 GET ${json} time)
  string(REGEX REPLACE "\\..*" "" t0 "${t0}")
  math(EXPR t0 "${t0} - 2")
  set(t0 ${t0} PARENT_SCOPE)
  open(${done})
  if(NOT callback STREQUAL "")
    expect_log(${callback})
  endif()
  expect_played(${t0} ${ARGN})
  open(${gone})
  expect_tagged(${screen} none)
  expect_global(${flag} 0)
endfunction()

set(entry "PopUp Window Entry.mp3")
set(exit "PopUp Window Exit.mp3")

# Level 1: the germs credit the level themselves.
walk(Phase1 Lice_View isLiceOpen 01-germs1-open 02-germs1-done 03-germs1-gone ""
     "AWW GERMS LET'S GET RID OF THEM .mp3" "particle 1.mp3")
open(03-germs1-gone)
expect_played(${t0} ${exit})
open(01-germs1-open)
expect_global(P1_Back_Touch_Manage 1)
string(JSON done GET ${json} globals Treatment_Donetool 1 4)
if(NOT done EQUAL 0)
  fail("Treatment_Donetool[1][4] is ${done} at the opening")
endif()
open(03-germs1-gone)
expect_global(P1_Back_Touch_Manage 0)
string(FIND "${json}" "Appreciation_PHASE5_" praised)
if(praised EQUAL -1)
  fail("the level's praise was not played")
endif()
string(JSON done GET ${json} globals Treatment_Donetool 1 4)
if(NOT done EQUAL 1)
  fail("Treatment_Donetool[1][4] is ${done}; expected 1")
endif()

# Level 4: make-up (lips 2, blush 1; the scene called at the press), then the braid.
walk(Phase_4 Mack_Up isMakeupOpen 12-makeup-open 13-makeup-done 14-makeup-gone "Phase_4::Show_Makeup"
     ${entry} "MAKE OVER TIME .mp3" "tap button.mp3" "Sparkle 1.mp3" "Sparkle 2.mp3")
open(14-makeup-gone)
expect_global(SelectedLips 2)
expect_global(SelectedBlush 1)
expect_global(SelectedGlitter 0)
walk(Phase_4 Chotli_Popup isHairOpen 15-braid-open 16-braid-done 17-braid-gone ""
     ${entry} "SELECT A HAIR STYLE .mp3" "particle 1.mp3" "comb.mp3")
open(17-braid-gone)
expect_log("Phase_4::Show_HairStyle")
expect_played(${t0} "Panel Exit.mp3")
expect_global(SelectedChotli 1)

# Level 9: the germs report to the scene at their removal.
walk(Phase_9 Lice_View isLiceOpen 18-germs9-open 19-germs9-gone 19-germs9-gone "Phase_9::Done_Lice"
     "AWW GERMS LET'S GET RID OF THEM .mp3" "particle 1.mp3" ${exit})

# Level 10: the braid, then food.
walk(Phase_10 Chotli_Popup isHairOpen 20-braid10-open 21-braid10-gone 21-braid10-gone "Phase_10::Show_HairStyle"
     "SELECT A HAIR STYLE .mp3" "comb.mp3" "Panel Exit.mp3")
walk(Phase_10 Food_PopUp isFoodPopUp 22-food10-open 23-food10-gone 23-food10-gone "Phase_10::Food_Change"
     "LET'S SELECT SOME FOOD FOR ANNA .mp3" "Tool entry.mp3" ${exit})

open(24-level-map)
string(JSON shown GET ${json} layers 0)
if(NOT shown STREQUAL "Level_Screen")
  fail("the walk ends on ${shown}; expected the level map")
endif()
