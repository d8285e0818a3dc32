# A build that takes the generated content of another (KAV_CONTENT_FROM) still stages its own
# hand-written files and levels: a copy of the sources is configured against another build (a copy of a
# built stage) that holds a stale screen and level, and an edit to the copy must reach its stage.
#   cmake -DKAV_SOURCE=<project> -DKAV_OTHER=<a built game/Resources> -DKAV_WORK=<scratch folder>
#         -DKAV_NINJA=<ninja> -P ContentFromCheck.cmake
if(NOT KAV_SOURCE OR NOT KAV_OTHER OR NOT KAV_WORK OR NOT KAV_NINJA)
  message(FATAL_ERROR "usage: cmake -DKAV_SOURCE=... -DKAV_OTHER=... -DKAV_WORK=... -DKAV_NINJA=... -P ContentFromCheck.cmake")
endif()
file(REMOVE_RECURSE ${KAV_WORK})
set(_src ${KAV_WORK}/src)
set(_other ${KAV_WORK}/other)
set(_build ${KAV_WORK}/build)
set(_stage ${_build}/game/Resources)

# The sources the game and its tools are configured from (no tests, no benchmarks).
file(MAKE_DIRECTORY ${_src})
file(COPY ${KAV_SOURCE}/CMakeLists.txt ${KAV_SOURCE}/main.cpp DESTINATION ${_src})
foreach(d Resources art app battle campaign engine framework platform shell tools)
  file(COPY ${KAV_SOURCE}/${d} DESTINATION ${_src})
endforeach()

# The other build: a sheet of its own bytes, and a screen and a level older than the sources.
file(COPY ${KAV_OTHER}/ DESTINATION ${_other})
file(GLOB _sheets ${_src}/art/sheets/*.xml)
list(GET _sheets 0 _sheet)
get_filename_component(_alias ${_sheet} NAME_WE)
file(WRITE ${_other}/images/${_alias}.png "baked by the other build")
file(WRITE ${_other}/images/${_alias}.plist "baked by the other build")
file(WRITE ${_other}/ini/gamescene/pause.xml "<stale/>")
file(WRITE ${_other}/ini/maps/map0.xml "<stale/>")

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "[${ARGV}] failed:\n${_out}")
  endif()
  set(run_output "${_out}" PARENT_SCOPE)
endfunction()

function(expect_same staged wanted)
  file(READ ${staged} _got)
  file(READ ${wanted} _want)
  if(NOT _got STREQUAL _want)
    message(FATAL_ERROR "staged [${staged}] is not [${wanted}]:\n${_got}")
  endif()
endfunction()

# Only the staging that needs no tool is built here (the hand-written files and the taken art); the
# levels' rules are read from ninja's graph.
set(_targets hand_written_content art_content)
function(build)
  run(${CMAKE_COMMAND} --build ${_build} --target ${_targets})
endfunction()

# The rule that makes a staged file must name the wanted input, and must not read the other build.
function(expect_made_from staged input)
  run(${KAV_NINJA} -C ${_build} -t query ${staged})
  string(REGEX REPLACE "\n  outputs:.*" "" _inputs "${run_output}")
  if(NOT _inputs MATCHES "\n +${input}\n" OR _inputs MATCHES "${_other}")
    message(FATAL_ERROR "[${staged}] is not made from [${input}]:\n${run_output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${_src} -B ${_build} -G Ninja -DCMAKE_MAKE_PROGRAM=${KAV_NINJA} -DCMAKE_BUILD_TYPE=Debug
    -DKAV_TESTS=OFF -DKAV_BENCH=OFF -DKAV_PCH=OFF -DKAV_CONTENT_FROM=${_other})
build()
expect_same(${_stage}/ini/gamescene/pause.xml ${_src}/Resources/ini/gamescene/pause.xml)
expect_same(${_stage}/images/${_alias}.png ${_other}/images/${_alias}.png)
# A level and its picture are made here by the level maker and the painter, from this build's sources.
expect_made_from(game/Resources/ini/maps/map0.xml "${_src}/art/levels/map0\\.xml")
expect_made_from(game/Resources/images/maps/map1.jpg "art/levels/map1\\.xml")

# An edit to a screen reaches the stage; the other build's sheet stays what it is.
file(APPEND ${_src}/Resources/ini/gamescene/pause.xml "<!-- edited -->\n")
build()
expect_same(${_stage}/ini/gamescene/pause.xml ${_src}/Resources/ini/gamescene/pause.xml)
expect_same(${_stage}/images/${_alias}.png ${_other}/images/${_alias}.png)

# A sheet the other build makes again is taken again.
file(WRITE ${_other}/images/${_alias}.png "baked again by the other build")
build()
expect_same(${_stage}/images/${_alias}.png ${_other}/images/${_alias}.png)
file(REMOVE_RECURSE ${KAV_WORK})
