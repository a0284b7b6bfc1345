# The version block of a program: ELF files carry no version resource, so the build compiles one name=value line
# per version string (UTF-8) into the program, in its own section ".qzversion". The programs read their own block
# from their file, and another program's from that file (qz::os::VersionBlock); a file without the section has
# no version information. A program copied alone keeps its version.
#
# The file version has four numbers; the fourth is the release that the admin program and the store server must
# share, so both take it from here.
# It starts at 500, above the releases that the maintenance steps compare a store's last version with, so that
# their gates hold on a new store as they do on an old one.
set(QZ_RELEASE "500" CACHE STRING "Release number: the fourth part of every program's file version")
set(QZ_COMPANY_NAME "" CACHE STRING "CompanyName of the version blocks")
set(QZ_LEGAL_COPYRIGHT "" CACHE STRING "LegalCopyright of the version blocks")
set(QZ_PRODUCT_NAME "VuzUruzi" CACHE STRING "ProductName of the version blocks")

# qz_version_block(target [FILE_DESCRIPTION text] [COMMENTS text] [PRIVATE_BUILD text] [SPECIAL_BUILD text]
#                  [LEGAL_TRADEMARKS text])
function(qz_version_block target)
    cmake_parse_arguments(A "" "FILE_DESCRIPTION;COMMENTS;PRIVATE_BUILD;SPECIAL_BUILD;LEGAL_TRADEMARKS" "" ${ARGN})
    if(NOT A_FILE_DESCRIPTION)
        set(A_FILE_DESCRIPTION "${target}")
    endif()
    set(_ver "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${QZ_RELEASE}")
    set(_pairs
        "CompanyName=${QZ_COMPANY_NAME}"
        "FileDescription=${A_FILE_DESCRIPTION}"
        "FileVersion=${_ver}"
        "InternalName=${target}"
        "LegalCopyright=${QZ_LEGAL_COPYRIGHT}"
        "LegalTrademarks=${A_LEGAL_TRADEMARKS}"
        "OriginalFileName=$<TARGET_FILE_NAME:${target}>"
        "ProductName=${QZ_PRODUCT_NAME}"
        "ProductVersion=${_ver}"
        "Comments=${A_COMMENTS}"
        "PrivateBuild=${A_PRIVATE_BUILD}"
        "SpecialBuild=${A_SPECIAL_BUILD}")
    set(_content "")
    foreach(_p IN LISTS _pairs)
        # One line per string: a line break inside a value would start a new name.
        string(REGEX REPLACE "[\r\n]+" " " _p "${_p}")
        string(REPLACE "\\" "\\\\" _p "${_p}")
        string(REPLACE "\"" "\\\"" _p "${_p}")
        string(APPEND _content "    \"${_p}\\n\"\n")
    endforeach()
    set(_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_versao.cpp")
    set(_code "// The version block of ${target}, written by the build.\n")
    string(APPEND _code "[[gnu::used, gnu::section(\".qzversion\")]] static const char qzBlocoVersao[] =\n")
    string(APPEND _code "${_content};\n")
    file(GENERATE OUTPUT "${_source}" CONTENT "${_code}")
    target_sources(${target} PRIVATE "${_source}")
endfunction()
