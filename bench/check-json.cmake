# A tiny run of the benchmark: it must end well, and its JSON must hold the
# keys that other tools read the window's and the encoder's figures by, each
# a number above zero (a stall of zero means the main-thread timer never
# ticked). Run as cmake -DBENCH=<importer_bench> -P check-json.cmake.
execute_process(COMMAND "${BENCH}" --scale 0.005 --runs 1 --json
                OUTPUT_VARIABLE json ERROR_VARIABLE tables RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "importer_bench ended with ${result}:\n${tables}")
endif()
foreach(key stall_read_ms stall_select_all_ms stall_save_ms encode_mb_per_s)
    string(JSON type ERROR_VARIABLE missing TYPE "${json}" ${key})
    if(missing OR NOT type STREQUAL "NUMBER")
        message(FATAL_ERROR "no number under \"${key}\" in:\n${json}")
    endif()
    string(JSON value GET "${json}" ${key})
    if(NOT value GREATER 0)
        message(FATAL_ERROR "\"${key}\" is ${value}")
    endif()
endforeach()
