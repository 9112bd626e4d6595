# The kitchen of level 5 played through the headless runner: every dump of
# the walk must show the screen, the pop-up over the kitchen, the task row,
# the kitchen's globals and guards the walk expects (kitchen_walk_check.cmake).
if(TARGET morrowvale)
  add_test(NAME kitchen_level5_walk_script
           COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DSCRIPT=${MV_FIXTURES}/kitchen/kitchen.script
                   -DFIXTURES=${MV_FIXTURES} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/kitchen_level5_walk
                   -P ${d}/kitchen_walk_check.cmake)
  set_tests_properties(kitchen_level5_walk_script PROPERTIES TIMEOUT 600)
endif()

# The kitchen cooked, served and ended through the headless runner, from
# board 5 and from board 8 (cooking_walk_check.cmake).
if(TARGET morrowvale)
  foreach(level 5 8)
    add_test(NAME kitchen_level${level}_cooking_script
             COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DLEVEL=${level}
                     -DSCRIPT=${MV_FIXTURES}/kitchen/cooking.script -DFIXTURES=${MV_FIXTURES}
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/kitchen_level${level}_cooking -P ${d}/cooking_walk_check.cmake)
    set_tests_properties(kitchen_level${level}_cooking_script PROPERTIES TIMEOUT 600)
  endforeach()
endif()
