# Stages the web template for the kit (kit_templates.cmake): the page's own files from
# the sub-build's page folder FROM into TO, afresh. They are the files its service worker
# lists, the worker itself and the gzip copies beside them, so that a file an earlier
# build left in FROM is not carried along.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
if(NOT EXISTS ${FROM}/sw.js)
    file(COPY ${FROM}/ DESTINATION ${TO})
    return()
endif()
file(READ ${FROM}/sw.js worker)
string(REGEX MATCHALL "\n    '[^'/]+'," listed "${worker}")
set(names sw.js)
foreach(entry ${listed})
    string(REGEX REPLACE "^\n    '([^']+)',$" "\\1" name "${entry}")
    list(APPEND names ${name})
    if(EXISTS ${FROM}/${name}.gz)
        list(APPEND names ${name}.gz)
    endif()
endforeach()
foreach(name ${names})
    file(COPY ${FROM}/${name} DESTINATION ${TO})
endforeach()
