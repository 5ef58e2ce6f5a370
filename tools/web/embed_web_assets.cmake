# Writes OUTPUT, a C++ file that holds tools/web/reader.js and reader.css as strings.
file(READ ${SOURCE_DIR}/reader.js script)
file(READ ${SOURCE_DIR}/reader.css style)
foreach(text script style)
  string(FIND "${${text}}" ")web\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "tools/web holds the raw string delimiter )web\"")
  endif()
endforeach()
file(WRITE ${OUTPUT}
  "#include \"web_assets.h\"\n"
  "namespace vellumark {\n"
  "const std::string_view ReaderScript = R\"web(${script})web\";\n"
  "const std::string_view ReaderStyle = R\"web(${style})web\";\n"
  "}  // namespace vellumark\n")
