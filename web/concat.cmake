# cmake -DOUT=file -DPARTS=a;b;c -P concat.cmake: the parts one after another in OUT.
set(text "")
foreach(part ${PARTS})
    file(READ ${part} body)
    get_filename_component(name ${part} NAME)
    string(APPEND text "// ---- ${name} ----\n${body}\n")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
