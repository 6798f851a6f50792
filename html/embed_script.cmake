# Writes a header holding the page script's bytes and the base64 of their SHA-256, the hash a
# Content-Security-Policy names to let that one script run. Run as
# cmake -DSCRIPT=paginate.js -DOUT=page_script.h -P embed_script.cmake.
file(READ "${SCRIPT}" text)
if(text MATCHES "\\)js\"" OR text MATCHES "</script")
    message(FATAL_ERROR "${SCRIPT}: holds )js\" or </script, which the page cannot carry")
endif()
file(SHA256 "${SCRIPT}" hex)
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
set(b64 "")
# 32 bytes: ten groups of three, then two bytes with one "=" of padding.
foreach(i RANGE 0 9)
    math(EXPR at "${i} * 6")
    string(SUBSTRING "${hex}" ${at} 6 group)
    math(EXPR v "0x${group}")
    foreach(shift 18 12 6 0)
        math(EXPR d "(${v} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${d} 1 c)
        string(APPEND b64 "${c}")
    endforeach()
endforeach()
string(SUBSTRING "${hex}" 60 4 group)
math(EXPR v "0x${group} << 2")
foreach(shift 12 6 0)
    math(EXPR d "(${v} >> ${shift}) & 63")
    string(SUBSTRING "${alphabet}" ${d} 1 c)
    string(APPEND b64 "${c}")
endforeach()
string(APPEND b64 "=")
file(WRITE "${OUT}.tmp"
     "// Made from ${SCRIPT} at build time.\n#pragma once\n\n"
     "namespace morvel::html {\n\n"
     "inline constexpr char kPageScript[] = R\"js(${text})js\";\n"
     "inline constexpr char kPageScriptHash[] = \"${b64}\";\n\n"
     "} // namespace morvel::html\n")
file(RENAME "${OUT}.tmp" "${OUT}")
