# The headers of the `node` on PATH, and NAN. scripts/build configures again whenever that `node` is another one.
execute_process(COMMAND node --print "path.resolve(process.execPath, '../../include/node') + ';' + process.version"
    OUTPUT_VARIABLE node OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
list(POP_FRONT node node_headers node_version)
# As package.json says: an older Node builds the module but lacks what the tests use.
string(REGEX REPLACE "^v" "" node_number ${node_version})
if(node_number VERSION_LESS 20)
    message(FATAL_ERROR "Node ${node_version} is too old; Velmora needs Node 20 or later.")
endif()
if(NOT EXISTS ${node_headers}/node.h)
    message(FATAL_ERROR "Node ${node_version} has no headers in ${node_headers}; install a build that ships them.")
endif()

add_library(Node INTERFACE IMPORTED)
target_include_directories(Node INTERFACE ${node_headers} ${PROJECT_SOURCE_DIR}/node_modules/nan)
# A package manager keeps the dates of the headers it replaces, so it takes a changed flag to compile again.
target_compile_definitions(Node INTERFACE BUILDING_NODE_EXTENSION BUILT_FOR_NODE="${node_version}")
