# Every loader of the engine at once: images, atlases, skeletons, plists, fonts.
target_link_libraries(${name} PRIVATE engine_skeleton)
