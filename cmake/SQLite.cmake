set(KO_SQLITE_DIR "" CACHE PATH
  "Folder with an SQLite amalgamation (sqlite3.c, sqlite3.h); empty to make one from Debian's source")

set(amalgamation ${KO_SQLITE_DIR})
if(NOT amalgamation)
  execute_process(COMMAND ${KO_SCRIPTS}/fetch-sqlite COMMAND_ERROR_IS_FATAL ANY)
  set(amalgamation ${PROJECT_SOURCE_DIR}/build/sqlite)
endif()

add_library(sqlite STATIC ${amalgamation}/sqlite3.c)
target_include_directories(sqlite SYSTEM PUBLIC ${amalgamation})
target_compile_options(sqlite PRIVATE -w)
target_compile_definitions(sqlite PRIVATE
  # Otherwise the name of a missing column would be read as a text, which could match every row.
  SQLITE_DQS=0
  # A path is only ever a path, and a file only ever data.
  SQLITE_USE_URI=0 SQLITE_OMIT_LOAD_EXTENSION
  # A connection stays on its thread, so neither it nor an allocation needs a lock.
  SQLITE_THREADSAFE=2 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_MAX_WORKER_THREADS=0)
