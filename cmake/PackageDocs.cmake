# The package's documents, made from the files at the top of the source
# tree: the machine-readable copyright file from LICENSE, and the newest
# release and the Debian changelog from CHANGELOG.md. Included by
# CMakeLists.txt (at configure time) and by DebianChangelog.cmake (when
# cpack makes the package and knows its maintainer).

# quillpad_lines(FILE VAR): the lines of FILE as a list. Semicolons and
# square brackets, which CMake lists give a meaning of their own, are kept
# as stand-ins; quillpad_unescape turns them back.
function(quillpad_lines file var)
  file(READ "${file}" text)
  string(REPLACE ";" "@QP_SEMICOLON@" text "${text}")
  string(REPLACE "[" "@QP_OPEN@" text "${text}")
  string(REPLACE "]" "@QP_CLOSE@" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

function(quillpad_unescape var)
  set(text "${${var}}")
  string(REPLACE "@QP_SEMICOLON@" ";" text "${text}")
  string(REPLACE "@QP_OPEN@" "[" text "${text}")
  string(REPLACE "@QP_CLOSE@" "]" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# quillpad_write_copyright(LICENSE OUTPUT): the copyright file in the
# Debian format (DEP-5): one paragraph for all files, with the copyright
# line and the licence text of LICENSE.
function(quillpad_write_copyright license output)
  quillpad_lines("${license}" lines)
  set(holder "")
  set(body "")
  set(inText FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(holder "${CMAKE_MATCH_1}")
      set(inText TRUE)
    elseif(inText)
      if(line STREQUAL "")
        # The blank line right after the copyright line starts the text.
        if(NOT body STREQUAL "")
          string(APPEND body " .\n")
        endif()
      else()
        string(APPEND body " ${line}\n")
      endif()
    endif()
  endforeach()
  if(holder STREQUAL "" OR body STREQUAL "")
    message(FATAL_ERROR "${license} has no line 'Copyright (c) YEAR HOLDER' followed by the licence text")
  endif()
  set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  string(APPEND text "Upstream-Name: QUILLPAD\n\n")
  string(APPEND text "Files: *\nCopyright: ${holder}\nLicense: MIT\n${body}")
  quillpad_unescape(text)
  file(WRITE "${output}" "${text}")
endfunction()

# The form of a version heading in CHANGELOG.md: "## 1.3 (2026-12-21 10:30 UTC)".
set(QUILLPAD_VERSION_HEADING
  "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]) ([0-9][0-9]:[0-9][0-9]) UTC\\)$")

# quillpad_newest_release(CHANGELOG_MD VERSION_VAR DATE_VAR): the version
# and the date (YYYY-MM-DD) of the first version heading.
function(quillpad_newest_release markdown versionVar dateVar)
  quillpad_lines("${markdown}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "${QUILLPAD_VERSION_HEADING}")
      set(${versionVar} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      set(${dateVar} "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${markdown} has no version heading '## VERSION (YYYY-MM-DD HH:MM UTC)'")
endfunction()

# The day of the week of YEAR-MONTH-DAY as RFC 5322 writes it.
function(quillpad_weekday year month day var)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${var} "${name}" PARENT_SCOPE)
endfunction()

# quillpad_write_changelog(CHANGELOG_MD OUTPUT PACKAGE VERSION MAINTAINER):
# the Debian changelog of a native package. Each "## VERSION (YYYY-MM-DD
# HH:MM UTC)" of CHANGELOG.md becomes an entry, each "- " item a "  * "
# item with its indented lines after it, signed by MAINTAINER. The newest
# entry must be VERSION; any other line below the first heading is refused,
# so that nothing of the changelog is left out unnoticed.
function(quillpad_write_changelog markdown output package version maintainer)
  quillpad_lines("${markdown}" lines)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(text "")
  set(trailer "")
  set(newest "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${QUILLPAD_VERSION_HEADING}")
      set(entryVersion "${CMAKE_MATCH_1}")
      set(year "${CMAKE_MATCH_2}")
      math(EXPR month "1${CMAKE_MATCH_3} - 100")
      math(EXPR day "1${CMAKE_MATCH_4} - 100")
      set(time "${CMAKE_MATCH_5}")
      string(APPEND text "${trailer}")
      if(newest STREQUAL "")
        set(newest "${entryVersion}")
      else()
        string(APPEND text "\n")
      endif()
      string(APPEND text "${package} (${entryVersion}) unstable; urgency=medium\n\n")
      quillpad_weekday(${year} ${month} ${day} weekday)
      math(EXPR monthIndex "${month} - 1")
      list(GET months ${monthIndex} monthName)
      set(trailer "\n -- ${maintainer}  ${weekday}, ${day} ${monthName} ${year} ${time}:00 +0000\n")
    elseif(newest STREQUAL "")
      # The title and the introduction above the first version.
    elseif(line MATCHES "^- (.+)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    elseif(NOT line STREQUAL "")
      quillpad_unescape(line)
      message(FATAL_ERROR "${markdown}:${number}: not a version heading '## VERSION (YYYY-MM-DD HH:MM UTC)', "
                          "an item '- ...' or its indented continuation: ${line}")
    endif()
  endforeach()
  string(APPEND text "${trailer}")
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "${markdown}: the newest version is '${newest}', the package's is ${version}")
  endif()
  # Lines are measured with each stand-in as the one character it is.
  string(REGEX REPLACE "@QP_[A-Z]+@" "x" measured "${text}")
  string(REPLACE "\n" ";" measured "${measured}")
  quillpad_unescape(text)
  foreach(line IN LISTS measured)
    string(LENGTH "${line}" length)
    # The items' lines, as Debian's tools read them; the signature line is
    # as long as the maintainer's name and address make it.
    if(length GREATER 80 AND NOT line MATCHES "^ -- ")
      message(FATAL_ERROR "${markdown}: a changelog line longer than 80 characters: ${line}")
    endif()
  endforeach()
  file(WRITE "${output}" "${text}")
endfunction()
