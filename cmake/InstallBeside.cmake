# emberdrive_install_beside_vst3(<path> <folder> <component>)
#
# A plain `cmake --install` puts <path> (a bundle folder or a module file)
# where its format's hosts look, beside the VST3 bundle: into ~/.<folder>
# for the prefix ~/.vst3, into /usr/local/lib/<folder> for
# /usr/local/lib/vst3 (no home folder). Into any other prefix it goes as the
# VST3 bundle does, into the folder itself. The prefix is read when
# installing, so that --prefix counts.
function(emberdrive_install_beside_vst3 path folder component)
  install(CODE "
    string(REGEX REPLACE \"/+$\" \"\" emberdrive_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    cmake_path(GET emberdrive_prefix FILENAME emberdrive_prefix_name)
    cmake_path(GET emberdrive_prefix PARENT_PATH emberdrive_prefix_parent)
    if(emberdrive_prefix_name STREQUAL \".vst3\")
      set(emberdrive_folder \"\${emberdrive_prefix_parent}/.${folder}\")
    elseif(emberdrive_prefix_name STREQUAL \"vst3\")
      set(emberdrive_folder \"\${emberdrive_prefix_parent}/${folder}\")
    else()
      set(emberdrive_folder \"\${emberdrive_prefix}\")
    endif()
    file(INSTALL \"${path}\" DESTINATION \"\${emberdrive_folder}\" USE_SOURCE_PERMISSIONS)
  " COMPONENT ${component})
endfunction()

# emberdrive_install_au_component(<bundle> <component>)
#
# A plain `cmake --install` on macOS puts the Audio Unit's bundle where the
# component registry looks: into ~/Library/Audio/Plug-Ins/Components for
# the prefix ~/.vst3 (the home folder is the prefix's parent), into
# /Library/Audio/Plug-Ins/Components for /usr/local/lib/vst3 (no home
# folder). Into any other prefix it goes as the VST3 bundle does, into the
# folder itself. The registry scans its folders without descending, so the
# bundle goes straight in. The prefix is read when installing.
function(emberdrive_install_au_component path component)
  install(CODE "
    string(REGEX REPLACE \"/+$\" \"\" emberdrive_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    cmake_path(GET emberdrive_prefix FILENAME emberdrive_prefix_name)
    cmake_path(GET emberdrive_prefix PARENT_PATH emberdrive_prefix_parent)
    if(emberdrive_prefix_name STREQUAL \".vst3\")
      set(emberdrive_folder \"\${emberdrive_prefix_parent}/Library/Audio/Plug-Ins/Components\")
    elseif(emberdrive_prefix STREQUAL \"/usr/local/lib/vst3\")
      set(emberdrive_folder \"/Library/Audio/Plug-Ins/Components\")
    else()
      set(emberdrive_folder \"\${emberdrive_prefix}\")
    endif()
    file(INSTALL \"${path}\" DESTINATION \"\${emberdrive_folder}\" USE_SOURCE_PERMISSIONS)
  " COMPONENT ${component})
endfunction()
