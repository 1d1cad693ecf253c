cmake_minimum_required(VERSION 3.25)
# Writes a C++ header of named constants for the asset lists, one namespace per list, so
# that code can write `sprites::spr_bg_bedroom` where the list gives the number 52.
# Run as: cmake -DLISTS=<dir of the .tsv lists> -DOUT=<header> -P asset_ids.cmake
# Only the first two columns (index, name) are read. A name that is no C++ identifier, a
# name used twice (in any list) or a number used twice in a list stops the build.

set(body "")
set(seen_names "")
foreach(list_name sprites sounds fonts shaders)
  set(path "${LISTS}/${list_name}.tsv")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "asset_ids: ${path} is missing")
  endif()
  file(READ "${path}" text)
  # Each row starts with its number and its name; the rest of the row is not needed.
  string(REGEX MATCHALL "(^|\n)[0-9]+\t[^\t\n]*" rows "${text}")
  string(APPEND body "namespace ${list_name} {\n")
  set(seen_numbers "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n" "" row "${row}")
    string(REGEX REPLACE "^([0-9]+)\t.*$" "\\1" number "${row}")
    string(REGEX REPLACE "^[0-9]+\t(.*)$" "\\1" name "${row}")
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "asset_ids: ${list_name}.tsv: \"${name}\" (${number}) cannot be a C++ name")
    endif()
    if(name IN_LIST seen_names)
      message(FATAL_ERROR "asset_ids: ${list_name}.tsv: the name ${name} is used twice")
    endif()
    if(number IN_LIST seen_numbers)
      message(FATAL_ERROR "asset_ids: ${list_name}.tsv: the number ${number} is used twice")
    endif()
    list(APPEND seen_names "${name}")
    list(APPEND seen_numbers "${number}")
    string(APPEND body "inline constexpr int ${name} = ${number};\n")
  endforeach()
  string(APPEND body "}  // namespace ${list_name}\n\n")
endforeach()

set(header "#pragma once\n// Generated from assets/*.tsv at build time; edit the lists, not this file.\n\nnamespace assets {\n\n${body}}  // namespace assets\n")
# Rewritten only when it changes, so that an edit of a list's other columns rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL header)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${header}")
