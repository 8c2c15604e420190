#pragma once
// The steps the saving tests share: a ROM-like file, loading it with an
// edit, "Save File As..." over a name, and what a folder holds.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Cromlet.h"

inline constexpr int kNobody = 65534;

// Words that are all colours, so that a click on the first cell takes a
// palette; then bytes that differ from their neighbours.
std::vector<std::uint8_t> Rom(std::size_t size);

// Loads the file and sets red to level 7 in its first colour; returns the
// bytes a save must then write. seen: what the program finds there, where
// the test cannot read it the same way.
std::vector<std::uint8_t> LoadAndEdit(Cromlet& app, const std::string& path, std::vector<std::uint8_t> seen = {});

// "Save File As..." onto a name that exists: no question comes, the dialog
// just closes and the save runs.
void SaveAsOverExisting(Cromlet& app, const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder);
// The session's own files beside the test's.
std::vector<std::string> With(std::vector<std::string> names);

struct stat StatOf(const std::string& path);

// The program still answers: a small file loads, takes an edit and saves.
void ExpectStillAnswering(Cromlet& app, const std::string& name);

// A tool of util-linux on the path; throws when it is missing.
std::string Tool(const std::string& name);
