# The desktop programs' library (script, dump, headless run, monkey), and the
# monkey itself run through the built program.
target_link_libraries(${name} PRIVATE morrowvale_desktop)

if(TARGET morrowvale)
  set(MONKEY_DIR ${CMAKE_CURRENT_BINARY_DIR}/monkey)
  add_test(NAME platform_desktop_monkey_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${MONKEY_DIR})
  set_tests_properties(platform_desktop_monkey_clean PROPERTIES FIXTURES_SETUP monkey_folders)

  # 20,000 events over the empty scene: the engine's own input paths.
  add_test(NAME platform_desktop_monkey_empty_scene
           COMMAND morrowvale --empty-scene --monkey 20000 --seed 7 --writable ${MONKEY_DIR}/empty)
  # The game from its launch, with a fresh writable folder. Aimed at what
  # can be touched, it reaches the map and the levels within these events.
  add_test(NAME platform_desktop_monkey_game
           COMMAND morrowvale --monkey 2000 --seed 11 --writable ${MONKEY_DIR}/game --assets ${MONKEY_DIR}/no-assets)
  # Every headless frame is drawn to its end, as in a window, so on a busy
  # machine under the sanitizers these take a few minutes.
  set_tests_properties(platform_desktop_monkey_empty_scene platform_desktop_monkey_game PROPERTIES
                       FIXTURES_REQUIRED monkey_folders TIMEOUT 400)

  # A short monkey started inside every level, the studio and the dress-up
  # room, so that its checks see their code (the README says how to run a
  # long one).
  function(mv_monkey_from where seed)
    add_test(NAME platform_desktop_monkey_${where}
             COMMAND morrowvale --start ${ARGN} --monkey 400 --seed ${seed}
                     --writable ${MONKEY_DIR}/${where} --assets ${MONKEY_DIR}/no-assets)
    set_tests_properties(platform_desktop_monkey_${where} PROPERTIES FIXTURES_REQUIRED monkey_folders TIMEOUT 300)
  endfunction()
  foreach(level RANGE 1 10)
    mv_monkey_from(level_${level} ${level} level ${level})
  endforeach()
  mv_monkey_from(studio 11 studio)
  mv_monkey_from(dressup 12 dressup)
endif()

# The window program itself, run by the window test.
if(TARGET morrowvale)
  target_compile_definitions(${name} PRIVATE MV_GAME_BINARY="$<TARGET_FILE:morrowvale>")
  add_dependencies(${name} morrowvale)
else()
  target_compile_definitions(${name} PRIVATE MV_GAME_BINARY="")
endif()
