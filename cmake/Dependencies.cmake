# Every library comes from Debian's packages (see scripts/bootstrap).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
find_package(benchmark QUIET CONFIG)

# Bullet's CMake config names a library Debian does not ship: go through pkg-config.
pkg_check_modules(BULLET IMPORTED_TARGET bullet)

# Recast/Detour ship neither CMake nor pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib})
  if(${lib}_LIBRARY AND NOT TARGET Recast::${lib})
    add_library(Recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(Recast::${lib} PROPERTIES IMPORTED_LOCATION ${${lib}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
  endif()
endforeach()

find_package(SDL2 QUIET CONFIG)
find_package(OpenGL QUIET COMPONENTS OpenGL EGL)
find_package(OpenAL QUIET)
pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
pkg_check_modules(STB IMPORTED_TARGET stb)
