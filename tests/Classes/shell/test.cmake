# The walk script through the headless runner: each step's dump must show
# the screen the walk expects (walk_check.cmake).
if(TARGET morrowvale)
  add_test(NAME front_walk_script
           COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:morrowvale> -DSCRIPT=${MV_FIXTURES}/front/walk.script
                   -DASSETS=${MV_FIXTURES}/front -DWORK=${CMAKE_CURRENT_BINARY_DIR}/front_walk
                   -P ${d}/walk_check.cmake)
  set_tests_properties(front_walk_script PROPERTIES TIMEOUT 300)
endif()
