#pragma once
// libsndfile gives each Ogg stream it writes a serial number from the clock,
// so two renders of the same input would differ in every page header. This
// replaces it with one taken from the stream's contents: the same audio
// gives the same bytes, and different renders still get different serials,
// as the container wants for streams chained one after another.

#include <string>

// Rewrites every page of the Ogg file open at `fd` (for reading and
// writing) with the serial its contents give and the page checksum that
// goes with it. False with one line in `error` when the file is not a
// whole Ogg stream or cannot be rewritten; `name` is the file's name for it.
bool setOggSerialFromContents(int fd, const std::string& name, std::string* error);
