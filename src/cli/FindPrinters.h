#pragma once
// find's report as text: a block per line of the dump, with the show command
// that displays where it was found.
#include <string>

#include "core/search/FindAnswer.h"

struct FindNames {
    std::string dump;        // as given
    std::string file;        // as given
    std::string quotedFile;  // as one shell word
};

std::string FindText(const FindAnswer& answer, const FindNames& names);
