# The SDL2_mixer backend is tested here too, on SDL's dummy audio driver
# (no sound card needed).
if(TARGET PkgConfig::SDL2_MIXER)
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/desktop/sdl_audio.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/desktop)
  target_link_libraries(${name} PRIVATE PkgConfig::SDL2_MIXER)
  target_compile_definitions(${name} PRIVATE MV_HAVE_SDL_AUDIO=1)
  set(MV_TEST_ENV "SDL_AUDIODRIVER=dummy")
endif()
