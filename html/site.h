// A packed archive as a small web site beside its unpacked records: DIR/index.html lists the
// objects with their names and dates, and DIR/NN-NAME/index.html is the page of each object's
// TAD records, whose virtual-object boxes link to the pages of the objects they refer to.
// Links are relative and percent-encoded, so that the site works from the file system and
// from any static web server.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive.h"
#include "tad/charset.h"

namespace morvel::html {

// Writes the archive unpacked (as tad::unpack_archive does) and its pages into the new folder
// dir, renamed onto it only when complete (an existing dir is replaced when force is given).
// False with a message in error naming what could not be written; the folder is then not made.
// The codes of the pages with no Unicode form are added to unmapped.
bool write_site(const tad::Archive& archive, const char* dir, bool force, tad::Charset charset,
                std::uint64_t& unmapped, std::string& error);

// The href of an object's page from the index or (from_object) from another object's page.
std::string object_href(const tad::ArchiveObject& to, bool from_object);

// The index page of the archive, and the page of one of its objects (its TAD records, one after
// the other); the codes of the page with no Unicode form are added to unmapped.
std::string index_page(const tad::Archive& archive);
std::string object_page(const tad::Archive& archive, const tad::ArchiveObject& object,
                        tad::Charset charset, std::uint64_t& unmapped);

} // namespace morvel::html
