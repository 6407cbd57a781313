# cmake -DROOT=dir -DBUILD=dir -DFLOORS=a|b -DBASE=dir -DOBJECTS=file
#       -P check-opened.cmake
# Judges a library's includes by what the compiler opened, as it listed them, so that no
# spelling of an include line escapes: a macro, a comment before the path, a line continued
# with a backslash. OBJECTS names the library's object files, one a line; beside each the
# compile left OBJECT.opened (scripts/keep-opened; OBJECT.d, the generator's, for an object
# compiled before), whose paths are relative to BASE, where it ran. Each file is judged by where it is once every link is followed, as the compiler
# found it, and must be one of:
# - a header of the project reached through one of FLOORS, the floors on the library's
#   include path (its own and those of the libraries it links): the floor, one of its links,
#   then folders and the file below that link, with no "." or ".." that could climb back out
#   ("core/../listio/x.h" reached through the floor's link to core/ is not);
# - another file the build made (under BUILD);
# - the source compiled itself;
# - a file outside the project ROOT: the system's, the standard library's.
# Anything else of the project (an include written relative to its file, found beside it,
# or by an absolute path, however many ".." it takes) stops the build, naming the source and
# the file it opened.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${OBJECTS} objects)
string(REPLACE "|" ";" floors "${FLOORS}")

# Where `spelled` is once every link on the way is followed, as the system finds it: a ".."
# after a link climbs from where the link leads, which CMake's own path functions do not
# know. Only a path in the build folder, where the floors' links are, or one with "." or
# ".." folders can differ from its spelling; the tree holds no other links.
function(followed spelled result)
  cmake_path(IS_PREFIX BUILD "${spelled}" in_build)
  if(NOT in_build AND NOT spelled MATCHES "(^|/)\\.\\.?(/|$)")
    set(${result} ${spelled} PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND realpath -e -- ${spelled} OUTPUT_VARIABLE real
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(real ${spelled})
  endif()
  set(${result} ${real} PARENT_SCOPE)
endfunction()
execute_process(COMMAND realpath -e -- ${ROOT} ${BUILD} OUTPUT_VARIABLE real)
string(REGEX REPLACE "\n$" "" real "${real}")
string(REPLACE "\n" ";" real "${real}")
list(GET real 0 root)
list(GET real 1 build)

# `spelled` with each ".." that only steps back out of a folder (the build tool names files
# from where it runs, "../floors/...") taken out as it is written; one that would climb back
# out of a link is left, as is everything after it.
function(without_steps_back spelled result)
  set(${result} ${spelled} PARENT_SCOPE)
  if(NOT spelled MATCHES "(^|/)\\.\\.?(/|$)")
    return()
  endif()
  string(REPLACE "/" ";" parts "${spelled}")
  set(kept "")
  set(rest ${parts})
  foreach(part ${parts})
    list(POP_FRONT rest)
    if(part STREQUAL ".")
      continue()
    endif()
    if(part STREQUAL ".." AND NOT kept STREQUAL "" AND NOT IS_SYMLINK "${kept}")
      cmake_path(GET kept PARENT_PATH kept)
      continue()
    endif()
    if(part STREQUAL "..")
      list(PREPEND rest "..")
      list(JOIN rest "/" rest)
      set(${result} "${kept}/${rest}" PARENT_SCOPE)
      return()
    endif()
    string(APPEND kept "/${part}")
  endforeach()
  set(${result} ${kept} PARENT_SCOPE)
endfunction()

# Whether `spelled` goes from `floor` into one of its links and on down, never up.
function(down_a_link floor spelled result)
  set(${result} FALSE PARENT_SCOPE)
  cmake_path(IS_PREFIX floor "${spelled}" under)
  if(NOT under OR spelled STREQUAL floor)
    return()
  endif()
  cmake_path(RELATIVE_PATH spelled BASE_DIRECTORY ${floor} OUTPUT_VARIABLE inside)
  string(REPLACE "/" ";" parts "${inside}")
  set(prefix ${floor})
  set(linked FALSE)
  foreach(part ${parts})
    if(part STREQUAL "." OR part STREQUAL "..")
      return()
    endif()
    string(APPEND prefix "/${part}")
    if(IS_SYMLINK ${prefix})
      set(linked TRUE)
    endif()
  endforeach()
  set(${result} ${linked} PARENT_SCOPE)
endfunction()

# Why the file spelled `spelled` (absolute, as the compiler wrote it) reaches past the
# library's floor; empty when it does not. `source` is where the compiled source is.
function(reach_past_floor spelled source result)
  set(${result} "" PARENT_SCOPE)
  without_steps_back(${spelled} written)
  foreach(floor ${floors})
    down_a_link(${floor} "${written}" held)
    if(held)
      return()
    endif()
  endforeach()
  # Not through a floor: the source itself, a file the build made, or the system's.
  followed(${spelled} real)
  cmake_path(IS_PREFIX build "${real}" made)
  cmake_path(IS_PREFIX root "${real}" ours)
  if(real STREQUAL source OR made OR NOT ours)
    return()
  endif()
  cmake_path(RELATIVE_PATH real BASE_DIRECTORY ${root} OUTPUT_VARIABLE opened)
  cmake_path(IS_PREFIX BUILD "${spelled}" through_build)
  cmake_path(RELATIVE_PATH spelled BASE_DIRECTORY ${BUILD} OUTPUT_VARIABLE in_build_tree)
  if(NOT through_build OR NOT in_build_tree MATCHES "^floors/([^/]+)/")
    set(${result} "${opened}, past its floor" PARENT_SCOPE)
  elseif(NOT "${BUILD}/floors/${CMAKE_MATCH_1}" IN_LIST floors)
    set(${result} "${opened}, through the floor of a library it does not see" PARENT_SCOPE)
  else()
    set(${result} "${opened}, which its floor does not hold" PARENT_SCOPE)
  endif()
endfunction()

set(refused)
foreach(object ${objects})
  # An object compiled before the build kept its own list still has the generator's, where
  # the generator leaves it.
  set(list ${object}.opened)
  if(NOT EXISTS ${list})
    set(list ${object}.d)
  endif()
  if(NOT EXISTS ${list})
    list(APPEND refused "${object}: the compiler left no list of the files it opened")
    continue()
  endif()
  file(READ ${list} rule)
  string(REPLACE "\\\n" " " rule "${rule}")
  # What follows the rule's target ("object.o: ") is every file opened, the source among them.
  string(FIND "${rule}" ": " colon)
  math(EXPR colon "${colon} + 2")
  string(SUBSTRING "${rule}" ${colon} -1 rule)
  string(STRIP "${rule}" rule)
  string(REGEX REPLACE "[ \t\r\n]+" ";" opened "${rule}")
  set(source "")
  foreach(path ${opened})
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${BASE} OUTPUT_VARIABLE spelled)
    # Some compilers list files of their own (a sanitizer's ignore list) before the source.
    if(source STREQUAL "" AND spelled MATCHES "\\.(cpp|cc|cxx|c)$")
      followed(${spelled} source)
    endif()
    reach_past_floor("${spelled}" "${source}" why)
    if(why)
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${root} OUTPUT_VARIABLE shown)
      list(APPEND refused "${shown} opened ${why}")
    endif()
  endforeach()
endforeach()

if(refused)
  list(REMOVE_DUPLICATES refused)
  list(LENGTH refused count)
  string(REPLACE ";" "\n  " refused "${refused}")
  message(FATAL_ERROR "${count} file(s) opened past the library's floor:\n  ${refused}\n"
                      "Include each header of the project in quotes as the path from the project "
                      "root, as \"core/MailClass.h\", and only headers of the library's floor.")
endif()
