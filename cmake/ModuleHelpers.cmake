# add_module_subdirectories(): adds every direct sub-folder that holds a CMakeLists.txt,
# so that a new module needs no edit of its parent.
function(add_module_subdirectories)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
           AND NOT child STREQUAL "tests")
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# keep_native_headers_apart(<target>): the target's sources that include Xlib or GLib build on their own,
# outside the unity batches, so that their macros (None, CurrentTime, TRUE...) never meet the layer's names.
# So do those with a using-directive at file scope, which would reach every file after them in a batch, and
# those named by build_apart(); these keep their place in the batching, so that no other file changes batch.
function(keep_native_headers_apart target)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
    set(position 0)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        get_source_file_property(skipped ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(skipped)
            continue()
        endif()
        set(native_includes "")
        set(file_wide_using "")
        if(EXISTS ${path})
            file(STRINGS ${path} native_includes REGEX "#include [<\"](X11/|gio/|glib|platform/display/x11/)")
            file(STRINGS ${path} file_wide_using REGEX "^using namespace ")
        endif()
        if(native_includes)
            set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            continue()
        endif()
        math(EXPR batch "${position} / ${batch_size}")
        math(EXPR position "${position} + 1")
        get_source_file_property(apart ${path} TARGET_DIRECTORY ${target} VEXTOR_BUILD_APART)
        if(file_wide_using OR apart)
            set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        else()
            set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP batch_${batch})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# build_apart(<target> <sources...>): sources whose private names another source of the target also defines,
# with a different meaning, build outside the unity batches, so that each keeps its short names; so do those
# whose using-directive is indented inside a namespace (the scan above finds those at the margin).
function(build_apart target)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS ARGN)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES VEXTOR_BUILD_APART ON)
    endforeach()
endfunction()

# build_targets(<variable>): every target of the build's folders, once every folder is read.
function(build_targets variable)
    set(all "")
    set(directories ${PROJECT_SOURCE_DIR})
    while(directories)
        list(POP_FRONT directories directory)
        get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND all ${targets})
        get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${children})
    endwhile()
    set(${variable} ${all} PARENT_SCOPE)
endfunction()

# keep_native_headers_apart_everywhere(): the same for every target of the build, once every folder is read.
function(keep_native_headers_apart_everywhere)
    build_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            keep_native_headers_apart(${target})
        endif()
    endforeach()
endfunction()

# use_test_precompiled_headers(<target>): GoogleTest's header and the standard headers most tests
# include, precompiled once for the first test program and reused by the others, which share its
# compile options (a mismatch would show as an invalid-PCH warning).
function(use_test_precompiled_headers target)
    # GoogleTest is built for threads; most programs get -pthread through their libraries, the others here.
    target_compile_options(${target} PRIVATE -pthread)
    get_property(owner GLOBAL PROPERTY VEXTOR_TEST_PCH_OWNER)
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE
            <gtest/gtest.h> <filesystem> <fstream> <functional> <string> <thread> <vector>)
        set_property(GLOBAL PROPERTY VEXTOR_TEST_PCH_OWNER ${target})
    endif()
endfunction()

# add_module_tests(<target> SOURCES ... LIBS ... [ENVIRONMENT ...])
# One GoogleTest executable per module, registered with ctest as one test.
function(add_module_tests target)
    if(NOT VEXTOR_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    # A platform area is reached through the shared layer, never linked on its own.
    list(TRANSFORM T_LIBS REPLACE "^platform_.*" "platform")
    list(REMOVE_DUPLICATES T_LIBS)
    add_executable(${target} ${T_SOURCES})
    use_test_precompiled_headers(${target})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock vextor_test_main)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/CurrentFolderCheck.cpp)
    if(VEXTOR_SANITIZE)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
    endif()
    # One ctest entry per program: a process per test case cost far more than the tests themselves. A test that ends
    # its program (a crash, a wait that never ends) fails by name, and its launcher runs the tests after it anew.
    add_test(NAME ${target} COMMAND ${target})
    # Short enough that a hang names its program (and, in the output, its last case) soon; the slowest
    # programs take over three minutes on a loaded machine.
    set_tests_properties(${target} PROPERTIES TIMEOUT 600 ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()

# add_platform_module(<name> <sources...>): one area of the platform layer, named platform_<name>.
# The areas are object libraries gathered into the one shared library `platform`, so that the
# program and libvelora.so share a single copy of the layer's state (windows, queues, fonts).
function(add_platform_module name)
    add_library(platform_${name} OBJECT ${ARGN})
    target_include_directories(platform_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VEXTOR_PLATFORM_MODULES platform_${name})
endfunction()
