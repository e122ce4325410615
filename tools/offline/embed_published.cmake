# Writes the resource list of the offline installer from a published server
# tree: the manifest of VERSION ("pc/wrenkit/manifest/<version>.xml") becomes
# "res/package/<version>.xml" and every package it names
# ("pc/wrenkit/<name>/<name>_<package version>.7z") becomes
# "res/package/<name>/<name>_<package version>.7z". Each archive's MD5 must be
# the one the manifest names, so a half-uploaded or stale tree fails the build
# instead of producing an installer that fails on the user's machine.
#
# The manifest's signature ("<version>.xml.sig") travels along as
# "res/package/<version>.xml.sig" when the tree has one. With KEYS (the tool's
# WRENKIT_UPDATE_PUBLIC_KEY) it must be there and verify, checked by PUBLISH
# (wrenkit-publish verify) exactly as the tool checks it, and every package's
# SHA-256 must be the one the manifest names: an installer that its own tool
# would refuse is not built.
#
#   cmake -DTREE=... -DVERSION=... -DQRC=... [-DKEYS=... -DPUBLISH=...] -P embed_published.cmake
#
# The list is rewritten only when its text changes, so the resource compiler
# runs again only for a changed manifest or changed archives (its depfile).
cmake_minimum_required(VERSION 3.25)

foreach(variable TREE VERSION QRC)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "embed_published.cmake: ${variable} is not set")
  endif()
endforeach()

set(manifest "${TREE}/pc/wrenkit/manifest/${VERSION}.xml")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "The offline installer carries version ${VERSION}, but the server tree "
                      "\"${TREE}\" has no manifest ${manifest}. Publish that version first "
                      "(build/wrenkit-publish --version ${VERSION} ...).")
endif()

set(signature "${manifest}.sig")
if(NOT "${KEYS}" STREQUAL "")
  if(NOT EXISTS "${signature}")
    message(FATAL_ERROR "The tool only takes signed manifests, but ${manifest} has no signature "
                        "${signature}. Publish it with --signing-key (or sign it: wrenkit-publish sign).")
  endif()
  execute_process(COMMAND "${PUBLISH}" verify --public-key "${KEYS}" --manifest "${manifest}"
    RESULT_VARIABLE verified OUTPUT_VARIABLE verify_output ERROR_VARIABLE verify_output)
  if(NOT verified EQUAL 0)
    message(FATAL_ERROR "The tool would refuse the manifest it is to carry: ${verify_output}")
  endif()
endif()

file(READ "${manifest}" text)
string(REGEX MATCHALL "<Package[^>]*>" elements "${text}")
if(NOT elements)
  message(FATAL_ERROR "${manifest} names no package")
endif()

# XML escapes that may appear in attribute values written by a publisher.
function(unescape_attribute value out)
  string(REPLACE "&quot;" "\"" value "${value}")
  string(REPLACE "&apos;" "'" value "${value}")
  string(REPLACE "&lt;" "<" value "${value}")
  string(REPLACE "&gt;" ">" value "${value}")
  string(REPLACE "&amp;" "&" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(attribute element name out)
  if(element MATCHES "[ \t\r\n]${name}=\"([^\"]*)\"")
    unescape_attribute("${CMAKE_MATCH_1}" value)
    set(${out} "${value}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Resource file names must stay plain text inside the list's XML.
function(xml_text value out)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

xml_text("${manifest}" manifest_xml)
set(entries "    <file alias=\"res/package/${VERSION}.xml\">${manifest_xml}</file>\n")
if(EXISTS "${signature}")
  xml_text("${signature}" signature_xml)
  string(APPEND entries "    <file alias=\"res/package/${VERSION}.xml.sig\">${signature_xml}</file>\n")
endif()
set(seen "")
foreach(element IN LISTS elements)
  attribute("${element}" name name)
  attribute("${element}" version package_version)
  attribute("${element}" hash hash)
  attribute("${element}" sha256 sha256)
  if(name STREQUAL "" OR package_version STREQUAL "" OR name MATCHES "[/\\\\]" OR name MATCHES "^\\.\\.?$")
    message(FATAL_ERROR "${manifest}: a package without a usable name and version: ${element}")
  endif()
  if(name IN_LIST seen)
    message(FATAL_ERROR "${manifest}: package \"${name}\" is named twice")
  endif()
  list(APPEND seen "${name}")
  set(archive "${TREE}/pc/wrenkit/${name}/${name}_${package_version}.7z")
  if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "${manifest} names package ${name} ${package_version}, but ${archive} is missing")
  endif()
  file(MD5 "${archive}" actual)
  string(TOLOWER "${hash}" hash)
  if(NOT actual STREQUAL hash)
    message(FATAL_ERROR "${archive} has MD5 ${actual}, but ${manifest} names ${hash}: "
                        "the tree holds a package from another publication")
  endif()
  if(element MATCHES "[ \t\r\n]sha256=\"")
    file(SHA256 "${archive}" actual_sha256)
    string(TOLOWER "${sha256}" sha256)
    if(NOT actual_sha256 STREQUAL sha256)
      message(FATAL_ERROR "${archive} has SHA-256 ${actual_sha256}, but ${manifest} names ${sha256}")
    endif()
  endif()
  xml_text("res/package/${name}/${name}_${package_version}.7z" alias_xml)
  xml_text("${archive}" archive_xml)
  string(APPEND entries "    <file alias=\"${alias_xml}\">${archive_xml}</file>\n")
endforeach()

set(content "<RCC>\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n")
set(old "")
if(EXISTS "${QRC}")
  file(READ "${QRC}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${QRC}" "${content}")
endif()
