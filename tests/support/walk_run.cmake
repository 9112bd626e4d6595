# What every walk check does before it reads its dumps: a fresh WORK folder
# whose assets/ holds the fixture folders' files, then one headless run of
# the script there. Included by the walk checks (cmake -P).

cmake_minimum_required(VERSION 3.21)

# walk_assets(DIR...): WORK emptied, then each folder's files copied into
# WORK/assets one at a time, so a later folder's file replaces an earlier
# one of the same name (file(COPY) keeps the first when the two have the
# same time).
function(walk_assets)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/assets)
  foreach(dir ${ARGN})
    file(GLOB files ${dir}/*)
    foreach(file ${files})
      get_filename_component(name ${file} NAME)
      file(COPY_FILE ${file} ${WORK}/assets/${name})
    endforeach()
  endforeach()
endfunction()

# walk_run(SCRIPT WHAT [ARG...]): the runner headless on SCRIPT with those
# assets and WORK/writable; a failed run stops the check, naming WHAT.
function(walk_run script what)
  execute_process(COMMAND ${RUNNER} --headless ${ARGN} --script ${script} --assets ${WORK}/assets
                          --writable ${WORK}/writable
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/run.log ERROR_FILE ${WORK}/run.log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}); see ${WORK}/run.log")
  endif()
endfunction()

# read_dump(DIR NAME OUT): the text of DIR/NAME.json, or "" and an error.
function(read_dump dir name out)
  set(path ${dir}/${name}.json)
  if(NOT EXISTS ${path})
    message(SEND_ERROR "${name}: no dump")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  file(READ ${path} json)
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

# global_entries(JSON NAME FROM TO OUT): entries FROM..TO of a global array,
# space separated.
function(global_entries json name from to out)
  set(got "")
  foreach(i RANGE ${from} ${to})
    string(JSON v GET "${json}" globals ${name} ${i})
    list(APPEND got ${v})
  endforeach()
  string(REPLACE ";" " " got "${got}")
  set(${out} "${got}" PARENT_SCOPE)
endfunction()

# screen_names(JSON OUT): the dump's analytics screen names in order, without
# "morrowvale_", space separated.
function(screen_names json out)
  string(JSON count LENGTH "${json}" analytics)
  set(names "")
  math(EXPR end "${count} - 1")
  foreach(i RANGE ${end})
    string(JSON v GET "${json}" analytics ${i})
    string(REPLACE "morrowvale_" "" v "${v}")
    list(APPEND names ${v})
  endforeach()
  string(REPLACE ";" " " names "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# effect_plays(JSON OUT): the files of the dump's playEffect calls, in order,
# as a list.
function(effect_plays json out)
  string(JSON sounds GET "${json}" sounds)
  string(JSON n LENGTH "${sounds}")
  math(EXPR end "${n} - 1")
  set(plays "")
  foreach(i RANGE ${end})
    string(JSON op GET "${sounds}" ${i} op)
    if(op STREQUAL "playEffect")
      string(JSON file GET "${sounds}" ${i} file)
      list(APPEND plays "${file}")
    endif()
  endforeach()
  set(${out} "${plays}" PARENT_SCOPE)
endfunction()

# expect_play_count(PLAYS FILE WANT): FILE is WANT times in the list PLAYS.
function(expect_play_count plays file want)
  set(k 0)
  foreach(p IN LISTS plays)
    if(p STREQUAL file)
      math(EXPR k "${k} + 1")
    endif()
  endforeach()
  if(NOT k EQUAL want)
    message(SEND_ERROR "\"${file}\" played ${k} times, expected ${want}")
  endif()
endfunction()
