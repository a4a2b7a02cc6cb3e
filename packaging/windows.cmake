# The Windows release: the DLL's version resource, and skelegon-tools-VERSION-win64.zip with the
# stripped DLL, its debug information as a file of its own (for reading crash reports), the
# installation notes and the licence texts.
enable_language(RC)
set(SKELEGON_PRODUCT "Skelegon tools")
set(SKELEGON_DLL_DESCRIPTION "Skelegon tools plugin: property editor, selector, renamer, mirror and bone builder")
configure_file(${CMAKE_SOURCE_DIR}/packaging/version.rc.in ${CMAKE_BINARY_DIR}/generated/version.rc @ONLY)
target_sources(skelegon_tools PRIVATE ${CMAKE_BINARY_DIR}/generated/version.rc)

# What the smoke host expects to read from the resource.
target_compile_definitions(skelegon_smoke PRIVATE SKELEGON_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  SKELEGON_VERSION_MINOR=${PROJECT_VERSION_MINOR} SKELEGON_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  SKELEGON_VERSION="${PROJECT_VERSION}" SKELEGON_PRODUCT="${SKELEGON_PRODUCT}"
  SKELEGON_DLL_DESCRIPTION="${SKELEGON_DLL_DESCRIPTION}" SKELEGON_VENDOR="${SKELEGON_VENDOR}"
  SKELEGON_COPYRIGHT="${SKELEGON_COPYRIGHT}. MIT licence.")
target_link_libraries(skelegon_smoke PRIVATE version)

# Texts with Windows line ends, named so that a double click opens them.
set(zip_name skelegon-tools-${PROJECT_VERSION}-win64)
set(texts ${CMAKE_BINARY_DIR}/zip_texts)
configure_file(${CMAKE_SOURCE_DIR}/packaging/README-Windows.txt.in ${texts}/README-Windows.txt @ONLY NEWLINE_STYLE CRLF)
foreach(text LICENSE THIRD-PARTY CHANGELOG.md)
  get_filename_component(stem ${text} NAME_WE)
  configure_file(${CMAKE_SOURCE_DIR}/${text} ${texts}/${stem}.txt @ONLY NEWLINE_STYLE CRLF)
endforeach()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/zip)
set(stage ${CMAKE_BINARY_DIR}/zip/${zip_name})
set(zip ${CMAKE_BINARY_DIR}/${zip_name}.zip)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:skelegon_tools> ${zip_name}/skelegon_tools.dll.debug
  COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${zip_name}/skelegon_tools.dll.debug
    $<TARGET_FILE:skelegon_tools> ${zip_name}/skelegon_tools.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${texts}/README-Windows.txt ${texts}/LICENSE.txt ${texts}/THIRD-PARTY.txt
    ${texts}/CHANGELOG.txt ${stage}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${zip_name}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zip
  DEPENDS skelegon_tools ${texts}/README-Windows.txt ${texts}/LICENSE.txt ${texts}/THIRD-PARTY.txt ${texts}/CHANGELOG.txt
  COMMENT "Packing ${zip_name}.zip" VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${zip})
