# A qz_ dependency must name a library defined before it (folders are added in the order of building), so that a
# misspelt or upward dependency stops the configure instead of being left out of the link.
function(qz_check_deps user)
    foreach(_d IN LISTS ARGN)
        if(_d MATCHES "^qz_" AND NOT TARGET ${_d})
            message(FATAL_ERROR "${user}: unknown dependency ${_d} (misspelt, or a library above this one)")
        endif()
    endforeach()
endfunction()

# One precompiled header for every library, built once and reused by each (their extra definitions and include
# folders do not change what it compiles to). The test programs share theirs the same way (tests/CMakeLists.txt).
add_library(qz_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/qz_pch.cpp)
target_link_libraries(qz_pch PRIVATE Qt6::Core)
target_precompile_headers(qz_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/qz_pch.h)
set_target_properties(qz_pch PROPERTIES AUTOMOC OFF)

# One static library per code folder; sources are every .cpp/.h of that folder, so adding a file needs no edit here.
function(qz_library name)
    cmake_parse_arguments(A "" "DIR;EXCLUDE" "DEPS" ${ARGN})
    file(GLOB _srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.h)
    list(FILTER _srcs INCLUDE REGEX "\\.cpp$")
    if(A_EXCLUDE)
        list(FILTER _srcs EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
    qz_check_deps(${name} ${A_DEPS})
    if(NOT _srcs)
        return()
    endif()
    file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.h)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    target_precompile_headers(${name} REUSE_FROM qz_pch)
endfunction()

# One test executable per code folder; every .cpp under DIR is part of it. NO_GTEST_MAIN: the folder has its own
# main() (one that starts a Qt application object before running the tests).
function(qz_test name)
    cmake_parse_arguments(A "NO_GTEST_MAIN" "DIR" "DEPS" ${ARGN})
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp)
    qz_check_deps(${name} ${A_DEPS})
    if(NOT _srcs)
        return()
    endif()
    file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.h)
    add_executable(${name} ${_srcs} ${_hdrs} ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
    if(NOT A_NO_GTEST_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE QZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                               QZ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/data"
                               QZ_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    target_compile_options(${name} PRIVATE ${QZ_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM qz_pch_test)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
