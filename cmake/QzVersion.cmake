# The version block of a program: ELF files carry no version resource, so the build writes "<program>.version"
# beside each program's binary, one name=value line per version string (UTF-8). The programs read their own block
# at start (LeDadosVersaoExe); a file without a block has no version information.
#
# The file version has four numbers; the fourth is the release that the admin program and the store server must
# share, so both take it from here.
set(QZ_RELEASE "1" CACHE STRING "Release number: the fourth part of every program's file version")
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
        string(APPEND _content "${_p}\n")
    endforeach()
    file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.version" CONTENT "${_content}")
endfunction()
