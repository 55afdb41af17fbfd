# Renders one markdown page of docs/ to a standalone HTML page for the
# installed documentation: links between the pages point at their HTML, the
# link to the examples at their installed folder.
#   cmake -DCMARK=... -DIN=page.md -DOUT=page.html -DTITLE=... -DEXAMPLES=../../corvendel/examples -P RenderHtml.cmake
execute_process(COMMAND ${CMARK} --extension table --extension autolink --to html ${IN}
                OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${IN}")
endif()
string(REGEX REPLACE "href=\"([A-Z-]+)\\.md" "href=\"\\1.html" body "${body}")
string(REPLACE "href=\"../examples/" "href=\"${EXAMPLES}/" body "${body}")
# Headings get the ids the markdown's own links (#starting-corvendel) point
# at: the text in lower case, without punctuation, spaces as hyphens.
string(REGEX MATCHALL "<h[1-6]>[^<]*</h[1-6]>" headings "${body}")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "^<h([1-6])>.*$" "\\1" level "${heading}")
  string(REGEX REPLACE "^<h[1-6]>(.*)</h[1-6]>$" "\\1" text "${heading}")
  string(REGEX REPLACE "&[a-z]+;" "" slug "${text}")
  string(TOLOWER "${slug}" slug)
  string(REGEX REPLACE "[^a-z0-9 _-]" "" slug "${slug}")
  string(REPLACE " " "-" slug "${slug}")
  string(REPLACE "${heading}" "<h${level} id=\"${slug}\">${text}</h${level}>" body "${body}")
endforeach()
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Corvendel: ${TITLE}</title>
<style>
body { max-width: 50em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }
pre, code { font-family: monospace; background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; }
img { max-width: 100%; }
</style>
</head>
<body>
${body}</body>
</html>
")
