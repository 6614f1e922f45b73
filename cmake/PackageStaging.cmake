# Run by CPack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS,
# see Packaging.cmake): every entry gets the time SOURCE_DATE_EPOCH names
# (PackageGenerators.cmake sets it) and a mode that depends only on whether the
# file is a program, not on the builder's umask.
set(epoch $ENV{SOURCE_DATE_EPOCH})
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -mindepth 1
    ( -type d -exec chmod 0755 {} +
      -o -type f -perm /u+x -exec chmod 0755 {} +
      -o -type f -exec chmod 0644 {} + )
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @${epoch} {} +
  COMMAND_ERROR_IS_FATAL ANY)
