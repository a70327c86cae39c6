# The telephone number's rules, checked at configure time: only digits, blanks and
# + - ( ), and no longer than the '@' field in the EndPage's call row (row 1).
# Included by assets/CMakeLists.txt; also runs alone:
#   cmake -DLUNAGROVE_PHONE=... -DEND_PAGE=assets/endpage.txt -P assets/check_phone.cmake
function(lunagrove_check_phone phone end_page)
    if(NOT phone MATCHES "^[-0-9 +()]+$")
        message(FATAL_ERROR "LUNAGROVE_PHONE \"${phone}\" may hold only digits, blanks and + - ( )")
    endif()
    file(STRINGS ${end_page} rows ENCODING UTF-8)
    list(GET rows 1 call_row)
    string(REGEX MATCH "@+" field "${call_row}")
    string(LENGTH "${field}" field_width)
    string(LENGTH "${phone}" width)
    if(width GREATER field_width)
        message(FATAL_ERROR "LUNAGROVE_PHONE \"${phone}\" has ${width} characters; the call row holds ${field_width}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    lunagrove_check_phone("${LUNAGROVE_PHONE}" "${END_PAGE}")
endif()
